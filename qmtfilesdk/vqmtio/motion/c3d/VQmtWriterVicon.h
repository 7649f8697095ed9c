#pragma once

#include "vqmtio/motion/common/VQmtWriterMotionBase.h"

// Writes the selected markers of a scene as a C3D file (DEC format; float
// frames unless "C3D REAL FORMAT" is cleared).
class VQmtWriterVicon : public VQmtWriterMotionBase
{
public:
    explicit VQmtWriterVicon(VQmtSdkManager& manager);
    ~VQmtWriterVicon() override;

    const char* GetDescription() const { return "Vicon C3D File Exporter"; }

protected:
    IQmtFileMotionBase* CreateFileObject(const char* name) override;
    void SetWriteOptions(VQmtStreamOptionsMotionWriter* options) override;
};
