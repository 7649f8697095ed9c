#pragma once

#include "api/HPxCommand.h"

#include <cstddef>

// One option-setting command: how it reads its argument and which option
// (or options) it writes. The commands differ only by their row, so one
// class serves them all; each command name gets its own creator.
struct QmtHoxaOptionRow
{
    // How the arguments are given.
    enum EForm
    {
        eFlag,      // exactly "-v"/"-value" and the value
        eBare,      // the value alone; usage, then "Syntax Error" when missing
        eUnchecked, // the value alone, as the host converts it, no messages
    };
    // What the value is and how it is stored.
    enum EValue
    {
        eBool,
        eInt,
        eDouble,
        ePositiveDouble, // greater than zero
        eString,         // stored as given
        eWordIndex,      // a word of mWords (any case): its index, an enumeration item
        eWordNumber,     // a word of mWords (any case): its index + 1, stored as a double
        eBoolAsEnum,     // true: item 1, false: item 0
    };
    // What happens after the value is stored.
    enum EAfter
    {
        eNothing,
        eSamePathToo,   // mSecondPath gets the same value
        eSetNoReset,    // mSecondPath (a boolean) becomes true
        eBakeHostRange, // bake start, end and step from the host's animation range
        eHoldForImport, // holds against the import's recomputed defaults until the next import
    };

    const char* mName;
    EForm mForm;
    EValue mValue;
    const char* mUsage; // the argument text after the command name
    const char* mPath;
    const char* const* mWords; // null-terminated, lower case
    EAfter mAfter;
    const char* mSecondPath;
};

class QmtHoxaOptionCommand : public HPxCommand
{
public:
    explicit QmtHoxaOptionCommand(const QmtHoxaOptionRow& row) : mRow(row) {}
    HStatus doIt(const HArgList& args) override;

    // The rows, in registration order.
    static const QmtHoxaOptionRow* Rows();
    static size_t RowCount();
    // The creator of the command of row index.
    static void* (*Creator(size_t index))();

    // Import options that the import recomputes from the file and the host
    // (axis conversion, up axis, scale) but that a script set since the
    // last import: the import stores them again over its defaults, then
    // forgets them with ForgetHeldImportValues.
    static void ReapplyHeldImportValues();
    static void ForgetHeldImportValues() noexcept;

private:
    HStatus RunFlag(const HArgList& args);
    HStatus RunBare(const HArgList& args);
    HStatus RunUnchecked(const HArgList& args);
    // Reads the value at index; false when it is not one the row accepts.
    bool ReadValue(const HArgList& args, unsigned int index, HStatus& status);
    void Store();
    // Keeps a copy of this command's value for ReapplyHeldImportValues.
    void Hold() const;
    void DisplayUsage() const;

    const QmtHoxaOptionRow& mRow;
    bool mBool = false;
    int mInt = 0;
    double mDouble = 0.0;
    HString mText;
};
