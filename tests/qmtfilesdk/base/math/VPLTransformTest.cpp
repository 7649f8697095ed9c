/*
 * Checks how VPLTransform converts rotation values to a local matrix and back, sums pivots and
 * offsets into a translation, passes scaling down from a parent and assembles the global matrix.
 * The calls read their settings from public fields of the transform, so each test sets flags,
 * order or inherit type before it calls. Products follow the row-vector convention: the left
 * factor acts first. Output matrices and vectors are often preloaded, because some modes leave
 * part or all of them unwritten.
 */
#include <gtest/gtest.h>

#include "base/math/VPLTransform.h"
#include "base/math/VmKernels.h"

namespace {
const double kTol = 1e-9;

// Looks at the upper 3 x 3 part only; translation and column 3 need checks of their own. It serves
// for scaling matrices as well as rotations.
void ExpectRotationNear(VgeMatrix16 const& A, VgeMatrix16 const& B)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(A[i][j], B[i][j], kTol) << i << "," << j;
        }
    }
}

// Starts from a default matrix, the identity, so the elements off the diagonal remain 0.
VgeSMatrix Diagonal(double a, double b, double c)
{
    VgeSMatrix s;
    s[0][0] = a;
    s[1][1] = b;
    s[2][2] = c;
    return s;
}
} // namespace

TEST(VPLTransformTest, DefaultsOfAFreshTransform)
{
    VPLTransform t;
    EXPECT_EQ(t.mPivotFlags, 0u);
    EXPECT_EQ(t.mInheritType, eINHERIT_RrSs);
    EXPECT_EQ(t.mRotationPivot[3], 1.0);
    EXPECT_EQ(t.mRotationOrder.GetOrderCode(), 0);
    // Scaling limits start at the neutral scale 1, rotation limits at 0.
    EXPECT_EQ(t.mScalingLimits.mMin[0], 1.0);
    EXPECT_EQ(t.mScalingLimits.mMax[2], 1.0);
    EXPECT_EQ(t.mScalingLimits.mThird[0], 0.0);
    EXPECT_EQ(t.mRotationLimits.mMax[0], 0.0);
    EXPECT_EQ(t.mPreRotation[1][1], 1.0);
}

TEST(VPLTransformTest, InactiveLimitsIgnoreOrderAndPrePostRotation)
{
    VgeRVector const v(10, 20, 30);
    VgeRMatrix const expected(v);
    for (int order = 0; order <= 6; ++order) {
        VPLTransform t;
        t.mRotationOrder.SetRotationOrder(static_cast<ERotationOrder>(order));
        // Both rotations are far from the identity, so if either one or the order took part, the
        // result would differ from the plain matrix.
        t.mRotationSpaceFlags = VPLTransform::ePRE_ROTATION | VPLTransform::ePOST_ROTATION;
        t.mPreRotation = VgeRMatrix(VgeRVector(0, 0, 90));
        t.mPostRotation = VgeRMatrix(VgeRVector(45, 0, 0));
        VgeRMatrix R;
        t.DoF2LRM(R, v, false);
        ExpectRotationNear(R, expected);
        t.DoF2LRM(R, v, true);
        ExpectRotationNear(R, expected);
    }
}

