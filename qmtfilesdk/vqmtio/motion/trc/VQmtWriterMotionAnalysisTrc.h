#pragma once

#include "vqmtio/motion/common/VQmtWriterMotionBase.h"

// Writes the selected markers of a scene as a TRC file (version 4,
// millimetres).
class VQmtWriterMotionAnalysisTrc : public VQmtWriterMotionBase
{
public:
    explicit VQmtWriterMotionAnalysisTrc(VQmtSdkManager& manager);
    ~VQmtWriterMotionAnalysisTrc() override;

protected:
    IQmtFileMotionBase* CreateFileObject(const char* name) override;
    void SetWriteOptions(VQmtStreamOptionsMotionWriter* options) override;
};
