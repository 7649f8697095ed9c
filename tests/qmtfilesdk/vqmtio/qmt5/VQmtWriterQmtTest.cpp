// The version-5 writer, read back record by record with the field stream:
// the order of the main section, the records of geometry, materials and
// textures, take spans, the warnings for what the layout cannot hold, and
// the outcome of failed writes.
#include "MediaBytes.h"
#include "Qmt5TestFixture.h"
#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "base/files/PathFunctions.h"
#include "object/VQmtTakeInfo.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/constraints/VQmtConstraintAim.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "scene/geometry/VQmtLayerElementVisibility.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt5/VQmtReaderQmt.h"
#include "vqmtio/qmt5/VQmtWriterQmt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
typedef VQmtLayerElement E;

// Every record of a block and of the blocks within, as "path: values",
// records of a name in their order.
void Dump(VQmt& in, const std::string& prefix, std::vector<std::string>& lines)
{
    // The names are collected before a record is opened, because the loop below enters nested
    // blocks of the same reader and so moves its position while it works.
    std::vector<std::string> names;
    for (int i = 0; i < in.FieldGetCount(); ++i)
        names.push_back(in.FieldGetName(i));
    for (const std::string& name : names) {
        // A name can stand for several records, such as one Model per node, so each instance is
        // opened by its number. An instance that cannot be opened is skipped and needs no
        // FieldReadEnd.
        for (int instance = 0; instance < in.FieldGetInstanceCount(name.c_str()); ++instance) {
            if (!in.FieldReadBegin(name.c_str(), instance))
                continue;
            std::string line = prefix + name + ":";
            for (int count = in.FieldReadGetCount(), v = 0; v < count; ++v) {
                // The type is asked again for each value, since a record may mix types. Each case
                // must read exactly one value, or the types and values that follow would no longer
                // match.
                const char type = in.FieldReadGetType();
                char text[64];
                switch (type) {
                case 'I':
                    line += " " + std::to_string(in.FieldReadI());
                    break;
                case 'L':
                    line += " " + std::to_string(in.FieldReadLL());
                    break;
                case 'F':
                case 'D':
                    // Floats and doubles share one format with up to ten significant digits and no
                    // trailing zeros, so 1.0 appears as "1" and 0.25 as "0.25". The expected
                    // strings in the tests depend on this.
                    std::snprintf(text, sizeof text, " %.10g", type == 'F' ? in.FieldReadF() : in.FieldReadD());
                    line += text;
                    break;
                case 'C':
                    line += std::string(" '") + in.FieldReadCH() + "'";
                    break;
                case 'R':
                {
                    // Raw data goes into the line as its size alone, so binary content does not
                    // end up in the text that is compared.
                    int size = 0;
                    in.FieldReadR(&size);
                    line += " raw" + std::to_string(size);
                    break;
                }
                default:
                    line += std::string(" ") + in.FieldReadC();
                    break;
                }
            }
            // The record's own line is stored before its block is entered, so a parent precedes
            // its children: "Model: ..." comes before "Model/Vertices: ...".
            lines.push_back(line);
            // FieldReadBlockEnd is called only when the block was really entered. It must come
            // before FieldReadEnd, which closes the record around the block.
            if (in.FieldReadIsBlock() && in.FieldReadBlockBegin()) {
                Dump(in, prefix + name + "/", lines);
                in.FieldReadBlockEnd();
            }
            in.FieldReadEnd();
        }
    }
}

// Returns the values of the first line with exactly this path, including the space before the
// first value, which is why expected strings begin with a space. Later records of the same path
// are not looked at.
std::string Find(const std::vector<std::string>& lines, const std::string& head)
{
    for (const std::string& line : lines) {
        // The colon is part of the comparison, so "Model/Material" does not match
        // "Model/MaterialAssignation". A line shorter than the head simply compares unequal.
        if (line.compare(0, head.size() + 1, head + ":") == 0)
            return line.substr(head.size() + 1);
    }
    return "<none>";
}

