// Forms that Collada 1.4.1 allows and that other programs write: images
// declared in an effect or its profile, surfaces given by "init_planar",
// several libraries of one kind, per-vertex inputs in "vertices", accessors
// that read another source's array or skip unnamed params, sets that do not
// count from 0, effects without a common profile, links that name this
// document by its file, and links into other documents. Each fixture is a
// small textured triangle; the test checks what the file means: its UVs,
// its texture's file, its placement and its lights.

#include "ColladaFixture.h"

#include "scene/attributes/VQmtLight.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

#include <string>
#include <vector>

namespace {

class ColladaDocumentForms : public ColladaFixture
{
protected:
    static std::string Form(const std::string& name) { return Fixture("forms/" + name); }

    // The UV of each corner of the node's mesh on a layer.
    static std::vector<std::pair<double, double>> CornerUVs(VQmtNode* node, int layer = 0)
    {
        std::vector<std::pair<double, double>> out;
        VQmtMesh* mesh = node->GetMesh();
        if (mesh == nullptr || mesh->GetLayer(layer) == nullptr)
            return out;
        const VQmtLayerElementUV* uvs = mesh->GetLayer(layer)->GetUVs();
        if (uvs == nullptr)
            return out;
        for (int c = 0; c < uvs->GetIndexArray().GetCount(); ++c) {
            const VQmtVector2 uv = uvs->GetDirectArray().GetAt(uvs->GetIndexArray().GetAt(c));
            out.emplace_back(uv[0], uv[1]);
        }
        return out;
    }

    // The file of the diffuse texture of the node's mesh (empty without one).
    static std::string DiffuseFile(VQmtNode* node)
    {
        VQmtMesh* mesh = node->GetMesh();
        if (mesh == nullptr || mesh->GetLayer(0) == nullptr)
            return std::string();
        const VQmtLayerElementTexture* diffuse = mesh->GetLayer(0)->GetTextures(VQmtLayerElement::eDiffuseTextures);
        if (diffuse == nullptr || diffuse->GetDirectArray().GetCount() == 0)
            return std::string();
        return static_cast<const char*>(diffuse->GetDirectArray().GetAt(0)->GetFileName());
    }

    static bool EndsWith(const std::string& text, const std::string& end)
    {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    const std::vector<std::pair<double, double>> kTriangleUVs{{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}};
};

} // namespace

// The image is found wherever the effect declares it (in the effect, in its
// profile, in a second library) and whether its surface names it by
// "init_from" or "init_planar"; per-vertex UVs are read like per-corner ones.
TEST_F(ColladaDocumentForms, TexturesAreFoundInEveryScopeAndLibrary)
{
    const struct
    {
        const char* file;
    } cases[] = {{"image_in_effect.dae"}, {"image_in_profile.dae"}, {"two_libraries.dae"}, {"vertex_inputs.dae"}};
    for (const auto& form : cases) {
        SCOPED_TRACE(form.file);
        scene->Clear();
        ASSERT_TRUE(Read(Form(form.file))) << error << messages;
        EXPECT_EQ(messages.find("not found"), std::string::npos) << messages;
        EXPECT_EQ(messages.find("not supported"), std::string::npos) << messages;
        VQmtNode* node = Find("tri_node");
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(CornerUVs(node), kTriangleUVs);
        // The profile's image wins over a library image of the same id.
        EXPECT_TRUE(EndsWith(DiffuseFile(node), "/forms/maps/wood.png")) << DiffuseFile(node);
        ASSERT_EQ(node->GetMaterialCount(), 1);
        EXPECT_STREQ(node->GetMaterial(0)->GetName(), "mat_material");
        EXPECT_EQ(node->GetGlobalFromDefaultTake().GetT()[1], 2.0);
    }
}

// Valid forms that were refused: the accessor reads the array of another
// source and skips its unnamed param, the UV set is numbered 100, an
// effect has only a shading-language profile, and links name this file.
TEST_F(ColladaDocumentForms, ValidFormsAreRead)
{
    ASSERT_TRUE(Read(Form("valid_forms.dae"))) << error << messages;
    VQmtNode* node = Find("tri_node");
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->GetMesh(), nullptr);
    // Set 100 is the mesh's only set: layer 0.
    EXPECT_EQ(CornerUVs(node), kTriangleUVs);
    EXPECT_TRUE(EndsWith(DiffuseFile(node), "/forms/maps/wood.png")) << DiffuseFile(node);
    // The shader-only effect: a plain material, with a warning naming both.
    VQmtNode* shader = Find("shader_node");
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(shader->GetMaterialCount(), 1);
    EXPECT_STREQ(shader->GetMaterial(0)->GetName(), "shader_material");
    EXPECT_EQ(dynamic_cast<VQmtSurfaceLambert*>(shader->GetMaterial(0)), nullptr);
    EXPECT_NE(messages.find("Warning: effect shader-fx has no common profile (only <profile_GLSL>): its materials "
                            "are read plain."),
              std::string::npos)
        << messages;
    EXPECT_EQ(messages.find("link"), std::string::npos) << messages;
}

