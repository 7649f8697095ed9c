#pragma once

class VPlug;

// A connection replacement in progress, kept by the plug that received the
// replace notice: that plug, its peer, the replacing plug, and whether the
// plug is the source end.
class VReplaceActionInfo
{
public:
    VReplaceActionInfo(VPlug* pPlug, VPlug* pOther, VPlug* pNewPlug, bool pSourceEnd)
        : mPlug(pPlug), mOther(pOther), mNewPlug(pNewPlug), mSourceEnd(pSourceEnd)
    {
    }

    VPlug* mPlug;
    VPlug* mOther;
    VPlug* mNewPlug;
    bool mSourceEnd;
};
