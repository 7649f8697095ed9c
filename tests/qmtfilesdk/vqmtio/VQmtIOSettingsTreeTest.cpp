#include "OptionsTestSupport.h"

#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtCommonIOSettings.h"

#include <new>
#include <string>

namespace {

int CountDescendants(VQmtIOSettings& settings)
{
    int count = 0;
    const VQmtPropertyHandle root = settings.GetRootProperty().GetPropertyHandle();
    for (VQmtPropertyHandle h = root.GetFirstDescendent(); h.Valid(); h = root.GetNextDescendent(h))
        ++count;
    return count;
}

class IOSettingsTreeTest : public OptionsTest
{
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        FillCommonIOSettings(*settings, true);
    }
};

} // namespace

TEST_F(IOSettingsTreeTest, PathsAreFoundPartByPartWithTheirCase)
{
    const VQmtProperty import = settings->GetProperty("Import");
    ASSERT_TRUE(import.IsValid());
    EXPECT_EQ(settings->GetProperty("IOSRoot"), settings->GetRootProperty());
    EXPECT_EQ(settings->GetProperty("IOSRoot|Import"), import);
    EXPECT_TRUE(settings->GetProperty("Import|IncludeGrp").IsValid());
    EXPECT_EQ(settings->GetProperty(import, "IncludeGrp|Camera"), settings->GetProperty("Import|IncludeGrp|Camera"));

    const char* const missing[] = {"IOSRoot|", "import|IncludeGrp", "Import||IncludeGrp",
                                   "|Import",  "Import|",           "Import|IncludeGrp|Camera|More",
                                   "",         "IncludeGrp"};
    for (const char* path : missing)
        EXPECT_FALSE(settings->GetProperty(path).IsValid()) << path;
    EXPECT_FALSE(settings->GetProperty(nullptr).IsValid());
}

TEST_F(IOSettingsTreeTest, MissingPathsGiveTheDefaultAndCreateNothing)
{
    const int before = CountDescendants(*settings);
    const char* path = "Import|IncludeGrp|NoSuchOption";
    EXPECT_TRUE(settings->GetBoolProp(path, true));
    EXPECT_EQ(settings->GetIntProp(path, 7), 7);
    EXPECT_EQ(settings->GetDoubleProp(path, 2.5), 2.5);
    EXPECT_STREQ(settings->GetStringProp(path, VString("x")), "x");
    EXPECT_EQ(settings->GetVTimeProp(path, VTime(9)).Get(), 9);
    EXPECT_EQ(settings->GetEnumProp(path, -3), -3);
    EXPECT_STREQ(settings->GetEnumProp(path, VString("d")), "d");
    EXPECT_EQ(settings->GetEnumIndex(path, VString("a")), -1);
    settings->SetBoolProp(path, false);
    settings->SetIntProp(path, 1);
    settings->SetDoubleProp(path, 1.0);
    settings->SetStringProp(path, VString("y"));
    settings->SetVTimeProp(path, VTime(1));
    settings->SetEnumProp(path, 1);
    settings->SetEnumProp(path, VString("y"));
    settings->EmptyEnumProp(path);
    settings->RemoveEnumPropValue(path, VString("y"));
    EXPECT_FALSE(settings->SetFlag(path, 64, true));
    EXPECT_EQ(CountDescendants(*settings), before);
}

TEST_F(IOSettingsTreeTest, TypedValuesRoundTripAndConvert)
{
    settings->SetBoolProp("Import|IncludeGrp|Camera", false);
    EXPECT_FALSE(settings->GetBoolProp("Import|IncludeGrp|Camera", true));
    settings->SetIntProp("Import|PlugInGrp|PlugInUIWidth", 640);
    EXPECT_EQ(settings->GetIntProp("Import|PlugInGrp|PlugInUIWidth", 0), 640);
    EXPECT_EQ(settings->GetDoubleProp("Import|PlugInGrp|PlugInUIWidth", 0.0), 640.0);
    settings->SetDoubleProp("Import|AdvOptGrp|UnitsGrp|UnitsScale", 2.54);
    EXPECT_EQ(settings->GetDoubleProp("Import|AdvOptGrp|UnitsGrp|UnitsScale", 0.0), 2.54);
    settings->SetStringProp("Import|PlugInGrp|PresetSelected", VString("Mine"));
    EXPECT_STREQ(settings->GetStringProp("Import|PlugInGrp|PresetSelected", VString("")), "Mine");
    // A group has no value of its own: reading it as text gives the empty text, not the default.
    EXPECT_STREQ(settings->GetStringProp("Import|IncludeGrp", VString("default")), "");
}

