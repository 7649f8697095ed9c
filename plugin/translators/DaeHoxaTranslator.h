#pragma once

#include "translators/QmtHoxaFileTranslator.h"

// The translator of Collada files ("DAE_QMT"): transfers always run
// without the options dialog and leave the user's settings as they were.
class DaeHoxaTranslator : public QmtHoxaFileTranslator
{
public:
    static void* creator();

    HStatus reader(const HFileObject& file, const HString& options, FileAccessMode mode) override;
    HStatus writer(const HFileObject& file, const HString& options, FileAccessMode mode) override;
    HString defaultExtension() const override { return HString("dae"); }
    HString filter() const override { return HString("*.dae"); }

protected:
    const char* SearchedText() const override { return "dae"; }
    const char* CallerName() const override { return "QMTDAEHoxaTranslator"; }
};
