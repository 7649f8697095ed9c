// Materials from host shaders, the colours that textures replace, and blind
// data as user-data layers.

#include "GeometryTestHost.h"

#include "api/HStringArray.h"
#include "export/VLayerMapping.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUserData.h"
#include "scene/geometry/VQmtLayerElementVisibility.h"
#include "scene/shading/VQmtTexture.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "testapi/HoxaTestHost.h"

#include <cmath>
#include <string>

namespace {

using exporttest::GeometryExportTest;
using hoxa::HoxaTestHost;

// Checks what the exporter makes of host shading and blind data by building small host scenes and
// reading back the result. Some tests call one exporter step directly on a hand-made node or
// record, and the others run BuildGeometry over a plane of two quads and inspect the layers of the
// exported mesh. Materials are read through the two property helpers, which give -1.0 when the
// property is missing. Host nodes, settings and shader connections have to be in place before the
// exporter step runs, since the checks look at what that step leaves in the scene and in the
// report.
double Value(VQmtSurfaceMaterial* material, const char* name)
{
    double value = -1.0;
    VQmtProperty property = material->FindProperty(name);
    if (property.IsValid())
        property.Get(&value, eQmtDouble);
    return value;
}

// Reads the three components and gives back the first, which is enough for the grey and white
// values compared here. A missing property gives -1.0, which no fixed expectation equals.
double Red(VQmtSurfaceMaterial* material, const char* name)
{
    double value[3] = {-1.0, -1.0, -1.0};
    VQmtProperty property = material->FindProperty(name);
    if (property.IsValid())
        property.Get(value, eQmtDouble3);
    return value[0];
}

TEST_F(GeometryExportTest, ShaderKindsGiveTheirMaterialsAndOthersGreyLambert)
{
    struct Case
    {
        const char* type;
        const char* eccentricity;
        bool phong;
        double shininess;
        double diffuseRed;
        bool warned;
    };
    // For blinn the shininess depends on the eccentricity: 0.3 has to give 3 to the power 0.2,
    // about 1.246, and 0.7 exactly 1.0. The -1.0 of the cases that are not phong is a filler that
    // is never compared. The last case is a texture node used as a shader: it still gets a lambert
    // with the same 0.5 diffuse, but with a report entry.
    const Case cases[] = {
        {"blinn", "0.3", true, std::pow(3.0, 0.2), 0.5, false},
        {"blinn", "0.7", true, 1.0, 0.5, false},
        {"phong", nullptr, true, 20.0, 0.5, false},
        {"lambert", nullptr, false, -1.0, 0.5, false},
        {"file", nullptr, false, -1.0, 0.5, true},
    };
    for (const Case& c : cases) {
        // The cases all name their node "look". Without a fresh host and exporter, a material of
        // an earlier case would be found by that name instead of being made from this case's
        // shader.
        HoxaTestHost::reset();
        mExport.reset();
        OpenReport();
        ASSERT_TRUE(Run(std::string("createNode ") + c.type + " -n look"));
        if (c.eccentricity != nullptr)
            HoxaTestHost::setValue("look.eccentricity", std::atof(c.eccentricity));
        // DefineMaterial attaches its material to a node, so the test supplies one with a mesh as
        // its attribute. The result is then used as an index into that node's materials.
        QmtHoxaNode* holder = mManager->CreateQmtHoxaNode("holder", nullptr);
        Exporter().mScene->GetRootNode()->AddChild(holder);
        VQmtMesh* mesh = VQmtMesh::Create(Exporter().mScene, "");
        holder->SetNodeAttribute(mesh);
        const int at = Exporter().DefineMaterial(VString("look"), HoxaTestHost::node("look"), mesh, holder);
        ASSERT_GE(at, 0) << c.type;
        VQmtSurfaceMaterial* material = holder->GetMaterial(at);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->Is(VQmtSurfacePhong::ClassId), c.phong) << c.type;
        if (c.phong) {
            // The eccentricity is a single-precision host value.
            EXPECT_NEAR(Value(material, "ShininessExponent"), c.shininess, 1e-6) << c.type;
        }
        EXPECT_DOUBLE_EQ(Red(material, "DiffuseColor"), c.diffuseRed) << c.type;
        EXPECT_EQ(!Details(47).empty(), c.warned) << c.type;
        // A second request finds the material by its name.
        const int again = Exporter().DefineMaterial(VString("look"), HoxaTestHost::node("look"), mesh, holder);
        EXPECT_EQ(again, at) << c.type;
        // Finding the material again must not attach it a second time: the index is the same and
        // the node still holds one material.
        EXPECT_EQ(holder->GetMaterialCount(), 1) << c.type;
    }
}

