/*
 * Checks VQmtMatrix, a full 4 x 4 matrix whose column 3 can carry projective terms, and its use
 * together with the affine VQmtXMatrix. Translation is stored in row 3, and Get, Set and indexing
 * take the row first. A product a * b applies b to a vector before a.
 */
#include <gtest/gtest.h>

#include "base/math/VQmtMatrix.h"

namespace {
void ExpectVector(VQmtVector4 const& v, double x, double y, double z, double w, double tol = 1e-9)
{
    EXPECT_NEAR(v[0], x, tol);
    EXPECT_NEAR(v[1], y, tol);
    EXPECT_NEAR(v[2], z, tol);
    EXPECT_NEAR(v[3], w, tol);
}
} // namespace

TEST(VQmtMatrixTest, MultNormalizeDividesByW)
{
    VQmtMatrix const t(VQmtVector4(1, 2, 3), VQmtVector4(0, 0, 0), VQmtVector4(1, 1, 1));
    ExpectVector(t.MultNormalize(VQmtVector4(1, 1, 1)), 2, 3, 4, 1);

    VQmtMatrix projective;
    projective.Set(2, 3, 1.0);
    projective.Set(3, 3, 0.0);
    // Column 3 makes w equal to z, so (1, 2, 4) is divided by 4.
    ExpectVector(projective.MultNormalize(VQmtVector4(1, 2, 4)), 0.25, 0.5, 1, 1);
}

TEST(VQmtMatrixTest, ProductAppliesRightOperandFirst)
{
    VQmtMatrix const a(VQmtVector4(1, 0, 0), VQmtVector4(0, 0, 0), VQmtVector4(1, 1, 1));
    VQmtMatrix const b(VQmtVector4(0, 0, 0), VQmtVector4(0, 0, 90), VQmtVector4(1, 1, 1));
    // b first turns (1, 0, 0) into (0, 1, 0), then a shifts it to (1, 1, 0). The opposite order
    // would give (0, 2, 0).
    ExpectVector((a * b).MultNormalize(VQmtVector4(1, 0, 0)), 1, 1, 0, 1);
    VQmtMatrix c(a);
    c *= b;
    EXPECT_TRUE(c == a * b);

    // Column 3 takes part in the product.
    VQmtMatrix p;
    p.Set(0, 3, 2.0);
    VQmtMatrix const q = p * p;
    // Row 0 times column 3 is 1 * 2 + 2 * 1 = 4.
    EXPECT_DOUBLE_EQ(q.Get(0, 3), 4.0);
}

TEST(VQmtMatrixTest, TransposeRowsColumnsAndArithmetic)
{
    VQmtMatrix const t(VQmtVector4(1, 2, 3), VQmtVector4(0, 0, 0), VQmtVector4(1, 1, 1));
    VQmtMatrix const tr = t.Transpose();
    ExpectVector(tr.GetColumn(3), 1, 2, 3, 1);
    ExpectVector(tr.GetRow(3), 0, 0, 0, 1);

    VQmtMatrix m;
    m.SetRow(1, VQmtVector4(1, 2, 3, 4));
    // Row 1 and column 0 share one element; the later write wins, so row 1 starts with 6 and not
    // 1.
    m.SetColumn(0, VQmtVector4(5, 6, 7, 8));
    ExpectVector(m.GetRow(1), 6, 2, 3, 4);
    ExpectVector(m.GetColumn(0), 5, 6, 7, 8);

    VQmtMatrix const sum = m + m;
    EXPECT_EQ(sum.Get(1, 3), 8.0);
    EXPECT_TRUE(sum - m == m);
    EXPECT_EQ((-m).Get(3, 0), -8.0);
}

TEST(VQmtMatrixTest, SetTRSKeepsColumnThree)
{
    VQmtMatrix m;
    m.SetColumn(3, VQmtVector4(1, 2, 3, 4));
    // Just the first three columns are written, so row 3 ends with the 4 set before.
    m.SetTRS(VQmtVector4(5, 6, 7), VQmtVector4(0, 0, 90), VQmtVector4(1, 1, 1));
    ExpectVector(m.GetColumn(3), 1, 2, 3, 4);
    ExpectVector(m.GetRow(3), 5, 6, 7, 4);

    // The quaternion (0, 0, 1, 1) is not of unit length but still gives a clean 90 degree turn.
    VQmtMatrix q(VQmtVector4(0, 0, 0), VQmtQuaternion(0, 0, 1, 1), VQmtVector4(1, 1, 1));
    EXPECT_TRUE(q == VQmtMatrix(VQmtVector4(0, 0, 0), VQmtVector4(0, 0, 90), VQmtVector4(1, 1, 1)));
}

TEST(VQmtMatrixTest, ComparesAllSixteenElementsAgainstAffineMatrices)
{
    VQmtXMatrix x(VQmtVector4(1, 2, 3), VQmtVector4(10, 20, 30), VQmtVector4(1, 2, 3));
    VQmtMatrix m(x);
    EXPECT_TRUE(m == x);
    // Equality allows a small tolerance: a difference of 2e-6 counts, 1e-6 does not.
    m.Set(0, 3, 2e-6);
    EXPECT_TRUE(m != x);
    m.Set(0, 3, 1e-6);
    EXPECT_FALSE(m != x);

    VQmtMatrix a;
    VQmtMatrix b;
    b.Set(3, 3, 1.000002);
    EXPECT_TRUE(a != b);
}

TEST(VQmtMatrixTest, RowsAreIndexableOnBothMatrixClasses)
{
    VQmtXMatrix x(VQmtVector4(1, 2, 3), VQmtVector4(0, 0, 0), VQmtVector4(1, 1, 1));
    EXPECT_EQ(x[3][1], 2.0);
    VQmtMatrix m(x);
    EXPECT_EQ(m[3][2], 3.0);
    m[0][3] = 5.0;
    EXPECT_EQ(m.Get(0, 3), 5.0);
    // The matrix converts to a pointer to its elements, stored row by row, so index 3 is row 0,
    // column 3.
    double const* raw = m;
    EXPECT_EQ(raw[3], 5.0);
}

TEST(VQmtMatrixTest, AffineMatrixServesAsProductOperand)
{
    VQmtMatrix const a(VQmtVector4(1, 0, 0), VQmtVector4(0, 0, 0), VQmtVector4(1, 1, 1));
    VQmtXMatrix const b(VQmtVector4(0, 0, 0), VQmtVector4(0, 0, 90), VQmtVector4(1, 1, 1));
    VQmtVector4 const p = (a * b).MultNormalize(VQmtVector4(1, 0, 0));
    EXPECT_NEAR(p[0], 1.0, 1e-12);
    EXPECT_NEAR(p[1], 1.0, 1e-12);
}
