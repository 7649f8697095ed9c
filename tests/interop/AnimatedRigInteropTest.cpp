// A keyed, skinned joint chain with a camera and a spot light goes through
// every format that holds animation, and through chains of two formats, as
// a program on the library does it: the format registry's writer makes the
// file, the importer reads it into a new scene. At five times the joints'
// world positions (and, where the format holds them, the camera's and the
// light's) equal the source's within 1e-4 of the scene's size.
//
// What a format cannot hold is named in its case. The motion formats (BVH,
// HTR, ASF with AMC) hold one skeleton's motion alone: their source is the
// joint chain by itself, selected, the only child of the root, as their
// writers ask. 3DS holds no skin: the mesh is written rigid, which moves no
// joint.
//
// The 3DS reader reduces the keys it reads unless told otherwise: each
// curve keeps fewer keys and stays within a precision of the file's frames,
// not on them. The chain 3DS to 3DS is compared as that reduction defines
// it: the last file's frames, read with every key, hold the source's pose,
// and the curves read with the reduction stay within its precision of
// them. The chain read with every key is compared like any other.

#include "PeerPrograms.h"
#include "SceneComparison.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtTakeInfo.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/acclaim/VQmtReaderAcclaimAmc.h"
#include "vqmtio/motion/acclaim/VQmtReaderAcclaimAsf.h"
#include "vqmtio/motion/acclaim/VQmtWriterAcclaimAmc.h"
#include "vqmtio/motion/acclaim/VQmtWriterAcclaimAsf.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace {

const int kFrameRate = 30;
const int kLastFrame = 30;
const char kTake[] = "Take 001";
const char kPassword[] = "rig";
const char* const kJoints[] = {"joint1", "joint2", "joint3"};

VTime Frame(int frame)
{
    return VTime(VTime::kTicksPerSecond / kFrameRate * frame);
}

// The five times compared, every one keyed.
std::vector<VTime> ComparedTimes()
{
    return {Frame(0), Frame(7), Frame(15), Frame(22), Frame(kLastFrame)};
}

// Linear keys (frame, value) on a channel of a property in the take.
void Key(VQmtProperty& property, const char* channel, std::initializer_list<std::pair<int, float>> keys)
{
    ASSERT_NE(property.GetVFCurveNode(true, kTake), nullptr);
    VFCurve* curve = property.GetVFCurve(channel, kTake);
    ASSERT_NE(curve, nullptr);
    for (const auto& key : keys) {
        const int index = curve->KeyInsert(Frame(key.first));
        curve->KeySetValue(index, key.second);
        curve->KeySetInterpolation(index, kVFCURVE_INTERPOLATION_LINEAR);
    }
}

// One writing of a file: the writer's description (none: the one of the
// extension), the Collada transform form, a password for the encrypted
// forms, and whether the reader keeps every key it reads (its key
// reduction, where it has one, off).
struct Step
{
    const char* mExtension;
    const char* mDescription;
    bool mSingleMatrix;
    bool mEncrypted;
    bool mEveryKey = false;
};

struct Road
{
    const char* mName;
    std::vector<Step> mSteps;
    // The format holds one skeleton's motion alone.
    bool mMotionOnly;
    // Whether the camera and the light come back, compared like the joints.
    bool mHoldsCameraAndLight;
    // What the format cannot hold of the source, said for the record.
    const char* mCannotHold;
    // The name a node of the source has in the file read back, where the
    // format names nodes its own way; the same name when none.
    std::string (*mNameOf)(const std::string&) = nullptr;
    // Above 0: the last read reduces keys, each curve within this of the
    // file's frames (in the curve's unit: scene units, degrees).
    double mReducedWithin = 0.0;
};

// An Acclaim skeleton's top joint is always "root".
std::string AcclaimName(const std::string& name)
{
    return name == kJoints[0] ? "root" : name;
}

// A joint goes into a 3DS file as a dummy object, whose node comes back
// named "$$$DUMMY." and the node's own name.
std::string DummyName(const std::string& name)
{
    return name.compare(0, 5, "joint") == 0 ? "$$$DUMMY." + name : name;
}

// Written again, such a node's name is reduced to the format's ten
// characters and made unique by a number.
std::string TwiceDummyName(const std::string& name)
{
    if (name.compare(0, 5, "joint") != 0)
        return name;
    const int index = name.back() - '1';
    return "$$$DUMMY.$$$DUMM" + (index > 0 ? std::to_string(index) : std::string());
}