// Each node asking for a material of a name the scene has gets that one:
// made once for the first node, found for the others, and one already in
// the scene before the first request is found too.
TEST_F(GeometryExportTest, EachNodeFindsTheScenesMaterialOfTheName)
{
    ASSERT_TRUE(Run("createNode lambert -n look"));
    ASSERT_TRUE(Run("createNode phong -n other"));
    // Made straight in the scene, with no host shader of this name, so a request for it can
    // succeed only by finding it or by wrongly making another.
    VQmtSurfaceLambert* before = VQmtSurfaceLambert::Create(Exporter().mScene, "before");
    // The order mixes first requests with repeats, so a lookup that remembered just the latest
    // material would fail. The fourth request pairs the name "before" with the shader "look",
    // which shows that the name decides and not the shader.
    const struct
    {
        const char* name;
        const char* shader;
    } requests[] = {{"look", "look"}, {"other", "other"}, {"look", "look"},
                    {"before", "look"}, {"look", "look"}, {"other", "other"}};
    // Slots for "look", "other" and "before". The first two are filled by the first request of
    // their name, and the third is known from the start.
    VQmtSurfaceMaterial* first[3] = {nullptr, nullptr, before};
    for (size_t r = 0; r < sizeof(requests) / sizeof(requests[0]); ++r) {
        SCOPED_TRACE(std::to_string(r) + " " + requests[r].name);
        // A new node for each request, so a material found again comes from the scene and not from
        // the node's own list.
        QmtHoxaNode* holder = mManager->CreateQmtHoxaNode(("holder" + std::to_string(r)).c_str(), nullptr);
        Exporter().mScene->GetRootNode()->AddChild(holder);
        VQmtMesh* mesh = VQmtMesh::Create(Exporter().mScene, "");
        holder->SetNodeAttribute(mesh);
        const int at =
            Exporter().DefineMaterial(VString(requests[r].name), HoxaTestHost::node(requests[r].shader), mesh, holder);
        ASSERT_GE(at, 0);
        VQmtSurfaceMaterial* material = holder->GetMaterial(at);
        ASSERT_NE(material, nullptr);
        EXPECT_STREQ(material->GetName(), requests[r].name);
        const std::string name = requests[r].name;
        // A reference into the array, so that the assignment below is kept for later rounds: round
        // 0 fills slot 0, and rounds 2 and 4 compare with it.
        VQmtSurfaceMaterial*& kept = first[name == "look" ? 0 : name == "other" ? 1 : 2];
        if (kept == nullptr)
            kept = material;
        EXPECT_EQ(material, kept);
    }
    // Six requests add two materials, "look" and "other", to the one that was there.
    EXPECT_EQ(Exporter().mScene->GetMaterialCount(), 3);
}

