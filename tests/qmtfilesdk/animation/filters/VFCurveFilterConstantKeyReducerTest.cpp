#include "animation/filters/VFCurveFilterConstantKeyReducer.h"
#include "FilterTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

TEST(VFCurveFilterConstantKeyReducer, ReducesRunsOfFlatKeys)
{
    struct Case
    {
        const char* name;
        bool keepFirstAndLast;
        bool keepOne;
        std::vector<double> times;
    };
    const Case cases[] = {
        {"all go", false, false, {}},
        {"keep one key", false, true, {0.0}},
        {"keep first and last", true, false, {0.0, 3.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VFCurve curve;
        AddKeys(curve, {{0.0, 0.f}, {1.0, 0.f}, {2.0, 0.f}, {3.0, 0.f}});
        VFCurveFilterConstantKeyReducer reducer;
        reducer.SetKeepFirstAndLastKeys(c.keepFirstAndLast);
        reducer.SetKeepOneKey(c.keepOne);
        EXPECT_TRUE(reducer.Apply(curve));
        EXPECT_EQ(KeyTimes(curve), c.times);
        EXPECT_EQ(curve.GetValue(), 0.0f);
    }
}

TEST(VFCurveFilterConstantKeyReducer, KeysNearAChangeStay)
{
    VFCurve curve;
    AddKeys(curve, {{0.0, 0.f}, {1.0, 0.f}, {2.0, 0.f}, {3.0, 5.f}});
    VFCurveFilterConstantKeyReducer reducer;
    EXPECT_TRUE(reducer.Apply(curve));
    EXPECT_EQ(KeyTimes(curve), (std::vector<double>{1.0, 2.0, 3.0}));
}

TEST(VFCurveFilterConstantKeyReducer, BandIsInclusiveAndCubicKeysMustBePureAuto)
{
    VFCurve inBand;
    AddKeys(inBand, {{0.0, 0.f}, {1.0, 0.009f}});
    VFCurveFilterConstantKeyReducer reducer;
    reducer.SetValueTolerance(0.009f);
    EXPECT_TRUE(reducer.Apply(inBand));
    EXPECT_EQ(inBand.KeyGetCount(), 0);

    VFCurve user;
    AddKeys(user, {{0.0, 1.f}, {1.0, 1.f}, {2.0, 1.f}}, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_USER);
    EXPECT_TRUE(reducer.Apply(user));
    EXPECT_EQ(user.KeyGetCount(), 3);
}

TEST(VFCurveFilterConstantKeyReducer, EmptyCurveFails)
{
    VFCurve curve;
    VFCurveFilterConstantKeyReducer reducer;
    EXPECT_FALSE(reducer.Apply(curve));
    EXPECT_EQ(reducer.GetLastErrorID(), 0);
    EXPECT_STREQ(reducer.GetLastErrorString(), "ConstantKeyReducer, No key to be filtered.");
}

TEST(VFCurveFilterConstantKeyReducer, NodeFormPicksThresholdByNameAndRestoresTolerances)
{
    std::unique_ptr<VFCurveNode> node(new VFCurveNode("Lcl Translation", "Lcl Translation", nullptr, VFCL_ADD, 0));
    VFCurveNode* x = VFCurveNodeCreate("X", VDataTypeNumber::DataType);
    x->CreateFCurve();
    node->Add(x);
    // 0.0001 apart: inside the default threshold, outside the translation one.
    AddKeys(*x->FCurveGet(), {{0.0, 0.f}, {1.0, 0.0001f}, {2.0, 0.0002f}});
    VFCurveFilterConstantKeyReducer reducer;
    reducer.SetDerivativeTolerance(0.5);
    EXPECT_TRUE(reducer.Apply(*node, true));
    EXPECT_EQ(x->FCurveGet()->KeyGetCount(), 3);
    EXPECT_EQ(reducer.GetDerivativeTolerance(), 0.5);
    EXPECT_EQ(reducer.GetValueTolerance(), 0.009);

    std::unique_ptr<VFCurveNode> visibility(new VFCurveNode("Visibility", "Visibility", nullptr, VFCL_ADD, 0));
    visibility->CreateFCurve();
    AddKeys(*visibility->FCurveGet(), {{0.0, 0.f}, {1.0, 0.0001f}, {2.0, 0.0002f}});
    EXPECT_TRUE(reducer.Apply(*visibility, true));
    EXPECT_EQ(visibility->FCurveGet()->KeyGetCount(), 0);
}

TEST(VFCurveFilterConstantKeyReducer, SkipsQuaternionAndAllConstantNodes)
{
    std::unique_ptr<VFCurveNode> node(new VFCurveNode("Visibility", "Visibility", nullptr, VFCL_ADD, 0));
    node->CreateFCurve();
    AddKeys(*node->FCurveGet(), {{0.0, 1.f}, {1.0, 1.f}}, kVFCURVE_INTERPOLATION_CONSTANT);
    VFCurveFilterConstantKeyReducer reducer;
    EXPECT_FALSE(reducer.Apply(*node, true));
    EXPECT_EQ(node->FCurveGet()->KeyGetCount(), 2);
    EXPECT_EQ(reducer.GetLastErrorID(), -1);

    node->FCurveGet()->KeySetInterpolation(0, kVFCURVE_INTERPOLATION_LINEAR);
    node->SetUseQuaternion(true);
    EXPECT_FALSE(reducer.Apply(*node, true));
    EXPECT_EQ(node->FCurveGet()->KeyGetCount(), 2);

    std::unique_ptr<VFCurveNode> empty(new VFCurveNode("E", "E", nullptr, VFCL_ADD, 0));
    empty->CreateFCurve();
    EXPECT_FALSE(VFCURVE_IsAllSameInterpolation(empty.get(), kVFCURVE_INTERPOLATION_CONSTANT, false));
}
