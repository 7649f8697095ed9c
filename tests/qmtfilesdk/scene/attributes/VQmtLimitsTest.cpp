/*
 * Checks the limit records that hold a minimum, a maximum and per-axis switches for translation,
 * rotation or scaling. They are used in two ways: standing alone, built from a kind, or as members
 * of VQmtNodeLimits, built over a VPLTransform. Both must answer x, y and z as set and a w of 0.
 * The last test follows the switches from the node's limits down to single axes and then the
 * clamping done by Apply.
 */
#include "scene/attributes/VQmtLimits.h"
#include "scene/attributes/VQmtNodeLimits.h"

#include <gtest/gtest.h>

namespace {

TEST(VQmtLimitsTest, StandAloneLimitsStartOffWithTheirKindsValues)
{
    const struct
    {
        VQmtLimits::ELimitKind mKind;
        // Scaling starts at 1, its neutral factor, where the other two kinds start at 0.
        double mValue;
    } cases[] = {{VQmtLimits::eTranslation, 0.0}, {VQmtLimits::eRotation, 0.0}, {VQmtLimits::eScaling, 1.0}};
    for (const auto& c : cases) {
        VQmtLimits limits(c.mKind);
        EXPECT_FALSE(limits.GetActive());
        EXPECT_FALSE(limits.GetLimitSomethingActive());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.mValue, limits.GetLimitMin()[i]) << c.mKind;
            EXPECT_EQ(c.mValue, limits.GetLimitMax()[i]) << c.mKind;
        }
        // w is no limit: it reads 0 whatever the record holds.
        EXPECT_EQ(0.0, limits.GetLimitMin()[3]) << c.mKind;
        EXPECT_EQ(0.0, limits.GetLimitMax()[3]) << c.mKind;
    }
}

TEST(VQmtLimitsTest, MinimumAndMaximumAnswerXYZAndAZeroW)
{
    // Declared before the limits that receive its address, so it is destroyed after them.
    VPLTransform transform;
    VQmtNodeLimits nodeLimits(nullptr, &transform);
    VQmtLimits* kinds[] = {&nodeLimits.mTranslationLimits, &nodeLimits.mRotationLimits,
                           &nodeLimits.mScalingLimits};
    for (VQmtLimits* limits : kinds) {
        // The w of 9 must not come back: the loop expects 1, 2, 3, 0 for the minimum and 4, 5, 6,
        // 0 for the maximum.
        limits->SetLimitMin(VQmtVector4(1, 2, 3, 9));
        limits->SetLimitMax(VQmtVector4(4, 5, 6, 9));
        const VQmtVector4 minimum = limits->GetLimitMin();
        const VQmtVector4 maximum = limits->GetLimitMax();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(i < 3 ? 1.0 + i : 0.0, minimum[i]) << i;
            EXPECT_EQ(i < 3 ? 4.0 + i : 0.0, maximum[i]) << i;
        }
    }
    VQmtLimits standAlone(VQmtLimits::eRotation);
    standAlone.SetLimitMin(VQmtVector4(-1, -2, -3, 1));
    const VQmtVector4 minimum = standAlone.GetLimitMin();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i < 3 ? -1.0 - i : 0.0, minimum[i]) << i;
}

TEST(VQmtLimitsTest, SwitchesAndClamping)
{
    VPLTransform transform;
    // The flags are filled before the limits are built over the transform; such leftovers must not
    // make the rotation limit look active.
    transform.mRotationLimits.mFlags = 0x7f;
    VQmtNodeLimits nodeLimits(nullptr, &transform);
    VQmtLimits& rotation = nodeLimits.mRotationLimits;
    EXPECT_FALSE(nodeLimits.GetRotationLimitActive());
    EXPECT_FALSE(rotation.GetLimitSomethingActive());

    nodeLimits.SetRotationLimitActive(true);
    // The overall switch is not enough: something counts as limited once an axis has its minimum
    // or maximum switched on as well.
    EXPECT_FALSE(rotation.GetLimitSomethingActive());
    rotation.SetLimitMinActive(true, false, true);
    // Each variable starts as the opposite of the expected answer, so an output that is left
    // unwritten fails the check.
    bool x = false, y = true, z = false;
    rotation.GetLimitMinActive(x, y, z);
    EXPECT_TRUE(x && !y && z);
    rotation.GetLimitMaxActive(x, y, z);
    EXPECT_FALSE(x || y || z);
    EXPECT_TRUE(rotation.GetLimitSomethingActive());
    EXPECT_TRUE(nodeLimits.GetRotationLimitActive());

    // Minimum first, then maximum: a maximum below the minimum wins.
    VQmtLimits limits(VQmtLimits::eTranslation);
    limits.SetLimitMinActive(true, false, false);
    limits.SetLimitMaxActive(true, false, false);
    const struct
    {
        // With minimum 10 and maximum 5, an input of 7 is first raised to 10 and then cut to 5.
        // Clamping in the other order would give 10.
        double mMin, mMax, mIn, mOut;
    } cases[] = {{0, 5, 0, 0}, {0, 5, 5, 5}, {0, 5, -1, 0}, {0, 5, 6, 5}, {10, 5, 7, 5}, {10, 5, 20, 5}};
    for (const auto& c : cases) {
        limits.SetLimitMin(VQmtVector4(c.mMin, 0, 0));
        limits.SetLimitMax(VQmtVector4(c.mMax, 0, 0));
        // Only x is switched on, so y keeps its 3.0 even though its minimum and maximum are both
        // 0.
        VQmtVector4 value(c.mIn, 3.0, -3.0);
        limits.Apply(value);
        EXPECT_EQ(c.mOut, value[0]) << c.mMin << " " << c.mMax << " " << c.mIn;
        EXPECT_EQ(3.0, value[1]);
    }
}

} // namespace
