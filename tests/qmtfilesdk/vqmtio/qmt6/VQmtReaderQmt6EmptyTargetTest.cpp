// Reads into a scene that holds nothing of its own, as a scene just made:
// the scene read is the same as the one read into a scene that held a
// node, and a read that fails leaves the scene as a scene just made.
#include "../fieldstream/FailingAllocations.h"
#include "OomSweep.h"
#include "Qmt6ReadBack.h"
#include "Qmt6WriterFixture.h"

#include "SceneComparison.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {
class ReaderQmt6EmptyTargetTest : public Qmt6WriterFixture
{
protected:
    // A node with a small mesh, and a time line that is not the default
    // one; written in the mode, the file's path.
    std::string WrittenScene(VQmtWriterQmt6::EExportMode mode, const char* name)
    {
        if (scene->GetNodeCount() == 1) {
            VQmtNode* node = AddBoxNode();
            AddNode("Child", node);
            scene->GetGlobalTimeSettings()->SetTimelineDefautTimeSpan(VTimeSpan(VTime(0), VTime(3000000)));
        }
        const std::string path = Path(name);
        EXPECT_TRUE(WriteFile(scene, path, mode));
        return path;
    }

    std::string Text(const std::string& path) const
    {
        const std::vector<char> bytes = Bytes(path);
        return std::string(bytes.begin(), bytes.end());
    }

    std::string WriteText(const std::string& name, const std::string& text)
    {
        const std::string path = Path(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        return path;
    }

    // The text with line put after the first line that holds what (past
    // the first line that holds from, when given).
    static std::string WithLineAfter(std::string text, const std::string& what, const std::string& line,
                                     const std::string& from = "")
    {
        const size_t start = from.empty() ? 0 : text.find(from);
        EXPECT_NE(std::string::npos, start) << from;
        const size_t at = start == std::string::npos ? start : text.find(what, start);
        EXPECT_NE(std::string::npos, at) << what;
        if (at == std::string::npos)
            return text;
        return text.insert(text.find('\n', at) + 1, line + "\n");
    }

    // Everything a caller sees of the scene: what the scene comparison
    // describes, then what it leaves out (names, takes, the information
    // object, the camera switcher and the members' order).
    static std::vector<std::string> State(VQmtScene& target)
    {
        std::vector<std::string> lines = qmttest::DescribeScene(target);
        const VQmtCameraSwitcher* switcher = target.GetGlobalCameraSettings()->GetCameraSwitcher();
        lines.push_back(std::string("switcher ") + (switcher != nullptr ? switcher->GetName() : "none"));
        lines.push_back(std::string("name ") + target.GetName() + " initial " + target.GetInitialName());
        lines.push_back(std::string("current take ") + target.GetCurrentTakeName() + " infos " +
                        std::to_string(target.GetTakeInfoCount()));
        const VQmtProperty& root = target.GetRootProperty();
        for (int i = 0; i < root.GetSrcObjectCount(); ++i) {
            const VQmtObject* member = root.GetSrcObject(i);
            lines.push_back("member " + std::to_string(i) + " " + member->GetTypeName().Buffer() + " " +
                            member->GetName());
        }
        lines.push_back("destinations " + std::to_string(root.GetDstPropertyCount()) + " " +
                        std::to_string(root.GetDstObjectCount()));
        const VQmtNode* rootNode = target.GetRootNode();
        lines.push_back("root node takes " + std::to_string(rootNode->GetTakeNodeCount()) + " sources " +
                        std::to_string(rootNode->GetRootProperty().GetSrcObjectCount()));
        if (VQmtDocumentInfo* info = target.GetDocumentInfo()) {
            const std::vector<std::string> described = qmttest::DescribeObject(*info);
            lines.insert(lines.end(), described.begin(), described.end());
            lines.push_back(std::string("info ") + info->GetName() + " " + info->mTitle.Buffer() + " " +
                            info->mSubject.Buffer() + " " + info->mAuthor.Buffer() + " " +
                            info->mComment.Buffer() + " " + info->DocumentUrl.Get().Buffer() + " " +
                            info->Original_ApplicationName.Get().Buffer() + " " +
                            info->LastSaved_ApplicationName.Get().Buffer() + " " +
                            info->DocumentEmbeddedUrl.Get().Buffer());
        } else {
            lines.push_back("no info");
        }
        return lines;
    }

    // The state of a scene just made with the name.
    std::vector<std::string> FreshState(const char* name = "")
    {
        VQmtScene* fresh = VQmtScene::Create(manager, name);
        const std::vector<std::string> lines = State(*fresh);
        fresh->Destroy();
        return lines;
    }

    // Reads the file into a scene just made and into a scene that holds a
    // node; both reads' results, and the scenes must be alike.
    void ExpectEmptyAndFilledAlike(const std::string& path)
    {
        VQmtScene* empty = VQmtScene::Create(manager, "");
        VQmtScene* filled = VQmtScene::Create(manager, "");
        VQmtNode* kept = VQmtNode::Create(filled, "Kept");
        filled->GetRootNode()->AddChild(kept);
        const bool emptyRead = qmt6test::ReadQmt6File(*manager, path, empty);
        const bool filledRead = qmt6test::ReadQmt6File(*manager, path, filled);
        EXPECT_TRUE(emptyRead);
        EXPECT_EQ(emptyRead, filledRead);
        EXPECT_EQ("", qmttest::CompareDescriptions(State(*filled), State(*empty)));
        empty->Destroy();
        filled->Destroy();
    }

    // Reads the file into a scene just made with the name; the read must
    // fail and leave the scene as a scene just made.
    void ExpectFailedReadLeavesFreshScene(const std::string& path, const char* name = "")
    {
        const std::vector<std::string> fresh = FreshState(name);
        VQmtScene* target = VQmtScene::Create(manager, name);
        EXPECT_FALSE(qmt6test::ReadQmt6File(*manager, path, target)) << "a damaged file does not read";
        EXPECT_EQ("", qmttest::CompareDescriptions(fresh, State(*target)));
        target->Destroy();
    }
};
} // namespace

