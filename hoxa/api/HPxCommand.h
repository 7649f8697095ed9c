#pragma once

#include "api/HArgList.h"
#include "api/HDoubleArray.h"
#include "api/HIntArray.h"
#include "api/HStatus.h"
#include "api/HString.h"
#include "api/HStringArray.h"

// Base of a plug-in command. The host makes one instance per call through
// the registered creator, runs doIt with the arguments, and deletes the
// instance afterwards unless it is undoable (then the undo stack keeps it).
// The result functions set the result of the command that is running.
class HPxCommand
{
public:
    HPxCommand() = default;
    virtual ~HPxCommand();

    virtual HStatus doIt(const HArgList& args);
    virtual HStatus undoIt();
    virtual HStatus redoIt();
    virtual bool isUndoable() const;
    virtual bool hasSyntax() const;

    static void clearResult();
    static void setResult(const HString& result);
    static void setResult(const char* result);
    static void setResult(int result);
    static void setResult(unsigned int result);
    static void setResult(bool result);
    static void setResult(double result);
    static void setResult(const HIntArray& result);
    static void setResult(const HDoubleArray& result);
    static void setResult(const HStringArray& result);
    static void appendToResult(const HString& result);
    static void appendToResult(const char* result);
    static void appendToResult(int result);
    static void appendToResult(double result);

    static void displayInfo(const HString& text);
    static void displayWarning(const HString& text);
    static void displayError(const HString& text);

    HString commandString() const { return mCommandString; }
    void setCommandString(const HString& text) { mCommandString = text; }

private:
    HString mCommandString;
};
