#pragma once

#include "vqmtio/motion/common/VQmtWriterMotionBase.h"

// Writes the selected markers of a scene as an AOA or MCD file (the flag
// changes nothing in the file). Occluded markers are written with their
// positions: the format cannot mark them.
class VQmtWriterAdaptiveOptics : public VQmtWriterMotionBase
{
public:
    VQmtWriterAdaptiveOptics(VQmtSdkManager& manager, bool mcd);
    ~VQmtWriterAdaptiveOptics() override;

    bool IsMcd() const { return mMcd; }

protected:
    IQmtFileMotionBase* CreateFileObject(const char* name) override;
    void SetWriteOptions(VQmtStreamOptionsMotionWriter* options) override;
    const char* StartlessKind() const override { return mMcd ? "MCD" : "AOA"; }
    const char* NamelessKind() const override { return mMcd ? "MCD" : "AOA"; }

private:
    bool mMcd;
};