const Step kQmt7Binary{"qmt", "QMT 7.0 binary (*.qmt)", false, false};
const Step kDaeChain{"dae", nullptr, false, false};
const Step kDaeMatrix{"dae", nullptr, true, false};
const Step kBvh{"bvh", nullptr, false, false};
const Step kHtr{"htr", nullptr, false, false};
const Step k3ds{"3ds", nullptr, false, false};
const Step k3dsEveryKey{"3ds", nullptr, false, false, true};

// The precision of the 3DS reader's key reduction.
const double kReducerPrecision = 1.0;

std::vector<Road> Roads()
{
    const char* kAll = "nothing";
    const char* kMotion = "the camera, the light and the skinned mesh (one skeleton's motion alone)";
    return {
        {"QMT 7 binary", {kQmt7Binary}, false, true, kAll},
        {"QMT 7 ascii", {{"qmt", "QMT 7.0 ascii (*.qmt)", false, false}}, false, true, kAll},
        {"QMT 7 encrypted", {{"qmt", "QMT 7.0 encrypted (*.qmt)", false, true}}, false, true, kAll},
        {"QMT 6 binary", {{"qmt", "QMT binary (*.qmt)", false, false}}, false, true, kAll},
        {"QMT 6 ascii", {{"qmt", "QMT ascii (*.qmt)", false, false}}, false, true, kAll},
        {"QMT 6 encrypted", {{"qmt", "QMT encrypted (*.qmt)", false, true}}, false, true, kAll},
        {"QMT 5 binary",
         {{"qmt", "QMT 5.0 binary (*.qmt)", false, false}},
         false,
         true,
         "nothing (version 5 has no encrypted form)"},
        {"QMT 5 ascii", {{"qmt", "QMT 5.0 ascii (*.qmt)", false, false}}, false, true, kAll},
        {"Collada, transform chain", {kDaeChain}, false, true, kAll},
        {"Collada, single matrix", {kDaeMatrix}, false, true, kAll},
        {"3DS", {k3ds}, false, true, "the skin (the mesh is written rigid)", DummyName},
        {"BVH", {kBvh}, true, false, kMotion},
        {"HTR", {kHtr}, true, false, kMotion},
        {"Collada to BVH", {kDaeMatrix, kBvh}, true, false, kMotion},
        {"3DS to 3DS",
         {k3ds, k3ds},
         false,
         true,
         "the skin (the mesh is written rigid), the joints' names (reduced to ten characters), and keys exactly "
         "where the reader reduces them (the second reduction keeps other frames than the first's, within its "
         "precision of 1)",
         TwiceDummyName,
         kReducerPrecision},
        {"3DS to 3DS, every key read",
         {k3dsEveryKey, k3dsEveryKey},
         false,
         true,
         "the skin (the mesh is written rigid) and the joints' names (reduced to ten characters)",
         TwiceDummyName},
        {"Collada to QMT 7 to Collada", {kDaeChain, kQmt7Binary, kDaeChain}, false, true, kAll},
        {"BVH to HTR to BVH", {kBvh, kHtr, kBvh}, true, false, kMotion},
    };
}

class AnimatedRigInterop : public PeerFolderTest
{
protected:
    AnimatedRigInterop() : PeerFolderTest("/tmp/riginteropXXXXXX") {}