TEST_F(GeometryExportTest, TexturedChannelsReplaceTheirColoursOnly)
{
    VQmtSurfacePhong* phong = VQmtSurfacePhong::Create(Exporter().mScene, "phong");
    VQmtSurfaceLambert* lambert = VQmtSurfaceLambert::Create(Exporter().mScene, "lambert");
    VLayerMapping record;
    // A channel counts as converted when both flags are set. Specular, further down, gets just the
    // first flag.
    for (int channel : {VQmtLayerElement::eDiffuseTextures, VQmtLayerElement::eShininessTextures,
                        VQmtLayerElement::eNormalMapTextures}) {
        record.mHasTexture[channel] = true;
        record.mTextureDefined[channel] = true;
    }
    // Present but not converted: left alone.
    record.mHasTexture[VQmtLayerElement::eSpecularTextures] = true;
    // Read before the overwrite, because these two are checked for staying as they were and not
    // against a fixed number.
    const double factor = Value(phong, "DiffuseFactor");
    const double specular = Red(phong, "SpecularColor");
    Exporter().OverwriteBlackColor(&record, phong);
    Exporter().OverwriteBlackColor(&record, lambert);
    // Despite the method's name, a textured diffuse colour becomes 1.0, not black.
    EXPECT_DOUBLE_EQ(Red(phong, "DiffuseColor"), 1.0);
    EXPECT_DOUBLE_EQ(Value(phong, "ShininessExponent"), 20.0);
    EXPECT_DOUBLE_EQ(Value(phong, "DiffuseFactor"), factor);
    EXPECT_DOUBLE_EQ(Red(phong, "SpecularColor"), specular);
    EXPECT_DOUBLE_EQ(Red(lambert, "DiffuseColor"), 1.0);
    // The record also marks shininess as textured, but a lambert has no such property and must not
    // gain one.
    EXPECT_FALSE(lambert->FindProperty("ShininessExponent").IsValid());
}

TEST_F(GeometryExportTest, BlindDataIdsBecomeUserDataLayersButEdgeVisibility)
{
    MakeTwoQuads("plane");
    HFnMesh mesh(HoxaTestHost::node("planeShape"));
    const struct
    {
        int id;
        const char* format;
    } types[] = {{16180, "boolean"}, {500, "int"}, {501, "float"}, {502, "string"}};
    // The single name serves for both name arguments, and the formats array runs parallel to the
    // names.
    for (const auto& type : types) {
        HStringArray names;
        names.append("value");
        HStringArray formats;
        formats.append(type.format);
        ASSERT_TRUE(mesh.createBlindDataType(type.id, names, names, formats));
    }
    // The values sit on different vertices, and the flag on an edge, so a mix-up of types or
    // components would show in the index arrays below.
    ASSERT_TRUE(mesh.setIntBlindData(3, HFn::kMeshVertComponent, 500, HString("value"), 7));
    ASSERT_TRUE(mesh.setFloatBlindData(1, HFn::kMeshVertComponent, 501, HString("value"), 0.5f));
    ASSERT_TRUE(mesh.setStringBlindData(2, HFn::kMeshVertComponent, 502, HString("value"), HString("x")));
    ASSERT_TRUE(mesh.setBoolBlindData(0, HFn::kMeshEdgeComponent, 16180, HString("value"), false));
    // The option has to be on before the build, which is what writes the blind data.
    mSettings->SetBoolProp("Export|IncludeGrp|Geometry|BlindData", true);
    BuildGeometry();
    VQmtMesh* exported = Mesh("plane");
    ASSERT_NE(exported, nullptr);
    // Ints on layer 0, floats on layer 1; strings and the edge visibility
    // id make no user data.
    ASSERT_GE(exported->GetLayerCount(), 2);
    const VQmtLayerElementUserData* ints = exported->GetLayer(0)->GetUserData();
    const VQmtLayerElementUserData* floats = exported->GetLayer(1)->GetUserData();
    ASSERT_NE(ints, nullptr);
    ASSERT_NE(floats, nullptr);
    EXPECT_EQ(ints->GetId(), 500);
    EXPECT_EQ(floats->GetId(), 501);
    for (int l = 2; l < exported->GetLayerCount(); ++l)
        EXPECT_EQ(exported->GetLayer(l)->GetUserData(), nullptr) << l;
    EXPECT_EQ(ints->GetMappingMode(), VQmtLayerElement::eByVertice);
    // One index per vertex, leading to a row of the columns or to -1 for a vertex without a value.
    // Vertex 3 leads to row 0, which holds the 7; vertex 2 has only string data and so gets -1
    // here.
    ASSERT_EQ(ints->GetIndexArray().GetCount(), 6);
    EXPECT_EQ(ints->GetIndexArray().GetAt(3), 0);
    EXPECT_EQ(ints->GetIndexArray().GetAt(2), -1);
    ASSERT_NE(ints->GetColumn<int>(0), nullptr);
    EXPECT_EQ(ints->GetColumn<int>(0)->GetAt(0), 7);
}

