/*
 * Checks the low-level matrix routines that work on flat arrays of 16 doubles, and the
 * rotation-order object built on them. Matrices are row-major and meant for row vectors, with the
 * translation at elements 12 to 14, and in a product the second operand acts first. Expected
 * rotations are mostly composed from single-axis turns, so an order is checked against a chain of
 * simpler rotations. Further tests cover gimbal lock, mirrored matrices, results that alias
 * inputs, and elements a routine must leave untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/math/VPLRotationOrder.h"
#include "base/math/VmKernels.h"

namespace {
const double kTol = 1e-9;

// Looks at the 3x3 part alone, so callers have to check translation and column 3 themselves.
void ExpectRotationNear(double const* A, double const* B, double tol = kTol)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(A[4 * i + j], B[4 * i + j], tol) << "element " << i << "," << j;
        }
    }
}

// Row vector times the rotation part.
void Apply(double* out, double const* p, double const* A)
{
    for (int j = 0; j < 3; ++j) {
        out[j] = p[0] * A[j] + p[1] * A[4 + j] + p[2] * A[8 + j];
    }
}

void SingleAxis(double* A, int axis, double degrees)
{
    // The product routine reads the translation too, so the whole matrix gets defined values
    // before the rotation is stored.
    VmId(A);
    double v[3] = {0.0, 0.0, 0.0};
    v[axis] = degrees;
    VmVXYZtoR(A, v);
}
} // namespace

TEST(VmKernelsTest, EulerXYZAppliesXFirstWithRowVectors)
{
    double A[16];
    VmId(A);
    VmXYZtoR(A, 90.0, 0.0, 0.0);
    // Row 1 is (0, 0, 1) and row 2 is (0, -1, 0): the turn takes +Y to +Z and +Z to -Y.
    double const expected[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1};
    ExpectRotationNear(A, expected);

    // X then Y then Z: the Euler matrix equals Rx.Ry.Rz in row-vector products.
    double Rx[16], Ry[16], Rz[16], XY[16], XYZ[16];
    SingleAxis(Rx, 0, 10.0);
    SingleAxis(Ry, 1, 20.0);
    SingleAxis(Rz, 2, 30.0);
    VmId(XY);
    VmId(XYZ);
    VmAA(XY, Ry, Rx);  // Rx first
    VmAA(XYZ, Rz, XY); // then Rz
    VmXYZtoR(A, 10.0, 20.0, 30.0);
    ExpectRotationNear(A, XYZ);
}

TEST(VmKernelsTest, RtoVRoundTripsAndSnapsAtGimbalLock)
{
    // At Y = -90 the X and Z turns add up, 30 + 20 = 50, and at Y = 90 they subtract, 30 - 20 =
    // 10; Z is reported as 0 in both. The last case has X and Z beyond 90 degrees and must come
    // back unchanged.
    struct Case
    {
        double in[3];
        double out[3];
    } const cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{30, -90, 20}, {50, -90, 0}},
        {{30, 90, 20}, {10, 90, 0}},
        {{-170, 45, 100}, {-170, 45, 100}},
    };
    for (Case const& c : cases) {
        double A[16], v[3];
        VmId(A);
        VmVXYZtoR(A, c.in);
        VmRtoV(v, A);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(v[k], c.out[k], 1e-6) << c.in[0] << "," << c.in[1] << "," << c.in[2];
        }
    }
}

TEST(VmKernelsTest, QuaternionConversions)
{
    double A[16], q[4];
    VmId(A);
    VmRtoQ(q, A);
    EXPECT_DOUBLE_EQ(q[0], 0.0);
    EXPECT_DOUBLE_EQ(q[3], 1.0);

    // These are the diagonals of half turns about X, Y and Z. Their trace is -1, so w is 0 and a
    // conversion that divides by w would fail. The vector part has to be taken from the largest
    // diagonal element.
    double const halfTurns[3][3] = {{1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        VmId(A);
        for (int i = 0; i < 3; ++i) {
            A[5 * i] = halfTurns[axis][i];
        }
        VmRtoQ(q, A);
        for (int k = 0; k < 4; ++k) {
            EXPECT_DOUBLE_EQ(q[k], k == axis ? 1.0 : 0.0) << "axis " << axis << " component " << k;
        }
    }

    // The zero quaternion and non-unit quaternions give pure rotations.
    double const zero[4] = {0, 0, 0, 0};
    double const two[4] = {0, 0, 0, 2};
    double identity[16];
    VmId(identity);
    for (double const* in : {zero, two}) {
        // Filling with 7 makes an element the conversion skips stand out.
        std::fill(A, A + 16, 7.0);
        VmQtoR(A, in);
        ExpectRotationNear(A, identity);
        EXPECT_EQ(A[3], 7.0) << "only the rotation part is written";
    }

    // Round trip of a general rotation.
    double R[16], back[16];
    VmId(R);
    VmXYZtoR(R, 25.0, -40.0, 130.0);
    VmRtoQ(q, R);
    VmId(back);
    // The comparison is made on matrices because a quaternion and its negative describe the same
    // rotation.
    VmQtoR(back, q);
    ExpectRotationNear(back, R);
}

TEST(VmKernelsTest, SignedScaleAndHandedness)
{
    double A[16], s[3];
    VmId(A);
    A[0] = 2.0;
    A[5] = 3.0;
    A[10] = -4.0;
    VmAtoVS(s, A);
    EXPECT_DOUBLE_EQ(s[0], -2.0);
    EXPECT_DOUBLE_EQ(s[1], -3.0);
    EXPECT_DOUBLE_EQ(s[2], -4.0);
    // Scale factors 2, 3 and -4 give a negative triple product of the rows, which means
    // left-handed, and this is also why the three scales above come back negative.
    EXPECT_FALSE(VmIsRightHand(A));

    VmId(A);
    EXPECT_TRUE(VmIsRightHand(A));
    A[4] = A[5] = A[6] = 0.0;
    EXPECT_TRUE(VmIsRightHand(A)) << "a zero triple product counts as right-handed";
}

TEST(VmKernelsTest, AffineProductsAppliesSecondOperandFirstAndAllowAliasing)
{
    // A: translation by (1, 0, 0); B: rotation of 90 about Z.
    double A[16], B[16], R[16];
    VmId(A);
    A[12] = 1.0;
    VmId(B);
    VmXYZtoR(B, 0, 0, 90);
    VmId(R);
    // B turns (1, 0, 0) into (0, 1, 0), then A moves it to (1, 1, 0).
    VmAA(R, A, B);
    double const p[3] = {1, 0, 0};
    double out[3];
    Apply(out, p, R);
    // Apply ignores translation, so it is added by hand.
    EXPECT_NEAR(out[0] + R[12], 1.0, kTol);
    EXPECT_NEAR(out[1] + R[13], 1.0, kTol);

    // R aliasing A and aliasing B gives the same product.
    double A2[16], B2[16];
    std::copy(A, A + 16, A2);
    std::copy(B, B + 16, B2);
    // A product that stored rows straight into the result would overwrite inputs it still has to
    // read, so both overlaps are tried.
    VmAA(A2, A2, B);
    VmAA(B2, A, B2);
    for (int i = 0; i < 16; ++i) {
        if (i % 4 == 3) {
            continue;
        }
        EXPECT_NEAR(A2[i], R[i], kTol);
        EXPECT_NEAR(B2[i], R[i], kTol);
    }

    // Column 3 of the result is never written.
    double C[16];
    std::fill(C, C + 16, 5.0);
    VmAA(C, A, B);
    EXPECT_EQ(C[3], 5.0);
    EXPECT_EQ(C[15], 5.0);
}

TEST(VmKernelsTest, InverseProductOfAMatrixWithItselfIsIdentity)
{
    double A[16], R[16];
    VmId(A);
    VmXYZtoR(A, 30, 40, 50);
    // Rows 0 and 2 are scaled by 2 and -0.5, giving uneven scale and a mirrored matrix. An inverse
    // that merely transposed the 3x3 part would leave 2 * 2 = 4 on the diagonal instead of 1.
    for (int j = 0; j < 3; ++j) {
        A[j] *= 2.0;
        A[8 + j] *= -0.5;
    }
    A[12] = 3.0;
    A[13] = -2.0;
    A[14] = 7.0;
    VmId(R);
    VmAiA(R, A, A);
    double identity[16];
    VmId(identity);
    ExpectRotationNear(R, identity);
    EXPECT_NEAR(R[12], 0.0, kTol);
    EXPECT_NEAR(R[13], 0.0, kTol);
    EXPECT_NEAR(R[14], 0.0, kTol);

    // Aliasing the result with A.
    VmAiA(A, A, A);
    ExpectRotationNear(A, identity);
}

TEST(VmKernelsTest, TypedScaleMultiplyKeepsTargetTranslation)
{
    VgeAMatrix A(VgeTVector(1, 2, 3), VgeRVector(0, 0, 0), VgeSVector(1, 1, 1));
    VgeAMatrix R;
    // This marker lies in the translation row of the result, which the scale product must not
    // touch.
    R[3][0] = 9.0;
    VgeMult(R, A, VgeSVector(2, 3, 4));
    EXPECT_EQ(R[0][0], 2.0);
    EXPECT_EQ(R[1][1], 3.0);
    EXPECT_EQ(R[2][2], 4.0);
    EXPECT_EQ(R[3][0], 9.0) << "A's translation is not carried over";
    EXPECT_EQ(R[3][1], 0.0);

    VgeSVector s;
    VgeSet(s, R);
    EXPECT_DOUBLE_EQ(s[1], 3.0);
    // The length of a row of the 3x3 part is the scale along that axis, 4 for row 2.
    EXPECT_DOUBLE_EQ(VmVlength(R[2]), 4.0);
}

TEST(VPLRotationOrderTest, EulerZYXTurnsAboutZFirst)
{
    VPLRotationOrder order;
    order.SetRotationOrder(eEULER_ZYX);
    // Codes for three different axes are twice the enum value, so this order, with value 5, has
    // code 10; odd codes are the repeated-axis forms.
    EXPECT_EQ(order.GetOrderCode(), 10);
    double A[16];
    VmId(A);
    double const v[3] = {0, 0, 90};
    order.V2M(A, v);
    double const p[3] = {1, 0, 0};
    double out[3];
    Apply(out, p, A);
    EXPECT_NEAR(out[0], 0.0, kTol);
    EXPECT_NEAR(out[1], 1.0, kTol);
    EXPECT_NEAR(out[2], 0.0, kTol);

    // (90, 90, 0) in ZYX: the turn about Y, then the turn about X.
    double const w[3] = {90, 90, 0};
    order.V2M(A, w);
    double Ry[16], Rx[16], expected[16];
    SingleAxis(Ry, 1, 90);
    SingleAxis(Rx, 0, 90);
    VmId(expected);
    VmAA(expected, Rx, Ry);
    ExpectRotationNear(A, expected);
}

TEST(VPLRotationOrderTest, EveryOrderRoundTripsAwayFromGimbalLock)
{
    // The angle of the middle turn stays within (-90, 90); the outer turns
    // range over the whole circle.
    double const outer[][2] = {{10, 30}, {150, -120}, {-175, 95}};
    double const middle[] = {20, -60, 85};
    for (int code = 0; code <= 12; ++code) {
        VPLRotationOrder order(code);
        // Code 12 is the spherical form and has no axis row of its own here, so row 0 is borrowed
        // to keep the lookup inside the table; its angles are replaced below.
        int const* axes = VmEulerAxis[code == 12 ? 0 : code];
        for (int s = 0; s < 3; ++s) {
            double angles[3];
            // Each angle is stored under its axis. A rotation can also be written with both outer
            // turns shifted by 180 and the middle turn mirrored, so the middle range decides which
            // triple comes back.
            angles[axes[0]] = outer[s][0];
            angles[axes[1]] = middle[s];
            angles[axes[2]] = outer[s][1];
            if (code == 12) {
                angles[0] = 10.0 * (s + 1);
                angles[1] = 20.0 + s;
                angles[2] = 30.0 - 5 * s;
            } else if (code & 1) {
                // Repeated-axis forms: the middle turn lies in (0, 180), negated
                // for the odd permutations.
                angles[axes[1]] = (code & 2) ? -(40.0 + 50 * s) : 40.0 + 50 * s;
            }
            double A[16], v[3];
            VmId(A);
            order.V2M(A, angles);
            order.M2V(v, A);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(v[k], angles[k], 1e-6) << "code " << code << " set " << s << " angle " << k;
            }
        }
    }
}

TEST(VPLRotationOrderTest, EvenOrdersEqualTheProductOfSingleAxisTurns)
{
    double const v[3] = {15, -25, 70};
    for (int order = 0; order < 6; ++order) {
        VPLRotationOrder rotation;
        rotation.SetRotationOrder(static_cast<ERotationOrder>(order));
        double A[16];
        VmId(A);
        rotation.V2M(A, v);
        int const* axes = VmEulerAxis[2 * order];
        double first[16], second[16], third[16], tmp[16], expected[16];
        // The angle is looked up by axis, matching how V2M reads v, while the row of the axis
        // table gives the order of the turns.
        SingleAxis(first, axes[0], v[axes[0]]);
        SingleAxis(second, axes[1], v[axes[1]]);
        SingleAxis(third, axes[2], v[axes[2]]);
        VmId(tmp);
        VmId(expected);
        VmAA(tmp, second, first);
        // The second operand acts first, so this reads from right to left: first, second, third.
        VmAA(expected, third, tmp);
        ExpectRotationNear(A, expected);
    }
}

TEST(VPLRotationOrderTest, RepeatedAxisFormTurnsAboutFirstAxisAgain)
{
    // Code 1: X, then Y, then X again by the angle stored for Z.
    double const v[3] = {20, 35, 50};
    VPLRotationOrder order(1);
    double A[16];
    VmId(A);
    order.V2M(A, v);
    double X1[16], Y[16], X2[16], tmp[16], expected[16];
    SingleAxis(X1, 0, 20);
    SingleAxis(Y, 1, 35);
    SingleAxis(X2, 0, 50);
    VmId(tmp);
    VmId(expected);
    VmAA(tmp, Y, X1);
    VmAA(expected, X2, tmp);
    // The axes entry for the last turn is X, but its angle of 50 comes from v[2], so the three
    // inputs stay independent and can be recovered below.
    ExpectRotationNear(A, expected);

    double back[3];
    order.M2V(back, A);
    EXPECT_NEAR(back[0], 20, 1e-6);
    EXPECT_NEAR(back[1], 35, 1e-6);
    EXPECT_NEAR(back[2], 50, 1e-6);
}

TEST(VPLRotationOrderTest, SphericXYZ)
{
    VPLRotationOrder order;
    order.SetRotationOrder(eSPHERIC_XYZ);
    double A[16];
    VmId(A);
    double const zero[3] = {0, 0, 0};
    order.V2M(A, zero);
    double identity[16];
    VmId(identity);
    ExpectRotationNear(A, identity);

    // The X axis turned fully around.
    VmId(A);
    A[0] = -1.0;
    A[5] = -1.0;
    double v[3];
    // The diagonal (-1, -1, 1) is a half turn about Z. X now points backwards, and the spherical
    // form answers with 180 for all three angles.
    order.M2V(v, A);
    EXPECT_EQ(v[0], 180.0);
    EXPECT_EQ(v[1], 180.0);
    EXPECT_EQ(v[2], 180.0);
}

TEST(VPLRotationOrderTest, CodesOutsideTheTableBehaveAsEulerXYZ)
{
    double const v[3] = {10, 20, 30};
    double expected[16], A[16];
    VmId(expected);
    VmVXYZtoR(expected, v);
    // The valid codes run from 0 to 12, so 13 is the first above them. A negative code must be
    // caught as well, since as an index it would point before the table.
    for (int code : {-1, 13, 1000}) {
        VmId(A);
        VPLRotationOrder(code).V2M(A, v);
        ExpectRotationNear(A, expected);
    }
}

TEST(VmKernelsTest, TwoDimensionalArrayForms)
{
    double m[4][4];
    VmId(m);
    EXPECT_EQ(m[3][3], 1.0);
    double const angles[3] = {10, 20, 30};
    VmVXYZtoR(m, angles);
    double v[3];
    VmRtoV(v, m);
    EXPECT_NEAR(v[2], 30.0, 1e-9);
    EXPECT_TRUE(VmIsRightHand(m));

    double copy[4][4];
    VmId(copy);
    // VmAset copies the affine part and leaves column 3 of the target, so this 4 must survive.
    copy[0][3] = 4.0;
    VmAset(copy, m);
    EXPECT_EQ(copy[0][3], 4.0);
    EXPECT_EQ(copy[1][2], m[1][2]);

    double r[4][4];
    VmId(r);
    VmAiA(r, m, m);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(r[i][j], VmIdentity[i][j], 1e-12);
        }
    }

    // Typed matrices convert to the flat form.
    VgeAMatrix a;
    VmXYZtoR(a, 0, 0, 90);
    // The typed matrix is passed where a flat array is expected, and element [0][1] is the sine of
    // 90 degrees.
    EXPECT_NEAR(a[0][1], 1.0, 1e-12);
}
