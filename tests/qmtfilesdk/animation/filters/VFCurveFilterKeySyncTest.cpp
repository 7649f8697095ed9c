#include "animation/filters/VFCurveFilterKeySync.h"
#include "FilterTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
const double kFrame = 1.0 / 30.0;
}

TEST(VFCurveFilterKeySync, GivesEveryCurveEveryKeyTimeWithoutChangingShapes)
{
    VFCurve a;
    VFCurve b;
    VFCurve empty;
    empty.SetValue(7.0f);
    AddKeys(a, {{0.0, 0.f}, {10 * kFrame, 10.f}});
    AddKeys(b, {{5 * kFrame, 3.f}});
    VFCurve* curves[3] = {&a, &b, &empty};
    VFCurveFilterKeySync sync;
    EXPECT_TRUE(sync.NeedApply(curves, 3));
    EXPECT_TRUE(sync.Apply(curves, 3));
    for (VFCurve* c : curves)
        EXPECT_EQ(c->KeyGetCount(), 3);
    EXPECT_FLOAT_EQ(a.KeyGetValue(1), 5.f);
    EXPECT_FLOAT_EQ(b.KeyGetValue(0), 3.f);
    EXPECT_FLOAT_EQ(empty.KeyGetValue(2), 7.f);
    EXPECT_EQ(a.KeyGetTime(1), b.KeyGetTime(1));
    EXPECT_FALSE(sync.NeedApply(curves, 3));
}

TEST(VFCurveFilterKeySync, WindowLimitsTheCopiedKeys)
{
    VFCurve a;
    VFCurve b;
    AddKeys(a, {{0.0, 0.f}, {10 * kFrame, 10.f}});
    AddKeys(b, {{5 * kFrame, 3.f}});
    VFCurve* curves[2] = {&a, &b};
    VFCurveFilterKeySync sync;
    sync.SetStartTime(Sec(2 * kFrame));
    sync.SetStopTime(Sec(5 * kFrame)); // a key exactly at the stop is synchronised
    EXPECT_TRUE(sync.Apply(curves, 2));
    EXPECT_EQ(a.KeyGetCount(), 3);
    EXPECT_EQ(b.KeyGetCount(), 1);
}

TEST(VFCurveFilterKeySync, TestsAndRefusals)
{
    VFCurve a;
    VFCurve b;
    AddKeys(a, {{0.0, 0.f}, {1.0, 0.f}, {2.0, 0.f}});
    AddKeys(b, {{0.0, 0.f}, {1.0, 0.f}, {2.0, 0.f}, {3.0, 0.f}});
    VFCurve* curves[2] = {&a, &b};
    VFCurveFilterKeySync sync;
    EXPECT_TRUE(sync.NeedApply(curves, 2));
    EXPECT_EQ(sync.GetLastErrorID(), 2);
    b.KeyRemove(3);
    b.KeySetTime(1, Sec(1.5));
    EXPECT_TRUE(sync.NeedApply(curves, 2));
    EXPECT_EQ(sync.GetLastErrorID(), 3);

    EXPECT_FALSE(sync.Apply(curves, 1));
    EXPECT_EQ(sync.GetLastErrorID(), 1);
    EXPECT_FALSE(sync.Apply(a));

    std::unique_ptr<VFCurveNode> node(new VFCurveNode("N", "N", nullptr, VFCL_ADD, 0));
    for (int i = 0; i < 21; ++i) {
        VFCurveNode* child = VFCurveNodeCreate("C", VDataTypeNumber::DataType);
        child->CreateFCurve();
        node->Add(child);
    }
    EXPECT_FALSE(sync.NeedApply(*node, false));
    EXPECT_EQ(sync.GetLastErrorID(), 4);
    EXPECT_FALSE(sync.Apply(*node, false));
    node->Delete(20);
    EXPECT_FALSE(sync.NeedApply(*node, false)); // twenty empty curves are in step
}
