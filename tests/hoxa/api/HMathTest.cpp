/*
 * Checks the rotation and matrix classes by round trips and by quarter turns with known results.
 * Vectors are rows, so the matrix that applies first stands on the left. Comparisons allow a small
 * tolerance because sines and cosines are rounded.
 */
#include "api/HEulerRotation.h"
#include "api/HMatrix.h"
#include "api/HQuaternion.h"
#include "api/HTransformationMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(HMathTest, EulerAnglesComeBackInEveryOrder)
{
    for (int order = 0; order < 6; ++order) {
        // All three angles are smaller than a quarter turn. Another set of angles can give the
        // same matrix, and this range keeps the decomposition on the set that went in.
        HEulerRotation e(0.3, -0.7, 1.1, static_cast<HEulerRotation::RotationOrder>(order));
        HEulerRotation back = HEulerRotation::decompose(e.asMatrix(), e.order);
        EXPECT_NEAR(e.x, back.x, 1e-12) << order;
        EXPECT_NEAR(e.y, back.y, 1e-12) << order;
        EXPECT_NEAR(e.z, back.z, 1e-12) << order;
        EXPECT_TRUE(e.asQuaternion().asMatrix().isEquivalent(e.asMatrix(), 1e-12)) << order;
    }
}

TEST(HMathTest, RotationsFollowRowVectors)
{
    const double half = 3.14159265358979323846 / 2;
    // A quarter turn about Z takes X to Y.
    HVector v = HVector(1, 0, 0) * HEulerRotation(0, 0, half).asMatrix();
    EXPECT_TRUE(v.isEquivalent(HVector(0, 1, 0), 1e-12));
    // a * b turns by a first.
    HQuaternion a(half, HVector::zAxis);
    HQuaternion b(half, HVector::xAxis);
    // a takes X to Y, then b takes Y to Z. The other way round, b would leave X alone and the
    // result would be Y.
    HVector w = HVector(1, 0, 0) * (a * b).asMatrix();
    EXPECT_TRUE(w.isEquivalent(HVector(0, 0, 1), 1e-12));
    EXPECT_TRUE((a * b).asMatrix().isEquivalent(a.asMatrix() * b.asMatrix(), 1e-12));
}

TEST(HMathTest, TransformationMatrixComposesAndDecomposes)
{
    HTransformationMatrix t;
    t.setTranslation(HVector(1, 2, 3), HSpace::kTransform);
    const double angles[3] = {0.2, 0.4, -0.6};
    t.setRotation(angles, HTransformationMatrix::kZXY);
    const double scale[3] = {2, 3, 4};
    t.setScale(scale, HSpace::kTransform);
    HMatrix m = t.asMatrix();
    HTransformationMatrix back(m);
    double s[3];
    back.getScale(s, HSpace::kTransform);
    EXPECT_NEAR(3.0, s[1], 1e-12);
    EXPECT_TRUE(back.getTranslation(HSpace::kTransform).isEquivalent(HVector(1, 2, 3), 1e-12));
    // A matrix does not record a rotation order, so the order must be set again before the angles
    // can be compared with the input.
    back.reorderRotation(HTransformationMatrix::kZXY);
    double r[3];
    HTransformationMatrix::RotationOrder order;
    back.getRotation(r, order);
    EXPECT_NEAR(0.4, r[1], 1e-12);
    EXPECT_TRUE(back.asMatrix().isEquivalent(m, 1e-12));
    EXPECT_TRUE((m * m.inverse()).isEquivalent(HMatrix::identity, 1e-12));
    // Rotation and translation leave the determinant unchanged, so it is the product of the
    // scales: 2 * 3 * 4 = 24.
    EXPECT_NEAR(24.0, m.det4x4(), 1e-9);
}