    // The source: a chain of three keyed joints skinning a quad, and (unless
    // motionOnly) a keyed camera and a keyed spot light, at 30 frames per
    // second, in the take "Take 001" from frame 0 to 30.
    VQmtScene* BuildSource(bool motionOnly)
    {
        VQmtScene* scene = VQmtScene::Create(manager, "rig");
        char take[sizeof(kTake)];
        std::copy(kTake, kTake + sizeof(kTake), take);
        scene->CreateTake(take);
        scene->SetCurrentTake(take);
        scene->GetGlobalTimeSettings()->SetTimeMode(VTime::eMode30);
        VQmtTakeInfo info;
        info.mName = kTake;
        info.mLocalTimeSpan = VTimeSpan(Frame(0), Frame(kLastFrame));
        info.mReferenceTimeSpan = info.mLocalTimeSpan;
        scene->SetTakeInfo(info);

        VQmtNode* parent = scene->GetRootNode();
        std::vector<VQmtNode*> joints;
        for (const char* name : kJoints) {
            VQmtNode* joint = VQmtNode::Create(scene, name);
            VQmtSkeleton* skeleton = VQmtSkeleton::Create(scene, "");
            skeleton->SetSkeletonType(joints.empty() ? VQmtSkeleton::eRoot : VQmtSkeleton::eLimbNode);
            joint->SetNodeAttribute(skeleton);
            parent->AddChild(joint);
            joints.push_back(joint);
            parent = joint;
        }
        joints[0]->SetSelected(motionOnly);
        // Every channel is keyed at the five times compared, zigzagging:
        // a 3DS file holds one spline key a frame, which its reader reduces
        // to fewer cubic keys, bending between the keys it keeps.
        Key(joints[0]->LclTranslation, "X", {{0, 0.0f}, {7, 3.0f}, {15, 1.0f}, {22, 4.0f}, {30, 2.0f}});
        Key(joints[0]->LclTranslation, "Y", {{0, 0.0f}, {7, 1.5f}, {15, -0.5f}, {22, 1.0f}, {30, 0.0f}});
        Key(joints[0]->LclTranslation, "Z", {{0, 0.0f}, {7, -2.0f}, {15, 0.5f}, {22, -3.0f}, {30, -1.0f}});
        Key(joints[0]->LclRotation, "X", {{0, 0.0f}, {7, 12.0f}, {15, 2.0f}, {22, 18.0f}, {30, 6.0f}});
        Key(joints[0]->LclRotation, "Y", {{0, 0.0f}, {7, 24.0f}, {15, 8.0f}, {22, 30.0f}, {30, 10.0f}});
        Key(joints[0]->LclRotation, "Z", {{0, 0.0f}, {7, -9.0f}, {15, 4.0f}, {22, -6.0f}, {30, 3.0f}});
        for (size_t j = 1; j < joints.size(); ++j) {
            // Bones of a fixed length, rotated by their keys.
            joints[j]->SetDefaultT(VQmtVector4(0.0, 10.0, 0.0, 1.0));
            const float f = float(j);
            Key(joints[j]->LclRotation, "X", {{0, 0.0f}, {7, -14.0f}, {15, 3.0f}, {22, -18.0f}, {30, 5.0f}});
            Key(joints[j]->LclRotation, "Y", {{0, 0.0f}, {7, 6.0f * f}, {15, -4.0f}, {22, 7.0f}, {30, -2.0f}});
            Key(joints[j]->LclRotation, "Z", {{0, 0.0f}, {7, 25.0f * f}, {15, 10.0f * f}, {22, 40.0f}, {30, 15.0f}});
        }
        if (motionOnly) {
            scene->SetCurrentTake(take);
            return scene;
        }

        // A quad along the chain, skinned to its joints.
        VQmtNode* skinned = VQmtNode::Create(scene, "skinned");
        scene->GetRootNode()->AddChild(skinned);
        VQmtMesh* mesh = VQmtMesh::Create(scene, "");
        skinned->SetNodeAttribute(mesh);
        mesh->InitControlPoints(4);
        for (int i = 0; i < 4; ++i)
            mesh->GetControlPoints()[i] = VQmtVector4(i % 2 == 0 ? -1.0 : 1.0, i < 2 ? 0.0 : 20.0, 0.0, 1.0);
        mesh->BeginPolygon();
        for (int i : {0, 1, 3, 2})
            mesh->AddPolygon(i);
        mesh->EndPolygon();
        VQmtSkin* skin = VQmtSkin::Create(scene, "");
        mesh->AddDeformer(skin);
        for (size_t j = 0; j < joints.size(); ++j) {
            VQmtCluster* cluster = VQmtCluster::Create(scene, "");
            cluster->SetLink(joints[j]);
            cluster->SetLinkMode(VQmtCluster::eNORMALIZE);
            for (int i = 0; i < 4; ++i) {
                if ((j == 0) == (i < 2))
                    cluster->AddControlPointIndex(i, j == 0 ? 1.0 : 0.5);
            }
            skin->AddCluster(cluster);
        }

        VQmtNode* eye = VQmtNode::Create(scene, "eye");
        scene->GetRootNode()->AddChild(eye);
        eye->SetNodeAttribute(VQmtCamera::Create(scene, ""));
        Key(eye->LclTranslation, "X", {{0, 30.0f}, {7, 26.0f}, {15, 29.0f}, {22, 24.0f}, {30, 27.0f}});
        Key(eye->LclTranslation, "Y", {{0, 10.0f}, {7, 13.0f}, {15, 9.0f}, {22, 14.0f}, {30, 11.0f}});
        Key(eye->LclTranslation, "Z", {{0, 40.0f}, {7, 34.0f}, {15, 38.0f}, {22, 31.0f}, {30, 36.0f}});

        VQmtNode* lamp = VQmtNode::Create(scene, "lamp");
        scene->GetRootNode()->AddChild(lamp);
        VQmtLight* light = VQmtLight::Create(scene, "");
        light->SetLightType(VQmtLight::eSpot);
        lamp->SetNodeAttribute(light);
        Key(lamp->LclTranslation, "X", {{0, -20.0f}, {7, -16.0f}, {15, -19.0f}, {22, -14.0f}, {30, -18.0f}});
        Key(lamp->LclTranslation, "Y", {{0, 30.0f}, {7, 27.0f}, {15, 31.0f}, {22, 26.0f}, {30, 29.0f}});
        Key(lamp->LclTranslation, "Z", {{0, 5.0f}, {7, 9.0f}, {15, 6.0f}, {22, 11.0f}, {30, 7.0f}});
        // The nodes made since the take was chosen follow it from now on.
        scene->SetCurrentTake(take);
        return scene;
    }

