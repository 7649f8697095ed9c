// Collada documents whose elements are written in units and up axes of
// their own (an asset of a geometry, a node, a visual scene's node, a
// camera, an animation), and a document in centimetres that links
// documents in metres and written Z up, through the roads a user takes:
// qmtconvert into a QMT file read back and into our own Collada read back,
// and the plug-in's QMTImport in the host, of the document and of our file.
// Every point stands where the test composes it, in the opened document's
// unit and axes. A skin linked from another folder keeps its controller's
// name, and the messages print the link with its folder.

#include "../interop/PeerPrograms.h"
#include "../qmtfilesdk/vqmtio/collada/ColladaFrameCases.h"
#include "RoadPrograms.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace roadprograms;
namespace fc = framecases;
namespace sc = stackcases;

const std::string kFrameFixtures = std::string(QMT_TEST_DATA_DIR) + "/../qmtfilesdk/vqmtio/collada/fixtures/";

// A node of the host's canonical text: its kind, name, parent and values.
struct HostNode
{
    std::string mKind, mName;
    int mParent = 0;
    std::map<std::string, std::string> mValues;
};

std::map<int, HostNode> ParseDump(const std::string& dump)
{
    std::map<int, HostNode> nodes;
    std::istringstream in(dump);
    HostNode* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, 6, "node #") == 0) {
            std::istringstream words(line.substr(6));
            int id = 0;
            HostNode node;
            words >> id >> node.mKind >> node.mName;
            if (node.mName.size() >= 2)
                node.mName = node.mName.substr(1, node.mName.size() - 2);
            current = &(nodes[id] = node);
        } else if (current != nullptr && line.compare(0, 10, "  parents ") == 0) {
            current->mParent = std::atoi(line.c_str() + 11);
        } else if (current != nullptr && line.compare(0, 9, "  value \"") == 0) {
            const size_t close = line.find('"', 9);
            current->mValues[line.substr(9, close - 9)] = line.substr(close + 2);
        }
    }
    return nodes;
}

double HostValue(const HostNode& node, const std::string& name, double otherwise)
{
    const auto found = node.mValues.find(name);
    return found == node.mValues.end() ? otherwise : std::stod(found->second);
}

// The host's local matrix of a transform: T, then rotations X, Y, Z
// (radians, X first), then S.
sc::Mat4 HostLocal(const HostNode& node)
{
    auto v = [&node](const char* channel, char axis, double otherwise) {
        return HostValue(node, std::string(channel) + "." + channel + axis, otherwise);
    };
    const double degrees = 180.0 / 3.14159265358979323846;
    return sc::Translate(v("translate", 'X', 0), v("translate", 'Y', 0), v("translate", 'Z', 0)) *
           sc::Turn(2, v("rotate", 'Z', 0) * degrees) * sc::Turn(1, v("rotate", 'Y', 0) * degrees) *
           sc::Turn(0, v("rotate", 'X', 0) * degrees) * sc::Scale(v("scale", 'X', 1), v("scale", 'Y', 1), v("scale", 'Z', 1));
}

class ColladaScopedFramesRoads : public PeerFolderTest
{
protected:
    ColladaScopedFramesRoads() : PeerFolderTest("/tmp/daeframesXXXXXX") {}
    void TearDown() override
    {
        if (scene != nullptr)
            scene->Destroy();
        PeerFolderTest::TearDown();
    }

    std::string Convert(const std::string& from, const std::string& to)
    {
        int status = 0;
        const std::string log = RunCommand(std::string("'") + kConvert + "' '" + from + "' '" + to + "' 2>&1", status);
        EXPECT_EQ(status, 0) << log;
        return log;
    }

    // Reads a file of any format the registry knows into scene.
    void ReadBack(const std::string& path)
    {
        if (scene != nullptr)
            scene->Destroy();
        int id = -1;
        ASSERT_TRUE(manager->GetIOPluginRegistry()->DetectFileFormat(path.c_str(), id)) << path;
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        importer->SetFileFormat(id);
        scene = VQmtScene::Create(manager, "");
        EXPECT_TRUE(importer->Initialize(path.c_str()) && importer->Import(scene, nullptr)) << path;
        importer->Destroy();
        char take[] = "Take 001";
        scene->SetCurrentTake(take);
    }

    void ExpectScene(const std::vector<fc::Shown>& cases, const std::string& road)
    {
        for (const fc::Shown& shown : cases) {
            SCOPED_TRACE(road + ": " + shown.mNode);
            VQmtNode* node = scene->GetRootNode()->FindChild(shown.mNode, true, false);
            ASSERT_NE(node, nullptr);
            ASSERT_NE(node->GetMesh(), nullptr);
            ASSERT_EQ(node->GetMesh()->GetControlPointsCount(), static_cast<int>(shown.mPoints.size()));
            const VQmtXMatrix global = node->GetGlobalFromDefaultTake();
            for (size_t i = 0; i < shown.mPoints.size(); ++i) {
                double expected[3];
                sc::Apply(shown.mWorld, shown.mPoints[i].data(), expected);
                const VQmtVector4 actual = global.MultT(node->GetMesh()->GetControlPoints()[i]);
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(actual[k], expected[k], 1e-4 * (1.0 + std::fabs(expected[k]))) << "point " << i;
            }
        }
    }

