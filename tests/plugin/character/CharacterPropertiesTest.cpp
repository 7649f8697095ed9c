/*
 * Exercises ConvertCharacterProperties between one scene character and one host handle. Its last
 * argument gives the direction: true reads the host into the character, false writes the character
 * to the host. Percentages differ by a factor of 100 on the way, so 0.35 on the host is 35 in the
 * character, and the same holds for keys and for values that come from a driving plug. The
 * character belongs to the scene and lives through a host reset, whereas the handle does not and
 * has to be looked up again.
 */
#include "../PluginTestHost.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "api/HFnAnimCurve.h"
#include "api/HFnDependencyNode.h"
#include "api/HTime.h"
#include "base/time/VTime.h"
#include "character/QmtHoxaCharacterProperties.h"
#include "core/QmtHoxaSdkManager.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/graph/VQmtScene.h"

#include <string>

namespace {

using hoxa::HoxaTestHost;
using plugintest::PluginTest;

class CharacterPropertiesTest : public PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        mManager = QmtHoxaSdkManager::HoxaSdkManagerPtr();
        mScene = VQmtScene::Create(mManager, "scene");
        char take[] = "Take 001";
        mScene->CreateTake(take);
        mScene->SetCurrentTake(take);
        mCharacter = mScene->GetCharacter(mScene->CreateCharacter("Hero"));
        HoxaTestHost::createNode("joint", "hips");
        ASSERT_TRUE(Run("characterize -sk \"hips Hips\""));
        // The first handle characterize makes in a fresh host is called smkHandle1, and the tests
        // address its plugs by that name.
        mHandle = HoxaTestHost::node("smkHandle1");
    }
    double Number(const char* property) const
    {
        double value = 0;
        // If nothing is read, the result stays 0, which differs from the 35 and 20 the tests
        // expect.
        mCharacter->FindProperty(property).Get(&value, eQmtDouble);
        return value;
    }

    QmtHoxaSdkManager* mManager = nullptr;
    VQmtScene* mScene = nullptr;
    VQmtCharacter* mCharacter = nullptr;
    HObject mHandle;
};

TEST_F(CharacterPropertiesTest, PercentagesAreFractionsOnTheHost)
{
    HoxaTestHost::setValue("smkHandle1.chestReduction", 0.35);
    ConvertCharacterProperties(mCharacter, mHandle, mManager, true);
    EXPECT_DOUBLE_EQ(Number("ChestReduction"), 35.0);

    const double value = 70.0;
    mCharacter->FindProperty("ChestReduction").Set(&value, eQmtDouble);
    ConvertCharacterProperties(mCharacter, mHandle, mManager, false);
    // 70 divided by 100 need not hit the same last bit as 0.7, hence a tolerance.
    EXPECT_NEAR(HoxaTestHost::getNumber("smkHandle1.chestReduction"), 0.7, 1e-12);
}

TEST_F(CharacterPropertiesTest, AnimatedSettingsCarryTheirKeysBothWays)
{
    HFnAnimCurve curve;
    HStatus status;
    // Creating the curve on the plug connects it, so the keys added next animate chestReduction
    // itself.
    curve.create(HoxaTestHost::plug("smkHandle1.chestReduction"), nullptr, &status);
    ASSERT_TRUE(status);
    curve.addKey(HTime(0.0, HTime::kSeconds), 0.25);
    curve.addKey(HTime(1.0, HTime::kSeconds), 0.5);
    ConvertCharacterProperties(mCharacter, mHandle, mManager, true);
    VQmtProperty chest = mCharacter->FindProperty("ChestReduction");
    EXPECT_TRUE(chest.GetFlag(QmtPropertyFlags::eAnimatable));
    VFCurve* formatCurve = chest.GetVFCurve();
    ASSERT_NE(formatCurve, nullptr);
    ASSERT_EQ(formatCurve->KeyGetCount(), 2);
    // The second key, 0.5 on the host, is 50 in the character; its time stays at one second.
    EXPECT_FLOAT_EQ(formatCurve->KeyGetValue(1), 50.0f);
    EXPECT_DOUBLE_EQ(formatCurve->KeyGetTime(1).GetSecondDouble(), 1.0);

    // Into a fresh handle: the keys come back divided by 100.
    HoxaTestHost::reset();
    // The reset took the first handle and its curve along. The new smkHandle1 starts without keys,
    // so those found on it below can only come from the character.
    HoxaTestHost::createNode("joint", "hips");
    ASSERT_TRUE(Run("characterize -sk \"hips Hips\""));
    ConvertCharacterProperties(mCharacter, HoxaTestHost::node("smkHandle1"), mManager, false);
    HFnAnimCurve back(HoxaTestHost::plug("smkHandle1.chestReduction"), &status);
    ASSERT_TRUE(status);
    ASSERT_EQ(back.numKeys(), 2u);
    // The tolerance is wider than for plain values because the keys passed through the character's
    // curve, which holds them with float accuracy.
    EXPECT_NEAR(back.value(0), 0.25, 1e-6);
    EXPECT_NEAR(back.value(1), 0.5, 1e-6);
}

