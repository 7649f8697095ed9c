/*
 * Feeds small arrays of channel values through the add and inverse rules of the layer types and
 * checks the output slots. The node supplies the layer type and, through its children or its own
 * curve, the number of channels handled. The last test covers a separate helper that turns two
 * directions into Euler angles.
 */
#include "animation/curvenode/VFCurveNode.h"
#include "legacy/datatypes/VDataTypes.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/layertools/VFCurveLayerValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
// A node gets either children or a curve of its own, and with neither it has no channels. The
// caller owns the result.
std::unique_ptr<VFCurveNode> MakeNode(int layerType, int children, bool ownCurve)
{
    std::unique_ptr<VFCurveNode> node(new VFCurveNode("N", "N", nullptr, layerType, 0));
    if (ownCurve)
        node->CreateFCurve();
    for (int i = 0; i < children; ++i)
        node->Add(VFCurveNodeCreate("C", VDataTypeNumber::DataType));
    return node;
}

void ExpectTriple(const double* v, double x, double y, double z)
{
    EXPECT_NEAR(v[0], x, 1e-9);
    EXPECT_NEAR(v[1], y, 1e-9);
    EXPECT_NEAR(v[2], z, 1e-9);
}
} // namespace

TEST(VFCurveLayerValues, SumProductAndUnknownTypes)
{
    auto add = MakeNode(VFCL_ADD, 3, false);
    double a[4] = {1, 2, 3, 9};
    double b[4] = {10, 20, 30, 90};
    // With three children the fourth slot is not touched: it keeps -1 instead of becoming 9 + 90.
    double out[4] = {0, 0, 0, -1};
    AddValuesAlongLayerType(add.get(), out, a, b);
    ExpectTriple(out, 11, 22, 33);
    EXPECT_EQ(out[3], -1);

    auto mult = MakeNode(VFCL_MULT, 0, true);
    double m[4] = {2, 0, 0, 0};
    double n[4] = {3, 5, 5, 5};
    // The output is also the first input, which must work in place: 2*3 = 6. A node with just its
    // own curve has one channel, so the other slots stay as they were.
    AddValuesAlongLayerType(mult.get(), m, m, n);
    EXPECT_EQ(m[0], 6);
    EXPECT_EQ(m[1], 0);
    double inverse[4] = {7, 7, 7, 7};
    double zero[4] = {0, 0, 0, 0};
    InverseValuesAlongLayerType(mult.get(), inverse, zero);
    // The inverse of a factor is its reciprocal, and 1/0 gives infinity rather than an error.
    EXPECT_TRUE(std::isinf(inverse[0]));
    EXPECT_EQ(inverse[1], 7);

    // A layer type without a rule writes nothing, so the old values remain.
    auto other = MakeNode(7, 3, false);
    double untouched[4] = {4, 4, 4, 4};
    AddValuesAlongLayerType(other.get(), untouched, a, b);
    InverseValuesAlongLayerType(other.get(), untouched, a);
    ExpectTriple(untouched, 4, 4, 4);

    auto bare = MakeNode(VFCL_ADD, 0, false);
    AddValuesAlongLayerType(bare.get(), untouched, a, b);
    ExpectTriple(untouched, 4, 4, 4);
}

TEST(VFCurveLayerValues, EulerAndQuaternionRules)
{
    auto euler = MakeNode(VFCL_EULER_XYZ, 3, false);
    double a[4] = {10, 90, 20, 0};
    double zero[4] = {0, 0, 0, 0};
    double out[4] = {};
    AddValuesAlongLayerType(euler.get(), out, a, zero);
    // Even adding zero goes through a rotation and back. At Y = 90 just X-Z is determined, so
    // 10-20 = -10 comes back as X = -10 and Z = 0.
    ExpectTriple(out, -10, 90, 0);
    double y90[4] = {0, 90, 0, 0};
    InverseValuesAlongLayerType(euler.get(), out, y90);
    ExpectTriple(out, 0, -90, 0);

    auto quat = MakeNode(VFCL_QUAT, 4, false);
    const double h = std::sqrt(0.5);
    double qa[4] = {0, 0, h, h}; // 90 degrees about Z
    double qb[4] = {0, 0, h, h};
    AddValuesAlongLayerType(quat.get(), out, qa, qb);
    // Two quarter turns make a half turn: the Z part is 2*h*h = 1 and the last part h*h - h*h = 0.
    EXPECT_NEAR(out[2], 1.0, 1e-12);
    EXPECT_NEAR(out[3], 0.0, 1e-12);
    InverseValuesAlongLayerType(quat.get(), out, qa);
    // The inverse of a unit quaternion negates the vector part and keeps the last component.
    EXPECT_NEAR(out[2], -h, 1e-12);
    EXPECT_NEAR(out[3], h, 1e-12);
}

TEST(VFCurveLayerValues, AxisAlignment)
{
    double o[3] = {0, 0, 0};
    double x[3] = {1, 0, 0};
    double y[3] = {0, 1, 0};
    double z[3] = {0, 0, 1};
    double mx[3] = {-1, 0, 0};
    double angles[3];
    EXPECT_EQ(AxisAlignmentInEulerAngle(o, x, y, angles), 1);
    // The first point is the origin of both directions. Turning X onto Y takes +90 about Z, and
    // turning X onto Z takes -90 about Y.
    ExpectTriple(angles, 0, 0, 90);
    AxisAlignmentInEulerAngle(o, x, z, angles);
    ExpectTriple(angles, 0, -90, 0);
    AxisAlignmentInEulerAngle(o, x, x, angles);
    ExpectTriple(angles, 0, 0, 0);
    AxisAlignmentInEulerAngle(o, x, mx, angles);
    ExpectTriple(angles, 180, 0, 0);
    // The second point coincides with the origin, so there is no direction to align and the angles
    // are zero.
    AxisAlignmentInEulerAngle(o, o, y, angles);
    ExpectTriple(angles, 0, 0, 0);
}
