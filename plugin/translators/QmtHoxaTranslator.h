#pragma once

#include "translators/QmtHoxaFileTranslator.h"

// The translator of QMT scene files ("Qmt"): the commands show the options
// dialog as the user's settings say.
class QmtHoxaTranslator : public QmtHoxaFileTranslator
{
public:
    static void* creator();

    HStatus reader(const HFileObject& file, const HString& options, FileAccessMode mode) override;
    // Sets "Export|IncludeGrp|SelectionOnly" from the access mode and keeps it.
    HStatus writer(const HFileObject& file, const HString& options, FileAccessMode mode) override;
    HString defaultExtension() const override { return HString(); }
    HString filter() const override { return HString("*.qmt;*.QMT"); }

protected:
    const char* SearchedText() const override { return ".qmt"; }
    const char* CallerName() const override { return "QMTHoxaTranslator"; }
};