    // Writes the scene through the registry's writer of the step. The
    // motion writers sample the take's frames at its rate.
    bool Write(VQmtScene& scene, const std::string& path, const Step& step, std::string& error)
    {
        VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
        const int id = step.mDescription != nullptr ? registry->FindWriterIDByDescription(step.mDescription)
                                                    : registry->FindWriterIDByExtension(step.mExtension);
        if (id < 0) {
            error =
                std::string("no writer for ") + (step.mDescription != nullptr ? step.mDescription : step.mExtension);
            return false;
        }
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        bool written = exporter->Initialize(path.c_str());
        VQmtStreamOptions* options = nullptr;
        if (written) {
            exporter->SetFileFormat(id);
            options = exporter->GetExportOptions();
            if (options != nullptr)
                SetWriteOptions(*options, step);
            written = exporter->Export(&scene, options);
        }
        if (!written)
            error = std::string("writing ") + path + ": " + exporter->GetLastErrorString();
        if (options != nullptr)
            exporter->ReleaseExportOptions(options);
        exporter->Destroy();
        return written;
    }

    static void SetWriteOptions(VQmtStreamOptions& options, const Step& step)
    {
        if (VQmtStreamOptionsMotionWriter* motion = dynamic_cast<VQmtStreamOptionsMotionWriter*>(&options)) {
            motion->SetTimeMode(VTime::eMode30, kFrameRate);
            VMotionOptions::SetTime(*motion, "START", Frame(0));
            VMotionOptions::SetInt(*motion, "FRAME COUNT", kLastFrame + 1);
        }
        if (step.mSingleMatrix) {
            bool on = true;
            options.GetOption("SINGLE MATRIX").Set(&on, eQmtBool);
        }
        if (step.mEncrypted) {
            bool on = true;
            options.GetOption("PASSWORD ENABLE").Set(&on, eQmtBool);
            VString password(kPassword);
            options.GetOption("PASSWORD").Set(&password, eQmtString);
        }
    }

    // Reads the file through the importer into a new scene; none on failure.
    VQmtScene* Read(const std::string& path, const Step& step, std::string& error)
    {
        VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
        int id = -1;
        if (!registry->DetectFileFormat(path.c_str(), id)) {
            error = "no reader for " + path;
            return nullptr;
        }
        VQmtScene* scene = VQmtScene::Create(manager, "read");
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        importer->SetFileFormat(id);
        bool read = importer->Initialize(path.c_str());
        if (read) {
            VQmtStreamOptions* options = importer->GetImportOptions(VQmtImporter::eParseFile);
            if (options != nullptr && step.mEveryKey) {
                bool off = false;
                options->GetOption("FILTER").Set(&off, eQmtBool);
            }
            if (options != nullptr && step.mEncrypted) {
                bool on = true;
                VString password(kPassword);
                options->GetOption("PASSWORD ENABLE").Set(&on, eQmtBool);
                options->GetOption("PASSWORD").Set(&password, eQmtString);
            }
            // A motion file's joints come back under the root itself, where
            // the motion writers of the next step find them.
            if (options != nullptr && dynamic_cast<VQmtStreamOptionsMotionReader*>(options) != nullptr)
                VMotionOptions::SetBool(*options, "CREATE REFERENCE NODE", false);
            read = importer->Import(scene, options);
            if (options != nullptr)
                importer->ReleaseImportOptions(options);
        }
        if (!read) {
            error = std::string("reading ") + path + ": " + importer->GetLastErrorString();
            scene->Destroy();
            scene = nullptr;
        }
        importer->Destroy();
        return scene;
    }

