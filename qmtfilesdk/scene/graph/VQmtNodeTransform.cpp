#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNode_internal.h"

typedef VQmtNode_internal Internal;

VPLTransform& VQmtNode::GetPLTransform()
{
    return mInternal->mPLTransform;
}

void VQmtNode::InvalidateTransformCaches()
{
}

VQmtVector4& VQmtNode::GetRotationOffset(EPivotSet set) const
{
    return mInternal->mPivots[set].mItems[Internal::eRotationOffset];
}

void VQmtNode::SetRotationOffset(EPivotSet set, VQmtVector4 vector)
{
    mInternal->SetItem(set, Internal::eRotationOffset, vector);
}

VQmtVector4& VQmtNode::GetRotationPivot(EPivotSet set) const
{
    return mInternal->mPivots[set].mItems[Internal::eRotationPivot];
}

void VQmtNode::SetRotationPivot(EPivotSet set, VQmtVector4 vector)
{
    mInternal->SetItem(set, Internal::eRotationPivot, vector);
}

VQmtVector4& VQmtNode::GetPreRotation(EPivotSet set) const
{
    return mInternal->mPivots[set].mItems[Internal::ePreRotation];
}

void VQmtNode::SetPreRotation(EPivotSet set, VQmtVector4 vector)
{
    mInternal->SetItem(set, Internal::ePreRotation, vector);
}

VQmtVector4& VQmtNode::GetPostRotation(EPivotSet set) const
{
    return mInternal->mPivots[set].mItems[Internal::ePostRotation];
}

void VQmtNode::SetPostRotation(EPivotSet set, VQmtVector4 vector)
{
    mInternal->SetItem(set, Internal::ePostRotation, vector);
}

VQmtVector4& VQmtNode::GetScalingOffset(EPivotSet set) const
{
    return mInternal->mPivots[set].mItems[Internal::eScalingOffset];
}

void VQmtNode::SetScalingOffset(EPivotSet set, VQmtVector4 vector)
{
    mInternal->SetItem(set, Internal::eScalingOffset, vector);
}

VQmtVector4& VQmtNode::GetScalingPivot(EPivotSet set) const
{
    return mInternal->mPivots[set].mItems[Internal::eScalingPivot];
}

void VQmtNode::SetScalingPivot(EPivotSet set, VQmtVector4 vector)
{
    mInternal->SetItem(set, Internal::eScalingPivot, vector);
}

VQmtVector4 VQmtNode::GetGeometricTranslation(EPivotSet set) const
{
    return mInternal->mPivots[set].mItems[Internal::eGeometricTranslation];
}

void VQmtNode::SetGeometricTranslation(EPivotSet set, VQmtVector4 vector)
{
    mInternal->SetItem(set, Internal::eGeometricTranslation, vector);
}

VQmtVector4 VQmtNode::GetGeometricRotation(EPivotSet set) const
{
    return mInternal->mPivots[set].mItems[Internal::eGeometricRotation];
}

void VQmtNode::SetGeometricRotation(EPivotSet set, VQmtVector4 vector)
{
    mInternal->SetItem(set, Internal::eGeometricRotation, vector);
}

VQmtVector4 VQmtNode::GetGeometricScaling(EPivotSet set) const
{
    return mInternal->mPivots[set].mItems[Internal::eGeometricScaling];
}

void VQmtNode::SetGeometricScaling(EPivotSet set, VQmtVector4 vector)
{
    mInternal->SetItem(set, Internal::eGeometricScaling, vector);
}

void VQmtNode::GetRotationOrder(EPivotSet set, ERotationOrder& order) const
{
    order = mInternal->mPivots[set].mRotationOrder;
}

void VQmtNode::SetRotationOrder(EPivotSet set, ERotationOrder order)
{
    Internal::PivotSet& pivots = mInternal->mPivots[set];
    if (!(pivots.mUsesDefault && order == eEULER_XYZ)) {
        pivots.mUsesDefault = false;
        pivots.mRotationOrder = order;
    }
    if (set == eSourcePivotSet) {
        mInternal->mPLTransform.mRotationOrder.SetRotationOrder(order);
    }
}

bool VQmtNode::GetUseRotationSpaceForLimitOnly(EPivotSet set) const
{
    return mInternal->mPivots[set].mRotationSpaceForLimitOnly;
}

void VQmtNode::SetUseRotationSpaceForLimitOnly(EPivotSet set, bool value)
{
    Internal::PivotSet& pivots = mInternal->mPivots[set];
    if (!(pivots.mUsesDefault && !value)) {
        pivots.mUsesDefault = false;
        pivots.mRotationSpaceForLimitOnly = value;
    }
    if (set == eSourcePivotSet) {
        mInternal->mPLTransform.mRotationSpaceForLimitOnly = value;
    }
}

bool VQmtNode::GetUseQuaternionForInterpolation(EPivotSet set) const
{
    return mInternal->mPivots[set].mQuaternionInterpolation;
}

void VQmtNode::SetUseQuaternionForInterpolation(EPivotSet set, bool value)
{
    Internal::PivotSet& pivots = mInternal->mPivots[set];
    if (!(pivots.mUsesDefault && !value)) {
        pivots.mUsesDefault = false;
        pivots.mQuaternionInterpolation = value;
    }
}

void VQmtNode::GetPivotState(EPivotSet set, EPivotState& state) const
{
    state = static_cast<EPivotState>(mInternal->mPivots[set].mState);
}

void VQmtNode::SetPivotState(EPivotSet set, EPivotState state)
{
    mInternal->mPivots[set].mState = state;
}

void VQmtNode::ResetPivotsToDefault(EPivotSet set)
{
    mInternal->mPivots[set].Reset();
}

void VQmtNode::SetLocalStateId(unsigned int id, bool recursive)
{
    mInternal->mLocalStateId = id;
    if (recursive) {
        for (int i = 0; i < GetChildCount(false); ++i) {
            GetChild(i)->SetLocalStateId(id, true);
        }
    }
}

void VQmtNode::SetGlobalStateId(unsigned int id, bool recursive)
{
    mInternal->mGlobalStateId = id;
    if (recursive) {
        for (int i = 0; i < GetChildCount(false); ++i) {
            GetChild(i)->SetGlobalStateId(id, true);
        }
    }
}
