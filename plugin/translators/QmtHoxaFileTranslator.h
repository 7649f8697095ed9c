#pragma once

#include "api/HPxFileTranslator.h"

// What the plug-in's file translators share: each turns the host's File
// menu call into the plug-in's QMTImport or QMTExport command with the
// file's full path and a caller word, and claims files by a text in their
// name. The translators keep no state.
class QmtHoxaFileTranslator : public HPxFileTranslator
{
public:
    bool haveReadMethod() const override { return true; }
    bool haveWriteMethod() const override { return true; }
    bool canBeOpened() const override { return true; }
    // Of this translator's type (0) when the lower-cased file name holds
    // the searched text after its first character, not of its type (2)
    // otherwise; the file's bytes are not looked at.
    HFileKind identifyFile(const HFileObject& file, const char* buffer, short size) const override;

protected:
    // The text a file name must hold.
    virtual const char* SearchedText() const = 0;
    // The -caller word that tells the command which translator called.
    virtual const char* CallerName() const = 0;
    // Runs "<command> -f <path> -caller <caller>" and answers its status.
    HStatus RunTransfer(const char* command, const HFileObject& file) const;
    // Export selection (access mode 6) or not.
    static bool ExportsSelection();
};