// Whatever the file holds, a scene that held nothing gets what a scene that
// held a node gets: the files the writer wrote, the fixtures with takes,
// characters, poses and the camera switcher, and files that connect more
// than the top nodes to the scene's root or give the global settings more
// than their own properties.
TEST_F(ReaderQmt6EmptyTargetTest, AnEmptySceneReadsAsAFilledOne)
{
    for (const auto& [mode, name] :
         {std::pair{VQmtWriterQmt6::eBINARY, "binary.qmt"}, std::pair{VQmtWriterQmt6::eASCII, "ascii.qmt"}}) {
        SCOPED_TRACE(name);
        ExpectEmptyAndFilledAlike(WrittenScene(mode, name));
    }
    for (const char* name : {"characters_binary.qmt", "geometry_ascii.qmt", "hierarchy_ascii.qmt",
                             "hierarchy_binary.qmt", "hierarchy_oldest.qmt", "hierarchy_templates.qmt",
                             "scene_ascii.qmt", "scene_binary.qmt", "takes_binary.qmt"}) {
        SCOPED_TRACE(name);
        ExpectEmptyAndFilledAlike(std::string(QMT_TEST_DATA_DIR) + "/seeds/" + name);
    }

    const std::string text = Text(WrittenScene(VQmtWriterQmt6::eASCII, "edited.qmt"));
    const std::string connect = "Connect: \"OO\", \"Model::Box\", \"Model::Scene\"";
    const struct
    {
        const char* name;
        const char* after;
        const char* line;
        const char* within = "";
    } edits[] = {
        {"attribute on the root", connect.c_str(), "    Connect: \"OO\", \"Geometry::BoxMesh\", \"Model::Scene\""},
        {"object to a root property", connect.c_str(),
         "    Connect: \"OP\", \"Model::Child\", \"Model::Scene\", \"Lcl Translation\""},
        {"root property to a property", connect.c_str(),
         "    Connect: \"PP\", \"Model::Scene\", \"Lcl Rotation\", \"Model::Box\", \"Lcl Scaling\""},
        {"document to a property", connect.c_str(), "    Connect: \"EP\", \"\", \"Model::Box\", \"Lcl Scaling\""},
        {"document before another source of a property", connect.c_str(),
         "    Connect: \"EP\", \"\", \"Model::Box\", \"Lcl Scaling\"\n"
         "    Connect: \"OP\", \"Model::Child\", \"Model::Box\", \"Lcl Scaling\""},
        {"user property of the settings", "Property: \"UnitScaleFactor\"",
         "            Property: \"Extra\", \"int\", \"U\",7"},
        {"flags of a settings property", "Property: \"UnitScaleFactor\"",
         "            Property: \"UpAxis\", \"int\", \"A+\",2"},
        {"take of the root node", "Current: ", "    Take: \"Take 001\" {\n        Model: \"Model::Scene\" {\n"
         "            Version: 1.1\n        }\n    }", "Takes: "},
        {"user property of the information", "Properties60:", "            Property: \"Extra\", \"int\", \"U\",7",
         "SceneInfo: "},
        {"flags of an information property", "Property: \"DocumentUrl\"",
         "            Property: \"DocumentUrl\", \"Url\", \"A+\", \"\"", "SceneInfo: "},
        {"flags of the information", "Version: 100", "        ObjectFlags: 3", "SceneInfo: "},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        ExpectEmptyAndFilledAlike(WriteText("edit.qmt", WithLineAfter(text, edit.after, edit.line, edit.within)));
    }
}