    // Every step of the road, each reading the file of the one before; the
    // last scene read, or none (error says why). lastFile is the last file
    // written.
    VQmtScene* Travel(VQmtScene& source, const Road& road, std::string& error, std::string& lastFile)
    {
        VQmtScene* current = &source;
        VQmtScene* owned = nullptr;
        for (size_t s = 0; s < road.mSteps.size(); ++s) {
            const Step& step = road.mSteps[s];
            std::string name = road.mName;
            for (char& c : name)
                c = std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
            const std::string path = folder + "/" + name + "." + std::to_string(s) + "." + step.mExtension;
            lastFile = path;
            if (!Write(*current, path, step, error)) {
                current = nullptr;
                break;
            }
            VQmtScene* read = Read(path, step, error);
            if (owned != nullptr)
                owned->Destroy();
            owned = read;
            current = read;
            if (current == nullptr)
                break;
            if (road.mMotionOnly && s + 1 < road.mSteps.size() && !SelectSkeleton(*current, error)) {
                current = nullptr;
                break;
            }
        }
        if (current == nullptr && owned != nullptr)
            owned->Destroy();
        return current;
    }

    // A motion writer takes the selected skeleton, the only child of the
    // root: the chain read back from the file before.
    static bool SelectSkeleton(VQmtScene& scene, std::string& error)
    {
        VQmtNode* joint = scene.GetRootNode()->FindChild(kJoints[0], false);
        if (joint == nullptr || scene.GetRootNode()->GetChildCount() != 1) {
            error = "the scene read holds more than the chain under its root";
            return false;
        }
        joint->SetSelected(true);
        return true;
    }

    // The nodes compared: the joints, and the camera and light where the
    // road holds them.
    static std::vector<std::string> ComparedNodes(const Road& road)
    {
        std::vector<std::string> nodes(std::begin(kJoints), std::end(kJoints));
        if (road.mHoldsCameraAndLight) {
            nodes.push_back("eye");
            nodes.push_back("lamp");
        }
        return nodes;
    }

    // The compared nodes stand where the source's stand at the five times.
    // Empty when they do.
    std::string Compare(VQmtScene& source, VQmtScene& read, const Road& road)
    {
        qmttest::PoseComparison how;
        how.mTimes = ComparedTimes();
        how.mNodes = ComparedNodes(road);
        how.mPositionsOnly = true;
        if (road.mNameOf != nullptr)
            how.mActualName = road.mNameOf;
        how.mTolerance = 1e-4 * qmttest::SceneExtent(source, how.mTimes);
        return qmttest::ComparePoses(source, read, how);
    }

    // Each translation and rotation channel of the compared nodes, read with
    // the key reduction, stays within its precision of the same file read
    // with every key, at every frame. Empty when it does.
    static std::string CompareReduced(VQmtScene& everyKey, VQmtScene& reduced, const Road& road)
    {
        const double limit = road.mReducedWithin * (1.0 + 1e-6) + 1e-5;
        for (const std::string& source : ComparedNodes(road)) {
            const std::string name = road.mNameOf != nullptr ? road.mNameOf(source) : source;
            VQmtNode* exact = everyKey.FindNodeByName(VString(name.c_str()));
            VQmtNode* near = reduced.FindNodeByName(VString(name.c_str()));
            if (exact == nullptr || near == nullptr)
                return "no node " + name;
            for (int f = 0; f <= kLastFrame; ++f) {
                const VQmtVector4 t[2] = {exact->GetLocalTFromCurrentTake(Frame(f)),
                                          near->GetLocalTFromCurrentTake(Frame(f))};
                const VQmtVector4 r[2] = {exact->GetLocalRFromCurrentTake(Frame(f)),
                                          near->GetLocalRFromCurrentTake(Frame(f))};
                for (int k = 0; k < 3; ++k) {
                    if (!(std::fabs(t[0][k] - t[1][k]) <= limit) || !(std::fabs(r[0][k] - r[1][k]) <= limit))
                        return "node " + name + " at frame " + std::to_string(f) + " channel " + "XYZ"[k] +
                               ": translation " + std::to_string(t[1][k]) + " for " + std::to_string(t[0][k]) +
                               ", rotation " + std::to_string(r[1][k]) + " for " + std::to_string(r[0][k]);
                }
            }
        }
        return "";
    }
};

