/*
 * Checks box fitting, polygon triangulation, look-at conversion, ray and sphere intersection and
 * rotations about an axis. The routines hand results back mostly through pointers or reference
 * parameters, so several tests preload these with values such as -1 or 9 to see what was written.
 * Expected values follow from simple geometry, with directions and translations laid out as matrix
 * rows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/math/GeometryRoutines.h"

namespace {
const double kTol = 1e-9;

void ExpectPoint(VgVector const& v, double x, double y, double z, double tol = kTol)
{
    EXPECT_NEAR(v[0], x, tol);
    EXPECT_NEAR(v[1], y, tol);
    EXPECT_NEAR(v[2], z, tol);
}
} // namespace

TEST(GeometryRoutinesTest, FitBoxInBox)
{
    struct Case
    {
        bool center, resize, keepRatio, fill;
        double x, y, w, h;
    } const cases[] = {
        {true, true, true, false, 0, 2.5, 10, 5},  {true, true, true, true, -5, 0, 20, 10},
        {false, true, false, false, 0, 0, 10, 10}, {false, false, true, true, 0, 0, 4, 2},
        {true, false, false, false, 3, 4, 4, 2},
    };
    // A 4 x 2 box goes into 10 x 10. Fitting scales by min(2.5, 5) to 10 x 5 and centres it at y =
    // (10 - 5) / 2 = 2.5; filling scales by 5 to 20 x 10, so x = (10 - 20) / 2 = -5. Without
    // resize the ratio and fill flags have no effect, as the fourth case shows.
    for (Case const& c : cases) {
        double x, y, w, h;
        VFitBoxInBox(4, 2, 0, 0, 10, 10, c.center, c.resize, c.keepRatio, c.fill, true, &x, &y, &w, &h);
        EXPECT_DOUBLE_EQ(x, c.x);
        EXPECT_DOUBLE_EQ(y, c.y);
        EXPECT_DOUBLE_EQ(w, c.w);
        EXPECT_DOUBLE_EQ(h, c.h);
    }
}

TEST(GeometryRoutinesTest, TriangulationTables)
{
    struct Case
    {
        int n;
        std::vector<int> expected;
    } const cases[] = {
        {3, {0, 1, 2}},
        {4, {0, 1, 2, 2, 3, 0}},
        {5, {0, 1, 2, 2, 3, 0, 0, 3, 4}},
        {6, {0, 1, 2, 2, 3, 0, 0, 3, 5, 3, 4, 5}},
        {7, {0, 1, 2, 2, 3, 0, 0, 3, 6, 3, 4, 6, 6, 4, 5}},
        {8, {0, 1, 2, 2, 3, 0, 0, 3, 7, 3, 4, 7, 7, 4, 6, 4, 5, 6}},
    };
    for (Case const& c : cases) {
        // The three spare entries reveal a write beyond the last triangle. The exact index order
        // is compared, so another valid triangulation of the same polygon would fail.
        std::vector<int> table(c.expected.size() + 3, -1);
        VTriangulation(table.data(), c.n);
        EXPECT_EQ(std::vector<int>(table.begin(), table.begin() + c.expected.size()), c.expected) << c.n;
        EXPECT_EQ(table[c.expected.size()], -1) << "nothing written past 3(n - 2) for n = " << c.n;
    }

    // Larger polygons: exactly 3(n - 2) indices, every one a vertex, no
    // degenerate triangle.
    for (int n = 9; n < 40; ++n) {
        std::vector<int> table(3 * (n - 2) + 1, -1);
        VTriangulation(table.data(), n);
        EXPECT_EQ(table.back(), -1);
        for (int t = 0; t < n - 2; ++t) {
            int const a = table[3 * t], b = table[3 * t + 1], c = table[3 * t + 2];
            EXPECT_TRUE(a >= 0 && a < n && b >= 0 && b < n && c >= 0 && c < n);
            EXPECT_TRUE(a != b && b != c && a != c);
        }
    }

    int untouched[3] = {-1, -1, -1};
    // Two points form no triangle, so the table must stay as it is.
    VTriangulation(untouched, 2);
    EXPECT_EQ(untouched[0], -1);
}

TEST(GeometryRoutinesTest, LookAtRollRoundTrip)
{
    VgeAMatrix m;
    VLookAtRoll2Transformation(m, VgeTVector(1, 2, 3), VgeTVector(4, 2, 7), 30.0, VgeTVector(0, 1, 0));
    VgeTVector position, lookAt;
    double roll = 0;
    // The matrix does not hold the distance to the target. The offset (3, 0, 4) has length 5, so
    // the point comes back one unit ahead of the position, at (0.6, 0, 0.8) from it.
    VTransformation2LookAtRoll(lookAt, &roll, position, m);
    EXPECT_NEAR(position[0], 1, kTol);
    EXPECT_NEAR(position[2], 3, kTol);
    EXPECT_NEAR(lookAt[0], 1 + 0.6, kTol);
    EXPECT_NEAR(lookAt[1], 2, kTol);
    EXPECT_NEAR(lookAt[2], 3 + 0.8, kTol);
    EXPECT_NEAR(roll, 30.0, 1e-9);
    EXPECT_EQ(m[3][3], 1.0);
}

TEST(GeometryRoutinesTest, RayAndSphere)
{
    VgVector const center(0, 0, 0);
    VgVector hit(9, 9, 9);
    // The last argument picks the hit: true gives the near one at z = -1, false the far one at z =
    // 1.
    EXPECT_TRUE(IntersectRayWithSphere(hit, center, 1.0, VgVector(0, 0, -5), VgVector(0, 0, 1), true));
    ExpectPoint(hit, 0, 0, -1);
    EXPECT_TRUE(IntersectRayWithSphere(hit, center, 1.0, VgVector(0, 0, -5), VgVector(0, 0, 1), false));
    ExpectPoint(hit, 0, 0, 1);
    VgVector untouched(9, 9, 9);
    // This ray stays 5 away from the centre; a miss returns false and leaves the output point
    // alone.
    EXPECT_FALSE(IntersectRayWithSphere(untouched, center, 1.0, VgVector(0, 0, -5), VgVector(0, 1, 0), true));
    ExpectPoint(untouched, 9, 9, 9);
    // Tangent ray.
    EXPECT_TRUE(IntersectRayWithSphere(hit, center, 1.0, VgVector(1, 0, -5), VgVector(0, 0, 1), true));
    ExpectPoint(hit, 1, 0, 0);

    // A ray passing 1.5 from the centre is aimed at the point 0.5 from the
    // centre on its side and hit on the far side.
    VgVector const origin(1.5, 0, -5);
    EXPECT_TRUE(IntersectRayWithWrapSphere(hit, center, 1.0, origin, VgVector(0, 0, 1)));
    VgVector const aim(0.5, 0, 0);
    VgVector expected;
    // Origin to aim is (-1, 0, 5), which is not of unit length, so it is normalised for the plain
    // intersection.
    ASSERT_TRUE(IntersectRayWithSphere(expected, center, 1.0, origin, (aim - origin).GetNormalizedVector(), false));
    ExpectPoint(hit, expected[0], expected[1], expected[2]);
    EXPECT_NEAR(hit.Length(), 1.0, 1e-9);

    // A ray through the sphere is intersected on its near side.
    EXPECT_TRUE(IntersectRayWithWrapSphere(hit, center, 1.0, VgVector(0, 0, -5), VgVector(0, 0, 3)));
    // The direction had length 3, so the wrapping form accepts one that is not normalised.
    ExpectPoint(hit, 0, 0, -1);
}

TEST(GeometryRoutinesTest, AxisRotations)
{
    // The axis has length 2, yet the entries are those of a unit axis.
    VgeAMatrix const m = VgeMatrixRotation(90, VgeTVector(0, 0, 2));
    EXPECT_NEAR(m[0][0], 0, kTol);
    EXPECT_NEAR(m[0][1], 1, kTol);
    EXPECT_NEAR(m[0][2], 0, kTol);
    EXPECT_NEAR(m[1][0], -1, kTol);

    // A zero axis defines no rotation, so the angle is ignored and the identity returned.
    VgeAMatrix const identity = VgeMatrixRotation(45, VgeTVector(0, 0, 0));
    for (int i = 0; i < 16; ++i) {
        // Indices 0, 5, 10 and 15 are the diagonal.
        EXPECT_EQ(identity.mData[i], (i % 5 == 0) ? 1.0 : 0.0);
    }

    // Seen from the first point the others lie along (1, 0, 0) and (0, 2, 0), a quarter turn about
    // Z. The comparison covers row 3 as well, so the first point must not show up as a
    // translation.
    VgeAMatrix const r = GetRotMatrixWith2Points(VgVector(1, 1, 1), VgVector(2, 1, 1), VgVector(1, 3, 1));
    VgeAMatrix const expected = VgeMatrixRotation(90, VgeTVector(0, 0, 1));
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(r.mData[i], expected.mData[i], kTol);
    }
    // Parallel directions have a zero cross product and so no axis; the result is the identity.
    VgeAMatrix const parallel = GetRotMatrixWith2Points(VgVector(0, 0, 0), VgVector(1, 0, 0), VgVector(3, 0, 0));
    EXPECT_NEAR(parallel[0][0], 1, kTol);
    EXPECT_NEAR(parallel[1][1], 1, kTol);
}