// A file cut short or damaged fails to read and leaves the scene that held
// nothing as a scene just made: no member, setting, name, take or
// information object of the file stays with it.
TEST_F(ReaderQmt6EmptyTargetTest, AFailedReadLeavesAnEmptySceneAsItWas)
{
    const std::string binary = Text(WrittenScene(VQmtWriterQmt6::eBINARY, "whole.qmt"));
    for (const double part : {0.05, 0.2, 0.4, 0.6, 0.8}) {
        SCOPED_TRACE("binary file cut at " + std::to_string(part));
        ExpectFailedReadLeavesFreshScene(
            WriteText("cut.qmt", binary.substr(0, static_cast<size_t>(static_cast<double>(binary.size()) * part))));
    }
    const std::string ascii = Text(WrittenScene(VQmtWriterQmt6::eASCII, "whole.qmt"));
    for (const char* what : {"Vertices: ", "Property: \"Lcl Translation\"", "UnitScaleFactor", "TimeLineStopTime"}) {
        SCOPED_TRACE(std::string("ASCII file with an unreadable ") + what);
        std::string damaged = ascii;
        const size_t start = damaged.find(what);
        ASSERT_NE(std::string::npos, start);
        for (size_t i = start; i < damaged.find('\n', start); ++i) {
            if (damaged[i] >= '0' && damaged[i] <= '9')
                damaged[i] = '#';
        }
        ExpectFailedReadLeavesFreshScene(WriteText("damaged.qmt", damaged));
    }
    SCOPED_TRACE("ASCII file cut after its objects");
    const std::string cut = WriteText("cut.qmt", ascii.substr(0, ascii.find("Connect: ")));
    ExpectFailedReadLeavesFreshScene(cut);
    SCOPED_TRACE("into a scene made with a name");
    ExpectFailedReadLeavesFreshScene(cut, "Named");
}

