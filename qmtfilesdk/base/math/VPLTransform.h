#pragma once

#include <cstdint>

#include "base/math/VPLRotationOrder.h"
#include "base/math/VgeAMatrix.h"
#include "base/math/VgeRMatrix.h"
#include "base/math/VgeRVector.h"
#include "base/math/VgeSMatrix.h"
#include "base/math/VgeSVector.h"
#include "base/math/VgeTVector.h"

// How a node inherits its parent's scaling.
enum ETransformInheritType : int
{
    eINHERIT_RrSs = 0,
    eINHERIT_RSrs = 1,
    eINHERIT_Rrs = 2
};

// Transform settings of a node beyond plain translation, rotation and
// scaling: offsets and pivots, pre- and post-rotation, rotation order, scale
// inheritance and limits, with the operations that turn them into the local
// and global matrices.
class VPLTransform
{
public:
    // Bits of mPivotFlags.
    enum
    {
        eROTATION_OFFSET = 1 << 0,
        eROTATION_PIVOT = 1 << 1,
        eSCALING_OFFSET = 1 << 2,
        eSCALING_PIVOT = 1 << 3
    };
    // Bits of mRotationSpaceFlags.
    enum
    {
        ePRE_ROTATION = 1 << 0,
        ePOST_ROTATION = 1 << 1
    };
    // Bits of a limit record's flags.
    enum
    {
        eLIMIT_ACTIVE = 1 << 0,
        eLIMIT_MIN_X = 1 << 1,
        eLIMIT_MIN_Y = 1 << 2,
        eLIMIT_MIN_Z = 1 << 3,
        eLIMIT_MAX_X = 1 << 4,
        eLIMIT_MAX_Y = 1 << 5,
        eLIMIT_MAX_Z = 1 << 6
    };

    struct LimitRecord
    {
        uint32_t mFlags;
        VgeTVector mMin;
        VgeTVector mMax;
        VgeTVector mThird;

        LimitRecord() : mFlags(0) {}
        explicit LimitRecord(double minMax)
            : mFlags(0), mMin(minMax, minMax, minMax, 1.0), mMax(minMax, minMax, minMax, 1.0)
        {
        }
    };

    VPLTransform();

    // Translation that the offsets and pivots add to the local matrix, from
    // the local rotation R and the diagonal of the local scaling S (w of T kept).
    void SumPivots(VgeTVector& T, VgeRMatrix const& R, VgeSMatrix const& S) const;
    // Local rotation matrix (rotation part) of the rotation degrees of freedom.
    void DoF2LRM(VgeRMatrix& R, VgeRVector const& v, bool forLimits) const;
    // The inverse of DoF2LRM.
    void LRM2DoF(VgeRVector& v, VgeRMatrix const& R, bool forLimits) const;
    // Global scaling matrix (rotation part of G) by the inherit type; P the
    // parent's global scaling, L the local scaling, R the local rotation and p
    // the parent's local scaling.
    void LSM2GSM(VgeSMatrix& G, VgeSMatrix const& P, VgeSMatrix const& L, VgeRMatrix const& R,
                 VgeSVector const& p) const;
    // Global matrix from global translation, rotation and scaling.
    void GTRSM2GX(VgeAMatrix& X, VgeTVector const& T, VgeRMatrix const& R, VgeSMatrix const& S) const;

    uint32_t mPivotFlags;
    ETransformInheritType mInheritType;
    VgeTVector mRotationOffset;
    VgeTVector mRotationPivot;
    VgeTVector mScalingOffset;
    VgeTVector mScalingPivot;
    bool mRotationSpaceForLimitOnly;
    uint32_t mRotationSpaceFlags;
    VgeRMatrix mPreRotation;
    VgeRMatrix mPostRotation;
    uint64_t mReserved;
    VPLRotationOrder mRotationOrder;
    LimitRecord mRotationLimits;
    LimitRecord mTranslationLimits;
    LimitRecord mScalingLimits;

private:
    bool UsesPlainRotation(bool forLimits) const;
};
