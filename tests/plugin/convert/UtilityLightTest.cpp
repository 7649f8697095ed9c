/*
 * Checks how a light's intensity falls with distance, first as a single computed number and then
 * as a curve. In the curve a key's time in seconds holds the distance and its value holds the
 * intensity. The fixture puts one light on one node in a scene; a test sets the light through
 * Configure, asks for the curve and reads it back with Keys. The later tests cover the bounds that
 * attenuation sets, the effect of node scaling and the lights that are refused.
 */
#include "../PluginTestHost.h"

#include "animation/fcurve/VFCurve.h"
#include "convert/QmtHoxaUtility.h"
#include "core/QmtHoxaSdkManager.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <cmath>
#include <vector>

namespace {

using plugintest::PluginTest;

TEST(UtilityIntensity, DecayFollowsThePowerOfTheDistanceRatio)
{
    struct Case
    {
        // Kept as an int and cast at the call, so that the table can also hold 7, a value outside
        // the known rules.
        int decay;
        double start;
        double distance;
        double expected;
    };
    // Past the start the result is 100 / (distance / start)^decay. With a start of 0 taken as 1,
    // distance 4 and decay 2 give 100 / 16 = 6.25; with -10 and -20 the ratio is 2 and the result
    // 25.
    const Case cases[] = {
        {2, 10.0, 20.0, 25.0},                        // 100 / 2^2
        {3, 10.0, 20.0, 12.5},                        // 100 / 2^3
        {1, 10.0, 40.0, 25.0},                        // 100 / 4
        {0, 10.0, 40.0, 100.0},                       // no decay
        {2, 10.0, 5.0, 100.0},                        // before the decay start
        {3, 10.0, 5.0, 100.0},   {2, 0.0, 4.0, 6.25}, // a start of 0 counts as 1
        {2, -10.0, -20.0, 25.0},                      // signs play no part
        {7, 10.0, 20.0, 0.0},                         // unknown rule
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(
            QmtHoxaUtility::CalculateIntensity(100.0, static_cast<VQmtLight::EDecayType>(c.decay), c.start, c.distance),
            c.expected)
            << c.decay << " " << c.start << " " << c.distance;
}

// Holds a scene with a single lamp for the curve tests. The light must sit on a node because the
// node's scaling takes part in the curve.
class IntensityCurveTest : public PluginTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first and the base tear-down last, so the scene exists only while
        // the base fixture is up.
        PluginTest::SetUp();
        VQmtSdkManager* manager = QmtHoxaSdkManager::HoxaSdkManagerPtr();
        mScene = VQmtScene::Create(manager, "scene");
        mNode = VQmtNode::Create(manager, "lamp");
        mScene->GetRootNode()->AddChild(mNode);
        mLight = VQmtLight::Create(manager, "lamp");
        mNode->SetNodeAttribute(mLight);
    }
    void TearDown() override
    {
        // Only the scene is destroyed explicitly; the node under its root and the light on that
        // node get no Destroy call of their own.
        mScene->Destroy();
        PluginTest::TearDown();
    }

    // Sets type, decay and start only. Attenuation flags and node scaling keep their values
    // between calls, so a test that changes them has to put them back itself.
    void Configure(VQmtLight::ELightType type, VQmtLight::EDecayType decay, double start)
    {
        mLight->LightType.Set(type);
        mLight->DecayType.Set(decay);
        mLight->DecayStart.Set(start);
    }

    struct Key
    {
        double distance;
        float value;
    };
    // Reads the keys in index order and turns each key time back into a distance through its
    // seconds.
    static std::vector<Key> Keys(const VFCurve& curve)
    {
        std::vector<Key> keys;
        for (int i = 0; i < curve.KeyGetCount(); ++i)
            keys.push_back({curve.KeyGetTime(i).GetSecondDouble(), curve.KeyGetValue(i)});
        return keys;
    }

    VQmtScene* mScene = nullptr;
    VQmtNode* mNode = nullptr;
    VQmtLight* mLight = nullptr;
};

TEST_F(IntensityCurveTest, CubicDecayKeysFollowTheInverseCube)
{
    Configure(VQmtLight::eSpot, VQmtLight::eCubic, 10.0);
    VFCurve curve;
    ASSERT_TRUE(QmtHoxaUtility::CreateIntensityCurve(mLight, &curve, 1.0));
    const std::vector<Key> keys = Keys(curve);
    // Six keys are enough for the sampled indices below to skip the start key: 6 / 4 is 1.
    ASSERT_GE(keys.size(), 6u) << keys.size();
    EXPECT_DOUBLE_EQ(keys[0].distance, 10.0);
    EXPECT_FLOAT_EQ(keys[0].value, 1.0f);
    // Five keys along the fall-off against 1 / r^3 by hand, r = d / 10.
    for (std::size_t i : {std::size_t(1), keys.size() / 4, keys.size() / 2, 3 * keys.size() / 4, keys.size() - 1}) {
        const double r = keys[i].distance / 10.0;
        EXPECT_NEAR(keys[i].value, 1.0 / (r * r * r), 1e-6) << "key " << i << " at " << keys[i].distance;
    }
    // Drops between a hundredth and a tenth of the intensity, down to 0.02.
    for (std::size_t i = 1; i + 1 < keys.size(); ++i) {
        // The first and last keys are handled apart: the loop starts at 1 because a drop needs a
        // predecessor, and it stops before the last key, whose drop is not bounded here.
        const double drop = keys[i - 1].value - keys[i].value;
        EXPECT_LE(drop, 0.1 + 1e-6) << i;
        EXPECT_GE(drop, 0.01 - 1e-6) << i;
    }
    // The keys stop at the first value that reaches 0.02 (a candidate's).
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_GT(keys[i].value, 0.02f) << i;
    // 1 / r^3 reaches 0.02 at r = 3.68, the cube root of 50, which is a distance of about 36.8; a
    // key at 40 would already be too far.
    EXPECT_LT(keys.back().distance, 40.0);
}