    // The host's import of the file, each case's points placed by the
    // transforms above their mesh.
    void ExpectHost(const std::string& file, const std::vector<fc::Shown>& cases)
    {
        int status = 0;
        const std::string dump = RunCommand(std::string("'") + kHoxa + "' -q --empty-scene -p '" + kPlugin +
                                                "' -c 'QMTImport -f \"" + file + "\"' --dump 2>&1",
                                            status);
        ASSERT_EQ(status, 0) << dump;
        EXPECT_EQ(dump.find("ERROR"), std::string::npos) << dump;
        const std::map<int, HostNode> nodes = ParseDump(dump);
        for (const fc::Shown& shown : cases) {
            SCOPED_TRACE("host " + file + ": " + shown.mNode);
            int transform = -1;
            for (const auto& node : nodes) {
                if (node.second.mKind == "transform" && node.second.mName == shown.mNode)
                    transform = node.first;
            }
            ASSERT_GE(transform, 0) << dump;
            const HostNode* mesh = nullptr;
            for (const auto& node : nodes) {
                if (node.second.mKind == "mesh" && node.second.mParent == transform)
                    mesh = &node.second;
            }
            ASSERT_NE(mesh, nullptr) << dump;
            sc::Mat4 world;
            for (int at = transform; at > 0; at = nodes.at(at).mParent)
                world = HostLocal(nodes.at(at)) * world;
            // "meshData": the point count, then the points.
            std::string data = mesh->mValues.at("meshData");
            data = data.substr(data.find('[') + 1);
            std::istringstream numbers(data);
            size_t count = 0;
            numbers >> count;
            ASSERT_EQ(count, shown.mPoints.size());
            for (size_t i = 0; i < count; ++i) {
                double point[3], expected[3], actual[3];
                numbers >> point[0] >> point[1] >> point[2];
                sc::Apply(world, point, actual);
                sc::Apply(shown.mWorld, shown.mPoints[i].data(), expected);
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(actual[k], expected[k], 1e-4 * (1.0 + std::fabs(expected[k]))) << "point " << i;
            }
        }
    }

    VQmtScene* scene = nullptr;
};

} // namespace

TEST_F(ColladaScopedFramesRoads, EveryPointStandsInTheDocumentsFrameOnEveryRoad)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    for (const fc::Document& document : fc::Documents()) {
        SCOPED_TRACE(document.mFixture);
        const std::string source = kFrameFixtures + document.mFixture;
        const std::string stem = folder + "/" + std::string(document.mFixture).substr(7);
        const std::string log = Convert(source, stem + ".qmt");
        EXPECT_EQ(log.find("up axis"), std::string::npos) << log;
        ReadBack(stem + ".qmt");
        ExpectScene(document.mCases, "QMT");
        Convert(source, stem + ".ours.dae");
        ReadBack(stem + ".ours.dae");
        ExpectScene(document.mCases, "our Collada");
        ExpectHost(source, document.mCases);
        ExpectHost(stem + ".ours.dae", document.mCases);
    }
}

TEST_F(ColladaScopedFramesRoads, AnAnimationInAnotherUnitMovesAsFarInTheQmtFile)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    Convert(kFrameFixtures + "frames/scoped.dae", folder + "/scoped.qmt");
    ReadBack(folder + "/scoped.qmt");
    VQmtNode* slider = scene->GetRootNode()->FindChild("slider", true, false);
    ASSERT_NE(slider, nullptr);
    for (double t : {0.25, 0.5, 1.0}) {
        VTime time;
        time.SetSecondDouble(t);
        EXPECT_NEAR(slider->GetGlobalFromCurrentTake(time).GetT()[0], 3.0 * t, 1e-4) << t;
    }
}

// A skin read through a link into another folder is named as the same
// skin read where it is defined on the converter's road, and binds in the
// host; no message holds the link's absolute path or a control byte, and
// the link prints with its folder.
TEST_F(ColladaScopedFramesRoads, ALinkedSkinKeepsItsControllersNameOnEveryRoad)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    std::string skin = ReadWhole(kFrameFixtures + "skin.dae");
    ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0700), 0);
    std::ofstream(folder + "/sub/lib.dae") << skin;
    // The rig and the skinned node, linking the skin; one more link names
    // a joint the library does not hold, so that a warning prints the link.
    std::string main = skin;
    main.replace(main.find("url=\"#strip-skin\""), 17, "url=\"sub/lib.dae#strip-skin\"");
    main.erase(main.find("<library_geometries>"), main.find("<library_visual_scenes>") - main.find("<library_geometries>"));
    main.replace(main.find("<node id=\"strip\""), 0, "<node id=\"lost\"><instance_node url=\"sub/lib.dae#lost\"/></node>");
    std::ofstream(folder + "/main.dae") << main;
    const std::string log = Convert(folder + "/main.dae", folder + "/main.qmt");
    EXPECT_NE(log.find("node sub/lib.dae#lost of <instance_node> not found"), std::string::npos) << log;
    EXPECT_EQ(log.find(folder), std::string::npos) << log;
    EXPECT_EQ(log.find("\\x"), std::string::npos) << log;
    ReadBack(folder + "/main.qmt");
    bool named = false;
    for (int i = 0; i < scene->GetPoseCount(); ++i) {
        const std::string name = scene->GetPose(i)->GetName();
        EXPECT_EQ(name.find(folder), std::string::npos) << name;
        named = named || name == "strip_skin";
    }
    EXPECT_TRUE(named);
    int status = 0;
    const std::string dump = RunCommand(std::string("'") + kHoxa + "' -q --empty-scene -p '" + kPlugin +
                                            "' -c 'QMTImport -f \"" + folder + "/main.dae\"' --dump 2>&1",
                                        status);
    ASSERT_EQ(status, 0) << dump;
    EXPECT_EQ(dump.find(folder), std::string::npos) << dump;
    EXPECT_EQ(dump.find("\\x"), std::string::npos) << dump;
    EXPECT_NE(dump.find("sub/lib.dae#lost"), std::string::npos) << dump;
    // The host names its skin and bind pose itself; the skin binds the strip.
    EXPECT_NE(dump.find("skinCluster"), std::string::npos) << dump;
}
