/*
 * Implements the link as a value whose copy and reset leave the holder's property bindings alone,
 * except that Reset unbinds mLinvOduzadod.
 */
#include "scene/characters/VQmtCharacterLink.h"

// The limits keep the address of this link's own record, which is declared before them and so
// already exists here.
VQmtCharacterLink::VQmtCharacterLink()
    : mNode(nullptr), mTemplateName(""), mHasRotationSpace(false), mRotationLimits(&mLimitRecord), mRotationOrder(0),
      mAxisLength(1.0)
{
    Reset();
}

// Runs the default constructor first, so that the limits work on the new link's record before any
// values are assigned.
VQmtCharacterLink::VQmtCharacterLink(const VQmtCharacterLink& other) : VQmtCharacterLink()
{
    *this = other;
}

VQmtCharacterLink& VQmtCharacterLink::operator=(const VQmtCharacterLink& other)
{
    if (this == &other) {
        return *this;
    }
    mNode = other.mNode;
    mTemplateName = other.mTemplateName;
    mTOffset = other.mTOffset;
    mROffset = other.mROffset;
    mSOffset = other.mSOffset;
    mParentROffset = other.mParentROffset;
    mHasRotationSpace = other.mHasRotationSpace;
    mRotationLimits = other.mRotationLimits;
    mPreRotation = other.mPreRotation;
    mPostRotation = other.mPostRotation;
    mRotationOrder = other.mRotationOrder;
    mAxisLength = other.mAxisLength;
    return *this;
}

bool VQmtCharacterLink::IsSet() const
{
    // Offsets, limits or rotations alone do not make a link set.
    return mNode != nullptr || mTemplateName.GetLen() > 0;
}

void VQmtCharacterLink::Reset()
{
    const VQmtVector4 zero(0.0, 0.0, 0.0, 1.0);
    mNode = nullptr;
    mTemplateName = "";
    mTOffset = zero;
    mROffset = zero;
    // Scaling is neutral at 1, unlike the other offsets, whose neutral value is 0.
    mSOffset = VQmtVector4(1.0, 1.0, 1.0, 1.0);
    mParentROffset = zero;
    mHasRotationSpace = false;
    mRotationLimits.SetLimitMinActive(false, false, false);
    mRotationLimits.SetLimitMaxActive(false, false, false);
    mRotationLimits.SetLimitMin(zero);
    mRotationLimits.SetLimitMax(zero);
    mPreRotation = zero;
    mPostRotation = zero;
    mRotationOrder = 0;
    mAxisLength = 1.0;
    mLinvOduzadod = VQmtProperty();
}
