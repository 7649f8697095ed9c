// A camera that a target aims, against an independent program, the assimp
// command-line tool (package assimp-utils, installed by scripts/deps.sh):
// the fixture target_camera.3ds (made by hand in the form such files take:
// a camera object and, in the key frames, a camera node and a target node
// of the same name) holds "Camera01", standing still, and its target, read
// as "Camera01.Target", which moves over 30 frames. Read by the library and written as Collada, "assimp dump"
// of that file gives the camera (the node that holds it, looking down its
// -Z) the view direction the library gives (the node's X axis aimed at
// the target), within 1e-4, in the pose and at every frame written.

#include "AssimpDump.h"
#include "PeerPrograms.h"

#include "base/math/VQmtXMatrix.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/File3ds.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/collada/VQmtWriterCollada.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

using namespace assimpdump;

class TargetCameraAssimpInterop : public PeerFolderTest
{
protected:
    TargetCameraAssimpInterop() : PeerFolderTest("/tmp/targetcamerainteropXXXXXX") {}
    void TearDown() override
    {
        CloseAllFiles3ds();
        ClearErrList3ds();
        PeerFolderTest::TearDown();
    }
};

struct Direction
{
    double v[3];
};

Direction Unit(double x, double y, double z)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    return Direction{{x / length, y / length, z / length}};
}

// Where the library's camera looks: its X axis, aimed at the target (the
// library's matrices keep an axis's image in its row).
Direction Ours(const VQmtXMatrix& global)
{
    return Unit(global.Get(0, 0), global.Get(0, 1), global.Get(0, 2));
}

// Where a Collada camera looks: down its node's -Z.
Direction Theirs(const Matrix& world)
{
    return Unit(-world.m[0][2], -world.m[1][2], -world.m[2][2]);
}

TEST_F(TargetCameraAssimpInterop, ACameraAimedByATargetLooksTheSameWayInAssimp)
{
    ASSERT_TRUE(HaveProgram("assimp"))
        << "the program \"assimp\" is missing: install the package assimp-utils (scripts/deps.sh installs it)";
    // Read as a program reads it: through the importer, which makes the
    // file's take the current one.
    const std::string fixture = std::string(QMT_TEST_DATA_DIR) + "/fixtures/target_camera.3ds";
    int id = -1;
    ASSERT_TRUE(manager->GetIOPluginRegistry()->DetectFileFormat(fixture.c_str(), id));
    VQmtScene* scene = VQmtScene::Create(manager, "scene");
    {
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        importer->SetFileFormat(id);
        bool read = importer->Initialize(fixture.c_str());
        if (read) {
            VQmtStreamOptions* options = importer->GetImportOptions(VQmtImporter::eParseFile);
            read = importer->Import(scene, options);
            if (options != nullptr)
                importer->ReleaseImportOptions(options);
        }
        const std::string error = read ? "" : importer->GetLastErrorString();
        importer->Destroy();
        ASSERT_TRUE(read) << error;
    }
    VQmtNode* camera = scene->GetRootNode()->FindChild("Camera01", true, false);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->GetTarget(), nullptr);

    const std::string dae = folder + "/camera.dae";
    {
        VQmtWriterCollada writer(*manager);
        ASSERT_TRUE(writer.FileCreate(dae.c_str())) << writer.GetLastErrorString();
        VQmtStreamOptions* options = writer.GetWriteOptions();
        const bool written = writer.Write(scene, options);
        options->Destroy();
        writer.FileClose();
        ASSERT_TRUE(written) << writer.GetLastErrorString();
    }
    const std::string dump = folder + "/camera.xml";
    int status = 0;
    const std::string log = RunCommand("assimp dump '" + dae + "' '" + dump + "' 2>&1", status);
    ASSERT_EQ(status, 0) << log;
    std::ifstream dumped(dump);
    const std::string xml((std::istreambuf_iterator<char>(dumped)), std::istreambuf_iterator<char>());
    const DumpNodes nodes = ReadDumpNodes(xml);
    const std::string view = "Camera01-View";
    ASSERT_EQ(nodes.matrices.count(view), 1u) << xml.substr(0, 2000);

    auto expectSame = [](const Direction& theirs, const Direction& ours, const std::string& when) {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(theirs.v[k], ours.v[k], 1e-4) << when << " axis " << k;
    };
    // The pose the document's elements give.
    expectSame(Theirs(nodes.InDocument(view)),
               Ours(camera->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet, true)), "pose");

    // Every frame: the view node's keys (the camera's own node stands
    // still), at the times they are given.
    const std::map<std::string, Keys> keys = ReadDump(xml);
    const auto found = keys.find(view);
    ASSERT_NE(found, keys.end()) << "the moving target gives the camera no animation";
    const Keys& k = found->second;
    ASSERT_GE(k.rotationTimes.size(), 31u);
    ASSERT_EQ(k.rotations.size(), k.rotationTimes.size());
    // The camera's own node stands still: at most the one key of a curve
    // that holds its value all along.
    const auto still = keys.find("Camera01");
    if (still != keys.end()) {
        EXPECT_LE(still->second.rotationTimes.size(), 1u);
        EXPECT_LE(still->second.positions.size(), 1u);
    }
    const double ticks = TicksPerSecond(xml);
    ASSERT_GT(ticks, 0.0);
    double turned = 0.0;
    const Direction first = Ours(camera->GetGlobalFromCurrentTake(VTime(0), VQmtNode::eSourcePivotSet, true));
    for (size_t i = 0; i < k.rotationTimes.size(); ++i) {
        const std::vector<double>& p = k.positions[k.positions.size() > 1 ? i : 0];
        const std::vector<double>& q = k.rotations[i];
        ASSERT_EQ(3u, p.size());
        ASSERT_EQ(4u, q.size());
        const double seconds = k.rotationTimes[i] / ticks;
        VTime time;
        time.SetSecondDouble(seconds);
        const Direction ours = Ours(camera->GetGlobalFromCurrentTake(time, VQmtNode::eSourcePivotSet, true));
        expectSame(Theirs(nodes.InDocument(view, {{view, FromKey(p.data(), q.data())}})), ours,
                   "at " + std::to_string(seconds) + " s");
        turned = std::fmax(turned, std::acos(std::fmin(1.0, ours.v[0] * first.v[0] + ours.v[1] * first.v[1] +
                                                                ours.v[2] * first.v[2])));
    }
    // The camera does turn: the frames test more than the pose.
    EXPECT_GT(turned, 0.2);
    scene->Destroy();
}

} // namespace
