// What the marker and skeleton writers of the registry write when the user
// selected nothing: the scene's markers, or its first skeleton (or the one
// the option "SKELETON" names); and that a scene with nothing of the kind
// is refused with the reason, leaving no file.

#include "MotionFixture.h"

#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/VQmtWriter.h"
#include "vqmtio/motion/VMotionOptions.h"
#include "vqmtio/motion/VMotionSkeletonRoot.h"

#include <dirent.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Both sets are checked in two directions: a motion writer whose extension is in neither stops the
// test, and a listed extension that no writer has fails the size comparison at the end. An
// extension must stand in only one set, or that sum counts it twice.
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
        // A fatal failure here makes GoogleTest skip the test body, so the body uses the registry
        // without checking it again.
        ASSERT_NE(registry, nullptr);
    }
    void TearDown() override
    {
        manager->Destroy();
        MotionScratch::TearDown();
    }

    // Hangs the node under the scene's root when parent is null. The Z translation is the length
    // of the name, so "ahip" stands at (1, 2, 4) and "aknee" at (1, 2, 5) from its parent; "bhip"
    // and "bknee" get the same values.
    VQmtNode* Add(VQmtScene& scene, VQmtNode* parent, const char* name, VQmtNodeAttribute* attribute)
    {
        VQmtNode* node = VQmtNode::Create(&scene, name);
        node->SetNodeAttribute(attribute);
        node->SetDefaultT(VQmtVector4(1.0, 2.0, static_cast<double>(std::strlen(name)), 1.0));
        (parent != nullptr ? parent : scene.GetRootNode())->AddChild(node);
        return node;
    }
    // A null parent decides two things at once: the joint becomes a skeleton root, and its node
    // goes directly under the scene's root.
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
        // A kind that matches neither branch, such as "none", leaves the scene with the box alone.
        // The caller destroys the scene.
        if (kind == "markers") {
            for (const char* name : {"M0", "M1"}) {
                VQmtMarker* marker = VQmtMarker::Create(scene, "");
                marker->SetType(VQmtMarker::eOptical);
                Add(*scene, nullptr, name, marker);
            }
        } else if (kind == "skeletons") {
            // The order matters: the "a" chain is added first, which makes it the first skeleton
            // that a write without the option must find.
            for (const char* prefix : {"a", "b"}) {
                VQmtNode* hip = Joint(*scene, nullptr, (std::string(prefix) + "hip").c_str());
                // The inner call runs first and returns the knee, which becomes the foot's parent.
                // The temporary strings live until the whole statement ends, so the name pointers
                // stay valid during both calls.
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
    };
    // Writes the scene with the registry's writer id to name; skeleton, when
    // not null, for the option that names the skeleton.
    Outcome Write(int id, VQmtScene& scene, const std::string& name, const char* skeleton = nullptr)
    {
        Outcome outcome;
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        VQmtWriter* writer = registry->CreateWriter(*manager, *exporter, id);
        VQmtStreamOptions* options = writer->GetWriteOptions();
        // Callers pass only ids that IsMotionWriter accepted, because the result of the cast is
        // used without a null check.
        auto* motion = dynamic_cast<VQmtStreamOptionsMotionWriter*>(options);
        motion->SetTimeMode(VTime::eModeDefault, 30.0);
        VMotionOptions::SetInt(*options, "FRAME COUNT", 3);
        if (skeleton != nullptr) {
            const VString text(skeleton);
            options->GetOption(VMotionSkeletonRoot::kOption).Set(&text, eQmtString);
        }
        const std::string path = Path(name);
        // When the file cannot be created, the outcome keeps its defaults: not written, and no
        // error text.
        if (writer->FileCreate(path.c_str())) {
            outcome.mWritten = writer->Write(&scene, options);
            outcome.mError = writer->GetLastErrorString();
            writer->FileClose();
        }
        // Loaded only after FileClose, so the bytes are those of the finished file. A missing file
        // and an empty one both give an empty string; FileCount tells them apart.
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
        // A writer that could not be created, or that gives no options, ends as a null pointer;
        // dynamic_cast passes null through, so the answer is false.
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
        // A folder that cannot be opened counts as zero files. Names starting with a dot add 0,
        // which leaves out "." and ".."; "empty.bvh" would add 1.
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
        // Counts the whole folder, so a file left under another name is noticed too. This relies
        // on the folder being emptied at the end of each round.
        EXPECT_EQ(FileCount(), 0);

        // Nothing selected: the markers, or the first skeleton, are written
        // as when they are picked by hand.
        VQmtScene* scene = Build(skeletal ? "skeletons" : "markers");
        // Must come before the markers are selected below, since the selection stays in the scene.
        const Outcome found = Write(id, *scene, "found." + extension);
        ASSERT_TRUE(found.mWritten) << found.mError;
        // Without this check, two empty files would pass the comparison below.
        EXPECT_FALSE(found.mBytes.empty());
        Outcome picked;
        if (skeletal) {
            // "ahip" is the root of the first skeleton built, so naming it must give the same
            // bytes as naming none, although the file name differs.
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
            // The two skeletons have equal offsets and differ only in their names, so a joint name
            // shows which one was written.
            EXPECT_NE(other.mBytes.find("bknee"), std::string::npos);
            // A name the scene lacks is refused, saying which option it was.
            const Outcome missing = Write(id, *scene, "missing." + extension, "nobody");
            EXPECT_FALSE(missing.mWritten);
            EXPECT_NE(missing.mError.find("\"nobody\" for the option SKELETON"), std::string::npos) << missing.mError;
            EXPECT_TRUE(missing.mBytes.empty());
        }
        scene->Destroy();
        // The quotes cover only the folder, which leaves the star for the shell to expand. It
        // skips dot names, as FileCount does.
        std::system(("rm -f '" + folder + "'/*").c_str());
    }
    // Every extension seen is in one of the sets, so equal sizes (4 + 7 = 11) mean that each
    // listed format was tried. Writers sharing an extension count once.
    EXPECT_EQ(seen.size(), kSkeletonFormats.size() + kMarkerFormats.size());
}

} // namespace