// Reads the whole file unchanged, in binary mode. A file that cannot be opened gives an empty
// string, so a test that compares two files has to rule out the empty case itself.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Adds writing, reading back and a standard mesh to the base fixture, which supplies the manager,
// the scene, the folder and the node helper. Tests write with WriteFile and then look at the file
// through Records or ReadText.
class WriterQmtTest : public Qmt5TestFixture
{
protected:
    // Writes with a fresh writer; the writer's result. options may change
    // the defaults.
    bool WriteFile(const std::string& path, VQmtWriterQmt::EExportMode mode,
                   const std::function<void(VQmtStreamOptions&)>& options = nullptr)
    {
        VQmtWriterQmt writer(*manager, nullptr);
        writer.SetExportMode(mode);
        writer.SetFileExportVersion("QMT53_PL55");
        // EXPECT is used here because the ASSERT macros return without a value and so do not
        // compile in a function that returns bool. After a failure the function carries on, and
        // the caller sees the outcome in its result.
        EXPECT_TRUE(writer.FileCreate(path.c_str()));
        // The options come from the writer, are changed by the callback before Write sees them,
        // and are destroyed here once the file is closed.
        VQmtStreamOptions* written = writer.GetWriteOptions();
        if (options)
            options(*written);
        const bool ok = writer.Write(scene, written);
        // Messages and error text are copied into the fixture before the writer is closed and goes
        // out of scope, so that tests can still look at them after a failed write.
        writer.GetMessage(message);
        error = writer.GetLastErrorString();
        writer.FileClose();
        written->Destroy();
        return ok;
    }
    // The records of the main section, or of the extension section.
    std::vector<std::string> Records(const std::string& path, bool summary = false)
    {
        VQmt in;
        std::vector<std::string> lines;
        // For the summary, the third argument is false and extension section 0 is opened by a
        // separate call below. Dump then walks whichever section is open.
        EXPECT_TRUE(in.ProjectOpen(path.c_str(), false, !summary, nullptr)) << in.GetLastErrorString();
        if (summary) {
            EXPECT_TRUE(in.ProjectOpenExtensionSection(0));
        }
        Dump(in, "", lines);
        in.ProjectClose();
        return lines;
    }
    // The names of the top-level records of an ASCII file, in the order
    // of their first appearance.
    std::vector<std::string> TopLevelOrder(const std::string& path)
    {
        std::vector<std::string> names;
        std::istringstream text(ReadText(path));
        std::string line;
        while (std::getline(text, line)) {
            const size_t colon = line.find(':');
            // A line counts only with a letter in its first column and a colon somewhere, which
            // leaves out indented lines and lines that start with a sign. The cast is needed
            // because isalpha is undefined for negative values, and the order test passes binary
            // files through here too.
            if (line.empty() || !std::isalpha(static_cast<unsigned char>(line[0])) || colon == std::string::npos)
                continue;
            const std::string name = line.substr(0, colon);
            // A repeated name keeps its first place, so a scene with three models contributes a
            // single "Model".
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
        return names;
    }

    // A quad and a triangle on five points, with a phong material and a
    // textured layer.
    VQmtMesh* AddMesh(const char* name, const std::string& imagePath)
    {
        VQmtNode* node = AddNode(name);
        VQmtMesh* mesh = VQmtMesh::Create(scene, name);
        mesh->InitControlPoints(5);
        for (int i = 0; i < 5; ++i) {
            // The three coordinates differ in scale, so swapped axes or points would show. Point 2
            // is (2, 4, 6) and appears as "2 4 6" in Model/Vertices, where the fourth component is
            // left out.
            VQmtVector4 point(i, 2.0 * i, 3.0 * i, 1.0);
            mesh->SetControlPointAt(point, i);
        }
        for (const std::vector<int>& polygon : {std::vector<int>{0, 1, 2, 3}, std::vector<int>{2, 1, 4}}) {
            mesh->BeginPolygon();
            for (int corner : polygon)
                mesh->AddPolygon(corner);
            mesh->EndPolygon();
        }
        node->SetNodeAttribute(mesh);
        VQmtSurfacePhong* phong = VQmtSurfacePhong::Create(scene, "Skin");
        // The writer is expected to store the color multiplied by the factor: 1.0, 0.5 and 0.0
        // times 0.5 give the "0.5 0.25 0" of Model/Material/Diffuse.
        const double diffuse[3] = {1.0, 0.5, 0.0};
        phong->GetDiffuseColor().Set(diffuse, eQmtDouble3);
        const double half = 0.5;
        phong->GetDiffuseFactor().Set(&half, eQmtDouble);
        node->AddMaterial(phong);
        // The layer has to exist before GetLayer(0) is used below to attach the material and
        // texture elements.
        mesh->CreateLayer();
        VQmtLayerElementMaterial* materials = VQmtLayerElementMaterial::Create(mesh, "materials");
        materials->SetMappingMode(E::eByPolygon);
        materials->SetReferenceMode(E::eIndexToDirect);
        // Mapping by polygon needs one index per polygon, so the two polygons take two entries.
        // Both are 0, the phong material just added to the node. Another polygon above would need
        // another entry here.
        materials->GetIndexArray().Add(0);
        materials->GetIndexArray().Add(0);
        mesh->GetLayer(0)->SetMaterials(materials);
        VQmtTexture* texture = VQmtTexture::Create(scene, "Wood");
        texture->SetFileName(imagePath.c_str());
        VQmtLayerElementTexture* textures = VQmtLayerElementTexture::Create(mesh, "textures");
        textures->SetMappingMode(E::eAllSame);
        textures->SetReferenceMode(E::eIndexToDirect);
        textures->GetDirectArray().Add(texture);
        // With one texture for the whole mesh a single index is enough. The file shows this
        // mapping as "ByModel".
        textures->GetIndexArray().Add(0);
        mesh->GetLayer(0)->SetTextures(E::eDiffuseTextures, textures);
        // The mesh is returned so that a test can add more to it, as the warning cases do.
        return mesh;
    }

    std::string Image(const char* name)
    {
        const std::string path = Path(name);
        // The stream is a temporary that is flushed and closed at the end of this statement, so
        // the image is complete on disk before its path is handed out. The bytes are the same
        // whatever extension the name has.
        std::ofstream(path, std::ios::binary) << qmttest::PngBytes("not really an image");
        return path;
    }

    // What the writer reported in the last WriteFile. The check for a scene without warnings
    // relies on a later write replacing the earlier text.
    VString message;
    std::string error;
};
} // namespace

