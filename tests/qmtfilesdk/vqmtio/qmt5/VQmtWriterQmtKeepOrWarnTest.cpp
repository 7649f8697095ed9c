// One scene per kind of content that a version-5 file may not hold, written
// by the version-5 writer and read into a fresh scene: each kind comes back,
// or the writer warns about it, once, however many of it the scene holds.
#include "Qmt5TestFixture.h"
#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "base/containers/VSet.h"
#include "object/datatypes/QmtTypes.h"
#include "object/properties/VQmtPropertyFlags.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtBindingOperator.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt5/VQmtReaderQmt.h"
#include "vqmtio/qmt5/VQmtWriterQmt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {
const char kTake[] = "Walk";

// WriteAndRead leaves the writer's text in message, and the static helpers look into whichever
// scene was read back.
class WriterQmtKeepOrWarnTest : public Qmt5TestFixture
{
protected:
    // Writes the scene as version 5 (binary or ASCII) and reads it into a
    // fresh scene; the writer's message in message.
    VQmtScene* WriteAndRead(VQmtWriterQmt::EExportMode mode, const std::string& name)
    {
        const std::string path = Path(name);
        {
            // The inner scope ends the writer's life before the reader opens the same path.
            VQmtWriterQmt writer(*manager, nullptr);
            writer.SetExportMode(mode);
            writer.SetFileExportVersion("QMT53_PL55");
            EXPECT_TRUE(writer.FileCreate(path.c_str()));
            VQmtStreamOptions* options = writer.GetWriteOptions();
            EXPECT_TRUE(writer.Write(scene, options)) << writer.GetLastErrorString();
            // Fetched while the writer still exists, since its text is needed after this scope
            // ends.
            writer.GetMessage(message);
            writer.FileClose();
            options->Destroy();
        }
        VQmtScene* back = VQmtScene::Create(manager, "Back");
        VQmtReaderQmt reader(*manager, nullptr);
        EXPECT_TRUE(reader.FileOpen(path.c_str())) << reader.GetLastErrorString();
        VQmtStreamOptions* options = reader.GetReadOptions(true);
        // ASSERT_NE cannot be used in a function that returns a value, so the check only records
        // the failure and the test for null below guards the use.
        EXPECT_NE(options, nullptr) << reader.GetLastErrorString();
        if (options != nullptr) {
            EXPECT_TRUE(reader.Read(back, options)) << reader.GetLastErrorString();
            options->Destroy();
        }
        reader.FileClose();
        return back;
    }
    VQmtNode* AddNodeWith(const char* name, VQmtNodeAttribute* attribute)
    {
        VQmtNode* node = AddNode(name);
        node->SetNodeAttribute(attribute);
        return node;
    }
    // Keys at 1 s and 2 s on every curve of the property in the take.
    void Animate(VQmtProperty property, double first, double second)
    {
        scene->CreateTake(const_cast<char*>(kTake));
        // True asks for the curve nodes to be made where the property has none in this take yet.
        VFCurveNode* channels = property.GetVFCurveNode(true, kTake);
        ASSERT_NE(channels, nullptr);
        auto keys = [&](VFCurve* curve) {
            // KeyAdd gives the index that KeySetValue needs. Values are stored as float, so the
            // cases use numbers a float holds exactly (0.25, 0.75, 35, 50), which lets them be
            // compared with == after the round trip.
            curve->KeySetValue(curve->KeyAdd(VTime(VTime::kTicksPerSecond)), static_cast<float>(first));
            curve->KeySetValue(curve->KeyAdd(VTime(2 * VTime::kTicksPerSecond)), static_cast<float>(second));
        };
        // A property without child channels keeps its curve on the node itself; one with channels,
        // handled by the loop below, keeps a curve on each.
        if (channels->GetCount() == 0 && channels->FCurveGet() != nullptr)
            keys(channels->FCurveGet());
        for (int c = 0; c < channels->GetCount(); ++c) {
            if (VFCurve* curve = channels->Get(c)->FCurveGet())
                keys(curve);
        }
    }
    // The value of the property's first curve at 2 s in the take, or -1.
    static double SecondKey(VQmtProperty property)
    {
        // False means nothing is created: a curve lost on the way must be seen as missing, not
        // made anew by the question.
        VFCurveNode* channels = property.IsValid() ? property.GetVFCurveNode(false, kTake) : nullptr;
        if (channels == nullptr)
            return -1.0;
        // Follows the same choice as Animate, children first and then the node's own curve, so
        // both look at the same place.
        VFCurve* curve = channels->GetCount() > 0 ? channels->Get(0)->FCurveGet() : channels->FCurveGet();
        // Fewer than two keys means the animation did not survive. The -1 cannot be mistaken for
        // the 0.75 or 50 that the cases expect.
        if (curve == nullptr || curve->KeyGetCount() < 2)
            return -1.0;
        return curve->KeyGetValue(1);
    }
    // The name is compared without its namespace prefix, and the first match wins. Null when there
    // is none, which the callers check.
    static VQmtNode* Find(VQmtScene& in, const char* name)
    {
        for (int i = 0; i < in.GetNodeCount(); ++i) {
            VQmtNode* node = in.GetNode(i);
            if (node != nullptr && node->GetNameWithoutNameSpacePrefix() == name)
                return node;
        }
        return nullptr;
    }

