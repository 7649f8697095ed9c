// After an import the document's current take is every node's and every
// attribute's: conversions from one reader into a writer keep the keys.
// Each case writes a scene through the registry's writer, reads the file
// through the importer, and writes what it read again.

#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtTakeInfo.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const int64_t kTicksPerFrame = VTime::kTicksPerSecond / 30;

class ImporterCurrentTakeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = VQmtSdkManager::Create();
        scene = VQmtScene::Create(manager, "source");
        scene->CreateTake(take);
        scene->SetCurrentTake(take);
        scene->GetGlobalTimeSettings()->SetTimeMode(VTime::eMode30);
        VQmtTakeInfo info;
        info.mName = take;
        info.mLocalTimeSpan = VTimeSpan(VTime(0), VTime(30 * kTicksPerFrame));
        info.mReferenceTimeSpan = info.mLocalTimeSpan;
        scene->SetTakeInfo(info);
        char pattern[] = "/tmp/currenttakeXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        for (VQmtScene* read : reads)
            read->Destroy();
        scene->Destroy();
        manager->Destroy();
        std::system(("rm -rf '" + folder + "'").c_str());
    }

    // Linear keys (frame, value) on a channel of the property.
    void Key(VQmtProperty& property, const char* channel, std::initializer_list<std::pair<int, float>> keys)
    {
        ASSERT_NE(property.GetVFCurveNode(true, take), nullptr);
        VFCurve* curve = property.GetVFCurve(channel, take);
        ASSERT_NE(curve, nullptr);
        for (const auto& key : keys) {
            const int index = curve->KeyInsert(VTime(key.first * kTicksPerFrame));
            curve->KeySetValue(index, key.second);
            curve->KeySetInterpolation(index, kVFCURVE_INTERPOLATION_LINEAR);
        }
    }

    // Nodes made after the take was chosen are on their default take until
    // the take is chosen again.
    void MakeTakeCurrent() { scene->SetCurrentTake(take); }

    // Writes the scene with the registry's writer of the file's extension;
    // the motion writers sample frames 0 to 30.
    bool Write(VQmtScene& from, const std::string& name)
    {
        const std::string path = folder + "/" + name;
        VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
        const int id = registry->FindWriterIDByExtension(name.substr(name.rfind('.') + 1).c_str());
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        bool written = id >= 0 && exporter->Initialize(path.c_str());
        if (written) {
            exporter->SetFileFormat(id);
            VQmtStreamOptions* options = exporter->GetExportOptions();
            if (VQmtStreamOptionsMotionWriter* motion = dynamic_cast<VQmtStreamOptionsMotionWriter*>(options)) {
                motion->SetTimeMode(VTime::eMode30, 30.0);
                VMotionOptions::SetTime(*motion, "START", VTime(0));
                VMotionOptions::SetInt(*motion, "FRAME COUNT", 31);
            }
            written = exporter->Export(&from, options);
            EXPECT_TRUE(written) << exporter->GetLastErrorString();
            if (options != nullptr)
                exporter->ReleaseExportOptions(options);
        }
        exporter->Destroy();
        return written;
    }

    // Reads the file through the importer into a new scene (null on failure).
    VQmtScene* Read(const std::string& name)
    {
        const std::string path = folder + "/" + name;
        int id = -1;
        if (!manager->GetIOPluginRegistry()->DetectFileFormat(path.c_str(), id))
            return nullptr;
        VQmtScene* read = VQmtScene::Create(manager, "read");
        reads.push_back(read);
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        importer->SetFileFormat(id);
        const bool done = importer->Initialize(path.c_str()) && importer->Import(read, nullptr);
        EXPECT_TRUE(done) << importer->GetLastErrorString();
        importer->Destroy();
        return done ? read : nullptr;
    }

    // Every node and node attribute of the scene is on the scene's take.
    static void ExpectOneCurrentTake(VQmtScene& read)
    {
        const std::string current = read.GetCurrentTakeName();
        EXPECT_FALSE(current.empty());
        for (int i = 0; i < read.GetNodeCount(); ++i) {
            VQmtNode* node = read.GetNode(i);
            if (node == read.GetRootNode() || node->GetTakeNodeCount() < 2)
                continue;
            EXPECT_EQ(std::string(node->GetCurrentTakeNodeName()), current) << node->GetName();
            if (VQmtNodeAttribute* attribute = node->GetNodeAttribute()) {
                if (attribute->GetTakeNodeCount() > 1) {
                    EXPECT_EQ(std::string(attribute->GetCurrentTakeNodeName()), current) << node->GetName();
                }
            }
        }
    }

    static VQmtNode* Find(VQmtScene& in, const char* name) { return in.GetRootNode()->FindChild(name, true); }

    std::string folder;
    VQmtSdkManager* manager = nullptr;
    VQmtScene* scene = nullptr;
    std::vector<VQmtScene*> reads;
    char take[9] = "Take 001";
};