// Blind data of several attributes reaches the user data columns component
// by component, a missing value taking its column's default, and the edge
// visibility values reach the visibility layer edge by edge (visible where
// an edge holds none).
TEST_F(GeometryExportTest, BlindDataColumnsAndEdgeVisibilityFollowTheHostPerComponent)
{
    MakeTwoQuads("plane");
    HFnMesh mesh(HoxaTestHost::node("planeShape"));
    HStringArray names;
    // Names and formats are matched by position, which also gives the column order: level is
    // column 0, on is column 1 and mass is column 2.
    HStringArray formats;
    for (const char* name : {"level", "on", "mass"})
        names.append(name);
    for (const char* format : {"int", "boolean", "double"})
        formats.append(format);
    ASSERT_TRUE(mesh.createBlindDataType(600, names, names, formats));
    HStringArray visibility(1, HString("SolvaneVisibility"));
    ASSERT_TRUE(mesh.createBlindDataType(16180, visibility, visibility, HStringArray(1, HString("boolean"))));
    // Vertex 1: all three; vertex 4: the flag only; vertex 5: the mass only.
    ASSERT_TRUE(mesh.setIntBlindData(1, HFn::kMeshVertComponent, 600, HString("level"), 3));
    ASSERT_TRUE(mesh.setBoolBlindData(1, HFn::kMeshVertComponent, 600, HString("on"), true));
    ASSERT_TRUE(mesh.setDoubleBlindData(1, HFn::kMeshVertComponent, 600, HString("mass"), 2.5));
    ASSERT_TRUE(mesh.setBoolBlindData(4, HFn::kMeshVertComponent, 600, HString("on"), true));
    ASSERT_TRUE(mesh.setDoubleBlindData(5, HFn::kMeshVertComponent, 600, HString("mass"), -1.0));
    // One edge is hidden, one is explicitly visible and the rest hold nothing, so both ways of
    // being visible are covered.
    ASSERT_TRUE(mesh.setBoolBlindData(2, HFn::kMeshEdgeComponent, 16180, visibility[0], false));
    ASSERT_TRUE(mesh.setBoolBlindData(5, HFn::kMeshEdgeComponent, 16180, visibility[0], true));
    mSettings->SetBoolProp("Export|IncludeGrp|Geometry|BlindData", true);
    BuildGeometry();
    VQmtMesh* exported = Mesh("plane");
    ASSERT_NE(exported, nullptr);

    const VQmtLayerElementUserData* data = exported->GetLayer(0)->GetUserData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetId(), 600);
    // Rows are numbered in vertex order over the vertices that hold any value: vertices 1, 4 and 5
    // get rows 0, 1 and 2.
    const std::vector<int> rows = {-1, 0, -1, -1, 1, 2};
    ASSERT_EQ(data->GetIndexArray().GetCount(), 6);
    for (int v = 0; v < 6; ++v)
        EXPECT_EQ(data->GetIndexArray().GetAt(v), rows[static_cast<size_t>(v)]) << v;
    ASSERT_NE(data->GetColumn<int>(0), nullptr);
    ASSERT_NE(data->GetColumn<bool>(1), nullptr);
    ASSERT_NE(data->GetColumn<double>(2), nullptr);
    // Row 1 is vertex 4, which has only the flag, so level falls back to -1 and mass to 0.0. Row 2
    // is vertex 5, which has only the mass, so level is -1 and the flag false.
    const int levels[3] = {3, -1, -1};
    const bool flags[3] = {true, true, false};
    const double masses[3] = {2.5, 0.0, -1.0};
    ASSERT_EQ(data->GetColumn<int>(0)->GetCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(data->GetColumn<int>(0)->GetAt(r), levels[r]) << r;
        EXPECT_EQ(data->GetColumn<bool>(1)->GetAt(r), flags[r]) << r;
        EXPECT_EQ(data->GetColumn<double>(2)->GetAt(r), masses[r]) << r;
    }

    const VQmtLayerElementVisibility* visible = exported->GetLayer(0)->GetVisibility();
    ASSERT_NE(visible, nullptr);
    ASSERT_EQ(exported->GetMeshEdgeCount(), mesh.numEdges());
    // Visibility has one direct value per edge. The two quads share a side, which makes 4 + 4 - 1
    // = 7 edges.
    ASSERT_EQ(visible->GetDirectArray().GetCount(), mesh.numEdges());
    for (int e = 0; e < mesh.numEdges(); ++e)
        EXPECT_EQ(visible->GetDirectArray().GetAt(e), e != 2) << e;
}

