// What the marker and skeleton writers of the registry write when the user
// selected nothing: the scene's markers, or its first skeleton (or the one
// the option "SKELETON" names); and that a scene with nothing of the kind
// is refused with the reason, leaving no file. A skeleton writer writes the
// joints alone: a mesh, light, camera or locator riding on a joint is left
// out, with one warning that names the first.

#include "MotionFixture.h"

#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/VQmtWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/common/VMotionSkeletonRoot.h"

#include <dirent.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::set<std::string> kSkeletonFormats = {"bvh", "htr", "asf", "amc"};
const std::set<std::string> kMarkerFormats = {"c3d", "trc", "aoa", "mcd", "vpm", "mov", "brd"};

class MotionWritersChoose : public MotionScratch
{
protected:
    void SetUp() override
    {
        MotionScratch::SetUp();
        manager = VQmtSdkManager::Create();
        registry = manager->GetIOPluginRegistry();
        ASSERT_NE(registry, nullptr);
    }
    void TearDown() override
    {
        manager->Destroy();
        MotionScratch::TearDown();
    }

    VQmtNode* Add(VQmtScene& scene, VQmtNode* parent, const char* name, VQmtNodeAttribute* attribute)
    {
        VQmtNode* node = VQmtNode::Create(&scene, name);
        node->SetNodeAttribute(attribute);
        node->SetDefaultT(VQmtVector4(1.0, 2.0, static_cast<double>(std::strlen(name)), 1.0));
        (parent != nullptr ? parent : scene.GetRootNode())->AddChild(node);
        return node;
    }
    VQmtNode* Joint(VQmtScene& scene, VQmtNode* parent, const char* name)
    {
        VQmtSkeleton* skeleton = VQmtSkeleton::Create(&scene, "");
        skeleton->SetSkeletonType(parent == nullptr ? VQmtSkeleton::eRoot : VQmtSkeleton::eLimbNode);
        return Add(scene, parent, name, skeleton);
    }
    // A scene of a null node and what the kind asks: "markers" two markers,
    // "skeletons" two skeletons of three joints; nothing is selected.
    VQmtScene* Build(const std::string& kind)
    {
        VQmtScene* scene = VQmtScene::Create(manager, "");
        Add(*scene, nullptr, "box", VQmtNull::Create(scene, ""));
        if (kind == "markers") {
            for (const char* name : {"M0", "M1"}) {
                VQmtMarker* marker = VQmtMarker::Create(scene, "");
                marker->SetType(VQmtMarker::eOptical);
                Add(*scene, nullptr, name, marker);
            }
        } else if (kind == "skeletons") {
            for (const char* prefix : {"a", "b"}) {
                VQmtNode* hip = Joint(*scene, nullptr, (std::string(prefix) + "hip").c_str());
                Joint(*scene, Joint(*scene, hip, (std::string(prefix) + "knee").c_str()),
                      (std::string(prefix) + "foot").c_str());
            }
        }
        return scene;
    }

    struct Outcome
    {
        bool mWritten = false;
        std::string mError;
        std::string mBytes;
        std::vector<std::string> mWarnings;
    };
    // Writes the scene with the registry's writer id to name; skeleton, when
    // not null, for the option that names the skeleton.
    Outcome Write(int id, VQmtScene& scene, const std::string& name, const char* skeleton = nullptr)
    {
        Outcome outcome;
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        VQmtWriter* writer = registry->CreateWriter(*manager, *exporter, id);
        VQmtStreamOptions* options = writer->GetWriteOptions();
        auto* motion = dynamic_cast<VQmtStreamOptionsMotionWriter*>(options);
        motion->SetTimeMode(VTime::eModeDefault, 30.0);
        VMotionOptions::SetInt(*options, "FRAME COUNT", 3);
        if (skeleton != nullptr) {
            const VString text(skeleton);
            options->GetOption(VMotionSkeletonRoot::kOption).Set(&text, eQmtString);
        }
        const std::string path = Path(name);
        if (writer->FileCreate(path.c_str())) {
            outcome.mWritten = writer->Write(&scene, options);
            outcome.mError = writer->GetLastErrorString();
            outcome.mWarnings = writer->GetWarnings();
            writer->FileClose();
        }
        outcome.mBytes = Exists(path) ? Load(path) : std::string();
        options->Destroy();
        delete writer;
        exporter->Destroy();
        return outcome;
    }
    // Whether the registry's writer takes motion writer options.
    bool IsMotionWriter(int id)
    {
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        VQmtWriter* writer = registry->CreateWriter(*manager, *exporter, id);
        VQmtStreamOptions* options = writer != nullptr ? writer->GetWriteOptions() : nullptr;
        const bool motion = dynamic_cast<VQmtStreamOptionsMotionWriter*>(options) != nullptr;
        if (options != nullptr)
            options->Destroy();
        delete writer;
        exporter->Destroy();
        return motion;
    }
    int FileCount() const
    {
        int count = 0;
        DIR* directory = opendir(folder.c_str());
        while (const dirent* entry = directory != nullptr ? readdir(directory) : nullptr)
            count += entry->d_name[0] != '.';
        if (directory != nullptr)
            closedir(directory);
        return count;
    }