// A keyed chain read from Collada and written as BVH: the frames hold the
// keyed rotations, not the rest pose.
TEST_F(ImporterCurrentTakeTest, ColladaToBvhWritesTheKeyedFrames)
{
    VQmtNode* hip = VQmtNode::Create(scene, "hip");
    VQmtNode* knee = VQmtNode::Create(scene, "knee");
    scene->GetRootNode()->AddChild(hip);
    hip->AddChild(knee);
    for (VQmtNode* joint : {hip, knee})
        joint->SetNodeAttribute(VQmtSkeleton::Create(scene, ""));
    knee->SetDefaultT(VQmtVector4(0.0, 10.0, 0.0, 1.0));
    Key(hip->LclRotation, "Z", {{0, 0.0f}, {30, 60.0f}});
    Key(knee->LclRotation, "X", {{0, 0.0f}, {30, -40.0f}});
    MakeTakeCurrent();
    ASSERT_TRUE(Write(*scene, "chain.dae"));
    VQmtScene* read = Read("chain.dae");
    ASSERT_NE(read, nullptr);
    ExpectOneCurrentTake(*read);
    VQmtNode* hipRead = Find(*read, "hip");
    ASSERT_NE(hipRead, nullptr);
    const VQmtXMatrix last = Find(*read, "knee")->GetGlobalFromCurrentTake(VTime(30 * kTicksPerFrame));
    const VQmtXMatrix expected = knee->GetGlobalFromCurrentTake(VTime(30 * kTicksPerFrame));
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(last.GetT()[k], expected.GetT()[k], 1e-4) << k;

    // The skeleton alone, selected, under the root, as the motion writers
    // take it.
    while (read->GetRootNode()->GetChildCount() > 0)
        read->GetRootNode()->RemoveChild(read->GetRootNode()->GetChild(0));
    read->GetRootNode()->AddChild(hipRead);
    hipRead->SetSelected(true);
    ASSERT_TRUE(Write(*read, "chain.bvh"));
    std::ifstream in(folder + "/chain.bvh");
    std::stringstream text;
    text << in.rdbuf();
    const std::string bvh = text.str();
    const size_t frameTime = bvh.find("Frame Time:");
    ASSERT_NE(frameTime, std::string::npos) << bvh;
    std::istringstream lines(bvh.substr(frameTime));
    std::string line;
    std::getline(lines, line);
    std::vector<std::string> frames;
    while (std::getline(lines, line)) {
        if (!line.empty())
            frames.push_back(line);
    }
    ASSERT_EQ(frames.size(), 31u) << bvh;
    double largest = 0.0;
    std::istringstream values(frames.back());
    for (double value; values >> value;)
        largest = std::max(largest, std::fabs(value));
    EXPECT_GT(largest, 30.0) << frames.back();
}

