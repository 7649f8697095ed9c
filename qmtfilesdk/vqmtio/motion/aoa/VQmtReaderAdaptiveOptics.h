#pragma once

#include "vqmtio/motion/common/VQmtReaderMotionBase.h"

// Reads AOA files (below "AOA:optical") or, with the MCD flag, MCD files
// (below "MCD:optical"): markers named Marker1, Marker2, ..., a marker at
// exactly 0 0 0 read as occluded at the previous frame's position.
class VQmtReaderAdaptiveOptics : public VQmtReaderMotionBase
{
public:
    VQmtReaderAdaptiveOptics(VQmtSdkManager& manager, bool mcd);
    ~VQmtReaderAdaptiveOptics() override;

protected:
    IQmtFileMotionBase* CreateFileObject(const char* name) override;
    void SetReadOptions(VQmtStreamOptionsMotionReader* options) override;
};
