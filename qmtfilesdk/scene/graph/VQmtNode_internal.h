#pragma once

#include "base/math/VPLRotationOrder.h"
#include "base/math/VPLTransform.h"
#include "base/math/VQmtVector4.h"

class VQmtNode;

// The private transform record of a node: its two pivot sets, the PL
// transform that mirrors the source set and the evaluation bookkeeping.
class VQmtNode_internal
{
public:
    // The vector items of a pivot set.
    enum EPivotItem
    {
        eRotationOffset = 0,
        eRotationPivot,
        ePreRotation,
        ePostRotation,
        eScalingOffset,
        eScalingPivot,
        eGeometricTranslation,
        eGeometricRotation,
        eGeometricScaling,
        eItemCount
    };

    struct PivotSet
    {
        VQmtVector4 mItems[eItemCount];
        ERotationOrder mRotationOrder;
        bool mRotationSpaceForLimitOnly;
        bool mQuaternionInterpolation;
        int mState;
        bool mUsesDefault;

        PivotSet();
        void Reset();
    };

    explicit VQmtNode_internal(VQmtNode& node);
    ~VQmtNode_internal();

    VQmtNode_internal(const VQmtNode_internal&) = delete;
    VQmtNode_internal& operator=(const VQmtNode_internal&) = delete;

    // The default of a vector item: (1, 1, 1, 1) for the geometric
    // scaling, (0, 0, 0, 1) for the others.
    static const VQmtVector4& DefaultItem(int item);
    // Stores an item and, for the source set, mirrors it into the PL transform.
    void SetItem(int set, int item, const VQmtVector4& value);

    VQmtNode& mNode;
    VPLTransform mPLTransform;
    PivotSet mPivots[2];
    unsigned int mLocalStateId;
    unsigned int mGlobalStateId;
};