TEST_F(AnimatedRigInterop, TheRigKeepsItsPoseThroughEveryAnimationFormat)
{
    for (const Road& road : Roads()) {
        SCOPED_TRACE(std::string(road.mName) + " (cannot hold: " + road.mCannotHold + ")");
        VQmtScene* source = BuildSource(road.mMotionOnly);
        std::string error;
        std::string lastFile;
        VQmtScene* read = Travel(*source, road, error, lastFile);
        if (read == nullptr) {
            ADD_FAILURE() << error;
        } else if (road.mReducedWithin > 0.0) {
            Step everyKey = road.mSteps.back();
            everyKey.mEveryKey = true;
            VQmtScene* exact = Read(lastFile, everyKey, error);
            ASSERT_NE(exact, nullptr) << error;
            EXPECT_EQ(Compare(*source, *exact, road), "");
            EXPECT_EQ(CompareReduced(*exact, *read, road), "");
            exact->Destroy();
        } else {
            EXPECT_EQ(Compare(*source, *read, road), "");
        }
        if (read != nullptr)
            read->Destroy();
        source->Destroy();
    }
}

// ASF with AMC: the skeleton file and the motion file, written by their
// writers and read in that order (the motion reader takes the skeleton that
// the skeleton reader read).
TEST_F(AnimatedRigInterop, TheChainKeepsItsPoseThroughAsfWithAmc)
{
    VQmtScene* source = BuildSource(true);
    const std::string asf = folder + "/rig.asf";
    const std::string amc = folder + "/rig.amc";
    {
        VQmtWriterAcclaimAsf asfWriter(*manager);
        VQmtWriterAcclaimAmc amcWriter(*manager);
        VQmtStreamOptions* options = asfWriter.GetWriteOptions();
        SetWriteOptions(*options, kBvh);
        ASSERT_TRUE(asfWriter.FileCreate(asf.c_str()) && asfWriter.Write(source, options))
            << asfWriter.GetLastErrorString();
        ASSERT_TRUE(amcWriter.FileCreate(amc.c_str()) && amcWriter.Write(source, options))
            << amcWriter.GetLastErrorString();
        options->Destroy();
    }
    VQmtScene* read = VQmtScene::Create(manager, "acclaim");
    VQmtReaderAcclaimAsf asfReader(*manager);
    ASSERT_TRUE(asfReader.FileOpen(asf.c_str()));
    VQmtStreamOptionsMotionReader* options =
        static_cast<VQmtStreamOptionsMotionReader*>(asfReader.GetReadOptions(false));
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(asfReader.Read(read, options)) << asfReader.GetLastErrorString();
    asfReader.FileClose();
    VQmtReaderAcclaimAmc amcReader(*manager);
    ASSERT_TRUE(amcReader.FileOpen(amc.c_str()));
    VQmtStreamOptions* prescan = amcReader.GetReadOptions(false);
    ASSERT_NE(prescan, nullptr);
    VMotionOptions::SetTime(*options, "START", VMotionOptions::GetTime(*prescan, "START"));
    VMotionOptions::SetInt(*options, "FRAME COUNT", VMotionOptions::GetInt(*prescan, "FRAME COUNT"));
    options->SetTimeMode(VTime::eModeDefault, VMotionOptions::GetDouble(*prescan, "FRAME RATE"));
    prescan->Destroy();
    const bool motion = amcReader.Read(read, options);
    amcReader.FileClose();
    options->Destroy();
    ASSERT_TRUE(motion) << amcReader.GetLastErrorString();
    const Road road{"ASF with AMC", {}, true, false, "the camera, the light and the skinned mesh", AcclaimName};
    EXPECT_EQ(Compare(*source, *read, road), "");
    read->Destroy();
    source->Destroy();
}

} // namespace
