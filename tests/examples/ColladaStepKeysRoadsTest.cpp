// A Collada channel of STEP keys through qmtconvert: the QMT file, the BVH
// motion and the Collada document it writes all hold each key's own value
// until the next key, and the Collada document keeps its keys STEP.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"
#include "animation/fcurve/VFCurve.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace stepkeyroads {

// The hip of the fixture: 0 until 0.5 s, 10 until 1 s, 0 from then on.
double HeldX(double seconds)
{
    return seconds >= 0.5 && seconds < 1.0 ? 10.0 : 0.0;
}

const std::string kFixture = std::string(QMT_TEST_DATA_DIR) + "/../qmtfilesdk/vqmtio/collada/fixtures/step_keys.dae";

class ColladaStepKeysRoads : public PeerFolderTest
{
protected:
    ColladaStepKeysRoads() : PeerFolderTest("/tmp/daestepsXXXXXX") {}

    void Convert(const std::string& input, const std::string& output)
    {
        int status = 0;
        const std::string log =
            RunCommand(std::string("'") + roadprograms::kConvert + "' '" + input + "' '" + output + "' 2>&1", status);
        ASSERT_EQ(status, 0) << log;
    }

    // The hip's X translation as the library reads the file back,
    // evaluated between and at the keys.
    void ExpectHeldOnReadBack(const std::string& path)
    {
        int id = -1;
        ASSERT_TRUE(manager->GetIOPluginRegistry()->DetectFileFormat(path.c_str(), id)) << path;
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        importer->SetFileFormat(id);
        VQmtScene* scene = VQmtScene::Create(manager, "");
        ASSERT_TRUE(importer->Initialize(path.c_str()) && importer->Import(scene, nullptr)) << path;
        importer->Destroy();
        VQmtNode* hip = scene->GetRootNode()->FindChild("hip", true, false);
        ASSERT_NE(hip, nullptr) << path;
        VFCurve* x = hip->LclTranslation.GetVFCurve("X");
        ASSERT_NE(x, nullptr) << path;
        for (double t : {0.0, 0.25, 0.45, 0.5, 0.6, 0.95, 1.0, 1.2}) {
            VTime time;
            time.SetSecondDouble(t);
            EXPECT_NEAR(x->Evaluate(time), HeldX(t), 1e-6) << path << " at " << t << " s";
        }
        scene->Destroy();
    }
};

TEST_F(ColladaStepKeysRoads, EveryFileWrittenHoldsEachKeysValueUntilTheNext)
{
    ASSERT_TRUE(roadprograms::kBuilt) << roadprograms::kNotBuilt;
    for (const char* name : {"hip.qmt", "hip.dae"}) {
        const std::string path = folder + "/" + name;
        Convert(kFixture, path);
        ExpectHeldOnReadBack(path);
    }
    EXPECT_NE(roadprograms::ReadWhole(folder + "/hip.dae").find("STEP STEP STEP"), std::string::npos)
        << roadprograms::ReadWhole(folder + "/hip.dae");

    // The motion: one row a frame from 0 s, the root's X position first.
    const std::string bvh = folder + "/hip.bvh";
    Convert(kFixture, bvh);
    std::istringstream lines(roadprograms::ReadWhole(bvh));
    double frameTime = 0.0;
    std::vector<double> rows;
    bool motion = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Frame Time:", 0) == 0) {
            frameTime = std::strtod(line.c_str() + 11, nullptr);
            motion = true;
        } else if (motion && !line.empty()) {
            rows.push_back(std::strtod(line.c_str(), nullptr));
        }
    }
    ASSERT_GT(frameTime, 0.0) << roadprograms::ReadWhole(bvh);
    ASSERT_GE(rows.size(), 30u) << roadprograms::ReadWhole(bvh);
    for (size_t f = 0; f < rows.size(); ++f) {
        // Frame times as the file rounds them: a frame at a key's time
        // stands on that key.
        const double t = static_cast<double>(f) * frameTime + 1e-4;
        EXPECT_NEAR(rows[f], HeldX(t), 1e-6) << "frame " << f;
    }
}

} // namespace stepkeyroads
