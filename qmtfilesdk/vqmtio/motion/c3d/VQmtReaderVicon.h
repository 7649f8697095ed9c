#pragma once

#include "vqmtio/motion/common/VQmtReaderMotionBase.h"

// Reads C3D files into optical markers below "C3D:optical", the take
// starting at the file's time code when it has one.
class VQmtReaderVicon : public VQmtReaderMotionBase
{
public:
    explicit VQmtReaderVicon(VQmtSdkManager& manager);
    ~VQmtReaderVicon() override;

    const char* GetDescription() const { return "Vicon C3D File Importer"; }

protected:
    IQmtFileMotionBase* CreateFileObject(const char* name) override;
    void SetReadOptions(VQmtStreamOptionsMotionReader* options) override;
};