TEST_F(CharacterPropertiesTest, ADrivenSettingIsReadFromAndWrittenToItsDriver)
{
    HoxaTestHost::addAttributes("hips", "driver/drv:double");
    HoxaTestHost::setValue("hips.driver", 0.2);
    // From here on the handle's value is fed by hips.driver. Reading 0.2 gives 20, and writing 60
    // has to put 0.6 on the driver, since the fed plug only follows it.
    HoxaTestHost::connect("hips.driver", "smkHandle1.chestReduction");
    ConvertCharacterProperties(mCharacter, mHandle, mManager, true);
    EXPECT_DOUBLE_EQ(Number("ChestReduction"), 20.0);
    const double value = 60.0;
    mCharacter->FindProperty("ChestReduction").Set(&value, eQmtDouble);
    ConvertCharacterProperties(mCharacter, mHandle, mManager, false);
    EXPECT_NEAR(HoxaTestHost::getNumber("hips.driver"), 0.6, 1e-12);

    HPlug driver;
    EXPECT_TRUE(findPlugConnectedToSmkHandlePlug(HoxaTestHost::plug("smkHandle1.chestReduction"), driver));
    EXPECT_EQ(driver, HoxaTestHost::plug("hips.driver"));
    // Nothing feeds posture, so the search reports failure.
    EXPECT_FALSE(findPlugConnectedToSmkHandlePlug(HoxaTestHost::plug("smkHandle1.posture"), driver));
}

TEST_F(CharacterPropertiesTest, ModesAndTheSynchronisationSwitch)
{
    HoxaTestHost::setValue("smkHandle1.hipsHeightCompensationMode", 1.0);
    // The switch is inverted on the way: expertMode 0 becomes SyncMode true.
    HoxaTestHost::setValue("smkHandle1.expertMode", 0.0);
    ConvertCharacterProperties(mCharacter, mHandle, mManager, true);
    bool mode = false;
    ASSERT_TRUE(mCharacter->FindProperty("HipsHeightCompensationMode").Get(&mode, eQmtBool));
    EXPECT_TRUE(mode);
    bool sync = false;
    ASSERT_TRUE(mCharacter->FindProperty("SyncMode").Get(&sync, eQmtBool));
    EXPECT_TRUE(sync);

    // A node without the switch leaves it alone.
    HoxaTestHost::createNode("transform", "bare");
    // SyncMode is true from the conversion above. It is turned off first, because a missing
    // expertMode taken as 0 would turn it back on and show in the last check.
    const bool off = false;
    mCharacter->FindProperty("SyncMode").Set(&off, eQmtBool);
    ConvertCharacterProperties(mCharacter, HoxaTestHost::node("bare"), mManager, true);
    ASSERT_TRUE(mCharacter->FindProperty("SyncMode").Get(&sync, eQmtBool));
    EXPECT_FALSE(sync);
}

} // namespace
