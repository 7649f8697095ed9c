#pragma once

#include "base/core/VString.h"

// The render resolution a scene file's header may carry.
class VDefaultRenderResolution
{
public:
    VDefaultRenderResolution() { Reset(); }

    void Reset()
    {
        mIsOK = false;
        mCameraName.Empty();
        mResolutionMode.Empty();
        mResolutionW = 0.0;
        mResolutionH = 0.0;
    }

    bool mIsOK;
    VString mCameraName;
    VString mResolutionMode;
    double mResolutionW;
    double mResolutionH;
};