TEST(VPLTransformTest, ActiveLimitsUseTheFullRotationSpace)
{
    VPLTransform t;
    // This flag is what brings the rotation order and the pre and post rotations into the
    // conversion.
    t.mRotationLimits.mFlags = VPLTransform::eLIMIT_ACTIVE;
    t.mRotationOrder.SetRotationOrder(eEULER_ZYX);
    VgeRMatrix R;
    t.DoF2LRM(R, VgeRVector(0, 0, 90), false);
    EXPECT_NEAR(R[0][0], 0, kTol);
    EXPECT_NEAR(R[0][1], 1, kTol);
    VgeRVector back;
    t.LRM2DoF(back, R, false);
    EXPECT_NEAR(back[2], 90, 1e-9);

    // Pre-rotation alone.
    VPLTransform pre;
    pre.mRotationLimits.mFlags = VPLTransform::eLIMIT_ACTIVE;
    pre.mRotationSpaceFlags = VPLTransform::ePRE_ROTATION;
    pre.mPreRotation = VgeRMatrix(VgeRVector(0, 0, 90));
    // With zero angles the pre-rotation is all that remains in the matrix, and the way back must
    // take it out again to return 0 and not 90.
    pre.DoF2LRM(R, VgeRVector(0, 0, 0), false);
    ExpectRotationNear(R, pre.mPreRotation);
    pre.LRM2DoF(back, R, false);
    EXPECT_NEAR(back[0], 0, 1e-9);
    EXPECT_NEAR(back[1], 0, 1e-9);
    EXPECT_NEAR(back[2], 0, 1e-9);

    // Pre, post and an order together still round-trip.
    VPLTransform full;
    full.mRotationLimits.mFlags = VPLTransform::eLIMIT_ACTIVE;
    full.mRotationSpaceFlags = VPLTransform::ePRE_ROTATION | VPLTransform::ePOST_ROTATION;
    full.mPreRotation = VgeRMatrix(VgeRVector(10, 0, 40));
    full.mPostRotation = VgeRMatrix(VgeRVector(0, -30, 5));
    full.mRotationOrder.SetRotationOrder(eEULER_YXZ);
    // X, the middle angle of this order, is 12 degrees. Near 90 the three angles would no longer
    // be unique and the round trip could return another triple.
    full.DoF2LRM(R, VgeRVector(12, 34, 56), false);
    full.LRM2DoF(back, R, false);
    EXPECT_NEAR(back[0], 12, 1e-9);
    EXPECT_NEAR(back[1], 34, 1e-9);
    EXPECT_NEAR(back[2], 56, 1e-9);

    // Post-rotation alone: the result is Post^-1 applied first.
    VPLTransform post;
    post.mRotationLimits.mFlags = VPLTransform::eLIMIT_ACTIVE;
    post.mRotationSpaceFlags = VPLTransform::ePOST_ROTATION;
    post.mPostRotation = VgeRMatrix(VgeRVector(0, 0, 90));
    post.DoF2LRM(R, VgeRVector(0, 0, 0), false);
    ExpectRotationNear(R, VgeRMatrix(VgeRVector(0, 0, -90)));
}

TEST(VPLTransformTest, RotationSpaceForLimitsOnly)
{
    VPLTransform t;
    t.mRotationLimits.mFlags = VPLTransform::eLIMIT_ACTIVE;
    // With this set, the last argument of DoF2LRM decides: false leaves the pre-rotation out, true
    // applies it.
    t.mRotationSpaceForLimitOnly = true;
    t.mRotationSpaceFlags = VPLTransform::ePRE_ROTATION;
    t.mPreRotation = VgeRMatrix(VgeRVector(0, 0, 90));
    VgeRMatrix R;
    t.DoF2LRM(R, VgeRVector(0, 0, 0), false);
    ExpectRotationNear(R, VgeRMatrix());
    t.DoF2LRM(R, VgeRVector(0, 0, 0), true);
    ExpectRotationNear(R, t.mPreRotation);
}

TEST(VPLTransformTest, SumPivots)
{
    VgeRMatrix const rotZ(VgeRVector(0, 0, 90));
    // The old 5s must be overwritten, not added to, and the 7 in the fourth element must survive.
    VgeTVector T(5, 5, 5, 7);

    VPLTransform rotationPivot;
    rotationPivot.mPivotFlags = VPLTransform::eROTATION_PIVOT;
    rotationPivot.mRotationPivot = VgeTVector(1, 0, 0);
    // Turning about a pivot p adds p - p.R: (1, 0, 0) - (0, 1, 0) = (1, -1, 0).
    rotationPivot.SumPivots(T, rotZ, VgeSMatrix());
    EXPECT_NEAR(T[0], 1, kTol);
    EXPECT_NEAR(T[1], -1, kTol);
    EXPECT_NEAR(T[2], 0, kTol);
    EXPECT_EQ(T[3], 7.0);

    VPLTransform scalingPivot;
    scalingPivot.mPivotFlags = VPLTransform::eSCALING_PIVOT;
    scalingPivot.mScalingPivot = VgeTVector(1, 0, 0);
    // The same rule with scaling: 1 - 1 * 2 = -1.
    scalingPivot.SumPivots(T, VgeRMatrix(), Diagonal(2, 1, 1));
    EXPECT_NEAR(T[0], -1, kTol);
    EXPECT_NEAR(T[1], 0, kTol);

    // Offsets: the scaling offset turns with the rotation, the rotation offset does not.
    VPLTransform offsets;
    offsets.mPivotFlags = VPLTransform::eSCALING_OFFSET | VPLTransform::eROTATION_OFFSET;
    offsets.mScalingOffset = VgeTVector(1, 0, 0);
    offsets.mRotationOffset = VgeTVector(0, 0, 3);
    offsets.SumPivots(T, rotZ, VgeSMatrix());
    EXPECT_NEAR(T[0], 0, kTol);
    EXPECT_NEAR(T[1], 1, kTol);
    EXPECT_NEAR(T[2], 3, kTol);

    VPLTransform none;
    none.mRotationPivot = VgeTVector(4, 4, 4);
    // The pivot is set but its flag is not, so it is ignored and T becomes zero.
    none.SumPivots(T, rotZ, Diagonal(3, 3, 3));
    EXPECT_EQ(T[0], 0.0);
    EXPECT_EQ(T[1], 0.0);
}