    VString message;
};

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // The search moves on by one character, so overlapping matches count too: "aa" is found twice
    // in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
} // namespace

// Every case runs in binary and in ASCII, each time on a new scene, so a warning can only come
// from the kind under test.
TEST_F(WriterQmtKeepOrWarnTest, EachKindIsKeptOrWarnedAboutOnce)
{
    // A case has either a warning or a check, never both: the loop calls mKept only when mWarning
    // is null. A new kind must fill exactly one of them.
    struct Case
    {
        const char* mKind;
        // Adds two of the kind to the scene.
        std::function<void()> mAdd;
        // The warning that says the kind is left out; none when it is kept.
        const char* mWarning;
        // For a kept kind: true when the scene read back holds it.
        std::function<bool(VQmtScene&)> mKept;
    };
    // The lambdas capture this rather than the scene, because the loop replaces the scene before
    // each mAdd and they must see the new one.
    const Case cases[] = {
        {"camera switcher",
         [this]() {
             for (const char* name : {"ShotA", "ShotB", "ShotC"})
                 AddNodeWith(name, VQmtCamera::Create(scene, name));
             // Done before the switcher is fetched, which the ASSERT below then requires to exist.
             scene->GetGlobalCameraSettings()->CreateProducerCameras();
             VQmtCameraSwitcher* switcher = scene->GetGlobalCameraSettings()->GetCameraSwitcher();
             ASSERT_NE(switcher, nullptr);
             switcher->SetDefaultCameraIndex(3);
         },
         nullptr,
         [](VQmtScene& back) {
             VQmtCameraSwitcher* switcher = back.GetGlobalCameraSettings()->GetCameraSwitcher();
             // Three things must hold: the switcher exists, it kept index 3, and it hangs on a
             // node in the scene read back.
             return switcher != nullptr && switcher->GetDefaultCameraIndex() == 3 && switcher->GetNode() != nullptr;
         }},
        {"time warp",
         [this]() {
             AddNode("Hips");
             scene->CreateTake(const_cast<char*>(kTake));
             VSet* warps = scene->AddTakeTimeWarpSet(kTake);
             ASSERT_NE(warps, nullptr);
             // Two warps in one take: a writer that warned per warp would give the text twice and
             // fail the count of one.
             for (int id : {1, 2}) {
                 VFCurveNode* warp = VFCurveNodeCreate("Warp", static_cast<VDataType*>(nullptr));
                 warp->FCurveSet(VFCurveCreate(), true);
                 warp->ReferenceAdd(); // the set's own hold
                 // The set stores plain values, so the pointer is cast to its value type. The
                 // extra reference taken just before stands for that entry.
                 warps->Add(id, reinterpret_cast<VSet::ValueType>(warp));
             }
         },
         "Warning: time warps cannot be held by version 5", nullptr},
        {"light colour curve",
         [this]() {
             VQmtLight* light = VQmtLight::Create(scene, "Key");
             AddNodeWith("Key", light);
             // Every channel of the colour gets the two keys; the check then reads the second key
             // of the first channel, 0.75.
             Animate(light->FindProperty("Color"), 0.25, 0.75);
         },
         nullptr,
         [](VQmtScene& back) {
             VQmtNode* node = Find(back, "Key");
             VQmtLight* light = node != nullptr ? node->GetLight() : nullptr;
             return light != nullptr && SecondKey(light->FindProperty("Color")) == 0.75;
         }},
        {"camera focal-length curve",
         [this]() {
             VQmtCamera* camera = VQmtCamera::Create(scene, "Shot");
             AddNodeWith("Shot", camera);
             // The second key, 50, is the one looked up after reading; a curve flattened to its
             // first value would give 35.
             Animate(camera->FindProperty("FocalLength"), 35.0, 50.0);
         },
         nullptr,
         [](VQmtScene& back) {
             VQmtNode* node = Find(back, "Shot");
             VQmtCamera* camera = node != nullptr ? node->GetCamera() : nullptr;
             return camera != nullptr && SecondKey(camera->FindProperty("FocalLength")) == 50.0;
         }},
        {"material on a node without a mesh",
         [this]() {
             for (const char* name : {"Empty", "Other"}) {
                 VQmtNode* node = AddNodeWith(name, VQmtNull::Create(scene, name));
                 // Both nodes carry a null attribute and no geometry, so neither material has a
                 // mesh to be written with.
                 node->AddMaterial(VQmtSurfacePhong::Create(scene, "Paint"));
             }
         },
         "Warning: materials of nodes without geometry cannot be held by version 5", nullptr},
        {"implementation",
         [this]() {
             // Two objects of the kind are enough to tell one warning per kind from one per
             // object.
             VQmtImplementation::Create(scene, "Shader");
             VQmtImplementation::Create(scene, "Other");
         },
         "Warning: implementations cannot be held by version 5", nullptr},
        {"binding table",
         [this]() {
             VQmtBindingTable::Create(scene, "Table");
             VQmtBindingTable::Create(scene, "Other");
         },
         "Warning: binding tables cannot be held by version 5", nullptr},
        {"binding operator",
         [this]() {
             VQmtBindingOperator::Create(scene, "Operator");
             VQmtBindingOperator::Create(scene, "Other");
         },
         "Warning: binding operators cannot be held by version 5", nullptr},
        {"layered texture",
         [this]() {
             VQmtLayeredTexture::Create(scene, "Layers");
             VQmtLayeredTexture::Create(scene, "Other");
         },
         "Warning: layered textures cannot be held by version 5", nullptr},
        {"string user property",
         [this]() {
             VQmtNode* node = AddNodeWith("Tagged", VQmtNull::Create(scene, "Tagged"));
             VQmtProperty note = VQmtProperty::Create(node, "Note", DTString, "Note");
             // The flag is part of what must survive; the check below asks for it beside the text.
             note.ModifyFlag(QmtPropertyFlags::eUser, true);
             const VString text("keep me");
             note.Set(&text, eQmtString);
         },
         nullptr,
         [](VQmtScene& back) {
             VQmtNode* node = Find(back, "Tagged");
             // A default-made property is invalid and stands for a node that was not found, so the
             // chain below stops at IsValid.
             VQmtProperty note = node != nullptr ? node->FindProperty("Note") : VQmtProperty();
             VString text;
             return note.IsValid() && note.GetFlag(QmtPropertyFlags::eUser) && note.Get(&text, eQmtString) &&
                    text == "keep me";
         }},
    };
    // Counts runs, not cases: the first case writes kind0 and kind1, the second kind2 and kind3,
    // and so on, giving each run a file of its own.
    int index = 0;
    for (const Case& c : cases) {
        for (VQmtWriterQmt::EExportMode mode : {VQmtWriterQmt::eBINARY, VQmtWriterQmt::eASCII}) {
            SCOPED_TRACE(std::string(c.mKind) + (mode == VQmtWriterQmt::eASCII ? " (ASCII)" : " (binary)"));
            // Starting over keeps earlier content out of the file, which would otherwise add its
            // own warnings to the next case.
            scene->Destroy();
            scene = VQmtScene::Create(manager, "Scene");
            c.mAdd();
            VQmtScene* back = WriteAndRead(mode, "kind" + std::to_string(index++) + ".qmt");
            const std::string warnings = message.Buffer();
            if (c.mWarning != nullptr) {
                // Exactly one: none would mean silent loss, and two would mean a warning per
                // object.
                EXPECT_EQ(Occurrences(warnings, c.mWarning), 1u) << warnings;
            } else {
                EXPECT_TRUE(c.mKept(*back)) << warnings;
                // A kept kind must come back without any warning at all, not just without one
                // about itself.
                EXPECT_EQ(warnings.find("Warning: "), std::string::npos) << warnings;
            }
            back->Destroy();
        }
    }
}