TEST_F(WriterQmtTest, MainSectionHoldsItsRecordsInTheirOrderInBothForms)
{
    AddMesh("Box", Image("wood.tif"));
    VQmtNode* shot = AddNode("Shot");
    shot->SetNodeAttribute(VQmtCamera::Create(scene, "Shot"));
    VQmtNode* lamp = AddNode("Lamp");
    VQmtLight* light = VQmtLight::Create(scene, "Lamp");
    lamp->SetNodeAttribute(light);
    for (VQmtWriterQmt::EExportMode mode : {VQmtWriterQmt::eBINARY, VQmtWriterQmt::eASCII}) {
        SCOPED_TRACE(mode);
        const std::string path = Path("order" + std::to_string(mode) + ".qmt");
        ASSERT_TRUE(WriteFile(path, mode)) << error;
        const std::vector<std::string> order = TopLevelOrder(path);
        // The order is compared for the ASCII form alone, since TopLevelOrder finds records by
        // lines of text. The binary form is checked through the reader and the records below.
        if (mode == VQmtWriterQmt::eASCII) {
            const std::vector<std::string> expected = {"Media",
                                                       "Switcher",
                                                       "Model",
                                                       "Takes",
                                                       "GoboManager",
                                                       "SceneGenericPersistence",
                                                       "AmbientRenderSettings",
                                                       "FogOptions",
                                                       "RendererSetting",
                                                       "Settings"};
            // Keeps just the expected names, in file order. Other records may stand between them
            // without failing the test, but a missing or misplaced one makes the lists differ.
            std::vector<std::string> known;
            for (const std::string& name : order) {
                for (const std::string& wanted : expected) {
                    if (name == wanted)
                        known.push_back(name);
                }
            }
            EXPECT_EQ(known, expected);
        }

        {
            // The file must also be readable as a whole, into a second scene on the same manager.
            // The inner scope ends the reader before Records opens the same path again.
            VQmtReaderQmt reader(*manager, nullptr);
            ASSERT_TRUE(reader.FileOpen(path.c_str())) << reader.GetLastErrorString();
            VQmtStreamOptions* options = reader.GetReadOptions(true);
            ASSERT_NE(options, nullptr) << reader.GetLastErrorString();
            VQmtScene* back = VQmtScene::Create(manager, "Back");
            EXPECT_TRUE(reader.Read(back, options)) << reader.GetLastErrorString();
            back->Destroy();
            options->Destroy();
            reader.FileClose();
        }
        const std::vector<std::string> records = Records(path);
        // The last corner of a polygon is stored as minus its index minus one, which marks the
        // end: 0 1 2 3 becomes 0 1 2 -4, and 2 1 4 becomes 2 1 -5.
        EXPECT_EQ(Find(records, "Model/PolygonVertexIndex"), " 0 1 2 -4 2 1 -5");
        EXPECT_EQ(Find(records, "Model/Vertices"), " 0 0 0 1 2 3 2 4 6 3 6 9 4 8 12");
        EXPECT_EQ(Find(records, "Model/MaterialAssignation"), " ByPolygon");
        EXPECT_EQ(Find(records, "Model/Materials"), " 0 0");
        EXPECT_EQ(Find(records, "Model/TextureMode"), " ByModel");
        EXPECT_EQ(Find(records, "Model/Material/ShadingModel"), " phong");
        EXPECT_EQ(Find(records, "Model/Material/Diffuse"), " 0.5 0.25 0");
        EXPECT_EQ(Find(records, "Model/Texture/Media"), " wood");
        EXPECT_EQ(Find(records, "Media/Video/Video"), " wood");
        // Find takes the first match, so this also requires that no Model written before the
        // camera's has a Type record.
        EXPECT_EQ(Find(records, "Model/Type"), " Camera");
        EXPECT_EQ(Find(records, "Switcher/CameraIndexName"), " Model::Shot");

        // Only binary files have the extension section.
        if (mode != VQmtWriterQmt::eBINARY)
            continue;
        const std::vector<std::string> summary = Records(path, true);
        // The three models are the nodes Box, Shot and Lamp; the one media entry is the image of
        // the mesh's texture.
        EXPECT_EQ(Find(summary, "Summary/ContentCount/Model"), " 3");
        EXPECT_EQ(Find(summary, "Summary/ContentCount/Media"), " 1");
        EXPECT_EQ(Find(summary, "Summary/ContentCount/Version"), " 100");
    }
}