TEST_F(IOSettingsTreeTest, EnumerationsSelectByTextAndIndex)
{
    const char* mergeMode = "Import|IncludeGrp|MergeMode";
    settings->SetEnumProp(mergeMode, VString("add to scene"));
    EXPECT_EQ(settings->GetEnumProp(mergeMode, -1), 2);
    EXPECT_STREQ(settings->GetEnumProp(mergeMode, VString("")), "Add to scene");
    EXPECT_EQ(settings->GetEnumIndex(mergeMode, VString("add to scene")), -1);
    EXPECT_EQ(settings->GetEnumIndex(mergeMode, VString("Add to scene")), 2);
    settings->SetEnumProp(mergeMode, VString("no such value"));
    EXPECT_EQ(settings->GetEnumProp(mergeMode, -1), 2);

    // Selecting past the values is allowed; the text form then gives the default.
    settings->SetEnumProp(mergeMode, 5);
    EXPECT_EQ(settings->GetEnumProp(mergeMode, -1), 5);
    EXPECT_STREQ(settings->GetEnumProp(mergeMode, VString("none")), "none");

    settings->SetEnumProp(mergeMode, 1);
    settings->EmptyEnumProp(mergeMode);
    VQmtProperty option = settings->GetProperty(mergeMode);
    EXPECT_EQ(option.GetEnumCount(), 0);
    EXPECT_EQ(settings->GetEnumProp(mergeMode, -1), 0);
}

TEST_F(IOSettingsTreeTest, RemovingAnEnumerationValueKeepsTheSelectionUnlessTheFirstGoes)
{
    const char* units = "Import|AdvOptGrp|UnitsGrp|UnitsSelector";
    VQmtProperty option = settings->GetProperty(units);
    const int count = option.GetEnumCount();
    settings->SetEnumProp(units, 3);
    settings->RemoveEnumPropValue(units, VString("DECIMETERS")); // index 2, case ignored
    EXPECT_EQ(option.GetEnumCount(), count - 1);
    EXPECT_EQ(settings->GetEnumProp(units, -1), 3);
    settings->RemoveEnumPropValue(units, VString("Millimeters"));
    EXPECT_EQ(settings->GetEnumProp(units, -1), 0);
    EXPECT_STREQ(option.GetEnumValue(0), "Centimeters");
}

TEST_F(IOSettingsTreeTest, AddingTwiceKeepsOneOptionWithTheSecondValueAndFlags)
{
    VQmtProperty group = settings->GetProperty("Import|IncludeGrp");
    const bool on = true;
    const bool off = false;
    VQmtProperty first = settings->AddProperty(group, "Extra", DTBool, "Extra", &on, eQmtBool, true, true, true);
    VString label("Zusatz");
    settings->SetLanguageLabel(first, label);
    VQmtProperty second = settings->AddProperty(group, "Extra", DTBool, "Extra", &off, eQmtBool, false, false, true);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(settings->GetBoolProp("Import|IncludeGrp|Extra", true));
    EXPECT_TRUE(second.GetFlag(QmtPropertyFlags::eUIHidden));
    EXPECT_TRUE(second.GetFlag(QmtPropertyFlags::eNotSavable));
    EXPECT_FALSE(second.GetFlag(QmtPropertyFlags::eUIDisabled));
    int extras = 0;
    for (VQmtPropertyHandle h = group.GetPropertyHandle().GetChild(); h.Valid(); h = h.GetSibling())
        extras += std::string(h.GetName()) == "Extra" ? 1 : 0;
    EXPECT_EQ(extras, 1);
    // The record starts over from the label.
    EXPECT_STREQ(settings->GetLanguageLabel(second), "Extra");
    // Below a missing parent nothing is made.
    EXPECT_FALSE(settings->AddProperty(VQmtProperty(), "Lost", DTBool, "Lost").IsValid());
}

