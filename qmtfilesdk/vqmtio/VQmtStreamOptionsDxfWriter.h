#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// The options of the DXF writer.
class VQmtStreamOptionsDxfWriter : public VQmtStreamOptions
{
    QMT_OBJECT_DECLARE(VQmtStreamOptionsDxfWriter, VQmtStreamOptions)

public:
    bool ConstructProperties(bool forceSet) override;
    void Reset() override;
    // "Export|AdvOptGrp|Dxf": Deformation, Triangulate.
    void CopyFromIOSettings(VQmtIOSettings& settings, const char* extension = nullptr) override;

protected:
    VQmtStreamOptionsDxfWriter(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptionsDxfWriter() override;
};

// The DXF writer's group of the option tree ("Export|AdvOptGrp|Dxf", hidden).
void FillDxfWriterIOSettings(VQmtIOSettings& settings);