    VQmtSdkManager* manager = nullptr;
    VQmtIOPluginRegistry* registry = nullptr;
};

TEST_F(MotionWritersChoose, EveryMarkerAndSkeletonWriterRefusesASceneWithoutItsKindAndTakesItWhenNothingIsSelected)
{
    std::set<std::string> seen;
    for (int id = 0; id < registry->GetWriterFormatCount(); ++id) {
        if (!IsMotionWriter(id))
            continue;
        const std::string extension = registry->GetWriterFormatExtension(id);
        SCOPED_TRACE(extension);
        const bool skeletal = kSkeletonFormats.count(extension) > 0;
        // A new motion writer belongs in one of the two lists.
        ASSERT_TRUE(skeletal || kMarkerFormats.count(extension) > 0);
        seen.insert(extension);

        VQmtScene* empty = Build("none");
        const Outcome refused = Write(id, *empty, "empty." + extension);
        empty->Destroy();
        EXPECT_FALSE(refused.mWritten);
        EXPECT_NE(refused.mError.find(skeletal ? "holds no skeleton" : "holds no markers"), std::string::npos)
            << refused.mError;
        EXPECT_NE(refused.mError.find(skeletal ? "option SKELETON" : "select"), std::string::npos) << refused.mError;
        EXPECT_EQ(FileCount(), 0);

        // Nothing selected: the markers, or the first skeleton, are written
        // as when they are picked by hand.
        VQmtScene* scene = Build(skeletal ? "skeletons" : "markers");
        const Outcome found = Write(id, *scene, "found." + extension);
        ASSERT_TRUE(found.mWritten) << found.mError;
        EXPECT_FALSE(found.mBytes.empty());
        Outcome picked;
        if (skeletal) {
            picked = Write(id, *scene, "picked." + extension, "ahip");
        } else {
            for (const char* name : {"M0", "M1"})
                scene->FindNodeByName(VString(name))->SetSelected(true);
            picked = Write(id, *scene, "picked." + extension);
        }
        ASSERT_TRUE(picked.mWritten) << picked.mError;
        EXPECT_EQ(found.mBytes, picked.mBytes);
        if (skeletal) {
            // The option picks the other skeleton.
            const Outcome other = Write(id, *scene, "other." + extension, "bhip");
            ASSERT_TRUE(other.mWritten) << other.mError;
            EXPECT_NE(other.mBytes, found.mBytes);
            EXPECT_NE(other.mBytes.find("bknee"), std::string::npos);
            // A name the scene lacks is refused, saying which option it was.
            const Outcome missing = Write(id, *scene, "missing." + extension, "nobody");
            EXPECT_FALSE(missing.mWritten);
            EXPECT_NE(missing.mError.find("\"nobody\" for the option SKELETON"), std::string::npos) << missing.mError;
            EXPECT_TRUE(missing.mBytes.empty());
        }
        scene->Destroy();
        std::system(("rm -f '" + folder + "'/*").c_str());
    }
    EXPECT_EQ(seen.size(), kSkeletonFormats.size() + kMarkerFormats.size());
}