TEST_F(WriterQmtTest, TheSameSceneWrittenTwiceGivesTheSameBytes)
{
    AddMesh("Box", Image("wood.tif"));
    // The time stamps of the header follow SOURCE_DATE_EPOCH.
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    for (VQmtWriterQmt::EExportMode mode : {VQmtWriterQmt::eBINARY, VQmtWriterQmt::eASCII}) {
        SCOPED_TRACE(mode);
        const std::string first = Path("first" + std::to_string(mode) + ".qmt");
        const std::string second = Path("second" + std::to_string(mode) + ".qmt");
        ASSERT_TRUE(WriteFile(first, mode)) << error;
        // A pause of 1.1 seconds puts the two writes into different seconds, so a time stamp taken
        // from the clock instead of the variable would make the files differ.
        usleep(1100000);
        ASSERT_TRUE(WriteFile(second, mode));
        // Two unreadable files would both come back empty and compare equal, so the first must
        // have content.
        EXPECT_FALSE(ReadText(first).empty());
        EXPECT_EQ(ReadText(first), ReadText(second));
    }
    // The environment belongs to the whole process, so the variable is removed before other tests
    // write files.
    unsetenv("SOURCE_DATE_EPOCH");
}

TEST_F(WriterQmtTest, EmbeddingLeavesTheUsersImageAsItWas)
{
    const std::string image = Image("wood.tif");
    AddMesh("Box", image);
    const std::string path = Path("embedded.qmt");
    ASSERT_TRUE(WriteFile(path, VQmtWriterQmt::eBINARY, [](VQmtStreamOptions& options) {
        // The callback runs between GetWriteOptions and Write, so the option is in place when the
        // writer reads it.
        const bool on = true;
        options.GetOption("EMBEDDED").Set(&on, eQmtBool);
    }));
    EXPECT_EQ(ReadText(image), qmttest::PngBytes("not really an image"));
    const std::vector<std::string> records = Records(path);
    // The record keeps the full path of the image even when the image is embedded. For the
    // content, the next check asks just that a record exists, not what it holds.
    EXPECT_EQ(Find(records, "Media/Video/Video/Filename"), " " + image);
    EXPECT_NE(Find(records, "Media/Video/Video/Content"), "<none>");
}