// A 3DS file read and written as 3DS again keeps every key of its nodes,
// its camera's field of view and its spot light's hotspot.
TEST_F(ImporterCurrentTakeTest, ThreeDsToThreeDsKeepsEveryKeyTheFieldOfViewAndTheHotspot)
{
    VQmtNode* box = VQmtNode::Create(scene, "box");
    scene->GetRootNode()->AddChild(box);
    VQmtMesh* mesh = VQmtMesh::Create(scene, "");
    mesh->InitControlPoints(3);
    mesh->GetControlPoints()[0] = VQmtVector4(0.0, 0.0, 0.0, 1.0);
    mesh->GetControlPoints()[1] = VQmtVector4(1.0, 0.0, 0.0, 1.0);
    mesh->GetControlPoints()[2] = VQmtVector4(0.0, 1.0, 0.0, 1.0);
    mesh->BeginPolygon();
    for (int i = 0; i < 3; ++i)
        mesh->AddPolygon(i);
    mesh->EndPolygon();
    box->SetNodeAttribute(mesh);
    Key(box->LclTranslation, "X", {{0, 0.0f}, {10, 5.0f}, {20, -5.0f}, {30, 0.0f}});

    VQmtNode* eye = VQmtNode::Create(scene, "eye");
    scene->GetRootNode()->AddChild(eye);
    VQmtCamera* camera = VQmtCamera::Create(scene, "");
    eye->SetNodeAttribute(camera);
    // 3DS keeps the horizontal field of view.
    camera->SetApertureMode(VQmtCamera::eHorizontal);
    eye->SetDefaultT(VQmtVector4(0.0, 0.0, 50.0, 1.0));
    Key(camera->FieldOfView, nullptr, {{0, 45.0f}, {30, 60.0f}});

    VQmtNode* lamp = VQmtNode::Create(scene, "lamp");
    scene->GetRootNode()->AddChild(lamp);
    VQmtLight* light = VQmtLight::Create(scene, "");
    light->SetLightType(VQmtLight::eSpot);
    lamp->SetNodeAttribute(light);
    lamp->SetDefaultT(VQmtVector4(10.0, 20.0, 0.0, 1.0));
    Key(light->ConeAngle, nullptr, {{0, 30.0f}, {30, 40.0f}});
    MakeTakeCurrent();

    ASSERT_TRUE(Write(*scene, "first.3ds"));
    VQmtScene* first = Read("first.3ds");
    ASSERT_NE(first, nullptr);
    ExpectOneCurrentTake(*first);
    ASSERT_TRUE(Write(*first, "second.3ds"));
    VQmtScene* second = Read("second.3ds");
    ASSERT_NE(second, nullptr);
    ExpectOneCurrentTake(*second);

    for (VQmtScene* read : {first, second}) {
        SCOPED_TRACE(read == first ? "first" : "second");
        VQmtNode* boxRead = Find(*read, "box");
        ASSERT_NE(boxRead, nullptr);
        VFCurve* x = boxRead->LclTranslation.GetVFCurve("X");
        ASSERT_NE(x, nullptr);
        // The writer keys every channel of a track where any has a key,
        // and the format's splines bend a little between them.
        EXPECT_GE(x->KeyGetCount(), 4);
        const VTime middle(10 * kTicksPerFrame);
        EXPECT_NEAR(boxRead->GetGlobalFromCurrentTake(middle).GetT()[0], 5.0, 0.2);

        VQmtNode* eyeRead = Find(*read, "eye");
        ASSERT_NE(eyeRead, nullptr);
        ASSERT_NE(eyeRead->GetCamera(), nullptr);
        VFCurve* fov = eyeRead->GetCamera()->FieldOfView.GetVFCurve();
        ASSERT_NE(fov, nullptr);
        EXPECT_NEAR(fov->Evaluate(VTime(0)), 45.0, 1e-3);
        EXPECT_NEAR(fov->Evaluate(VTime(30 * kTicksPerFrame)), 60.0, 1e-3);

        VQmtNode* lampRead = Find(*read, "lamp");
        ASSERT_NE(lampRead, nullptr);
        ASSERT_NE(lampRead->GetLight(), nullptr);
        VFCurve* hotspot = lampRead->GetLight()->ConeAngle.GetVFCurve();
        ASSERT_NE(hotspot, nullptr);
        EXPECT_NEAR(hotspot->Evaluate(VTime(0)), 30.0, 1e-3);
        EXPECT_NEAR(hotspot->Evaluate(VTime(30 * kTicksPerFrame)), 40.0, 1e-3);
    }
}

} // namespace
