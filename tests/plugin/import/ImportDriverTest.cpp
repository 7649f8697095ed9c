#include "ImportTestScene.h"

#include "api/HAnimControl.h"
#include "api/HTime.h"
#include "base/time/VTimeSpan.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"

#include <string>

namespace {

using hoxa::HoxaTestHost;
using importtest::ImportTest;

VTime Seconds(double seconds)
{
    VTime time;
    time.SetSecondDouble(seconds);
    return time;
}

TEST_F(ImportTest, TimelineAndFrameRateAreAdoptedWhenAsked)
{
    struct Case
    {
        const char* name;
        double start;
        double stop;
        bool adopted;
    };
    const Case cases[] = {{"long", 1.0, 3.0, true}, {"tooShort", 1.0, 1.2, false}, {"backwards", 3.0, 1.0, false}};
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    settings->SetBoolProp("Import|IncludeGrp|Animation|TimeLine", true);
    settings->SetBoolProp("Import|IncludeGrp|Animation|KeepFrameRate", true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HAnimControl::setMinTime(HTime(0.0, HTime::kSeconds));
        HAnimControl::setMaxTime(HTime(10.0, HTime::kSeconds));
        HTime::setUIUnit(HTime::kFilm);
        if (!mScene)
            mScene = VQmtScene::Create(mManager, "Scene");
        AddNode(c.name);
        mScene->GetGlobalTimeSettings()->SetTimelineDefautTimeSpan(VTimeSpan(Seconds(c.start), Seconds(c.stop)));
        mScene->GetGlobalTimeSettings()->SetTimeMode(static_cast<VTime::ETimeMode>(10));

        ASSERT_TRUE(ImportInMemory());

        EXPECT_NEAR(HAnimControl::minTime().as(HTime::kSeconds), c.adopted ? c.start : 0.0, 1e-9);
        EXPECT_NEAR(HAnimControl::maxTime().as(HTime::kSeconds), c.adopted ? c.stop : 10.0, 1e-9);
        // A 25 frames-per-second scene sets the host's 25 frames unit.
        EXPECT_EQ(HTime::uiUnit(), HTime::kPALFrame);
    }
}

TEST_F(ImportTest, MergingBindsExistingHostNodesAndAddingMakesNewOnes)
{
    HoxaTestHost::createNode("transform", "hip");
    HoxaTestHost::createNode("transform", "knee", "hip");
    VQmtNode* hip = AddNode("hip");
    hip->LclTranslation.Set(qmtVectorTemplate3<double>(4.0, 0.0, 0.0));
    AddNode("knee", hip);
    AddNode("ankle", hip->FindChild("knee"));

    ASSERT_TRUE(ImportInMemory());

    // The existing nodes take the file's transform; only the new one is made.
    EXPECT_EQ(HoxaTestHost::paths("hip").size(), 1u);
    EXPECT_EQ(HoxaTestHost::paths("knee").size(), 1u);
    EXPECT_EQ(HoxaTestHost::paths("ankle"), std::vector<std::string>{"|hip|knee|ankle"});
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("hip.translateX"), 4.0);

    VQmtIOSettings::IOSettingsRef()->SetEnumProp("Import|IncludeGrp|MergeMode", 2);
    mScene = VQmtScene::Create(mManager, "Scene");
    AddNode("hip");
    ASSERT_TRUE(ImportInMemory());
    EXPECT_EQ(HoxaTestHost::paths("hip").size() + HoxaTestHost::paths("hip1").size(), 2u);
}

} // namespace
