/*
 * Puts three limit objects over the translation, rotation and scaling records of one VPLTransform,
 * which the constructor dereferences, so it must not be null. The switch accessors forward to the
 * limit object of their channel.
 */
#include "scene/attributes/VQmtNodeLimits.h"

VQmtNodeLimits::VQmtNodeLimits(VQmtNode* node, VPLTransform* transform)
    : mTranslationLimits(&transform->mTranslationLimits), mRotationLimits(&transform->mRotationLimits),
      mScalingLimits(&transform->mScalingLimits), mNode(node)
{
    // Clears switches already set on this transform, so a second object built over it turns off
    // what the first had on.
    transform->mTranslationLimits.mFlags = 0;
    transform->mRotationLimits.mFlags = 0;
    transform->mScalingLimits.mFlags = 0;
}

VQmtNodeLimits& VQmtNodeLimits::operator=(const VQmtNodeLimits& other)
{
    // mNode is left out: the target stays tied to its own node.
    mTranslationLimits = other.mTranslationLimits;
    mRotationLimits = other.mRotationLimits;
    mScalingLimits = other.mScalingLimits;
    return *this;
}

bool VQmtNodeLimits::GetTranslationLimitActive() const
{
    return mTranslationLimits.GetActive();
}

bool VQmtNodeLimits::GetRotationLimitActive() const
{
    return mRotationLimits.GetActive();
}

bool VQmtNodeLimits::GetScalingLimitActive() const
{
    return mScalingLimits.GetActive();
}

void VQmtNodeLimits::SetTranslationLimitActive(bool active)
{
    mTranslationLimits.SetActive(active);
}

void VQmtNodeLimits::SetRotationLimitActive(bool active)
{
    mRotationLimits.SetActive(active);
}

void VQmtNodeLimits::SetScalingLimitActive(bool active)
{
    mScalingLimits.SetActive(active);
}
