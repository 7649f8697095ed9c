// Collada node transform stacks in any order through qmtconvert: the OBJ it
// writes holds every point where the product of the node's elements puts
// it, and the QMT file it writes moves the animated nodes as the file does
// at every frame checked.

#include "../interop/PeerPrograms.h"
#include "../qmtfilesdk/vqmtio/collada/ColladaStackCases.h"
#include "RoadPrograms.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace sc = stackcases;

// Holds what both conversions share: one Collada document with all the stacks, and the call that
// runs qmtconvert on it. The folder the files go to comes from the base class.
class ColladaStackRoads : public PeerFolderTest
{
protected:
    ColladaStackRoads() : PeerFolderTest("/tmp/daestacksXXXXXX") {}

    // Standard error is folded into the returned log, so a failed run prints its own messages. The
    // check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value; the caller goes on after a failure.
    std::string Convert(const std::string& input, const std::string& output)
    {
        int status = 0;
        const std::string log =
            RunCommand(std::string("'") + roadprograms::kConvert + "' '" + input + "' '" + output + "' 2>&1", status);
        EXPECT_EQ(status, 0) << log;
        return log;
    }

    // Puts the static and the animated cases into one document, with the channels of all animated
    // cases in a single library_animations element. The checks later find each case by its name.
    std::string Document()
    {
        std::vector<sc::Case> cases = sc::StaticCases();
        std::string animations = "<library_animations>";
        for (const sc::AnimatedCase& row : sc::AnimatedCases()) {
            cases.push_back(row.mCase);
            animations += row.mAnimations;
        }
        const std::string path = folder + "/stacks.dae";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before qmtconvert opens it.
        std::ofstream(path) << sc::StackDocument(cases, animations + "</library_animations>");
        return path;
    }
};

// Compares points already in world space with the shared test points moved by the world matrix, in
// the same order.
void ExpectPoints(const std::vector<std::vector<double>>& actual, const sc::Mat4& world, const std::string& what)
{
    // Guards the indexing of sc::Points() below. A mismatch leaves only this function, so the
    // caller goes on to its next case.
    ASSERT_EQ(actual.size(), sc::Points().size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        double expected[3];
        sc::Apply(world, sc::Points()[i].data(), expected);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(actual[i][static_cast<size_t>(k)], expected[k], 1e-6) << what << ", point " << i;
    }
}

} // namespace

// The same input is converted twice: the OBJ file is checked for the static cases, the QMT file
// for the animated ones.
TEST_F(ColladaStackRoads, QmtconvertPlacesEveryPointWhereTheStackPutsIt)
{
    ASSERT_TRUE(roadprograms::kBuilt) << roadprograms::kNotBuilt;
    const std::string input = Document();
    const std::string obj = folder + "/stacks.obj";
    Convert(input, obj);
    // The points of each object of the OBJ file, by the name of its group.
    std::map<std::string, std::vector<std::vector<double>>> groups;
    std::string group;
    std::ifstream in(obj);
    // A vertex belongs to the last "g" or "o" line before it. A group enters the map with its
    // first vertex, so a group without any fails the lookup below as a missing one does.
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "g" || word == "o") {
            words >> group;
        } else if (word == "v") {
            std::vector<double> point(3);
            words >> point[0] >> point[1] >> point[2];
            groups[group].push_back(point);
        }
    }
    for (const sc::Case& c : sc::StaticCases()) {
        // The mesh of a sheared stack stands on the innermost of its nodes.
        const auto found = groups.count(c.mName) != 0 ? groups.find(c.mName) : groups.find(c.mName + "_shear1");
        ASSERT_NE(found, groups.end()) << c.mName << " is not in\n" << roadprograms::ReadWhole(obj);
        ExpectPoints(found->second, c.mWorld, c.mName);
    }

    const std::string qmt = folder + "/stacks.qmt";
    Convert(input, qmt);
    int id = -1;
    ASSERT_TRUE(manager->GetIOPluginRegistry()->DetectFileFormat(qmt.c_str(), id));
    VQmtImporter* importer = VQmtImporter::Create(manager, "");
    importer->SetFileFormat(id);
    VQmtScene* scene = VQmtScene::Create(manager, "");
    ASSERT_TRUE(importer->Initialize(qmt.c_str()) && importer->Import(scene, nullptr));
    importer->Destroy();
    char take[] = "Take 001";
    scene->SetCurrentTake(take);
    for (const sc::AnimatedCase& row : sc::AnimatedCases()) {
        VQmtNode* node = scene->GetRootNode()->FindChild(row.mCase.mName.c_str(), true, false);
        ASSERT_NE(node, nullptr) << row.mCase.mName;
        // The named node may hold no mesh itself, so the first children are followed down to the
        // first node with one. The walk stops at a leaf, and the check after it reports that.
        while (node->GetMesh() == nullptr && node->GetChildCount() > 0)
            node = node->GetChild(0);
        ASSERT_NE(node->GetMesh(), nullptr) << row.mCase.mName;
        // Frames of the plot period (30 a second), where the samples stand.
        for (double t : {0.0, 10.0 / 30.0, 0.5, 1.0}) {
            // The cast cuts off the fraction, so adding 0.5 rounds to the nearest tick. At 30
            // frames a second the four times are frames 0, 10, 15 and 30.
            const VQmtXMatrix global =
                node->GetGlobalFromCurrentTake(VTime(static_cast<long long>(t * VTime::kTicksPerSecond + 0.5)));
            std::vector<std::vector<double>> points;
            for (int i = 0; i < node->GetMesh()->GetControlPointsCount(); ++i) {
                const VQmtVector4 p = global.MultT(node->GetMesh()->GetControlPoints()[i]);
                points.push_back({p[0], p[1], p[2]});
            }
            ExpectPoints(points, row.mWorld(t), row.mCase.mName + " at " + std::to_string(t));
        }
    }
    scene->Destroy();
}