// Links into another document read that document once: its geometry with
// its material and texture, its white light (not this file's red light of
// the same id) and its node; links that cannot be read leave their
// instance out with one warning naming the link and the reason.
TEST_F(ColladaDocumentForms, LinksReadTheOtherDocument)
{
    ASSERT_TRUE(Read(Form("linked_scene.dae"))) << error << messages;
    VQmtNode* cube = Find("cube_node");
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(cube->GetMesh(), nullptr);
    EXPECT_EQ(CornerUVs(cube), kTriangleUVs);
    // The linked document's image is relative to its own folder.
    EXPECT_TRUE(EndsWith(DiffuseFile(cube), "/collada/fixtures/forms/maps/wood.png")) << DiffuseFile(cube);
    ASSERT_EQ(cube->GetMaterialCount(), 1);
    EXPECT_STREQ(cube->GetMaterial(0)->GetName(), "mat_material");
    EXPECT_EQ(cube->GetGlobalFromDefaultTake().GetT()[2], 3.0);

    VQmtNode* linkedKey = Find("key_node");
    VQmtNode* localKey = Find("local_key_node");
    ASSERT_NE(linkedKey, nullptr);
    ASSERT_NE(localKey, nullptr);
    VQmtLight* white = dynamic_cast<VQmtLight*>(linkedKey->GetNodeAttribute());
    VQmtLight* red = dynamic_cast<VQmtLight*>(localKey->GetNodeAttribute());
    ASSERT_NE(white, nullptr);
    ASSERT_NE(red, nullptr);
    VQmtColor color;
    EXPECT_EQ(white->GetDefaultColor(color).mGreen, 1.0);
    EXPECT_EQ(red->GetDefaultColor(color).mGreen, 0.0);

    // The linked node, with the node of this document that it instances.
    VQmtNode* group = Find("group_node");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 1);
    VQmtNode* part = group->GetChild(0);
    EXPECT_NE(part->GetMesh(), nullptr);
    EXPECT_EQ(part->GetChildCount(), 1);

    for (const char* name : {"missing_node", "remote_node"}) {
        VQmtNode* node = Find(name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(node->GetMesh(), nullptr) << name;
    }
    EXPECT_NE(messages.find("Warning: the link \"parts/missing.dae#tri\" is not read (the file "), std::string::npos)
        << messages;
    EXPECT_NE(messages.find("Warning: the link \"http://example.com/parts.dae#tri\" is not read (it names a http: "
                            "address; only local files are read): what it names is left out."),
              std::string::npos)
        << messages;
    EXPECT_EQ(messages.find("ERROR"), std::string::npos) << messages;
}