TEST_F(IOSettingsTreeTest, LabelsFallBackToEnglishAndFlagsCanBeSwitched)
{
    VQmtProperty camera = settings->GetProperty("Import|IncludeGrp|Camera");
    PropInfo* info = settings->GetPropInfo(camera);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->mLabels.GetCount(), 6);
    EXPECT_STREQ(info->mLabels.GetStringAt(0), "Cameras");
    EXPECT_STREQ(info->mLabels.GetStringAt(1), "");
    EXPECT_STREQ(settings->GetLanguageLabel(camera), "Cameras");

    VQmtProperty root = settings->GetRootProperty();
    EXPECT_TRUE(root.GetFlag(QmtPropertyFlags::eUIGroup));
    EXPECT_TRUE(root.GetFlag(QmtPropertyFlags::eUIHidden));
    EXPECT_NE(settings->GetPropInfo(root), nullptr);

    EXPECT_TRUE(settings->SetFlag("Import|IncludeGrp|Camera", 64 | 128, true));
    EXPECT_TRUE(camera.GetFlag(QmtPropertyFlags::eUIHidden));
    EXPECT_TRUE(camera.GetFlag(QmtPropertyFlags::eUIDisabled));
    EXPECT_TRUE(settings->SetFlag("Import|IncludeGrp|Camera", 64, false));
    EXPECT_FALSE(camera.GetFlag(QmtPropertyFlags::eUIHidden));
}

TEST_F(IOSettingsTreeTest, TwoTreesHoldTheirOwnOptionsAndRecords)
{
    VQmtIOSettings* other = NewTree();
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->GetProperty("Import").IsValid());
    FillCommonIOSettings(*other, true);
    other->SetBoolProp("Import|IncludeGrp|Camera", false);
    EXPECT_TRUE(settings->GetBoolProp("Import|IncludeGrp|Camera", false));
    EXPECT_NE(other->GetPropInfo(other->GetRootProperty()), settings->GetPropInfo(settings->GetRootProperty()));
    other->Destroy();
}

TEST(VQmtIOSettingsShared, OneInstanceOutsideTheManagersObjects)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    EXPECT_FALSE(VQmtIOSettings::IsIOSettingsAllocated());
    VQmtIOSettings::AllocateIOSettings(*manager);
    VQmtIOSettings* first = VQmtIOSettings::IOSettingsRef();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "IOSRoot");
    VQmtIOSettings::AllocateIOSettings(*manager);
    EXPECT_EQ(VQmtIOSettings::IOSettingsRef(), first);
    FillCommonIOSettings(*first, false);
    // Clearing the manager's objects leaves the tree alone.
    manager->Clear();
    EXPECT_TRUE(first->GetBoolProp("Export|IncludeGrp|Camera", false));
    VQmtIOSettings::FreeIOSettings();
    EXPECT_EQ(VQmtIOSettings::IOSettingsRef(), nullptr);
    EXPECT_FALSE(VQmtIOSettings::IsIOSettingsAllocated());
    VQmtIOSettings::FreeIOSettings();
    manager->Destroy();
}

namespace {

// A fill of the shared tree that counts its runs, asks for the tree itself
// while it runs, and fails once it has put one option in when told to.
int gFills = 0;
bool gFillFails = false;

void CountedFill(VQmtIOSettings& settings)
{
    ++gFills;
    EXPECT_EQ(VQmtIOSettings::IOSettingsRef(), &settings);
    if (gFillFails) {
        settings.AddPropertyGroup("Partial", DTString, "Partial");
        throw std::bad_alloc();
    }
    FillCommonIOSettings(settings, true);
}

} // namespace

// The shared tree is filled when it is first asked for, once; a fill that
// fails leaves no part of itself, and the next request fills the tree whole.
TEST_F(OptionsTest, TheSharedTreeIsFilledWhenFirstAskedFor)
{
    VQmtIOSettings::FreeIOSettings();
    VQmtIOSettings::AllocateIOSettings(*manager);
    gFills = 0;
    gFillFails = true;
    VQmtIOSettings::FillWhenFirstAsked(CountedFill);
    EXPECT_EQ(gFills, 0);
    EXPECT_TRUE(VQmtIOSettings::IsIOSettingsAllocated());
    EXPECT_THROW(VQmtIOSettings::IOSettingsRef(), std::bad_alloc);
    EXPECT_EQ(gFills, 1);

    gFillFails = false;
    VQmtIOSettings* shared = VQmtIOSettings::IOSettingsRef();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(gFills, 2);
    EXPECT_TRUE(shared->GetProperty("Import|IncludeGrp").IsValid());
    EXPECT_FALSE(shared->GetProperty("Partial").IsValid());
    EXPECT_EQ(VQmtIOSettings::IOSettingsRef(), shared);
    EXPECT_EQ(gFills, 2);
    VQmtIOSettings::FreeIOSettings();
}
