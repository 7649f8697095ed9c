// Forms that Collada 1.4.1 allows and that other programs write: images
// declared in an effect or its profile, surfaces given by "init_planar",
// several libraries of one kind, per-vertex inputs in "vertices", accessors
// that read another source's array or skip unnamed params, sets that do not
// count from 0, effects without a common profile, links that name this
// document by its file, and links into other documents. Each fixture is a
// small textured triangle; the test checks what the file means: its UVs,
// its texture's file, its placement and its lights.

#include "ColladaFixture.h"

#include "vqmtio/collada/VColladaDocumentSet.h"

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

// The morph method: targets are read as whole shapes; without a method
// (NORMALIZED, the schema's default) and with the two methods of the
// schema nothing is said, and another method's warning names it.
TEST_F(ColladaDocumentForms, MorphTargetsAreWholeShapesAndTheMethodWarningNamesIt)
{
    for (const char* method : {"", " method=\"NORMALIZED\"", " method=\"RELATIVE\"", " method=\"SPLINE\""}) {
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
        const bool other = std::string(method).find("SPLINE") != std::string::npos;
        EXPECT_EQ(messages.find("Warning: Morph m has method SPLINE, which is not supported. Its targets are read "
                                "as whole shapes (NORMALIZED).") != std::string::npos,
                  other)
            << messages;
        VQmtNode* node = Find("n");
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->GetMesh(), nullptr);
        ASSERT_EQ(node->GetMesh()->GetShapeCount(), 1);
        EXPECT_EQ(node->GetMesh()->GetShape(0)->GetControlPoints()[1][0], 1.0);
    }
}

// Links are followed a bounded number of documents deep, each document is
// read once, and documents that link to each other make no endless copy.
TEST_F(ColladaDocumentForms, LinkedDocumentsAreBoundedAndReadOnce)
{
    // A chain: each document's node instances the node of the next one.
    const int chain = VColladaDocumentSet::kMaxDepth + 3;
    for (int i = 1; i <= chain; ++i) {
        const std::string next = i < chain ? "<instance_node url=\"d" + std::to_string(i + 1) + ".dae#n\"/>" : "";
        Put("d" + std::to_string(i) + ".dae",
            Document("<library_geometries>" + Triangle("tri") + "</library_geometries><library_nodes><node id=\"n\">"
                         "<instance_geometry url=\"#tri\"/>" + next + "</node></library_nodes>",
                     ""));
    }
    ASSERT_TRUE(Read(Put("main.dae", Document("", "<node id=\"top\"><instance_node url=\"d1.dae#n\"/></node>"))))
        << error << messages;
    int depth = 0;
    for (VQmtNode* node = Find("top"); node != nullptr && node->GetChildCount() > 0; node = node->GetChild(0))
        ++depth;
    EXPECT_EQ(depth, VColladaDocumentSet::kMaxDepth);
    EXPECT_NE(messages.find("is not read (links are followed through " +
                            std::to_string(VColladaDocumentSet::kMaxDepth) + " documents at most)"),
              std::string::npos)
        << messages;

    // Two documents that instance each other's node: the copy stops where it
    // would repeat itself.
    scene->Clear();
    Put("a.dae", Document("<library_nodes><node id=\"a\"><instance_node url=\"b.dae#b\"/></node></library_nodes>", ""));
    Put("b.dae", Document("<library_nodes><node id=\"b\"><instance_node url=\"a.dae#a\"/></node></library_nodes>", ""));
    ASSERT_TRUE(Read(Put("main.dae", Document("", "<node id=\"top\"><instance_node url=\"a.dae#a\"/></node>"))))
        << error << messages;
    EXPECT_NE(Find("top"), nullptr);
    EXPECT_NE(messages.find("that instance is left out"), std::string::npos) << messages;
}

// An image that no scope declares: the warning names the image that the
// surface gives, not the surface or the sampler, and the read goes on.
TEST_F(ColladaDocumentForms, AMissingImageIsNamedInItsWarning)
{
    const std::string effect =
        "<library_effects><effect id=\"fx\"><profile_COMMON>"
        "<newparam sid=\"s\"><surface type=\"2D\"><init_planar><all ref=\"gone-image\"/></init_planar></surface>"
        "</newparam><newparam sid=\"t\"><sampler2D><source>s</source></sampler2D></newparam>"
        "<technique sid=\"c\"><lambert><diffuse><texture texture=\"t\" texcoord=\"UV0\"/></diffuse></lambert>"
        "</technique></profile_COMMON></effect></library_effects>"
        "<library_materials><material id=\"m\"><instance_effect url=\"#fx\"/></material></library_materials>";
    ASSERT_TRUE(ReadText(Document(effect + "<library_geometries>" +
                                      Triangle("tri", "triangles", "0 1 2", " material=\"sym\"") +
                                      "</library_geometries>",
                                  "<node id=\"n\"><instance_geometry url=\"#tri\"><bind_material><technique_common>"
                                  "<instance_material symbol=\"sym\" target=\"#m\"/></technique_common></bind_material>"
                                  "</instance_geometry></node>")))
        << error << messages;
    EXPECT_NE(messages.find("Warning: Image not found: gone-image; the texture of material m is left out."),
              std::string::npos)
        << messages;
}