// A document read from memory has no folder to find linked files in: its
// links are left out with a warning, and never read as local elements.
TEST_F(ColladaDocumentForms, ADocumentReadFromMemoryFollowsNoLink)
{
    const std::string text = Document("<library_geometries>" + Triangle("tri") + "</library_geometries>",
                                      "<node id=\"n\"><instance_geometry url=\"other.dae#tri\"/></node>");
    VQmtReaderCollada reader(*manager);
    ASSERT_TRUE(reader.ReadMemory(*scene, text.data(), text.size(), folder));
    VString message;
    reader.GetMessage(message);
    VQmtNode* node = Find("n");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetMesh(), nullptr);
    EXPECT_NE(std::string(message).find("the link \"other.dae#tri\" is not read"), std::string::npos) << message;
}

// Numbers of transforms, colours and floats that are no value or do not
// fit refuse the file with a reason that names them, as number arrays do;
// infinities written as such are kept with a warning.
TEST_F(ColladaDocumentForms, TransformAndColourNumbersAreChecked)
{
    const std::string light = "<library_lights><light id=\"l\"><technique_common><point><color>%</color></point>"
                              "</technique_common></light></library_lights>";
    const struct
    {
        const char* where;
        const char* value;
        bool read;
        const char* message;
    } cases[] = {
        {"translate", "abc", false, "in <translate> of <node id=\"n\">"},
        {"translate", "1e309", false, "in <translate> of <node id=\"n\">"},
        {"rotate", "0 0 1 1e39", false, "in <rotate> of <node id=\"n\">"},
        {"matrix", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 x", false, "in <matrix> of <node id=\"n\">"},
        {"color", "1 abc 0", false, "in <color> of <light id=\"l\">"},
        {"translate", "INF 0 0", true, "numbers that are not finite are kept as written"},
        {"translate", "1 2 3", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.where) + " " + c.value);
        scene->Clear();
        std::string libraries;
        std::string node = "<node id=\"n\">";
        if (std::string(c.where) == "color") {
            libraries = light;
            libraries.replace(libraries.find('%'), 1, c.value);
            node += "<instance_light url=\"#l\"/>";
        } else {
            node += "<" + std::string(c.where) + ">" + c.value + "</" + c.where + ">";
        }
        node += "</node>";
        EXPECT_EQ(ReadText(Document(libraries, node)), c.read) << messages;
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    }
}

// The morph method: without one the targets are whole shapes (NORMALIZED,
// no warning); RELATIVE targets are offsets added to the base mesh.
TEST_F(ColladaDocumentForms, MorphTargetsFollowTheMethod)
{
    for (const char* method : {"", " method=\"NORMALIZED\"", " method=\"RELATIVE\""}) {
        SCOPED_TRACE(method);
        scene->Clear();
        const std::string morph =
            "<library_controllers><controller id=\"m\"><morph source=\"#base\"" + std::string(method) +
            "><source id=\"t\"><IDREF_array id=\"ta\" count=\"1\">target</IDREF_array><technique_common><accessor "
            "source=\"#ta\" count=\"1\"><param name=\"IDREF\" type=\"IDREF\"/></accessor></technique_common></source>"
            "<source id=\"w\"><float_array id=\"wa\" count=\"1\">0.5</float_array><technique_common><accessor "
            "source=\"#wa\" count=\"1\"><param name=\"MORPH_WEIGHT\" type=\"float\"/></accessor></technique_common>"
            "</source><targets><input semantic=\"MORPH_TARGET\" source=\"#t\"/><input semantic=\"MORPH_WEIGHT\" "
            "source=\"#w\"/></targets></morph></controller></library_controllers>";
        ASSERT_TRUE(ReadText(Document("<library_geometries>" + Triangle("base") + Triangle("target") +
                                          "</library_geometries>" + morph,
                                      "<node id=\"n\"><instance_controller url=\"#m\"/></node>")))
            << error << messages;
        EXPECT_EQ(messages.find("Morph"), std::string::npos) << messages;
        VQmtNode* node = Find("n");
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->GetMesh(), nullptr);
        ASSERT_EQ(node->GetMesh()->GetShapeCount(), 1);
        const double expected = std::string(method).find("RELATIVE") != std::string::npos ? 2.0 : 1.0;
        EXPECT_EQ(node->GetMesh()->GetShape(0)->GetControlPoints()[1][0], expected);
    }
}
