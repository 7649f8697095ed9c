#pragma once

#include "translators/QmtHoxaFileTranslator.h"

// The translator of DXF files, registered as "DXF_QMT". Imports always
// add to the scene; neither direction shows the options dialog.
class DxfHoxaTranslator : public QmtHoxaFileTranslator
{
public:
    static void* creator();

    HStatus reader(const HFileObject& file, const HString& options, FileAccessMode mode) override;
    HStatus writer(const HFileObject& file, const HString& options, FileAccessMode mode) override;
    HString defaultExtension() const override { return HString("dxf"); }
    HString filter() const override { return HString("*.dxf"); }

protected:
    const char* SearchedText() const override { return "dxf"; }
    const char* CallerName() const override { return "QMTDXFHoxaTranslator"; }
};
