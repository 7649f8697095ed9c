/*
 * Checks the axis system and unit settings, which are stored as plain properties on the object.
 * The typed setters write those properties and the typed getters build their result from them
 * again, so a direct write to a property shows in the next get. The tests therefore look at both
 * sides, the raw values by name and the typed results. Clones, assignment and creation inside a
 * scene are covered as well.
 */
#include "scene/graph/VQmtGlobalSettings.h"

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Lets unique_ptr release the manager through its Destroy method instead of delete.
struct ManagerDeleter
{
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};

// The order here fixes the order of the numbers in every expected vector: up axis and sign, front
// axis and sign, then the third axis and sign.
const char* const kAxisNames[] = {"UpAxis", "UpAxisSign", "FrontAxis", "FrontAxisSign", "CoordAxis", "CoordAxisSign"};

class VQmtGlobalSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        ASSERT_NE(nullptr, mManager);
        mSettings = VQmtGlobalSettings::Create(mManager.get(), "GlobalSettings");
        ASSERT_NE(nullptr, mSettings);
    }

    // Looks the property up by name instead of using the object's members, so the stored name and
    // value are what is tested.
    static int IntProperty(const VQmtObject* object, const char* name)
    {
        const VQmtProperty p = object->FindProperty(name);
        EXPECT_TRUE(p.IsValid()) << name;
        return VQmtTypedProperty<int>(p).Get();
    }

    static std::vector<int> AxisProperties(const VQmtObject* object)
    {
        std::vector<int> values;
        for (const char* name : kAxisNames)
            values.push_back(IntProperty(object, name));
        return values;
    }

    static double UnitScale(const VQmtObject* object)
    {
        return VQmtTypedProperty<double>(object->FindProperty("UnitScaleFactor")).Get();
    }

    std::unique_ptr<VQmtSdkManager, ManagerDeleter> mManager;
    VQmtGlobalSettings* mSettings = nullptr;
};

} // namespace

TEST_F(VQmtGlobalSettingsTest, NewObjectHoldsTheDefaultAxesAndUnit)
{
    // Read in pairs: up is axis 1, front is axis 2 and the remaining one is axis 0, all with sign
    // +1. The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ((std::vector<int>{1, 1, 2, 1, 0, 1}), AxisProperties(mSettings));
    EXPECT_DOUBLE_EQ(1.0, UnitScale(mSettings));
    EXPECT_TRUE(mSettings->GetAxisSystem() == VQmtAxisSystem::Poseturner);
    EXPECT_TRUE(mSettings->GetSystemUnit() == VQmtSystemUnit::cm);
    EXPECT_TRUE(mSettings->HasValidAxisProperties());
}

TEST_F(VQmtGlobalSettingsTest, AxisSystemGoesThroughTheProperties)
{
    // The Z-up system has up on axis 2 and front on axis 1 with sign -1.
    mSettings->SetAxisSystem(VQmtAxisSystem::HoxaZUp);
    EXPECT_EQ((std::vector<int>{2, 1, 1, -1, 0, 1}), AxisProperties(mSettings));

    // A property written directly (as a reader does) shows in the next get.
    mSettings->SetAxisSystem(VQmtAxisSystem::HoxaYUp);
    // Only three of the six values are written. The others stay as the Y-up system left them and
    // have to fit the Z-up system too.
    mSettings->UpAxis.Set(2);
    mSettings->FrontAxis.Set(1);
    mSettings->FrontAxisSign.Set(-1);
    EXPECT_TRUE(mSettings->GetAxisSystem() == VQmtAxisSystem::HoxaZUp);

    // Values that are no axis system fall back to the default.
    mSettings->UpAxis.Set(7);
    // 7 is no axis index. The getter answers with the default system, but the property itself is
    // not repaired.
    EXPECT_FALSE(mSettings->HasValidAxisProperties());
    EXPECT_TRUE(mSettings->GetAxisSystem() == VQmtAxisSystem::Poseturner);
    // Now each value is in range, but up and front are both axis 1, which leaves no valid system.
    mSettings->UpAxis.Set(1);
    mSettings->FrontAxis.Set(1);
    EXPECT_FALSE(mSettings->HasValidAxisProperties());
    EXPECT_TRUE(mSettings->GetAxisSystem() == VQmtAxisSystem::Poseturner);

    // Init writes all the axis properties anew and so ends the invalid state.
    mSettings->Init();
    EXPECT_EQ((std::vector<int>{1, 1, 2, 1, 0, 1}), AxisProperties(mSettings));
}