// A scene just made but changed in one thing (its name, a setting, a
// property) is not as made: a read that fails leaves it as it was, change
// included, as it leaves a scene that holds a node.
TEST_F(ReaderQmt6EmptyTargetTest, AFailedReadLeavesAChangedNewSceneAsItWas)
{
    std::string damaged = Text(WrittenScene(VQmtWriterQmt6::eASCII, "whole.qmt"));
    // A value past the objects that does not read: the read fails late.
    const size_t stop = damaged.find("TimeLineStopTime");
    ASSERT_NE(std::string::npos, stop);
    damaged[damaged.find(": ", stop) + 2] = '#';
    const std::string path = WriteText("damaged.qmt", damaged);
    const struct
    {
        const char* name;
        std::function<void(VQmtScene&)> change;
    } changes[] = {
        {"name", [](VQmtScene& target) { target.SetName("Named"); }},
        {"initial name", [](VQmtScene& target) { target.SetInitialName("Named"); }},
        {"unit of the global settings",
         [](VQmtScene& target) { target.GetGlobalSettings()->UnitScaleFactor.Set(2.5); }},
        {"user property of the global settings",
         [](VQmtScene& target) {
             VQmtProperty::Create(target.GetGlobalSettings(), "Extra", DTInteger, "")
                 .ModifyFlag(QmtPropertyFlags::eUser, true);
         }},
        {"property of the information",
         [](VQmtScene& target) { target.GetDocumentInfo()->DocumentUrl.Set(VString("/scene.qmt")); }},
        {"flag of a settings property",
         [](VQmtScene& target) { target.GetGlobalSettings()->UpAxis.ModifyFlag(QmtPropertyFlags::eAnimatable, true); }},
        {"ambient light",
         [](VQmtScene& target) { target.GetGlobalLightSettings()->SetAmbientColor(VQmtColor(0.5, 0.5, 0.5)); }},
        {"time line",
         [](VQmtScene& target) {
             target.GetGlobalTimeSettings()->SetTimelineDefautTimeSpan(VTimeSpan(VTime(0), VTime(7)));
         }},
        {"default camera",
         [](VQmtScene& target) { target.GetGlobalCameraSettings()->SetDefaultCamera("Producer Top"); }},
        {"title of the information", [](VQmtScene& target) { target.GetDocumentInfo()->mTitle = "Title"; }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        VQmtScene* target = VQmtScene::Create(manager, "");
        change.change(*target);
        const std::vector<std::string> before = State(*target);
        EXPECT_NE("", qmttest::CompareDescriptions(FreshState(), before)) << "the change shows";
        EXPECT_FALSE(qmt6test::ReadQmt6File(*manager, path, target));
        EXPECT_EQ("", qmttest::CompareDescriptions(before, State(*target)));
        target->Destroy();
    }
}

// Whichever allocation of the library fails, a read that succeeds gives the
// whole scene (no name, node or connection lost), and one that fails leaves
// no object behind the target. Memory that runs short before the move into
// the target leaves a scene that held nothing as a scene just made.
TEST_F(ReaderQmt6EmptyTargetTest, AReadWithoutMemoryIsWholeOrFails)
{
    const std::string path = WrittenScene(VQmtWriterQmt6::eBINARY, "whole.qmt");
    const std::vector<std::string> fresh = FreshState();
    const auto read = [&](VQmtScene& target) {
        try {
            return qmt6test::ReadQmt6File(*manager, path, &target);
        } catch (const std::bad_alloc&) {
            return false;
        }
    };
    VQmtScene* whole = VQmtScene::Create(manager, "");
    qmttest::FailingAllocations::Arm(0, qmttest::FailingAllocations::eHooks);
    const bool wholeRead = read(*whole);
    const unsigned long count = qmttest::FailingAllocations::Disarm();
    ASSERT_TRUE(wholeRead);
    const std::vector<std::string> expected = State(*whole);
    whole->Destroy();
    ASSERT_GT(count, 0u);
    int failed = 0;
    int leftFresh = 0;
    for (const unsigned long at : qmttest::OomPoints(count, 60)) {
        SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(count));
        const int objects = manager->GetObjectCount();
        VQmtScene* target = VQmtScene::Create(manager, "");
        qmttest::FailingAllocations::Arm(at, qmttest::FailingAllocations::eHooks);
        const bool ok = read(*target);
        qmttest::FailingAllocations::Disarm();
        if (ok) {
            EXPECT_EQ("", qmttest::CompareDescriptions(expected, State(*target)));
        } else {
            ++failed;
            leftFresh += qmttest::CompareDescriptions(fresh, State(*target)).empty() ? 1 : 0;
        }
        target->Destroy();
        EXPECT_EQ(objects, manager->GetObjectCount()) << "the read left objects behind its scene";
    }
    EXPECT_GT(failed, 0);
    // Most of a read comes before the move: most failures leave the scene
    // as it was.
    EXPECT_GT(2 * leftFresh, failed);
}