TEST_F(WriterQmtTest, NurbsWeightsAreWrittenAsTheyAre)
{
    VQmtNode* node = AddNode("Sheet");
    VQmtNurb* nurb = VQmtNurb::Create(scene, "Sheet");
    nurb->SetOrder(2, 2);
    nurb->InitControlPoints(2, VQmtNurb::eOpen, 2, VQmtNurb::eOpen);
    for (int i = 0; i < 4; ++i) {
        // Point 1 alone has a weight other than 1. It must be written as "1 0 0 0.5"; multiplying
        // by the weight would give an x of 0.5, dividing by it an x of 2.
        VQmtVector4 point(i, 0, 0, i == 1 ? 0.5 : 1.0);
        nurb->SetControlPointAt(point, i);
    }
    node->SetNodeAttribute(nurb);
    const std::string path = Path("nurb.qmt");
    ASSERT_TRUE(WriteFile(path, VQmtWriterQmt::eASCII)) << error;
    EXPECT_EQ(Find(Records(path), "Model/Points"), " 0 0 0 1 1 0 0 0.5 2 0 0 1 3 0 0 1");
}

TEST_F(WriterQmtTest, TakeSpansAreEachTakesOwn)
{
    // Two takes without spans of their own, animated 5 to 6 and 10 to 11
    // seconds, and a third without animation: each gets the span of its
    // own keys, none the span of another take.
    VQmtNode* node = AddNode("Mover");
    const std::pair<const char*, std::vector<int>> takes[] = {{"Early", {5, 6}}, {"Late", {10, 11}}, {"Still", {}}};
    for (const auto& [name, seconds] : takes) {
        scene->CreateTake(const_cast<char*>(name));
        // The curve node is requested for this take by name, so the keys added below belong to
        // this take and not to the others.
        VFCurveNode* channels = node->LclTranslation.GetVFCurveNode(true, name);
        ASSERT_NE(channels, nullptr);
        for (int c = 0; c < channels->GetCount(); ++c) {
            VFCurve* curve = channels->Get(c)->FCurveGet();
            ASSERT_NE(curve, nullptr);
            // "Still" has an empty list, so its curves exist but get no keys. It is the case where
            // the writer has to fall back to a span of 0 to 1 second.
            for (int second : seconds)
                curve->KeySetValue(curve->KeyAdd(VTime(second * VTime::kTicksPerSecond)), 1.0f);
        }
        // The take info carries a name and no span, which leaves the writer to work the span out
        // from the keys.
        VQmtTakeInfo info;
        info.mName = name;
        ASSERT_TRUE(scene->SetTakeInfo(info));
    }
    scene->SetCurrentTake(const_cast<char*>("Early"));
    const std::string path = Path("takes.qmt");
    ASSERT_TRUE(WriteFile(path, VQmtWriterQmt::eASCII)) << error;
    // Start and stop in seconds, turned into ticks in the checks. A span gathered over all takes
    // would give 5 to 11 for "Early" instead of 5 to 6.
    const std::pair<const char*, std::pair<int64_t, int64_t>> expected[] = {
        {"Early", {5, 6}}, {"Late", {10, 11}}, {"Still", {0, 1}}};
    for (const auto& [name, span] : expected) {
        SCOPED_TRACE(name);
        // The spans are read from the scene after the write, not from the file, so the test
        // expects the writer to leave the computed spans in the take infos.
        const VQmtTakeInfo* info = scene->GetTakeInfo(name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->mLocalTimeSpan.GetStart().Get(), span.first * VTime::kTicksPerSecond);
        EXPECT_EQ(info->mLocalTimeSpan.GetStop().Get(), span.second * VTime::kTicksPerSecond);
        EXPECT_EQ(info->mReferenceTimeSpan.GetStop().Get(), span.second * VTime::kTicksPerSecond);
    }
    // The scene's current take stays what it was.
    EXPECT_STREQ(scene->GetCurrentTakeName(), "Early");
    EXPECT_NE(Find(Records(path), "Takes/Take/Model/Channel"), "<none>");
}