TEST(VPLTransformTest, ScaleInheritance)
{
    VgeRMatrix const rotZ(VgeRVector(0, 0, 90));
    VgeSMatrix G;
    VPLTransform t;

    t.mInheritType = eINHERIT_RrSs;
    // In this mode the two scalings multiply axis by axis, 2 * 5, 3 * 6 and 4 * 7, and the
    // rotation has no influence.
    t.LSM2GSM(G, Diagonal(2, 3, 4), Diagonal(5, 6, 7), rotZ, VgeSVector(1, 1, 1));
    ExpectRotationNear(G, Diagonal(10, 18, 28));

    t.mInheritType = eINHERIT_RSrs;
    // Here the parent scaling is seen through the child's rotation, R.S.R^-1, so a stretch along
    // the parent's X lands on the child's Y.
    t.LSM2GSM(G, Diagonal(2, 1, 1), VgeSMatrix(), rotZ, VgeSVector(1, 1, 1));
    ExpectRotationNear(G, Diagonal(1, 2, 1));

    // Rrs: the parent's own local scaling is not inherited.
    t.mInheritType = eINHERIT_Rrs;
    // The parent's global scaling (2, 3, 4) is divided by its local scaling (2, 3, 4), which
    // leaves 1 on each axis.
    t.LSM2GSM(G, Diagonal(2, 3, 4), VgeSMatrix(), VgeRMatrix(), VgeSVector(2, 3, 4));
    ExpectRotationNear(G, VgeSMatrix());

    VgeSMatrix untouched = Diagonal(9, 9, 9);
    // A value that matches none of the modes writes nothing.
    t.mInheritType = static_cast<ETransformInheritType>(5);
    t.LSM2GSM(untouched, Diagonal(2, 3, 4), VgeSMatrix(), VgeRMatrix(), VgeSVector(1, 1, 1));
    ExpectRotationNear(untouched, Diagonal(9, 9, 9));
}

TEST(VPLTransformTest, GlobalMatrixAssembly)
{
    VgeRMatrix const rotZ(VgeRVector(0, 0, 90));
    VPLTransform t;
    VgeAMatrix X;
    X[0][3] = 5.0;
    // The upper part is S.R: row 0 is 2 * (0, 1, 0) and row 1 is 3 * (-1, 0, 0).
    t.GTRSM2GX(X, VgeTVector(1, 2, 3), rotZ, Diagonal(2, 3, 4));
    EXPECT_NEAR(X[0][1], 2, kTol);
    EXPECT_NEAR(X[1][0], -3, kTol);
    EXPECT_EQ(X[3][2], 3.0);
    EXPECT_EQ(X[0][3], 5.0) << "column 3 not written in RrSs mode";

    t.mInheritType = eINHERIT_RSrs;
    VgeSMatrix shear = Diagonal(1, 1, 1);
    shear[0][1] = 0.5;
    // This mode writes column 3 too, which clears the 5 left from the previous call.
    t.GTRSM2GX(X, VgeTVector(1, 2, 3), rotZ, shear);
    EXPECT_EQ(X[0][3], 0.0);
    EXPECT_NEAR(X[0][0], -0.5, kTol); // row 0 of S.R = (1, 0.5, 0).R
    EXPECT_NEAR(X[0][1], 1.0, kTol);

    VgeAMatrix same;
    same[3][0] = 42;
    // As with the scaling, an unhandled mode leaves the matrix as it was, translation included.
    t.mInheritType = static_cast<ETransformInheritType>(3);
    t.GTRSM2GX(same, VgeTVector(1, 2, 3), rotZ, shear);
    EXPECT_EQ(same[3][0], 42.0);
    EXPECT_EQ(same[0][0], 1.0);
}
