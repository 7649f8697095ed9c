// Blend-shape weights through the host, both ways: a Collada morph with a
// still weight (0.25) and an animated one (0 to 0.5 over 2 s) imports into
// the host with those weights, the host exports them to Collada and to QMT
// 6 and 7, the library reads each file back with the weights in percent
// (Collada's as fractions in the file), and each file imports into a new
// host session with the weights it started with.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"
#include "animation/fcurve/VFCurve.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace blendshaperoads {

const std::string kMorph = std::string(QMT_TEST_DATA_DIR) + "/../qmtfilesdk/vqmtio/collada/fixtures/morph.dae";

// The host's weights of its one blend shape at frames 0, 24 and 48 (the
// host runs at 24 frames a second, set back to it from the rate that an
// import into a new scene takes from the file): "frame weight0 weight1" a
// line.
const char kPrintWeights[] =
    "-c 'currentUnit -t film' -c 'string $b[] = `ls -type blendShape`; for ($f = 0; $f <= 48; $f += 24) { currentTime $f; "
    "print(\"weights \" + $f + \" \" + getAttr($b[0] + \".weight[0]\") + \" \" + getAttr($b[0] + \".weight[1]\") + "
    "\"\\n\"); }'";

class BlendShapeWeightRoads : public PeerFolderTest
{
protected:
    BlendShapeWeightRoads() : PeerFolderTest("/tmp/blendweightsXXXXXX") {}

    std::string Host(const std::string& arguments, int& status)
    {
        return RunCommand(roadprograms::EmptySceneHost(folder, arguments), status);
    }

    // The host's printed weights, in order.
    static std::vector<std::vector<double>> Weights(const std::string& out)
    {
        return roadprograms::NumberLines(out, "weights ");
    }

    static void ExpectStartingWeights(const std::string& out, const std::string& what)
    {
        const std::vector<std::vector<double>> expected = {{0, 0.25, 0.0}, {24, 0.25, 0.25}, {48, 0.25, 0.5}};
        const std::vector<std::vector<double>> weights = Weights(out);
        ASSERT_EQ(weights.size(), expected.size()) << what << "\n" << out;
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(weights[i].size(), 3u) << what << "\n" << out;
            for (size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(weights[i][k], expected[i][k], 1e-6) << what << ", frame " << expected[i][0];
        }
    }

    // The library's reading of the file: the still weight of the first
    // shape and the animated second one's last key, both in percent.
    void ExpectPercent(const std::string& path)
    {
        SCOPED_TRACE(path);
        int id = -1;
        ASSERT_TRUE(manager->GetIOPluginRegistry()->DetectFileFormat(path.c_str(), id));
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        importer->SetFileFormat(id);
        VQmtScene* scene = VQmtScene::Create(manager, "");
        ASSERT_TRUE(importer->Initialize(path.c_str()) && importer->Import(scene, nullptr))
            << importer->GetLastErrorString();
        importer->Destroy();
        char take[] = "Take 001";
        scene->SetCurrentTake(take);
        VQmtNode* head = scene->GetRootNode()->FindChild("head", true, false);
        VQmtMesh* mesh = head != nullptr ? head->GetMesh() : nullptr;
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->GetShapeCount(), 2);
        EXPECT_NEAR(mesh->GetDefaultShape(0), 25.0, 1e-4);
        VFCurve* animated = mesh->GetShapeChannel(1, false, take);
        ASSERT_NE(animated, nullptr);
        ASSERT_GE(animated->KeyGetCount(), 2);
        EXPECT_NEAR(animated->KeyGetValue(animated->KeyGetCount() - 1), 50.0, 1e-3);
        scene->Destroy();
    }
};

TEST_F(BlendShapeWeightRoads, StillAndAnimatedWeightsAgreeOnEveryRoadBothWays)
{
    ASSERT_TRUE(roadprograms::kBuilt) << roadprograms::kNotBuilt;
    ASSERT_EQ(std::system(("cp '" + kMorph + "' '" + folder + "/morph.dae'").c_str()), 0);
    int status = 0;
    const std::string imported =
        Host("-q -c 'QMTImport -f \"morph.dae\"' " + std::string(kPrintWeights) +
                 " --export out.dae -c 'QMTExport -f \"out6.qmt\"' -c 'QMTExport -f \"out7.qmt\" -exportFormat "
                 "\"QMT 7.0 binary (*.qmt)\"'",
             status);
    ASSERT_EQ(status, 0) << imported;
    ExpectStartingWeights(imported, "morph.dae into the host");

    // Collada writes the still weight as the fraction the host holds.
    const std::string written = roadprograms::ReadWhole(folder + "/out.dae");
    const size_t weights = written.find("-morph-weights-array");
    ASSERT_NE(weights, std::string::npos) << written;
    EXPECT_NE(written.substr(weights, written.find("</float_array>", weights) - weights).find("0.250000"),
              std::string::npos)
        << written;

    for (const char* file : {"out.dae", "out6.qmt", "out7.qmt"}) {
        ExpectPercent(folder + "/" + file);
        const std::string back = Host("-q -c 'QMTImport -f \"" + std::string(file) + "\"' " + kPrintWeights, status);
        ASSERT_EQ(status, 0) << back;
        ExpectStartingWeights(back, std::string(file) + " into a new host session");
    }
}

} // namespace blendshaperoads