TEST_F(WriterQmtTest, WhatVersionFiveCannotHoldIsReportedAsAWarning)
{
    // Each case adds one thing the layout cannot hold, and names the
    // warning that must say so.
    struct Case
    {
        // A part of the message, looked up as a substring. Text before or after it, such as a
        // name, may vary.
        const char* mWarning;
        std::function<void(VQmtScene*, VQmtMesh*)> mAdd;
    };
    const Case cases[] = {
        {"Warning: smoothing cannot be held by version 5",
         [](VQmtScene*, VQmtMesh* mesh) {
             mesh->GetLayer(0)->SetSmoothing(VQmtLayerElementSmoothing::Create(mesh, "smoothing"));
         }},
        {"Warning: edge visibility cannot be held by version 5",
         [](VQmtScene*, VQmtMesh* mesh) {
             mesh->GetLayer(0)->SetVisibility(VQmtLayerElementVisibility::Create(mesh, "visibility"));
         }},
        {"Warning: textures of channels other than the diffuse one",
         [](VQmtScene*, VQmtMesh* mesh) {
             // Layer 0 already has diffuse textures from AddMesh, which version 5 can hold. The
             // added element is empty; its presence in another channel is enough for the warning.
             mesh->GetLayer(0)->SetTextures(E::eEmissiveTextures, VQmtLayerElementTexture::Create(mesh, "emissive"));
         }},
        {"Warning: mesh edges cannot be held by version 5",
         [](VQmtScene*, VQmtMesh* mesh) { mesh->mEdgeArray.Add(0); }},
        {"Warning: deformers other than skins",
         [](VQmtScene* scene, VQmtMesh* mesh) { mesh->AddDeformer(VQmtVertexCacheDeformer::Create(scene, "cache")); }},
        {"Warning: only the first skin of a geometry",
         [](VQmtScene* scene, VQmtMesh* mesh) {
             // A single skin can be held, so it takes a second one to bring up this warning.
             mesh->AddDeformer(VQmtSkin::Create(scene, "first"));
             mesh->AddDeformer(VQmtSkin::Create(scene, "second"));
         }},
        {"Warning: constraints other than characters",
         [](VQmtScene* scene, VQmtMesh*) {
             // Made in the scene, it is a member of it.
             VQmtConstraintAim::Create(scene, "Look");
         }},
        {"has an attribute that version 5 cannot hold",
         [](VQmtScene* scene, VQmtMesh*) {
             VQmtNode* node = VQmtNode::Create(scene, "Curve");
             node->SetNodeAttribute(VQmtNurbsCurve::Create(scene, "Curve"));
             // The node is hung under the root so that it is part of the tree the writer goes
             // through.
             scene->GetRootNode()->AddChild(node);
         }},
        {"Warning: the shadows, decay, hot spot and attenuation of lights",
         [](VQmtScene* scene, VQmtMesh*) {
             VQmtNode* node = VQmtNode::Create(scene, "Lamp");
             VQmtLight* light = VQmtLight::Create(scene, "Lamp");
             const bool on = true;
             light->FindProperty("CastShadows").Set(&on, eQmtBool);
             node->SetNodeAttribute(light);
             scene->GetRootNode()->AddChild(node);
         }},
        {"Warning: the gate fit of cameras",
         [](VQmtScene* scene, VQmtMesh*) {
             VQmtNode* node = VQmtNode::Create(scene, "Shot");
             VQmtCamera* camera = VQmtCamera::Create(scene, "Shot");
             camera->SetGateFit(static_cast<VQmtCamera::ECameraGateFit>(1));
             node->SetNodeAttribute(camera);
             scene->GetRootNode()->AddChild(node);
         }},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWarning);
        // Each case starts from a new scene, so nothing added by an earlier case can cause the
        // warning looked for here. The fixture's pointer is replaced because AddMesh and WriteFile
        // work on it.
        scene->Destroy();
        scene = VQmtScene::Create(manager, "Scene");
        VQmtMesh* mesh = AddMesh("Box", Image("wood.tif"));
        c.mAdd(scene, mesh);
        const std::string path = Path("warnings" + std::to_string(index++) + ".qmt");
        // The write has to succeed in spite of the loss: what cannot be held is a warning, not an
        // error.
        ASSERT_TRUE(WriteFile(path, VQmtWriterQmt::eBINARY)) << error;
        EXPECT_NE(std::string(message.Buffer()).find(c.mWarning), std::string::npos) << message.Buffer();
    }
    // A scene that version 5 holds whole gives no warning.
    scene->Destroy();
    scene = VQmtScene::Create(manager, "Scene");
    AddMesh("Box", Image("wood.tif"));
    ASSERT_TRUE(WriteFile(Path("clean.qmt"), VQmtWriterQmt::eBINARY));
    // The same mesh without additions gives an empty message, which shows that the warnings above
    // come from what each case added.
    EXPECT_STREQ(message.Buffer(), "");
}

