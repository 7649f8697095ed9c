/*
 * Runs the importer against a test host and checks scene-wide results instead of geometry: the
 * timeline and frame unit, binding to nodes that already exist, opening and closing files, and
 * argument reading. The first two tests fill mScene, call ImportInMemory and read the host's state
 * back, while the last two call QmtHoxaImport directly. Host times, the import settings and
 * sg_callHGlobal_deleteNode live outside a single call, so the tests set them to known values
 * before the step under test.
 */
#include "ImportTestScene.h"

#include "api/HAnimControl.h"
#include "api/HArgList.h"
#include "api/HTime.h"
#include "base/time/VTimeSpan.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"

#include <string>

namespace {

using hoxa::HoxaTestHost;
using importtest::ImportTest;

using importtest::Seconds;

TEST_F(ImportTest, TimelineAndFrameRateAreAdoptedWhenAsked)
{
    struct Case
    {
        const char* name;
        double start;
        double stop;
        bool adopted;
    };
    // The spans are 2 s, 0.2 s and -2 s, and only the first is to be adopted; for the other two
    // the host keeps its 0 to 10 s range.
    const Case cases[] = {{"long", 1.0, 3.0, true}, {"tooShort", 1.0, 1.2, false}, {"backwards", 3.0, 1.0, false}};
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    settings->SetBoolProp("Import|IncludeGrp|Animation|TimeLine", true);
    settings->SetBoolProp("Import|IncludeGrp|Animation|KeepFrameRate", true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset on each pass, because the "long" case leaves 1 to 3 s behind and the refused cases
        // expect 0 and 10.
        HAnimControl::setMinTime(HTime(0.0, HTime::kSeconds));
        HAnimControl::setMaxTime(HTime(10.0, HTime::kSeconds));
        // Differs from the unit expected at the end, so a match shows that the import set it. It
        // must change even when the time span is refused.
        HTime::setUIUnit(HTime::kFilm);
        // The pointer may be null after an earlier pass, and AddNode needs a scene to fill.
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

    // From here a node of the same name is no longer bound to the host's "hip" but made anew.
    VQmtIOSettings::IOSettingsRef()->SetEnumProp("Import|IncludeGrp|MergeMode", 2);
    mScene = VQmtScene::Create(mManager, "Scene");
    AddNode("hip");
    ASSERT_TRUE(ImportInMemory());
    // The sum accepts either outcome of naming: two nodes called hip under different parents, or
    // one hip and one hip1.
    EXPECT_EQ(HoxaTestHost::paths("hip").size() + HoxaTestHost::paths("hip1").size(), 2u);
}

} // namespace

namespace {

using importtest::ImportTest;

TEST_F(ImportTest, OpeningAndClosingFiles)
{
    QmtHoxaImport importer(mManager);
    // Closing with nothing open succeeds, and does so again when repeated.
    EXPECT_TRUE(importer.CloseProject());
    EXPECT_TRUE(importer.CloseProject());
    EXPECT_EQ(importer.GetImporter(), nullptr);

    const std::string good = Write("good.qmt");
    // Cleared first, so the true value seen after the open can only have been set by it.
    sg_callHGlobal_deleteNode = false;
    ASSERT_TRUE(importer.OpenProject(HString(good.c_str())));
    EXPECT_NE(importer.GetImporter(), nullptr);
    EXPECT_TRUE(sg_callHGlobal_deleteNode);

    // A second open discards the first; a failed one leaves nothing open
    // and the flag as it was.
    const std::string bad = mFolder + "/notascene.qmt";
    mFiles.push_back(bad);
    {
        std::FILE* file = std::fopen(bad.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("not a scene at all", file);
        std::fclose(file);
    }
    sg_callHGlobal_deleteNode = false;
    EXPECT_FALSE(importer.OpenProject(HString(bad.c_str())));
    EXPECT_EQ(importer.GetImporter(), nullptr);
    EXPECT_FALSE(sg_callHGlobal_deleteNode);
    EXPECT_TRUE(importer.CloseProject());
}

TEST_F(ImportTest, FileNameArgumentsAreBoundedByTheBuffer)
{
    QmtHoxaImport importer(mManager);
    struct Case
    {
        std::vector<std::string> args;
        bool ok;
        const char* name;
    };
    // The buffer holds 15 characters and a terminator. "/tmp/scene.qmt" has 14 and fits; the
    // longer name is cut after "/tmp/a-long-fil" and still counts as success. A "-f" without a
    // value fails, while arguments without "-f" succeed, and both leave the buffer alone.
    const Case cases[] = {{{"-f", "/tmp/scene.qmt"}, true, "/tmp/scene.qmt"},
                          {{"-x", "1", "-f", "/tmp/a-long-file-name.qmt"}, true, "/tmp/a-long-fil"},
                          {{"-f"}, false, "untouched"},
                          {{"-x"}, true, "untouched"}};
    for (const Case& c : cases) {
        char buffer[16] = "untouched";
        const HStatus status = importer.parseArgs(HArgList(c.args), buffer, sizeof buffer);
        EXPECT_EQ(static_cast<bool>(status), c.ok) << c.args.back();
        EXPECT_STREQ(buffer, c.name);
    }
}

} // namespace