TEST_F(GeometryExportTest, LayeredTextureFillsOneLayerPerInputFromTheLast)
{
    MakeTwoQuads("plane");
    MakeShader("lambert", "lay");
    ASSERT_TRUE(Run("sets -forceElement laySG plane.f[0:1]"));
    ASSERT_TRUE(Run("createNode layeredTexture -n stack"));
    for (const char* file : {"under", "over"}) {
        ASSERT_TRUE(Run(std::string("createNode file -n ") + file));
        HoxaTestHost::setValue(std::string(file) + ".fileTextureName", std::string(file) + ".png");
    }
    ASSERT_TRUE(Run("connectAttr under.outColor stack.inputs[0].color"));
    ASSERT_TRUE(Run("connectAttr over.outColor stack.inputs[1].color"));
    HoxaTestHost::setValue("stack.inputs[0].blendMode", 4.0); // add
    HoxaTestHost::setValue("stack.inputs[1].blendMode", 1.0); // over: not kept
    ASSERT_TRUE(Run("connectAttr stack.outColor lay.color"));
    OpenReport();
    BuildGeometry();
    VQmtMesh* mesh = Mesh("plane");
    ASSERT_NE(mesh, nullptr);
    ASSERT_GE(mesh->GetLayerCount(), 2);
    struct Expected
    {
        int layer;
        const char* texture;
        VQmtLayerElementTexture::EBlendMode blend;
    };
    // The inputs land in reverse: input 1, "over", goes to layer 0 and input 0, "under", to layer
    // 1. The add mode carries across, while the mode that is not kept comes out as translucent.
    const Expected expected[] = {{0, "over", VQmtLayerElementTexture::eTranslucent},
                                 {1, "under", VQmtLayerElementTexture::eAdd}};
    for (const Expected& e : expected) {
        const VQmtLayerElementTexture* element =
            mesh->GetLayer(e.layer)->GetTextures(VQmtLayerElement::eDiffuseTextures);
        ASSERT_NE(element, nullptr) << e.layer;
        ASSERT_EQ(element->GetDirectArray().GetCount(), 1) << e.layer;
        EXPECT_STREQ(element->GetDirectArray().GetAt(0)->GetName(), e.texture);
        EXPECT_EQ(element->GetBlendMode(), e.blend) << e.layer;
        ASSERT_GE(element->GetIndexArray().GetCount(), 1) << e.layer;
        EXPECT_EQ(element->GetIndexArray().GetAt(0), 0) << e.layer;
    }
    // The node is named once, for its one input whose blend mode was not kept.
    EXPECT_EQ(Details(62), std::vector<std::string>{"stack"});
}

// Layered textures that feed each other in a loop: each is taken once, its
// file texture with it, and the export ends.
TEST_F(GeometryExportTest, LayeredTexturesInALoopAreEachTakenOnce)
{
    MakeTwoQuads("plane");
    MakeShader("lambert", "lay");
    ASSERT_TRUE(Run("sets -forceElement laySG plane.f[0:1]"));
    ASSERT_TRUE(Run("createNode layeredTexture -n first"));
    ASSERT_TRUE(Run("createNode layeredTexture -n second"));
    ASSERT_TRUE(Run("createNode file -n paint"));
    HoxaTestHost::setValue("paint.fileTextureName", std::string("paint.png"));
    ASSERT_TRUE(Run("connectAttr paint.outColor first.inputs[0].color"));
    // This connection and the next close the loop: first reads second, which reads first again. A
    // walk that did not remember the nodes it had visited would never end, or would meet "paint"
    // again on each round.
    ASSERT_TRUE(Run("connectAttr second.outColor first.inputs[1].color"));
    ASSERT_TRUE(Run("connectAttr first.outColor second.inputs[0].color"));
    ASSERT_TRUE(Run("connectAttr first.outColor lay.color"));
    OpenReport();
    BuildGeometry();
    VQmtMesh* mesh = Mesh("plane");
    ASSERT_NE(mesh, nullptr);
    // Counted over all layers, since a repeat could land on a layer of its own as well as beside
    // the first.
    int paints = 0;
    for (int l = 0; l < mesh->GetLayerCount(); ++l) {
        const VQmtLayerElementTexture* element = mesh->GetLayer(l)->GetTextures(VQmtLayerElement::eDiffuseTextures);
        for (int t = 0; element != nullptr && t < element->GetDirectArray().GetCount(); ++t)
            paints += std::string(element->GetDirectArray().GetAt(t)->GetName()) == "paint";
    }
    EXPECT_EQ(paints, 1);
}

