/*
 * Checks a 4x4 transform matrix used with row vectors: scale is applied first, then rotation, then
 * translation, which lives in row 3. The tests build matrices from translation, rotation in
 * degrees and scale, and read the parts back or push points through MultT. Much of the behavior
 * concerns what each operation leaves alone, above all column 3, which comparison ignores and
 * which copying and assigning treat differently. Tests write elements directly through the double*
 * conversion to reach states the setters do not produce.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/math/VQmtXMatrix.h"
#include "base/math/VmKernels.h"

namespace {
void ExpectVector(VQmtVector4 const& v, double x, double y, double z, double w, double tol = 1e-9)
{
    EXPECT_NEAR(v[0], x, tol);
    EXPECT_NEAR(v[1], y, tol);
    EXPECT_NEAR(v[2], z, tol);
    EXPECT_NEAR(v[3], w, tol);
}

void ExpectIdentity(VQmtXMatrix const& m, double tol = 1e-9)
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(m.Get(i, j), i == j ? 1.0 : 0.0, tol) << i << "," << j;
        }
    }
}

VQmtXMatrix Translation(double x, double y, double z)
{
    return VQmtXMatrix(VQmtVector4(x, y, z), VQmtVector4(0, 0, 0), VQmtVector4(1, 1, 1));
}

VQmtXMatrix RotationZ(double degrees)
{
    return VQmtXMatrix(VQmtVector4(0, 0, 0), VQmtVector4(0, 0, degrees), VQmtVector4(1, 1, 1));
}
} // namespace

TEST(VQmtXMatrixTest, DefaultDecomposesToIdentity)
{
    VQmtXMatrix m;
    ExpectVector(m.GetT(), 0, 0, 0, 0);
    ExpectVector(m.GetR(), 0, 0, 0, 0);
    ExpectVector(m.GetS(), 1, 1, 1, 0);
    VQmtQuaternion const q = m.GetQ();
    EXPECT_EQ(q[3], 1.0);
    EXPECT_EQ(q[0], 0.0);
    ExpectIdentity(m);
}

TEST(VQmtXMatrixTest, SetTRSAndMultT)
{
    VQmtXMatrix m;
    m.SetTRS(VQmtVector4(1, 2, 3), VQmtVector4(0, 0, 90), VQmtVector4(2, 2, 2));
    // Scale takes (1, 0, 0) to (2, 0, 0), the 90 degree turn to (0, 2, 0), and the translation to
    // (1, 4, 3).
    ExpectVector(m.MultT(VQmtVector4(1, 0, 0)), 1, 4, 3, 0);
    ExpectVector(m.GetT(), 1, 2, 3, 0);
    ExpectVector(m.GetR(), 0, 0, 90, 0, 1e-9);
    ExpectVector(m.GetS(), 2, 2, 2, 0);

    VQmtXMatrix const a = Translation(1, 0, 0);
    VQmtXMatrix const b = RotationZ(90);
    // The right operand acts first: the turn gives (0, 1, 0), then the shift gives (1, 1, 0). The
    // other order would give (0, 2, 0).
    ExpectVector((a * b).MultT(VQmtVector4(1, 0, 0)), 1, 1, 0, 0);
}

TEST(VQmtXMatrixTest, InverseUndoesTheTransform)
{
    VQmtXMatrix m;
    m.SetTRS(VQmtVector4(1, 2, 3), VQmtVector4(0, 0, 90), VQmtVector4(2, 2, 2));
    ExpectIdentity(m * m.Inverse());
    ExpectIdentity(m.Inverse() * m);

    // Unequal scales with one negative make the matrix mirrored, so a plain transpose of its 3x3
    // part would not invert it.
    VQmtXMatrix general(VQmtVector4(-4, 5, 0.5), VQmtVector4(30, -60, 145), VQmtVector4(1, -3, 0.25));
    ExpectIdentity(general * general.Inverse());
}

TEST(VQmtXMatrixTest, SignedScaleAndRebuildingSetters)
{
    VQmtXMatrix m;
    double* raw = m;
    raw[0] = 2;
    raw[5] = 3;
    raw[10] = -4;
    // The single negative diagonal element makes the matrix left-handed. The decomposition then
    // reports the row lengths 2, 3, 4 with all three signs negative, not just the one that was
    // set.
    ExpectVector(m.GetS(), -2, -3, -4, 0);

    // A sheared matrix loses its shear and keeps its row lengths.
    VQmtXMatrix sheared;
    double* s = sheared;
    s[4] = 1.0;
    // Setting the translation it already has still rebuilds the matrix from its translation,
    // rotation and scale. Row 1 was (1, 1, 0); it is made perpendicular to row 0 and keeps its
    // length, the square root of 2.
    sheared.SetT(VQmtVector4(0, 0, 0));
    ExpectVector(sheared.GetRow(0), 1, 0, 0, 0);
    ExpectVector(sheared.GetRow(1), 0, std::sqrt(2.0), 0, 0);
    ExpectVector(sheared.GetRow(2), 0, 0, 1, 0);

    VQmtXMatrix t(VQmtVector4(1, 2, 3), VQmtVector4(10, 20, 30), VQmtVector4(2, 3, 4));
    t.SetS(VQmtVector4(1, 1, 1));
    ExpectVector(t.GetS(), 1, 1, 1, 0);
    ExpectVector(t.GetR(), 10, 20, 30, 0, 1e-9);
    ExpectVector(t.GetT(), 1, 2, 3, 0);
    t.SetR(VQmtVector4(0, 0, 45));
    ExpectVector(t.GetR(), 0, 0, 45, 0, 1e-9);
    t.SetQ(VQmtQuaternion(0, 0, 0, 1));
    ExpectVector(t.GetR(), 0, 0, 0, 0, 1e-9);
    ExpectVector(t.GetT(), 1, 2, 3, 0);
}

TEST(VQmtXMatrixTest, QuaternionAccessors)
{
    VQmtXMatrix m;
    double const h = std::sqrt(0.5);
    // The quaternion has length 2 and is normalized on the way in, so the scale stays 1 and the
    // turn is 90 degrees.
    m.SetTQS(VQmtVector4(0, 0, 0), VQmtQuaternion(0, 0, 2 * h, 2 * h), VQmtVector4(1, 1, 1));
    ExpectVector(m.GetR(), 0, 0, 90, 0, 1e-9);
    VQmtQuaternion const q = m.GetQ();
    EXPECT_NEAR(q[2], h, 1e-12);
    EXPECT_NEAR(q[3], h, 1e-12);

    VQmtQuaternion const r = m.MultQ(VQmtQuaternion(0, 0, h, h));
    // Two quarter turns about Z make a half turn: z is h*h + h*h = 1 and w is h*h - h*h = 0.
    EXPECT_NEAR(r[2], 1.0, 1e-12);
    EXPECT_NEAR(r[3], 0.0, 1e-12);

    m.SetTQS(VQmtVector4(0, 0, 0), VQmtQuaternion(0, 0, 0, 0), VQmtVector4(1, 1, 1));
    ExpectIdentity(m);
}

TEST(VQmtXMatrixTest, MultRAndMultS)
{
    VQmtXMatrix const m = RotationZ(30);
    ExpectVector(m.MultR(VQmtVector4(0, 0, 15)), 0, 0, 45, 0, 1e-9);
    VQmtXMatrix scaled(VQmtVector4(0, 0, 0), VQmtVector4(0, 0, 0), VQmtVector4(2, 3, 4));
    // The factor products are 2, 6 and -4. One negative factor mirrors the result, so the scale is
    // read back with three negative signs.
    ExpectVector(scaled.MultS(VQmtVector4(1, 2, -1)), -2, -6, -4, 0);
}

TEST(VQmtXMatrixTest, ScalarOperatorsAndNegation)
{
    VQmtXMatrix m = Translation(1, 2, 3);
    VQmtXMatrix const doubled = m * 2.0;
    // The binary operator returns a matrix without the translation, whereas *= below keeps it
    // unscaled. The two forms are not interchangeable.
    ExpectVector(doubled.GetT(), 0, 0, 0, 0);
    EXPECT_EQ(doubled.Get(0, 0), 2.0);
    m *= 2.0;
    ExpectVector(m.GetT(), 1, 2, 3, 0);
    EXPECT_EQ(m.Get(1, 1), 2.0);
    m /= 4.0;
    EXPECT_EQ(m.Get(2, 2), 0.5);
    EXPECT_EQ((m / 0.5).Get(2, 2), 1.0);

    VQmtXMatrix const negated = -Translation(1, 2, 3);
    // Negation reaches the whole matrix, so the corner element turns to -1 and the result is no
    // longer an affine matrix.
    ExpectVector(negated.GetColumn(3), 0, 0, 0, -1);
    ExpectVector(negated.GetRow(3), -1, -2, -3, -1);
}

TEST(VQmtXMatrixTest, ComparisonIgnoresColumnThree)
{
    VQmtXMatrix a;
    VQmtXMatrix b;
    double* pb = b;
    pb[5] += 1e-6;
    EXPECT_TRUE(a == b);
    // The first step is still within the tolerance; the second brings the difference to about
    // 2e-6.
    pb[5] += 1e-6;
    EXPECT_TRUE(a != b);

    VQmtXMatrix c;
    double* pc = c;
    pc[3] = 5.0;
    pc[15] = 2.0;
    EXPECT_TRUE(a == c);
}

TEST(VQmtXMatrixTest, CopyResetsColumnThreeAssignmentKeepsIt)
{
    VQmtXMatrix source = Translation(4, 5, 6);
    double* s = source;
    s[3] = 1;
    s[7] = 2;
    s[11] = 3;
    s[15] = 4;
    VQmtXMatrix const copy(source);
    ExpectVector(copy.GetColumn(3), 0, 0, 0, 1);
    ExpectVector(copy.GetT(), 4, 5, 6, 0);

    VQmtXMatrix target;
    double* t = target;
    t[15] = 9;
    target = source;
    // Column 3 belongs to the target: its 9 stays, and the 1 stored at s[3] is not taken over.
    // Copy construction above resets the column to 0, 0, 0, 1 instead.
    EXPECT_EQ(target.Get(3, 3), 9.0);
    EXPECT_EQ(target.Get(0, 3), 0.0);
    ExpectVector(target.GetT(), 4, 5, 6, 0);

    VQmtXMatrix const transposed = Translation(1, 2, 3).Transpose();
    ExpectVector(transposed.GetColumn(3), 1, 2, 3, 1);
    ExpectVector(transposed.GetRow(3), 0, 0, 0, 1);

    VgeAMatrix& view = target;
    EXPECT_EQ(view.Data(), static_cast<double*>(target));
}

TEST(VQmtXMatrixTest, RotationOrdersRoundTripAwayFromGimbalLock)
{
    VQmtVector4 const angles(10, 20, 30);
    for (int order = 0; order <= 6; ++order) {
        VQmtXMatrix D(VQmtVector4(7, 8, 9), VQmtVector4(0, 0, 0), VQmtVector4(1, 1, 1));
        VQmtXMatrix::V2M(D, angles, static_cast<ERotationOrder>(order));
        // V2M clears the translation of 7, 8, 9 that D started with, unlike
        // CreateVQmtXMatrixRotation, which keeps it.
        ExpectVector(D.GetT(), 0, 0, 0, 0);
        VQmtXMatrix check;
        VQmtXMatrix::V2M(check, angles, static_cast<ERotationOrder>(order));
        // The 5 in w shows that M2V writes the three angles and nothing else.
        VQmtVector4 back(0, 0, 0, 5);
        VQmtXMatrix::M2V(back, check, static_cast<ERotationOrder>(order));
        ExpectVector(back, 10, 20, 30, 5, 1e-6);
    }

    VQmtXMatrix xyz;
    VQmtXMatrix::V2M(xyz, angles, eEULER_XYZ);
    for (int bad : {7, -1}) {
        VQmtXMatrix m;
        VQmtXMatrix::V2M(m, angles, static_cast<ERotationOrder>(bad));
        EXPECT_TRUE(m == xyz) << bad;
    }

    VQmtVector4 spheric;
    VQmtXMatrix::M2V(spheric, VQmtXMatrix(), eSPHERIC_XYZ);
    ExpectVector(spheric, 0, 0, 0, 0);
    VQmtXMatrix::M2V(spheric, RotationZ(180), eSPHERIC_XYZ);
    ExpectVector(spheric, 180, 180, 180, 0);
}

TEST(VQmtXMatrixTest, CreateRotationSnapsNearGimbalLock)
{
    VQmtXMatrix m = Translation(1, 2, 3);
    m.CreateVQmtXMatrixRotation(30, 90, 20);
    // With Y at 90 the X and Z turns share one axis, so just their difference can be recovered: 30
    // - 20 = 10 goes to X and Z becomes 0.
    ExpectVector(m.GetR(), 10, 90, 0, 0, 1e-6);
    ExpectVector(m.GetT(), 1, 2, 3, 0);
}

TEST(VQmtXMatrixTest, KernelsWorkThroughTheView)
{
    VQmtXMatrix a = Translation(1, 0, 0);
    VQmtXMatrix const b = RotationZ(90);
    VQmtXMatrix r;
    VgeMult(r, a, b);
    ExpectVector(r.MultT(VQmtVector4(1, 0, 0)), 1, 1, 0, 0);
    VgeSVector s;
    // The cast selects the overload for the base matrix type; the first row of a pure rotation has
    // length 1.
    VgeSet(s, static_cast<VgeAMatrix const&>(b));
    EXPECT_DOUBLE_EQ(s[0], 1.0);
}
