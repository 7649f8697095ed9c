#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the DXF reader.
class VQmtStreamOptionsDxfReader : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptionsDxfReader, VQmtStreamOptions)

public:
    // How the reader makes objects ("OBJECT DERIVATION").
    enum EObjectDerivation : int
    {
        eByLayer = 0,
        eByEntity = 1,
        eByBlock = 2,
    };

    EObjectDerivation GetObjectDerivation() const;
    void SetObjectDerivation(EObjectDerivation value);

protected:
    VQmtStreamOptionsDxfReader(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptionsDxfReader() override;

    OptionTable GetOptionTable() const override;
    TreeLinks GetTreeLinks() const override;
};

// The DXF reader's group of the option tree ("Import|AdvOptGrp|Dxf", hidden).
void FillDxfReaderIOSettings(VQmtIOSettings& settings);