TEST_F(WriterQmtTest, FailedWritesSayWhyAndLeaveTheOlderFile)
{
    AddNode("Box");
    // A folder that does not exist.
    {
        VQmtWriterQmt writer(*manager, nullptr);
        EXPECT_FALSE(writer.FileCreate((folder + "/missing/out.qmt").c_str()));
        EXPECT_EQ(writer.GetLastErrorID(), VQmtWriter::eFileNotCreated);
        VQmtStreamOptions* options = writer.GetWriteOptions();
        // Valid options are passed, so the failure stems from the file that was not created. The
        // writer must still give a reason.
        EXPECT_FALSE(writer.Write(scene, options));
        EXPECT_STRNE(writer.GetLastErrorString(), "");
        options->Destroy();
    }
    // A write that fails over an older file keeps that file.
    const std::string path = Path("older.qmt");
    std::ofstream(path, std::ios::binary) << "older content";
    {
        VQmtWriterQmt writer(*manager, nullptr);
        ASSERT_TRUE(writer.FileCreate(path.c_str()));
        // The file was created successfully and the missing options make Write fail, so this
        // covers a failure after FileCreate has accepted the path.
        EXPECT_FALSE(writer.Write(scene, nullptr));
        EXPECT_EQ(writer.GetLastErrorID(), VQmtWriter::eStreamOptionsNotSet);
        writer.FileClose();
    }
    // Compared after FileClose, so neither creating, failing nor closing may have touched the
    // older content.
    EXPECT_EQ(ReadText(path), "older content");
    // A complete write replaces it.
    ASSERT_TRUE(WriteFile(path, VQmtWriterQmt::eBINARY));
    EXPECT_NE(ReadText(path), "older content");
}