TEST_F(MotionWritersChoose, SkeletonWritersWriteTheJointsAloneAndWarnOfWhatRidesOnThem)
{
    // hip carries its skin, spine a lamp, head a locator and a camera beside
    // the joint crown; chest is a plain transform (a null drawn as nothing)
    // between two joints.
    VQmtScene* scene = VQmtScene::Create(manager, "");
    VQmtNode* hip = Joint(*scene, nullptr, "hip");
    Add(*scene, hip, "hip_skin", VQmtMesh::Create(scene, ""));
    VQmtNode* spine = Joint(*scene, hip, "spine");
    Add(*scene, spine, "spine_lamp", VQmtLight::Create(scene, ""));
    VQmtNull* plain = VQmtNull::Create(scene, "");
    plain->Look.Set(VQmtNull::eNone);
    VQmtNode* head = Joint(*scene, Add(*scene, spine, "chest", plain), "head");
    Add(*scene, head, "head_loc", VQmtNull::Create(scene, ""));
    Add(*scene, head, "head_cam", VQmtCamera::Create(scene, ""));
    Joint(*scene, head, "crown");
    const std::vector<std::string> joints = {"hip", "spine", "chest", "head"};
    const std::vector<std::string> riders = {"hip_skin", "spine_lamp", "head_loc", "head_cam"};

    int written = 0;
    for (int id = 0; id < registry->GetWriterFormatCount(); ++id) {
        const std::string extension = registry->GetWriterFormatExtension(id);
        if (kSkeletonFormats.count(extension) == 0 || !IsMotionWriter(id))
            continue;
        SCOPED_TRACE(extension);
        ++written;
        const Outcome outcome = Write(id, *scene, "rig." + extension);
        ASSERT_TRUE(outcome.mWritten) << outcome.mError;
        // The root joint is "root" in ASF and AMC.
        for (const char* joint : {"spine", "chest", "head"})
            EXPECT_NE(outcome.mBytes.find(joint), std::string::npos) << joint << "\n" << outcome.mBytes;
        for (const std::string& rider : riders)
            EXPECT_EQ(outcome.mBytes.find(rider), std::string::npos) << rider << "\n" << outcome.mBytes;
        ASSERT_EQ(outcome.mWarnings.size(), 1u);
        EXPECT_EQ(outcome.mWarnings[0],
                  "4 nodes below the joints are not joints and are left out of the skeleton, the first "
                  "\"hip_skin\" (a mesh)");
        if (extension != "bvh")
            continue;
        // The hierarchy names exactly the joints, crown (a leaf joint, still)
        // included with an end site where it stands, and a frame holds the
        // channels of those five alone: six of the root and three of each
        // other joint.
        std::istringstream lines(outcome.mBytes);
        std::vector<std::string> named;
        std::string line, frame;
        int sites = 0;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string word, name;
            words >> word >> name;
            if (word == "ROOT" || word == "JOINT")
                named.push_back(name);
            sites += word == "End";
            if (line.rfind("Frame Time:", 0) == 0)
                std::getline(lines, frame);
        }
        std::vector<std::string> withLeaf = joints;
        withLeaf.push_back("crown");
        EXPECT_EQ(named, withLeaf);
        EXPECT_EQ(sites, 1);
        std::istringstream values(frame);
        int count = 0;
        for (double value; values >> value;)
            ++count;
        EXPECT_EQ(count, 6 + 3 * 4) << frame;
    }
    EXPECT_EQ(written, static_cast<int>(kSkeletonFormats.size()));

    // A skeleton with nothing riding on it gives no warning.
    head->RemoveChild(head->FindChild("head_loc", false));
    head->RemoveChild(head->FindChild("head_cam", false));
    spine->RemoveChild(spine->FindChild("spine_lamp", false));
    hip->RemoveChild(hip->FindChild("hip_skin", false));
    for (int id = 0; id < registry->GetWriterFormatCount(); ++id) {
        const std::string extension = registry->GetWriterFormatExtension(id);
        if (kSkeletonFormats.count(extension) == 0 || !IsMotionWriter(id))
            continue;
        SCOPED_TRACE(extension);
        const Outcome outcome = Write(id, *scene, "bare." + extension);
        ASSERT_TRUE(outcome.mWritten) << outcome.mError;
        EXPECT_TRUE(outcome.mWarnings.empty()) << outcome.mWarnings.front();
    }
    scene->Destroy();
}

} // namespace
