/*
 * Checks quaternion arithmetic on components stored as x, y, z, w, so the scalar part sits at
 * index 3. The tests build small quaternions, run an operation and compare the four components
 * through a shared tolerance helper. They also pin down units: spherical angles go in as degrees
 * and come back as radians.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/math/VQmtQuaternion.h"

namespace {
void ExpectQuaternion(VQmtQuaternion const& q, double x, double y, double z, double w, double tol = 1e-9)
{
    EXPECT_NEAR(q[0], x, tol);
    EXPECT_NEAR(q[1], y, tol);
    EXPECT_NEAR(q[2], z, tol);
    EXPECT_NEAR(q[3], w, tol);
}
} // namespace

TEST(VQmtQuaternionTest, ComponentProductIsNotTheRotationProduct)
{
    ExpectQuaternion(VQmtQuaternion(1, 2, 3, 4) * VQmtQuaternion(2, 2, 2, 2), 2, 4, 6, 8);
    ExpectQuaternion(VQmtQuaternion(0, 0, 0, 1).Product(VQmtQuaternion(1, 2, 3, 4)), 1, 2, 3, 4);
    // Here i times j gives k, and the swapped operands on the next line give -k, so operand order
    // matters.
    ExpectQuaternion(VQmtQuaternion(1, 0, 0, 0).Product(VQmtQuaternion(0, 1, 0, 0)), 0, 0, 1, 0);
    ExpectQuaternion(VQmtQuaternion(0, 1, 0, 0).Product(VQmtQuaternion(1, 0, 0, 0)), 0, 0, -1, 0);
    ExpectQuaternion(VQmtQuaternion(), 0, 0, 0, 0);

    VQmtQuaternion q(1, 2, 3, 4);
    q.Conjugate();
    ExpectQuaternion(q, -1, -2, -3, 4);
    ExpectQuaternion(-q, 1, 2, 3, -4);
    q.Set(0, 3, 0, 4);
    q.Normalize();
    ExpectQuaternion(q, 0, 0.6, 0, 0.8);
}

TEST(VQmtQuaternionTest, FromPositionToPosition)
{
    VQmtQuaternion q;
    q.GetVQmtQuaternionFromPositionToPosition(VQmtVector4(1, 0, 0), VQmtVector4(0, 1, 0));
    // The result is not normalized: the vector part is the cross product (0, 0, 1), and w is the
    // product of the lengths plus the dot product, 1 + 0 here and 4 + 4 = 8 below.
    ExpectQuaternion(q, 0, 0, 1, 1);
    q.GetVQmtQuaternionFromPositionToPosition(VQmtVector4(2, 0, 0), VQmtVector4(2, 0, 0));
    ExpectQuaternion(q, 0, 0, 0, 8);
}

TEST(VQmtQuaternionTest, SphericXYZComposeAndDecompose)
{
    VQmtQuaternion q;
    q.ComposeSphericalXYZ(VQmtVector4(30, 0, 0));
    ExpectQuaternion(q, 0.25881904510252074, 0, 0, 0.9659258262890683);

    q.ComposeSphericalXYZ(VQmtVector4(10, 20, 30));
    ExpectQuaternion(q, 0.08282, 0.19535, 0.24245, 0.94668, 1e-5);
    VQmtVector4 const angles = q.DecomposeSphericalXYZ();
    EXPECT_NEAR(angles[0], 0.174533, 1e-6);
    EXPECT_NEAR(angles[1], 0.349066, 1e-6);
    EXPECT_NEAR(angles[2], 0.523599, 1e-6);
    EXPECT_EQ(angles[3], 0.0);

    VQmtVector4 const flipped = VQmtQuaternion(1, 0, 0, 0).DecomposeSphericalXYZ();
    EXPECT_NEAR(flipped[0], M_PI, 1e-12);
}

TEST(VQmtQuaternionTest, EqualityTolerance)
{
    EXPECT_TRUE(VQmtQuaternion(0, 0, 0, 0) == VQmtQuaternion(0, 0, 0, 1e-6));
    // The limit lies between 1e-6, which still counts as equal, and 2e-6.
    EXPECT_TRUE(VQmtQuaternion(0, 0, 0, 0) != VQmtQuaternion(0, 0, 0, 2e-6));
    VQmtQuaternion const a(1, 2, 3, 4);
    EXPECT_FALSE(a != VQmtQuaternion(1, 2, 3, 4));
}