TEST_F(VQmtGlobalSettingsTest, SystemUnitKeepsOnlyTheScaleFactor)
{
    // Only the 2.54 has a property to go to. The multiplier of 3.0 is dropped and comes back as
    // 1.0.
    mSettings->SetSystemUnit(VQmtSystemUnit(2.54, 3.0));
    EXPECT_DOUBLE_EQ(2.54, UnitScale(mSettings));
    const VQmtSystemUnit unit = mSettings->GetSystemUnit();
    EXPECT_DOUBLE_EQ(2.54, unit.GetScaleFactor());
    EXPECT_DOUBLE_EQ(1.0, unit.GetMultiplier());
    mSettings->Init();
    EXPECT_DOUBLE_EQ(1.0, UnitScale(mSettings));
}

TEST_F(VQmtGlobalSettingsTest, ClonesAndAssignmentCopyAxesAndUnit)
{
    // Axes and unit are both moved off the defaults, so a clone that merely starts fresh would
    // fail. The metre is stored as 100, because the centimetre has the factor 1.
    mSettings->SetAxisSystem(VQmtAxisSystem::DirectX);
    mSettings->SetSystemUnit(VQmtSystemUnit::m);

    for (VQmtObject::ECloneType type : {VQmtObject::eReferenceClone, VQmtObject::eFullClone}) {
        VQmtGlobalSettings* clone = mSettings->TypedClone(nullptr, type);
        ASSERT_NE(nullptr, clone) << type;
        EXPECT_NE(mSettings, clone);
        EXPECT_EQ(AxisProperties(mSettings), AxisProperties(clone)) << type;
        EXPECT_DOUBLE_EQ(100.0, UnitScale(clone)) << type;
        EXPECT_TRUE(clone->GetAxisSystem() == VQmtAxisSystem::DirectX) << type;
        // Compare returns 0 when it finds no difference.
        EXPECT_EQ(0, clone->Compare(mSettings, VQmtObject::eCompareDefault));
        clone->Destroy();
    }
    // 0 is neither of the two clone types used above, and the result is null instead of an object.
    EXPECT_EQ(nullptr, mSettings->Clone(nullptr, VQmtObject::ECloneType(0)));

    VQmtGlobalSettings* other = VQmtGlobalSettings::Create(mManager.get(), "Other");
    ASSERT_NE(nullptr, other);
    *other = *mSettings;
    // Assignment takes over the property values but not the name, which stays "Other".
    EXPECT_EQ(AxisProperties(mSettings), AxisProperties(other));
    EXPECT_DOUBLE_EQ(100.0, UnitScale(other));
    EXPECT_STREQ("Other", other->GetName());
}

TEST_F(VQmtGlobalSettingsTest, CreateInAContainerConnectsItAsSource)
{
    VQmtScene* scene = VQmtScene::Create(mManager.get(), "Scene");
    ASSERT_NE(nullptr, scene);
    VQmtGlobalSettings* settings = VQmtGlobalSettings::Create(scene, "GlobalSettings");
    ASSERT_NE(nullptr, settings);
    // The scene made its own settings object first.
    EXPECT_EQ(2, scene->GetRootProperty().GetSrcObjectCount(VQmtGlobalSettings::ClassId));
    // Index 0 is the scene's own object, so the one created here follows at index 1.
    EXPECT_EQ(settings, scene->GetRootProperty().GetSrcObject(VQmtGlobalSettings::ClassId, 1));

    // A clone given a container is connected to it as well, which raises the count from 2 to 3.
    VQmtGlobalSettings* clone = settings->TypedClone(scene, VQmtObject::eFullClone);
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(3, scene->GetRootProperty().GetSrcObjectCount(VQmtGlobalSettings::ClassId));
}