TEST_F(IntensityCurveTest, LinearDecayEndsWhereTheIntensityRunsOut)
{
    Configure(VQmtLight::ePoint, VQmtLight::eLinear, 10.0);
    VFCurve curve;
    ASSERT_TRUE(QmtHoxaUtility::CreateIntensityCurve(mLight, &curve, 1.0));
    const std::vector<Key> keys = Keys(curve);
    // Linear decay needs just a start key and an end key, with no samples between them.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_DOUBLE_EQ(keys[0].distance, 10.0);
    EXPECT_FLOAT_EQ(keys[0].value, 1.0f);
    // At 1000 the ratio to the start is 100, so the formula is down to 0.01; the curve ends there
    // with a key of 0.
    EXPECT_NEAR(keys[1].distance, 1000.0, 1e-6);
    EXPECT_FLOAT_EQ(keys[1].value, 0.0f);
}

TEST_F(IntensityCurveTest, FarAttenuationBoundsTheDecayKeys)
{
    Configure(VQmtLight::eSpot, VQmtLight::eQuadratic, 10.0);
    mLight->EnableFarAttenuation.Set(true);
    mLight->FarAttenuationStart.Set(50.0);
    mLight->FarAttenuationEnd.Set(80.0);
    VFCurve curve;
    ASSERT_TRUE(QmtHoxaUtility::CreateIntensityCurve(mLight, &curve, 1.0));
    const std::vector<Key> keys = Keys(curve);
    // With four keys the loop below checks at least one key, and the index size() - 2 is valid.
    ASSERT_GE(keys.size(), 4u);
    EXPECT_DOUBLE_EQ(keys[0].distance, 10.0);
    for (std::size_t i = 1; i + 2 < keys.size(); ++i)
        EXPECT_LE(keys[i].distance, 50.0);
    // The last two keys belong to the far attenuation: one at its start, still on the decay curve
    // with 1 / 5^2 = 0.04, and one at its end with 0.
    EXPECT_NEAR(keys[keys.size() - 2].distance, 50.0, 1e-6);
    EXPECT_NEAR(keys[keys.size() - 2].value, 1.0 / 25.0, 1e-6);
    EXPECT_NEAR(keys.back().distance, 80.0, 1e-6);
    EXPECT_FLOAT_EQ(keys.back().value, 0.0f);
}

TEST_F(IntensityCurveTest, LightsThatGiveNoCurve)
{
    VFCurve curve;
    EXPECT_FALSE(QmtHoxaUtility::CreateIntensityCurve(nullptr, &curve, 1.0));

    // A decay start of at most 1 without attenuation.
    Configure(VQmtLight::eSpot, VQmtLight::eQuadratic, 0.5);
    EXPECT_FALSE(QmtHoxaUtility::CreateIntensityCurve(mLight, &curve, 1.0));
    // Near attenuation alone is reason enough for a curve, even with a decay start that was
    // refused just before.
    mLight->EnableNearAttenuation.Set(true);
    mLight->NearAttenuationStart.Set(0.0);
    mLight->NearAttenuationEnd.Set(2.0);
    EXPECT_TRUE(QmtHoxaUtility::CreateIntensityCurve(mLight, &curve, 1.0));
    // Configure does not touch this flag, so it is switched off here to keep the next cases to
    // decay only.
    mLight->EnableNearAttenuation.Set(false);

    // A point light scaled unevenly; a spot light measures along its Z.
    Configure(VQmtLight::ePoint, VQmtLight::eLinear, 10.0);
    // A point light shines in all directions, so one distance cannot describe it once Y is scaled
    // differently from X and Z.
    mNode->LclScaling.Set(qmtVectorTemplate3<double>(1.0, 2.0, 1.0));
    EXPECT_FALSE(QmtHoxaUtility::CreateIntensityCurve(mLight, &curve, 1.0));
    Configure(VQmtLight::eSpot, VQmtLight::eLinear, 10.0);
    mNode->LclScaling.Set(qmtVectorTemplate3<double>(1.0, 1.0, 3.0));
    // A new curve, since the other one already holds keys from the successful call above and key 0
    // must come from this call.
    VFCurve scaled;
    ASSERT_TRUE(QmtHoxaUtility::CreateIntensityCurve(mLight, &scaled, 1.0));
    // The decay start of 10 is stretched by the Z scale of 3, which puts the first key at 30.
    EXPECT_NEAR(scaled.KeyGetTime(0).GetSecondDouble(), 30.0, 1e-6);

    // Animated scaling.
    ASSERT_NE(mNode->LclScaling.GetVFCurveNode(true, mScene->GetCurrentTakeName()), nullptr);
    // One key on X is enough to refuse the light, although the same spot light was accepted with a
    // static scale and is measured along Z.
    VFCurve* x = mNode->LclScaling.GetVFCurve("X");
    ASSERT_NE(x, nullptr);
    x->KeySetValue(x->KeyInsert(VTime(0)), 2.0f);
    EXPECT_FALSE(QmtHoxaUtility::CreateIntensityCurve(mLight, &curve, 1.0));
}

} // namespace
