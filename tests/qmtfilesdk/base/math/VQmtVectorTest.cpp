/*
 * Checks the two- and four-component vectors, the cross/dot vector and the color, then the array
 * searches built on their equality. The recurring theme is which operations see the fourth
 * component: plain arithmetic does, while length, dot product, distance, normalizing and equality
 * of four-component vectors work on x, y, z. Equality is exact for two components and has a
 * tolerance for four, and array lookups inherit that difference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/containers/VArrayTemplate.h"
#include "base/math/VQmtColor.h"
#include "base/math/VQmtVector2.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VgVector.h"

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Compares element by element because the vector's own equality skips w and would hide a wrong
// fourth component.
void ExpectVector(VQmtVector4 const& v, double x, double y, double z, double w, double tol = 1e-9)
{
    EXPECT_NEAR(v[0], x, tol);
    EXPECT_NEAR(v[1], y, tol);
    EXPECT_NEAR(v[2], z, tol);
    EXPECT_NEAR(v[3], w, tol);
}
} // namespace

TEST(VQmtVector2Test, ArithmeticIsComponentWiseAndEqualityExact)
{
    VQmtVector2 v(3, 4);
    EXPECT_DOUBLE_EQ(v.Length(), 5.0);
    EXPECT_DOUBLE_EQ(v.DotProduct(VQmtVector2(1, 2)), 11.0);
    EXPECT_TRUE(v * VQmtVector2(2, 3) == VQmtVector2(6, 12));
    EXPECT_TRUE(v / VQmtVector2(3, 2) == VQmtVector2(1, 2));
    EXPECT_TRUE(-v == VQmtVector2(-3, -4));
    EXPECT_TRUE(v + 1.0 == VQmtVector2(4, 5));
    EXPECT_DOUBLE_EQ(v.Distance(VQmtVector2(0, 0)), 5.0);
    EXPECT_TRUE(VQmtVector2(1, 2) != VQmtVector2(1, 2.0000000001));

    v.Normalize();
    EXPECT_DOUBLE_EQ(v[0], 0.6);
    VQmtVector2 zero;
    zero.Normalize();
    EXPECT_TRUE(zero == VQmtVector2(0, 0));
}

TEST(VQmtVector4Test, EqualityUsesXYZWithinTolerance)
{
    EXPECT_TRUE(VQmtVector4(1, 2, 3, 0) == VQmtVector4(1, 2, 3.0000005, 7));
    EXPECT_FALSE(VQmtVector4(1, 2, 3, 0) == VQmtVector4(1, 2.000002, 3, 0));
    EXPECT_TRUE(VQmtVector4(1, 2, 3, 0) != VQmtVector4(1.000002, 2, 3, 0));
    // Comparisons with NaN are false, so a test that looks for a difference above the tolerance
    // finds none and reports equality.
    EXPECT_TRUE(VQmtVector4(kNaN, 2, 3, 0) == VQmtVector4(1, 2, 3, 0)) << "a NaN difference is no difference";
    VQmtVector4 const a(1, 2, 3, 4);
    VQmtVector4 b(1, 2, 3, 5);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(b != a);
}

TEST(VQmtVector4Test, ArithmeticReachesWButGeometryIgnoresIt)
{
    ExpectVector(VQmtVector4(1, 2, 3, 4) + 1.0, 2, 3, 4, 5);
    ExpectVector(VQmtVector4(1, 2, 3, 4) * VQmtVector4(2, 2, 2, 2), 2, 4, 6, 8);
    ExpectVector(-VQmtVector4(1, 2, 3, 4), -1, -2, -3, -4);
    // The cross product sets w to 1 although both operands have w = 0.
    ExpectVector(VQmtVector4(1, 0, 0, 0).CrossProduct(VQmtVector4(0, 1, 0, 0)), 0, 0, 1, 1);
    EXPECT_DOUBLE_EQ(VQmtVector4(1, 2, 2, 100).Length(), 3.0);
    EXPECT_DOUBLE_EQ(VQmtVector4(1, 2, 3, 100).DotProduct(VQmtVector4(1, 1, 1, 100)), 6.0);
    EXPECT_DOUBLE_EQ(VQmtVector4(1, 1, 1, 0).Distance(VQmtVector4(1, 1, 3, 50)), 2.0);

    VQmtVector4 v(0, 0, 0, 5);
    v.Normalize();
    // With x, y and z all zero there is no direction to scale, so the vector is left as it was, w
    // included.
    ExpectVector(v, 0, 0, 0, 5);
    VQmtVector4 u(0, 3, 4, 9);
    u.Normalize();
    ExpectVector(u, 0, 0.6, 0.8, 9);
}

TEST(VQmtVector4Test, ConstructionFromArraysAndThreeDoubles)
{
    double const raw[4] = {1, 2, 3, 4};
    VQmtVector4 v(raw);
    ExpectVector(v, 1, 2, 3, 4);
    qmtVectorTemplate3<double> const three(5, 6, 7);
    VQmtVector4 w(three);
    ExpectVector(w, 5, 6, 7, 1);
    // Assigning three components also resets w to 1; the 4 from the earlier array does not
    // survive.
    v = three;
    ExpectVector(v, 5, 6, 7, 1);
    double const other[4] = {9, 8, 7, 6};
    v = other;
    ExpectVector(v, 9, 8, 7, 6);
    double* p = v;
    // The conversion to double* exposes the vector's own storage, so this write shows up in v.
    p[3] = 0.5;
    EXPECT_EQ(v[3], 0.5);
}

TEST(VQmtVector4Test, AxisAlignmentInEulerAngle)
{
    struct Case
    {
        VQmtVector4 b;
        VQmtVector4 c;
        double x, y, z;
    } const cases[] = {
        {VQmtVector4(1, 0, 0), VQmtVector4(2, 0, 0), 0, 0, 0},
        {VQmtVector4(1, 0, 0), VQmtVector4(-3, 0, 0), 180, 0, 0},
        {VQmtVector4(1, 0, 0), VQmtVector4(0, 1, 0), 0, 0, 90},
        {VQmtVector4(1, 0, 0), VQmtVector4(0, 0, 1), 0, -90, 0},
    };
    VQmtVector4 const origin(10, 10, 10);
    for (Case const& c : cases) {
        // The start values show what is written: x, y and z are replaced even when the answer is
        // 0, while w keeps its 42.
        VQmtVector4 angles(7, 7, 7, 42);
        // The arguments are points, not directions. Subtracting the common origin leaves, for the
        // third case, +X and +Y, and turning the first onto the second takes +90 about Z. Lengths
        // do not matter, as the first case pairs 1 with 2.
        EXPECT_TRUE(VQmtVector4::AxisAlignmentInEulerAngle(origin, origin + c.b, origin + c.c, angles));
        ExpectVector(angles, c.x, c.y, c.z, 42, 1e-6);
    }
}

TEST(VgVectorTest, CrossDotAndNormalize)
{
    VgVector a(1, 0, 0);
    VgVector const b(0, 1, 0);
    VgVector const c = a * b;
    // The target is also an input, so the product must be complete before any component is stored.
    // The separate result c, taken first, is the reference.
    a *= b;
    EXPECT_TRUE(a == c);
    EXPECT_TRUE(a == VgVector(0, 0, 1));
    // For this type * is the cross product and ^ the dot product: 4 + 10 + 18 = 32. In C++ ^ binds
    // more loosely than ==, so comparisons need parentheses around it.
    EXPECT_DOUBLE_EQ(VgVector(1, 2, 3) ^ VgVector(4, 5, 6), 32.0);
    EXPECT_EQ(c[3], 1.0);

    VgVector zero(0, 0, 0);
    zero.Normalize();
    EXPECT_TRUE(zero == VgVector(0, 0, 0));
    EXPECT_TRUE(VgVector(0, 0, 0).GetNormalizedVector() == VgVector(0, 0, 0));
    EXPECT_TRUE(VgVector(0, 3, 4).GetNormalizedVector() == VgVector(0, 0.6, 0.8));
}

TEST(VQmtColorTest, ComponentsAreClampedOnEveryWrite)
{
    VQmtColor c(-0.5, 0.25, 2, 1);
    EXPECT_EQ(c.mRed, 0.0);
    EXPECT_EQ(c.mGreen, 0.25);
    EXPECT_EQ(c.mBlue, 1.0);
    EXPECT_TRUE(c.IsValid());
    EXPECT_TRUE(VQmtColor() == VQmtColor(1, 1, 1, 1));

    c.Set(3, -3, 0.5, 0.5);
    EXPECT_TRUE(c == VQmtColor(1, 0, 0.5, 0.5));

    VQmtColor raw;
    double* p = raw;
    p[0] = 4.0; // bypasses the clamp
    EXPECT_FALSE(raw.IsValid());
    VQmtColor copy;
    // Default construction followed by assignment is deliberate: writing copy = raw in the
    // declaration would run the copy constructor instead.
    copy = raw;
    EXPECT_EQ(copy.mRed, 1.0) << "assignment clamps";

    // NaN is neither below 0 nor above 1, so it passes through the clamp, and IsValid is what
    // catches it.
    VQmtColor nan(kNaN, 0, 0, 0);
    EXPECT_TRUE(std::isnan(nan.mRed));
    EXPECT_FALSE(nan.IsValid());
    EXPECT_TRUE(VQmtColor(0, 0, 0, 0) != VQmtColor(0, 0, 0, 0.5));
}

TEST(VQmtVectorArrayTest, SearchesUseTheVectorEquality)
{
    VArrayTemplate<VQmtVector4> points;
    EXPECT_EQ(points.Add(VQmtVector4(1, 2, 3, 1)), 0);
    EXPECT_EQ(points.Add(VQmtVector4(4, 5, 6, 1)), 1);
    EXPECT_EQ(points.AddUnique(VQmtVector4(1, 2, 3.0000005, 0)), 0) << "w ignored, tolerance 1e-6";
    EXPECT_EQ(points.GetCount(), 2);
    // The difference of 1e-5 exceeds the tolerance, so the point is appended at index 2 and the
    // count becomes 3 until RemoveIt.
    EXPECT_EQ(points.AddUnique(VQmtVector4(1, 2, 3.00001, 0)), 2);
    EXPECT_EQ(points.Find(VQmtVector4(4, 5, 6, 9)), 1);
    EXPECT_TRUE(points.RemoveIt(VQmtVector4(4, 5, 6, 0)));
    EXPECT_EQ(points.GetCount(), 2);

    VArrayTemplate<VQmtVector2> uvs;
    uvs.Add(VQmtVector2(0.5, 0.5));
    EXPECT_EQ(uvs.AddUnique(VQmtVector2(0.5, 0.5000001)), 1) << "two-component equality is exact";
    EXPECT_EQ(uvs.Find(VQmtVector2(0.5, 0.5)), 0);
    // The sizes are exactly two and four doubles, with no padding or hidden members, which lets
    // arrays of vectors be read as flat double arrays.
    EXPECT_EQ(sizeof(VQmtVector2), 16u);
    EXPECT_EQ(sizeof(VQmtVector4), 32u);
}
