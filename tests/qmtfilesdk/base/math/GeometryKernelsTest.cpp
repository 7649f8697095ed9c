/*
 * Checks quaternion, matrix, interpolation, frame and chain-solving kernels on small inputs whose
 * results can be worked out by hand. Matrices follow the row-vector layout: translation sits in
 * row 3, and a quarter turn about Z has (0, 1, 0) as row 0. Units differ between kernels:
 * VgeRVector and ConstraintQuaternion take degrees, while QuaternionFromAngularDisplacement and
 * TriangleBaseAngle work in radians. Degenerate inputs such as coincident points, a zero axis or a
 * zero quaternion have fixed results that are pinned here too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/math/GeometryKernels.h"
#include "base/math/VmKernels.h"

namespace {
const double kTol = 1e-9;
const double kPi = 3.141592653589793;

// Compares length and sign as well, so q and -q count as different although they describe the same
// rotation.
void ExpectQuaternion(VgeQuaternion const& q, double x, double y, double z, double w, double tol = kTol)
{
    EXPECT_NEAR(q[0], x, tol);
    EXPECT_NEAR(q[1], y, tol);
    EXPECT_NEAR(q[2], z, tol);
    EXPECT_NEAR(q[3], w, tol);
}

VgeRMatrix RotationZ(double degrees)
{
    return VgeRMatrix(VgeRVector(0, 0, degrees));
}
} // namespace

TEST(GeometryKernelsTest, QuaternionFromPositionToPosition)
{
    VgeQuaternion q;
    // The result is not normalised. It equals the cross product with |a||b| + a.b as scalar part:
    // here (0, 0, 1) and 1 + 0; for (2, 0, 0) twice, a zero vector and 4 + 4 = 8; for opposite
    // vectors, zero throughout.
    GetQuaternionFromPositionToPosition(q, VgeTVector(1, 0, 0), VgeTVector(0, 1, 0));
    ExpectQuaternion(q, 0, 0, 1, 1);
    GetQuaternionFromPositionToPosition(q, VgeTVector(2, 0, 0), VgeTVector(2, 0, 0));
    ExpectQuaternion(q, 0, 0, 0, 8);
    GetQuaternionFromPositionToPosition(q, VgeTVector(1, 0, 0), VgeTVector(-1, 0, 0));
    ExpectQuaternion(q, 0, 0, 0, 0);

    // Three-point form measures from the origin point.
    GetQuaternionFromPositionToPosition(q, VgeTVector(5, 5, 5), VgeTVector(6, 5, 5), VgeTVector(5, 6, 5));
    ExpectQuaternion(q, 0, 0, 1, 1);

    // Single-precision forms.
    GetQuaternionFromPositionToPosition(q, VgeVertex(1, 0, 0), VgeVertex(0, 2, 0));
    ExpectQuaternion(q, 0, 0, 2, 2);
    GetQuaternionFromPositionToPositionFromUnitVector(q, VgeVertex(1, 0, 0), VgeVertex(0, 1, 0));
    ExpectQuaternion(q, 0, 0, 1, 1);
}

TEST(GeometryKernelsTest, SetQuaternionAndAngularDisplacement)
{
    VgeQuaternion q;
    VgeSetQuaternion(q, VgeTVector(0, 1, 0));
    ExpectQuaternion(q, 0, 0, 1, 1);

    // The half angle is pi/2, whose cosine in double precision is about 6.1e-17 and not zero; the
    // tight tolerance expects that residue.
    QuaternionFromAngularDisplacement(q, VgeTVector(0, 0, 1), kPi);
    EXPECT_EQ(q[2], 1.0);
    EXPECT_NEAR(q[3], 6.1e-17, 1e-18);
}

TEST(GeometryKernelsTest, ConstraintQuaternionLimitsTheTurn)
{
    // sin 45 = cos 45 = h, so (0, 0, h, h) is a 90 degree turn about Z. Limited to 45 degrees it
    // keeps its axis and gets the half angle 22.5.
    double const h = std::sqrt(0.5);
    VgeQuaternion q(0, 0, h, h);
    ConstraintQuaternion(q, 45.0);
    ExpectQuaternion(q, 0, 0, std::sin(22.5 * kPi / 180), std::cos(22.5 * kPi / 180));

    VgeQuaternion wide(0, 0, h, h);
    ConstraintQuaternion(wide, 120.0);
    ExpectQuaternion(wide, 0, 0, h, h);

    // A negative scalar part keeps its sign.
    VgeQuaternion negative(0, 0, h, -h);
    ConstraintQuaternion(negative, 45.0);
    EXPECT_NEAR(negative[3], -std::cos(22.5 * kPi / 180), kTol);

    // A zero quaternion has no axis to keep, so it must come back as zeros and not as NaN.
    VgeQuaternion zero(0, 0, 0, 0);
    ConstraintQuaternion(zero, 10.0);
    ExpectQuaternion(zero, 0, 0, 0, 0);
}

TEST(GeometryKernelsTest, ProjectQuaternionOnAxis)
{
    double const h = std::sqrt(0.5);
    VgeQuaternion r;
    ProjectQuaternionOnAxis(r, VgeTVector(0, 0, 1), VgeQuaternion(0, 0, h, h));
    ExpectQuaternion(r, 0, 0, h, h);
    // A half turn has scalar part 0, where a ratio to w would have no value.
    ProjectQuaternionOnAxis(r, VgeTVector(0, 0, 1), VgeQuaternion(0, 0, 1, 0));
    ExpectQuaternion(r, 0, 0, 1, 0);
}

TEST(GeometryKernelsTest, SplittingLeftHandedMatrices)
{
    VgeAMatrix A;
    A[0][0] = 2;
    A[1][1] = 3;
    A[2][2] = -4;
    A[3][0] = 7;
    VgeTVector T;
    VgeRMatrix R;
    VgeSVector S;
    // The determinant is negative, so the matrix mirrors. This form negates all three scales,
    // which leaves R = diag(-1, -1, 1) a proper rotation: -1 * -2 = 2, -1 * -3 = 3, 1 * -4 = -4.
    VgeSetRightHandTRMS(T, R, S, A);
    EXPECT_DOUBLE_EQ(S[0], -2);
    EXPECT_DOUBLE_EQ(S[1], -3);
    EXPECT_DOUBLE_EQ(S[2], -4);
    EXPECT_DOUBLE_EQ(R[0][0], -1);
    EXPECT_DOUBLE_EQ(R[1][1], -1);
    EXPECT_DOUBLE_EQ(R[2][2], 1);
    EXPECT_DOUBLE_EQ(T[0], 7);
    EXPECT_EQ(T[3], 1.0) << "w untouched";

    // The plain split keeps the scales positive and leaves the mirroring in row 2 of R.
    VgeSetTRMS(T, R, S, A);
    EXPECT_DOUBLE_EQ(S[2], 4);
    EXPECT_DOUBLE_EQ(R[0][0], 1);
    EXPECT_DOUBLE_EQ(R[2][2], -1);
    EXPECT_TRUE(IsLeftHand(A));

    // Joining gives the matrix back.
    VgeAMatrix B;
    VgeSetTRMS(B, T, R, S);
    for (int i = 0; i < 12; ++i) {
        // i + i / 3 steps over column 3: 0, 1, 2, 4, 5, 6 and so on up to 14.
        EXPECT_DOUBLE_EQ(B.mData[i + i / 3], A.mData[i + i / 3]);
    }
}

TEST(GeometryKernelsTest, SetRMReplacesRotationKeepingScales)
{
    VgeAMatrix A(VgeTVector(1, 2, 3), VgeRVector(0, 0, 0), VgeSVector(2, 3, 4));
    // Each row of the new rotation takes the old scale of that row: 2 * (0, 1, 0) and 3 * (-1, 0,
    // 0). The translation row stays.
    VgeSetRM(A, RotationZ(90));
    EXPECT_NEAR(A[0][1], 2.0, kTol);
    EXPECT_NEAR(A[1][0], -3.0, kTol);
    EXPECT_NEAR(A[2][2], 4.0, kTol);
    EXPECT_EQ(A[3][2], 3.0);

    VgeRMatrix R;
    VgeSetRM(R, A);
    EXPECT_NEAR(R[0][1], 1.0, kTol);
    EXPECT_NEAR(R[1][0], -1.0, kTol);
}

TEST(GeometryKernelsTest, LinearInterpolation)
{
    VgeTVector r(0, 0, 0, 9);
    VgeLinearInterpolation(r, VgeTVector(0, 0, 0), VgeTVector(10, 20, 30), 0.25);
    EXPECT_DOUBLE_EQ(r[0], 2.5);
    EXPECT_DOUBLE_EQ(r[2], 7.5);
    EXPECT_EQ(r[3], 9.0);
    // A negative parameter is clamped to the first point; plain extrapolation would give 1 - 9 =
    // -8.
    VgeLinearInterpolation(r, VgeTVector(1, 1, 1), VgeTVector(10, 20, 30), -1.0);
    EXPECT_EQ(r[0], 1.0);

    VgeRMatrix identity;
    VgeRMatrix halfTurn;
    halfTurn[0][0] = -1;
    halfTurn[1][1] = -1;
    VgeRMatrix out;
    // Blending the elements would give 0 in the X and Y rows at the midpoint. The quarter turn
    // expected here requires following the rotation itself.
    VgeLinearInterpolation(out, identity, halfTurn, 0.5);
    VgeRMatrix const quarter = RotationZ(90);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(out[i][j], quarter[i][j], kTol);
        }
    }
    VgeLinearInterpolation(out, identity, halfTurn, 1.0);
    EXPECT_EQ(out[0][0], -1.0);
    VgeLinearInterpolation(out, identity, halfTurn, 0.0);
    EXPECT_EQ(out[0][0], 1.0);
}

TEST(GeometryKernelsTest, FramesFromAxisAndTriangle)
{
    VgeRMatrix R;
    // Returns the length of the axis, 2, and stores its direction in row 0. The second vector ends
    // up in row 2, and row 1 is row 2 x row 0 = (0, 0, -1).
    EXPECT_DOUBLE_EQ(ComputeAxisRM(R, VgeTVector(2, 0, 0), VgeTVector(0, 1, 0)), 2.0);
    double const rows[3][3] = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(R[i][j], rows[i][j], kTol);
        }
    }
    // A second vector parallel to the axis spans no plane, so rows 1 and 2 cannot come from a
    // cross product.
    EXPECT_DOUBLE_EQ(ComputeAxisRM(R, VgeTVector(2, 0, 0), VgeTVector(1, 0, 0)), 2.0);
    EXPECT_EQ(R[1][1], 1.0);
    EXPECT_EQ(R[1][2], 0.0);
    EXPECT_EQ(ComputeAxisRM(R, VgeTVector(0, 0, 0), VgeTVector(1, 0, 0)), 0.0);

    VgeAMatrix A;
    double area = -1, ratio = -1;
    // The reported area is the cross product's length, 1, twice the triangle's real area. Row 3 is
    // the centroid and row 0 the normal.
    ThreePointsTransform(A, area, ratio, VgeTVector(0, 0, 0), VgeTVector(1, 0, 0), VgeTVector(0, 1, 0));
    EXPECT_DOUBLE_EQ(area, 1.0);
    EXPECT_DOUBLE_EQ(ratio, 1.0);
    EXPECT_NEAR(A[3][0], 1.0 / 3, kTol);
    EXPECT_NEAR(A[3][1], 1.0 / 3, kTol);
    EXPECT_NEAR(A[0][2], 1.0, kTol);

    ThreePointsTransform(A, area, ratio, VgeTVector(1, 1, 1), VgeTVector(1, 1, 1), VgeTVector(1, 1, 1));
    EXPECT_EQ(area, 0.0);
    EXPECT_EQ(ratio, 0.0);
    EXPECT_EQ(A[0][0], 1.0);
    EXPECT_EQ(A[0][2], 0.0);
}

TEST(GeometryKernelsTest, OrthogonalizeKeepsRowZeroDirection)
{
    VgeRMatrix R;
    R[0][0] = 2;
    R[0][1] = 0;
    R[1][0] = 1;
    R[1][1] = 1;
    // Row 0 is just normalised; row 1 loses its part along row 0, so (1, 1, 0) becomes (0, 1, 0).
    Orthogonalize(R);
    EXPECT_NEAR(R[0][0], 1, kTol);
    EXPECT_NEAR(R[1][1], 1, kTol);
    EXPECT_NEAR(R[1][0], 0, kTol);
    EXPECT_NEAR(R[2][2], 1, kTol);
}

TEST(GeometryKernelsTest, TriangleBaseAngle)
{
    EXPECT_NEAR(TriangleBaseAngle(5, 3, 4), kPi / 2, kTol);
    // Sides 3 and 4 cannot reach 10: the cosine rule gives (9 + 16 - 100) / 24 = -3.125, which has
    // to be clamped to -1 before acos.
    EXPECT_NEAR(TriangleBaseAngle(10, 3, 4), kPi, kTol);
}

TEST(GeometryKernelsTest, IKSolveTurnsTheChainTowardTheTarget)
{
    VgeTVector chain[2] = {VgeTVector(0, 0, 0), VgeTVector(1, 0, 0)};
    IKSolve(chain, 2, 1.0, VgeTVector(0, 1, 0), 1);
    EXPECT_NEAR(chain[1][0], 0.0, kTol);
    EXPECT_NEAR(chain[1][1], 1.0, kTol);

    VgeTVector damped[2] = {VgeTVector(0, 0, 0), VgeTVector(1, 0, 0)};
    // With 2.0 in place of 1.0 one pass turns the end by about 28 degrees instead of 90, to
    // roughly (0.88, 0.47).
    IKSolve(damped, 2, 2.0, VgeTVector(0, 1, 0), 1);
    double const angle = 28.072486935852954 * kPi / 180;
    EXPECT_NEAR(damped[1][0], std::cos(angle), 1e-9);
    EXPECT_NEAR(damped[1][1], std::sin(angle), 1e-9);

    VgeTVector still[2] = {VgeTVector(0, 0, 0), VgeTVector(1, 0, 0)};
    // No passes, or a chain of one point, leaves the points as they were.
    IKSolve(still, 2, 1.0, VgeTVector(0, 1, 0), 0);
    EXPECT_EQ(still[1][0], 1.0);
    IKSolve(still, 1, 1.0, VgeTVector(0, 1, 0), 3);
    EXPECT_EQ(still[0][0], 0.0);
}

TEST(GeometryKernelsTest, RotateScaleAndRotationToHeight)
{
    VgeSVector S;
    // The quarter turn carries the X scale of 2 over to Y.
    VgeRotateScaleAprox(S, RotationZ(90), VgeSVector(2, 1, 1));
    EXPECT_NEAR(S[0], 1, kTol);
    EXPECT_NEAR(S[1], 2, kTol);
    EXPECT_NEAR(S[2], 1, kTol);

    VgeRMatrix R;
    GetRToH(R, VgeTVector(0, 0, 0), VgeTVector(1, 0, 0), 1.0);
    EXPECT_NEAR(R[0][0], 0, kTol);
    EXPECT_NEAR(R[0][1], 1, kTol);

    GetRToH(R, VgeTVector(1, 1, 1), VgeTVector(1, 1, 1), 5.0);
    EXPECT_NEAR(R[0][0], 1, kTol);
    EXPECT_NEAR(R[1][1], 1, kTol);
}