TEST_F(GeometryExportTest, TexturesOfOneUVSetShareTheirLayerAndOneFileTexture)
{
    MakeTwoQuads("plane");
    MakeShader("lambert", "red");
    MakeShader("lambert", "blue");
    ASSERT_TRUE(Run("sets -forceElement redSG plane.f[0]"));
    ASSERT_TRUE(Run("sets -forceElement blueSG plane.f[1]"));
    for (const char* file : {"bricks", "tiles"}) {
        ASSERT_TRUE(Run(std::string("createNode file -n ") + file));
        HoxaTestHost::setValue(std::string(file) + ".fileTextureName", std::string(file) + ".png");
        // Both textures are linked to the same UV set, which is what lets them share a layer
        // although they belong to different shaders.
        ASSERT_TRUE(Run(std::string("uvLink -uvSet plane.uvSet[0] -texture ") + file));
    }
    ASSERT_TRUE(Run("connectAttr bricks.outColor red.color"));
    ASSERT_TRUE(Run("connectAttr tiles.outColor blue.color"));
    // The same file texture on a second channel is one format texture.
    ASSERT_TRUE(Run("connectAttr bricks.outColor red.ambientColor"));
    BuildGeometry();
    VQmtMesh* mesh = Mesh("plane");
    ASSERT_NE(mesh, nullptr);
    const VQmtLayerElementTexture* diffuse = mesh->GetLayer(0)->GetTextures(VQmtLayerElement::eDiffuseTextures);
    ASSERT_NE(diffuse, nullptr);
    // The two polygons have different shaders, so the texture is chosen per polygon: polygon 0
    // leads to entry 0, "bricks", and polygon 1 to entry 1, "tiles".
    EXPECT_EQ(diffuse->GetMappingMode(), VQmtLayerElement::eByPolygon);
    ASSERT_EQ(diffuse->GetDirectArray().GetCount(), 2);
    EXPECT_STREQ(diffuse->GetDirectArray().GetAt(0)->GetName(), "bricks");
    EXPECT_STREQ(diffuse->GetDirectArray().GetAt(1)->GetName(), "tiles");
    ASSERT_EQ(diffuse->GetIndexArray().GetCount(), 2);
    EXPECT_EQ(diffuse->GetIndexArray().GetAt(0), 0);
    EXPECT_EQ(diffuse->GetIndexArray().GetAt(1), 1);
    for (int l = 1; l < mesh->GetLayerCount(); ++l)
        EXPECT_EQ(mesh->GetLayer(l)->GetTextures(VQmtLayerElement::eDiffuseTextures), nullptr) << l;
    const VQmtLayerElementTexture* ambient = mesh->GetLayer(0)->GetTextures(VQmtLayerElement::eAmbientTextures);
    ASSERT_NE(ambient, nullptr);
    ASSERT_EQ(ambient->GetDirectArray().GetCount(), 1);
    // Compares the pointers, as a second texture of the same name would not do.
    EXPECT_EQ(ambient->GetDirectArray().GetAt(0), diffuse->GetDirectArray().GetAt(0));
    // Three connections, but two file nodes and so two textures.
    EXPECT_EQ(Exporter().mScene->GetTextureCount(), 2);
}

} // namespace
