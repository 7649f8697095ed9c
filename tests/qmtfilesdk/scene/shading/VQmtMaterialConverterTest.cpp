/*
 * Exercises a converter that moves textures between two forms: connected to a channel property of
 * a material, or held by texture elements in the layers of a mesh. AssignTexturesToLayerElements
 * goes from materials to layers and ConnectTexturesToMaterials goes back; both accept one node or
 * a whole scene. The fixture builds small scenes of triangles, and its helpers turn the outcome
 * into names and indices that can be compared as plain values. UV sets take part as well, since a
 * texture names the set it uses and the conversion has to keep the two together.
 */
#include "scene/shading/VQmtMaterialConverter.h"

#include "../attributes/AttributeTestSupport.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace attrtest;
typedef VQmtLayerElement E;

namespace {

// A scene with one node showing a mesh of `polygons` triangles; its layer 0
// holds a material element of the given indices (all same when one index is
// given for several polygons).
class MaterialConverterTest : public ::testing::Test
{
protected:
    // Members are initialised before SetUp runs, so the manager already exists here.
    void SetUp() override { mScene = VQmtScene::Create(mManager.get(), "scene"); }

    VQmtNode* MakeNode(const char* name, int polygons, const std::vector<int>& materialIndices,
                       const std::vector<VQmtSurfaceMaterial*>& materials)
    {
        VQmtNode* node = VQmtNode::Create(mScene, name);
        VQmtMesh* mesh = VQmtMesh::Create(mScene, (std::string(name) + "Mesh").c_str());
        // Three points are enough for any number of polygons, as each triangle below reuses points
        // 0, 1 and 2.
        mesh->InitControlPoints(3);
        for (int p = 0; p < polygons; ++p) {
            mesh->BeginPolygon(-1, -1, -1, false);
            for (int c = 0; c < 3; ++c) {
                mesh->AddPolygon(c, -1);
            }
            mesh->EndPolygon();
        }
        node->SetNodeAttribute(mesh);
        for (VQmtSurfaceMaterial* material : materials) {
            node->AddMaterial(material);
        }
        // Without indices the mesh gets no material element, and no layer is created here either.
        // A caller that wants to attach something to layer 0 must then create it first.
        if (!materialIndices.empty()) {
            if (mesh->GetLayer(0) == nullptr) {
                mesh->CreateLayer();
            }
            VQmtLayerElementMaterial* element = VQmtLayerElementMaterial::Create(mesh, "");
            element->SetReferenceMode(E::eIndexToDirect);
            // A single index over several polygons means one material for all; otherwise there is
            // one index per polygon. So {0} over two polygons is all same, while {0} over one
            // polygon and {0, 1} over two are by polygon.
            element->SetMappingMode(materialIndices.size() == 1 && polygons > 1 ? E::eAllSame : E::eByPolygon);
            for (int index : materialIndices) {
                // Indices go in unchecked, so that tests can store -1 for no material or values
                // beyond the node's materials.
                element->GetIndexArray().Add(index);
            }
            mesh->GetLayer(0)->SetMaterials(element);
        }
        return node;
    }

    // Makes a Phong material, which has the DiffuseColor property that the texture is connected to
    // as a source. Without a texture the property keeps its plain colour.
    VQmtSurfaceMaterial* Material(const char* name, VQmtObject* diffuse = nullptr)
    {
        VQmtSurfacePhong* material = VQmtSurfacePhong::Create(mScene, name);
        if (diffuse != nullptr) {
            material->FindProperty("DiffuseColor").ConnectSrcObject(diffuse);
        }
        return material;
    }

    VQmtTexture* Texture(const char* name) { return VQmtTexture::Create(mScene, name); }

    // Copies the array into a vector so that a whole expected list can be compared at once and is
    // printed on a mismatch.
    static std::vector<int> Indices(const VQmtLayerElementArrayTemplate<int>& array)
    {
        std::vector<int> out;
        for (int i = 0; i < array.GetCount(); ++i) {
            out.push_back(array.GetAt(i));
        }
        return out;
    }

    static std::vector<std::string> Names(const VQmtLayerElementArrayTemplate<VQmtTexture*>& array)
    {
        std::vector<std::string> out;
        for (int i = 0; i < array.GetCount(); ++i) {
            VQmtTexture* texture = array.GetAt(i);
            // A null texture becomes an empty name and keeps its place, so positions in the result
            // still match those in the array.
            out.push_back(texture != nullptr ? texture->GetName() : "");
        }
        return out;
    }

    // Null can mean a missing layer or a layer without diffuse textures. Tests that must tell
    // these apart check the layer count as well.
    static VQmtLayerElementTexture* Diffuse(VQmtNode* node, int layer)
    {
        VQmtLayer* l = node->GetGeometry()->GetLayer(layer);
        return l != nullptr ? l->GetTextures(E::eDiffuseTextures) : nullptr;
    }

    // The material and diffuse texture that each polygon shows in material form.
    static std::vector<std::string> PolygonLooks(VQmtNode* node)
    {
        std::vector<std::string> out;
        // Needs a mesh whose layer 0 has a material element; neither is checked for null here.
        VQmtLayerElementMaterial* element = node->GetGeometry()->GetLayer(0)->GetMaterials();
        const VQmtMesh* mesh = dynamic_cast<const VQmtMesh*>(node->GetGeometry());
        for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
            // In all-same mapping the one stored index stands for every polygon; reading at p
            // would run past the array from the second polygon on.
            const int v = element->GetMappingMode() == E::eAllSame ? element->GetIndexArray().GetAt(0)
                                                                   : element->GetIndexArray().GetAt(p);
            VQmtSurfaceMaterial* material = v >= 0 ? node->GetMaterial(v) : nullptr;
            // "-" stands for a polygon without material, "M0/-" for a material without diffuse
            // texture and "M0/T0" for both. Working with names makes the result independent of the
            // order of the node's materials.
            std::string look = material != nullptr ? material->GetName() : "-";
            if (material != nullptr) {
                VQmtObject* texture = material->FindProperty("DiffuseColor").GetSrcObject(VQmtTexture::ClassId, 0);
                look += std::string("/") + (texture != nullptr ? texture->GetName() : "-");
            }
            out.push_back(look);
        }
        return out;
    }

    // A UV set of three corners, direct, starting at u.
    static VQmtLayerElementUV* UVSet(VQmtGeometry* geometry, const char* name, double u)
    {
        // With u = 5 the corners get (5, 0.5), (6, 0.5) and (7, 0.5), enough for one triangle. The
        // set is not put on a layer here; the caller does that with SetUVs.
        VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(geometry, name);
        uvs->SetMappingMode(E::eByPolygonVertex);
        uvs->SetReferenceMode(E::eDirect);
        for (int i = 0; i < 3; ++i) {
            uvs->GetDirectArray().Add(VQmtVector2(u + i, 0.5));
        }
        return uvs;
    }

    // One texture and the single index 0 cover all polygons. As with UVSet, the caller still has
    // to put the element on a layer.
    static VQmtLayerElementTexture* AllSameTextures(VQmtGeometry* geometry, VQmtTexture* texture)
    {
        VQmtLayerElementTexture* element = VQmtLayerElementTexture::Create(geometry, "");
        element->SetMappingMode(E::eAllSame);
        element->GetDirectArray().Add(texture);
        element->GetIndexArray().Add(0);
        return element;
    }

    ManagerPtr mManager = MakeManager();
    VQmtScene* mScene = nullptr;
};

TEST_F(MaterialConverterTest, TexturesMoveIntoLayerElements)
{
    struct Case
    {
        const char* name;
        int polygons;
        std::vector<int> indices;
        E::EMappingMode mapping;
        std::vector<std::string> direct;
        std::vector<int> expected;
    };
    // The texture list holds only textures that some polygon shows, and indices are renumbered to
    // match. In the last row the polygons use materials 1, none and 1: T0 is left out, T1 becomes
    // entry 0, and {1, -1, 1} turns into {0, -1, 0}.
    const std::vector<Case> cases = {
        {"all same", 2, {0}, E::eAllSame, {"T0"}, {0}},
        {"by polygon", 2, {0, 1}, E::eByPolygon, {"T0", "T1"}, {0, 1}},
        {"shared and none", 3, {1, -1, 1}, E::eByPolygon, {"T1"}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own textures, materials and node, so nothing converted in one case
        // can affect the next, although all share one scene.
        VQmtTexture* t0 = Texture("T0");
        VQmtTexture* t1 = Texture("T1");
        VQmtNode* node = MakeNode(c.name, c.polygons, c.indices, {Material("M0", t0), Material("M1", t1)});
        VQmtMaterialConverter converter(*mManager);
        ASSERT_TRUE(converter.AssignTexturesToLayerElements(node));
        VQmtLayerElementTexture* element = Diffuse(node, 0);
        ASSERT_NE(nullptr, element);
        EXPECT_EQ(c.mapping, element->GetMappingMode());
        EXPECT_EQ(E::eIndexToDirect, element->GetReferenceMode());
        // A texture connected straight to the material has no blend mode of its own to carry over;
        // translucent is what it gets.
        EXPECT_EQ(VQmtLayerElementTexture::eTranslucent, element->GetBlendMode());
        EXPECT_EQ(c.direct, Names(element->GetDirectArray()));
        EXPECT_EQ(c.expected, Indices(element->GetIndexArray()));
        // The textures must join the material element on layer 0 and not open a second layer.
        EXPECT_EQ(1, node->GetGeometry()->GetLayerCount());
    }
}

TEST_F(MaterialConverterTest, LayeredTextureInputsTakeOneLayerEach)
{
    VQmtLayeredTexture* layered = VQmtLayeredTexture::Create(mScene, "L");
    // Inputs are numbered in the order they are connected: A is 0 and B is 1. The blend modes
    // below use these numbers.
    layered->GetRootProperty().ConnectSrcObject(Texture("A"));
    layered->GetRootProperty().ConnectSrcObject(Texture("B"));
    layered->SetTextureBlendMode(0, VQmtLayeredTexture::eAdditive);
    layered->SetTextureBlendMode(1, VQmtLayeredTexture::eModulate);
    VQmtNode* node = MakeNode("n", 1, {0}, {Material("M", layered)});

    VQmtMaterialConverter converter(*mManager);
    ASSERT_TRUE(converter.AssignTexturesToLayerElements(node));
    // A layer has one diffuse slot, so the second input needs a layer that the mesh did not have
    // before.
    ASSERT_EQ(2, node->GetGeometry()->GetLayerCount());
    ASSERT_NE(nullptr, Diffuse(node, 0));
    ASSERT_NE(nullptr, Diffuse(node, 1));
    EXPECT_EQ(std::vector<std::string>{"A"}, Names(Diffuse(node, 0)->GetDirectArray()));
    // The two classes have blend mode enums of their own, and the value must be translated:
    // eAdditive on the layered texture corresponds to eAdd on the layer element.
    EXPECT_EQ(VQmtLayerElementTexture::eAdd, Diffuse(node, 0)->GetBlendMode());
    EXPECT_EQ(std::vector<std::string>{"B"}, Names(Diffuse(node, 1)->GetDirectArray()));
    EXPECT_EQ(VQmtLayerElementTexture::eModulate, Diffuse(node, 1)->GetBlendMode());
}

TEST_F(MaterialConverterTest, NodesLeftAsTheyWereAreRefusedOrUnchanged)
{
    VQmtMaterialConverter converter(*mManager);
    // A null node is refused with false, and the same converter goes on to be used for the nodes
    // below.
    EXPECT_FALSE(converter.AssignTexturesToLayerElements(static_cast<VQmtNode*>(nullptr)));

    // A texture element already there: nothing moves.
    VQmtTexture* t = Texture("T");
    VQmtNode* done = MakeNode("done", 1, {0}, {Material("M", t)});
    // Left without any textures on purpose: if the converter moved T into it, the count checked
    // below would no longer be 0. The call still returns true, as a node that already has its
    // textures in layers is no failure.
    VQmtLayerElementTexture* present = VQmtLayerElementTexture::Create(done->GetGeometry(), "");
    present->SetMappingMode(E::eAllSame);
    done->GetGeometry()->GetLayer(0)->SetTextures(E::eDiffuseTextures, present);
    EXPECT_TRUE(converter.AssignTexturesToLayerElements(done));
    EXPECT_EQ(0, present->GetDirectArray().GetCount());

    // A material index past the node's materials is refused.
    EXPECT_FALSE(converter.AssignTexturesToLayerElements(MakeNode("bad", 2, {0, 5}, {Material("M2", t)})));
}

TEST_F(MaterialConverterTest, EveryPolygonsMaterialIndexIsCheckedWhereverItRepeats)
{
    // Indices that repeat a slot already seen must still be checked as a
    // whole: a bad one after good ones refuses the node.
    struct Case
    {
        std::vector<int> indices;
        int materials;
        bool accepted;
    };
    // -1 means no material and is accepted even when the node has none at all. Any other negative
    // value is refused, and so is an index equal to the material count, such as 2 with two
    // materials. The last case hides its one bad index behind seven good ones.
    const Case cases[] = {
        {{0, 1, 1, 0, 1}, 2, true},           {{1, -1, 1, -1}, 2, true}, {{-1, -1}, 0, true},
        {{0, 1, 0, 1, 2}, 2, false},          {{1, 1, -2, 1}, 2, false}, {{0, 0, 0}, 0, false},
        {{0, 0, 0, 0, 0, 0, 0, 7}, 3, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::vector<VQmtSurfaceMaterial*> materials;
        for (int m = 0; m < c.materials; ++m) {
            materials.push_back(Material(("M" + std::to_string(n) + "_" + std::to_string(m)).c_str()));
        }
        // The counter moves on only after the materials have used it, so a node and its materials
        // carry the same number.
        const std::string name = "node" + std::to_string(n++);
        VQmtNode* node = MakeNode(name.c_str(), static_cast<int>(c.indices.size()), c.indices, materials);
        VQmtMaterialConverter converter(*mManager);
        EXPECT_EQ(c.accepted, converter.AssignTexturesToLayerElements(node)) << name;
        // The material indices must come through unchanged whether the node was accepted or
        // refused.
        EXPECT_EQ(c.indices, Indices(node->GetGeometry()->GetLayer(0)->GetMaterials()->GetIndexArray())) << name;
    }
}

TEST_F(MaterialConverterTest, SceneRemovesTextureConnectionsOnlyOfConvertedNodes)
{
    VQmtTexture* t0 = Texture("T0");
    VQmtTexture* t1 = Texture("T1");
    VQmtSurfaceMaterial* moved = Material("Moved", t0);
    VQmtSurfaceMaterial* kept = Material("Kept", t1);
    MakeNode("good", 1, {0}, {moved});
    // Index 3 is beyond the single material, so this node cannot be converted and the call for the
    // scene returns false. The good node is converted all the same.
    MakeNode("refused", 2, {0, 3}, {kept});

    VQmtMaterialConverter converter(*mManager);
    EXPECT_FALSE(converter.AssignTexturesToLayerElements(*mScene));
    // The moved texture now lives in the layer and is disconnected from its material. The refused
    // node has no layer copy, so its material must keep the connection or the texture would be
    // lost.
    EXPECT_EQ(0, moved->FindProperty("DiffuseColor").GetSrcObjectCount(VQmtTexture::ClassId));
    EXPECT_EQ(t1, kept->FindProperty("DiffuseColor").GetSrcObject(VQmtTexture::ClassId, 0));
}

TEST_F(MaterialConverterTest, RoundTripKeepsEveryPolygonsMaterial)
{
    // Two materials over polygon groups, one polygon without material.
    VQmtNode* node =
        MakeNode("Box", 5, {0, 0, 1, -1, 1}, {Material("M0", Texture("T0")), Material("M1", Texture("T1"))});
    const std::vector<std::string> before = PolygonLooks(node);
    // Confirms the starting point, so that the comparison after the round trip cannot pass on two
    // equally wrong lists.
    ASSERT_EQ((std::vector<std::string>{"M0/T0", "M0/T0", "M1/T1", "-", "M1/T1"}), before);

    VQmtMaterialConverter toLayers(*mManager);
    ASSERT_TRUE(toLayers.AssignTexturesToLayerElements(*mScene));
    // A second converter has no memory of the first run, so all it needs must be found in the
    // scene itself.
    VQmtMaterialConverter toMaterials(*mManager);
    ASSERT_TRUE(toMaterials.ConnectTexturesToMaterials(*mScene));

    // Compares what each polygon shows instead of raw indices, so the round trip may renumber the
    // materials.
    EXPECT_EQ(before, PolygonLooks(node));
    EXPECT_EQ(nullptr, Diffuse(node, 0));
    // The textures return to the two existing materials; a count above 2 would mean that copies
    // were made.
    EXPECT_EQ(2, node->GetMaterialCount());
}

TEST_F(MaterialConverterTest, TextureWithoutMaterialGetsAMaterialNamedAfterTheNode)
{
    // No indices and no materials, so the mesh has no layer yet and one is created below.
    VQmtNode* node = MakeNode("Box", 1, {}, {});
    VQmtGeometry* mesh = node->GetGeometry();
    mesh->CreateLayer();
    VQmtLayerElementTexture* element = VQmtLayerElementTexture::Create(mesh, "");
    element->SetMappingMode(E::eAllSame);
    element->GetDirectArray().Add(Texture("T"));
    element->GetIndexArray().Add(0);
    mesh->GetLayer(0)->SetTextures(E::eDiffuseTextures, element);

    VQmtMaterialConverter converter(*mManager);
    ASSERT_TRUE(converter.ConnectTexturesToMaterials(node));
    ASSERT_EQ(1, node->GetMaterialCount());
    // The new material is named after the node with "Mat" appended: "Box" gives "BoxMat".
    EXPECT_STREQ("BoxMat", node->GetMaterial(0)->GetName());
    // This reads the material element on layer 0, which the mesh did not have before. The
    // converter must therefore have added one, besides giving the node its material.
    EXPECT_EQ(std::vector<std::string>{"BoxMat/T"}, PolygonLooks(node));
    EXPECT_EQ(nullptr, Diffuse(node, 0));
}

TEST_F(MaterialConverterTest, TexturesOfTwoLayersBecomeOneLayeredTexture)
{
    VQmtNode* node = MakeNode("n", 1, {0}, {Material("M")});
    VQmtGeometry* mesh = node->GetGeometry();
    // MakeNode has already created layer 0 for the material indices, so this adds layer 1 for the
    // second texture.
    mesh->CreateLayer();
    const char* names[2] = {"A", "B"};
    const VQmtLayerElementTexture::EBlendMode modes[2] = {VQmtLayerElementTexture::eAdd,
                                                          VQmtLayerElementTexture::eModulate};
    for (int l = 0; l < 2; ++l) {
        VQmtLayerElementTexture* element = VQmtLayerElementTexture::Create(mesh, "");
        element->SetMappingMode(E::eAllSame);
        element->SetBlendMode(modes[l]);
        element->GetDirectArray().Add(Texture(names[l]));
        element->GetIndexArray().Add(0);
        mesh->GetLayer(l)->SetTextures(E::eDiffuseTextures, element);
    }

    VQmtMaterialConverter converter(*mManager);
    ASSERT_TRUE(converter.ConnectTexturesToMaterials(node));
    VQmtLayeredTexture* layered = dynamic_cast<VQmtLayeredTexture*>(
        node->GetMaterial(0)->FindProperty("DiffuseColor").GetSrcObject(VQmtTexture::ClassId, 0));
    ASSERT_NE(nullptr, layered);
    // One property cannot show two separate diffuse textures, so they are gathered in a new
    // layered texture. Its inputs follow the layer order, and each takes over the blend mode of
    // its layer.
    EXPECT_STREQ("NewLayeredTexture0", layered->GetName());
    ASSERT_EQ(2, layered->GetInputCount());
    EXPECT_STREQ("A", layered->GetRootProperty().GetSrcObject(VQmtTexture::ClassId, 0)->GetName());
    EXPECT_STREQ("B", layered->GetRootProperty().GetSrcObject(VQmtTexture::ClassId, 1)->GetName());
    // Starts with a value that neither input has, so a getter that leaves it untouched is noticed.
    VQmtLayeredTexture::EBlendMode mode = VQmtLayeredTexture::eTranslucent;
    ASSERT_TRUE(layered->GetTextureBlendMode(0, mode));
    EXPECT_EQ(VQmtLayeredTexture::eAdditive, mode);
    ASSERT_TRUE(layered->GetTextureBlendMode(1, mode));
    EXPECT_EQ(VQmtLayeredTexture::eModulate, mode);
}

TEST_F(MaterialConverterTest, UVSetsFollowTheTexturesThatNameThem)
{
    VQmtTexture* a = Texture("A");
    VQmtTexture* b = Texture("B");
    // Both textures name the same UV set, but the mesh holds it only once, on layer 0.
    a->UVSet.Set(VString("uvA"));
    b->UVSet.Set(VString("uvA"));
    VQmtLayeredTexture* layered = VQmtLayeredTexture::Create(mScene, "L");
    layered->GetRootProperty().ConnectSrcObject(a);
    layered->GetRootProperty().ConnectSrcObject(b);
    VQmtNode* node = MakeNode("n", 1, {0}, {Material("M", layered)});
    VQmtGeometry* mesh = node->GetGeometry();
    VQmtLayerElementUV* uvA = UVSet(mesh, "uvA", 0.0);
    mesh->GetLayer(0)->SetUVs(uvA);

    VQmtMaterialConverter converter(*mManager);
    ASSERT_TRUE(converter.AssignTexturesToLayerElements(node));
    ASSERT_EQ(2, mesh->GetLayerCount());
    // The first layer keeps the very same element, not a copy of it.
    EXPECT_EQ(uvA, mesh->GetLayer(0)->GetUVs());
    // B cannot share layer 0: its layer gets a copy of the UV set it names.
    const VQmtLayerElementUV* copy = mesh->GetLayer(1)->GetUVs();
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(uvA, copy);
    EXPECT_STREQ("uvA", copy->GetName());
    EXPECT_EQ(E::eByPolygonVertex, copy->GetMappingMode());
    ASSERT_EQ(3, copy->GetDirectArray().GetCount());
    // The set starts at u = 0, so its third corner has u = 2. Reading it from the copy shows that
    // the values were taken over along with the name and mapping.
    EXPECT_EQ(2.0, copy->GetDirectArray().GetAt(2)[0]);
}

TEST_F(MaterialConverterTest, UnusedUVSetsGoBackToTheirLayers)
{
    VQmtNode* node = MakeNode("n", 1, {0}, {Material("M", Texture("T"))});
    VQmtGeometry* mesh = node->GetGeometry();
    // The texture is given no UV set name here, so nothing asks for "other". The set must still
    // come through the conversion, as the same object on the same layer.
    VQmtLayerElementUV* uvs = UVSet(mesh, "other", 0.0);
    mesh->GetLayer(0)->SetUVs(uvs);

    VQmtMaterialConverter converter(*mManager);
    ASSERT_TRUE(converter.AssignTexturesToLayerElements(node));
    ASSERT_EQ(1, mesh->GetLayerCount());
    EXPECT_EQ(uvs, mesh->GetLayer(0)->GetUVs());
    EXPECT_NE(nullptr, Diffuse(node, 0));
}

TEST_F(MaterialConverterTest, EqualUVSetsMergeAndTheRestMoveToDiffuseSlots)
{
    VQmtNode* node = MakeNode("n", 1, {0}, {Material("M")});
    VQmtGeometry* mesh = node->GetGeometry();
    mesh->CreateLayer();
    VQmtLayer* first = mesh->GetLayer(0);
    VQmtLayer* second = mesh->GetLayer(1);
    VQmtTexture* emissive = Texture("E");
    // Layer 0 gets two channels: diffuse T0 with set "uv" and emissive E with set "em". Layer 1
    // gets diffuse T1 with a set of its own that equals the first "uv" in name and values.
    first->SetTextures(E::eDiffuseTextures, AllSameTextures(mesh, Texture("T0")));
    first->SetUVs(UVSet(mesh, "uv", 0.0));
    first->SetTextures(E::eEmissiveTextures, AllSameTextures(mesh, emissive));
    // A different name and start value keep this set from being merged with "uv".
    VQmtLayerElementUV* emissiveUVs = UVSet(mesh, "em", 5.0);
    first->SetUVs(emissiveUVs, E::eEmissiveTextures);
    second->SetTextures(E::eDiffuseTextures, AllSameTextures(mesh, Texture("T1")));
    second->SetUVs(UVSet(mesh, "uv", 0.0));

    VQmtMaterialConverter converter(*mManager);
    ASSERT_TRUE(converter.ConnectTexturesToMaterials(node));
    // Layer 0 keeps "uv" and the equal set on layer 1 is dropped. "em" leaves the emissive slot of
    // layer 0 for the diffuse slot of a new layer 2, which makes three layers.
    ASSERT_EQ(3, mesh->GetLayerCount());
    ASSERT_NE(nullptr, mesh->GetLayer(0)->GetUVs());
    EXPECT_STREQ("uv", mesh->GetLayer(0)->GetUVs()->GetName());
    EXPECT_EQ(nullptr, mesh->GetLayer(0)->GetUVs(E::eEmissiveTextures));
    EXPECT_EQ(nullptr, mesh->GetLayer(1)->GetUVs());
    EXPECT_EQ(emissiveUVs, mesh->GetLayer(2)->GetUVs());
    // Once the set has moved, its layer no longer ties it to the emissive texture, so the texture
    // must name it.
    EXPECT_STREQ("em", emissive->UVSet.Get().Buffer());
    VQmtSurfaceMaterial* material = node->GetMaterial(0);
    EXPECT_EQ(emissive, material->FindProperty("EmissiveColor").GetSrcObject(VQmtTexture::ClassId, 0));
}

// Two polygons of one material with different textures each keep their
// own: the first texture stays on the material's slot, the second takes a
// slot of its own. The same scene must give the same result every time,
// whatever addresses its objects have.
TEST(MaterialConverterDeterminism, SameSceneGivesSameResult)
{
    std::vector<std::string> first;
    for (int run = 0; run < 4; ++run) {
        ManagerPtr manager = MakeManager();
        // Objects made before the scene move the later ones in memory.
        for (int i = 0; i < run * 7; ++i) {
            VQmtTexture::Create(manager.get(), "padding");
        }
        VQmtScene* scene = VQmtScene::Create(manager.get(), "scene");
        VQmtNode* node = VQmtNode::Create(scene, "n");
        VQmtMesh* mesh = VQmtMesh::Create(scene, "mesh");
        mesh->InitControlPoints(3);
        for (int p = 0; p < 2; ++p) {
            mesh->BeginPolygon(-1, -1, -1, false);
            for (int c = 0; c < 3; ++c) {
                mesh->AddPolygon(c, -1);
            }
            mesh->EndPolygon();
        }
        node->SetNodeAttribute(mesh);
        node->AddMaterial(VQmtSurfacePhong::Create(scene, "M"));
        mesh->CreateLayer();
        VQmtLayerElementMaterial* materials = VQmtLayerElementMaterial::Create(mesh, "");
        materials->SetMappingMode(E::eByPolygon);
        // Both polygons use the one material, while the texture indices further down are 0 and 1.
        // One material cannot hold both textures as they are shown, so the converter has to split
        // it.
        materials->GetIndexArray().Add(0);
        materials->GetIndexArray().Add(0);
        mesh->GetLayer(0)->SetMaterials(materials);
        VQmtLayerElementTexture* textures = VQmtLayerElementTexture::Create(mesh, "");
        textures->SetMappingMode(E::eByPolygon);
        textures->GetDirectArray().Add(VQmtTexture::Create(scene, "T0"));
        textures->GetDirectArray().Add(VQmtTexture::Create(scene, "T1"));
        textures->GetIndexArray().Add(0);
        textures->GetIndexArray().Add(1);
        mesh->GetLayer(0)->SetTextures(E::eDiffuseTextures, textures);

        VQmtMaterialConverter converter(*manager);
        ASSERT_TRUE(converter.ConnectTexturesToMaterials(*scene));
        // Lists the texture of each of the node's materials, then the material index of each
        // polygon. {"T0", "T1", "0", "1"} reads as two materials with polygon 0 on the first and
        // polygon 1 on the second.
        std::vector<std::string> result;
        for (int i = 0; i < node->GetMaterialCount(); ++i) {
            VQmtObject* texture =
                node->GetMaterial(i)->FindProperty("DiffuseColor").GetSrcObject(VQmtTexture::ClassId, 0);
            result.push_back(texture != nullptr ? texture->GetName() : "-");
        }
        for (int p = 0; p < 2; ++p) {
            // Reads through the element taken before the conversion, so this relies on the
            // converter changing that element in place.
            result.push_back(std::to_string(materials->GetIndexArray().GetAt(p)));
        }
        ASSERT_EQ(4u, result.size());
        EXPECT_EQ((std::vector<std::string>{"T0", "T1", "0", "1"}), result);
        if (run == 0) {
            first = result;
        } else {
            EXPECT_EQ(first, result) << "run " << run;
        }
    }
}

} // namespace

// A scene whose textures travelled in its layers (as a file holds them)
// gets its own materials back with their textures, once each: a copy stays
// only beside a material that some node shows without those textures.
TEST_F(MaterialConverterTest, TexturesGoBackToTheScenesOwnMaterials)
{
    struct Case
    {
        const char* name;
        int texturedNodes;     // nodes that show the material with the texture
        bool alsoShownPlain;   // a further node shows it with no texture
        bool shadingModelOnly; // a material of no known model: no channel properties
        int materials;         // the scene's materials afterwards
    };
    // Only the material that is also shown plain needs a second version. Two nodes that show the
    // same texture share one material, and the material of no known model is completed without
    // adding another.
    const Case cases[] = {
        {"shown textured only", 1, false, false, 1},
        {"shown textured by two nodes", 2, false, false, 1},
        {"also shown without the texture", 1, true, false, 2},
        {"of no known shading model", 1, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty scene, as the material count below covers the whole scene
        // and would include materials of earlier cases. The first pass replaces the scene made by
        // SetUp.
        mScene->Destroy();
        mScene = VQmtScene::Create(mManager.get(), "scene");
        VQmtSurfaceMaterial* own =
            c.shadingModelOnly ? VQmtSurfaceMaterial::Create(mScene, "own") : Material("own");
        VQmtTexture* texture = Texture("T");
        // Two triangles, one material for both; the texture named per polygon.
        std::vector<VQmtNode*> textured;
        for (int n = 0; n < c.texturedNodes; ++n) {
            // One index for two polygons makes the material mapping all same, while the texture
            // element below is mapped by polygon. The difference matters for the mapping check at
            // the end.
            VQmtNode* node = MakeNode(("textured" + std::to_string(n)).c_str(), 2, {0}, {own});
            VQmtLayerElementTexture* element = VQmtLayerElementTexture::Create(node->GetGeometry(), "");
            element->SetMappingMode(E::eByPolygon);
            element->GetDirectArray().Add(texture);
            element->GetIndexArray().Add(0);
            element->GetIndexArray().Add(0);
            node->GetGeometry()->GetLayer(0)->SetTextures(E::eDiffuseTextures, element);
            textured.push_back(node);
        }
        // Has to be in the scene before the conversion: whether the material may take the texture
        // itself depends on all the nodes that show it.
        VQmtNode* plain = c.alsoShownPlain ? MakeNode("plain", 1, {0}, {own}) : nullptr;

        VQmtMaterialConverter converter(*mManager);
        // Called for the scene and not node by node, since one node alone cannot tell whether
        // another shows the same material without the texture.
        ASSERT_TRUE(converter.ConnectTexturesToMaterials(*mScene));
        EXPECT_EQ(c.materials, mScene->GetMaterialCount());
        for (VQmtNode* node : textured) {
            ASSERT_EQ(1, node->GetMaterialCount());
            VQmtSurfaceMaterial* shown = node->GetMaterial(0);
            // The node shows a copy only if the plain node needs the original as it is. A copy
            // keeps the name "own", so the pointers are compared and not just the names.
            EXPECT_EQ(c.alsoShownPlain, shown != own);
            EXPECT_STREQ("own", shown->GetName());
            EXPECT_EQ(texture, shown->FindProperty("DiffuseColor").GetSrcObject(VQmtTexture::ClassId, 0));
            if (c.shadingModelOnly) {
                // The colour under the texture is a Phong material's, not
                // black (which a renderer multiplying the two would show).
                double made[3] = {};
                double phong[3] = {};
                shown->FindProperty("DiffuseColor").Get(made, eQmtDouble3);
                // This adds a further material to the scene as a reference, which is why the
                // material count is checked before this point.
                Material("model")->FindProperty("DiffuseColor").Get(phong, eQmtDouble3);
                EXPECT_EQ(std::vector<double>(phong, phong + 3), std::vector<double>(made, made + 3));
                // Keeps the comparison above from passing when both colours are black.
                EXPECT_GT(phong[0], 0.0);
            }
            // One material for the whole mesh stays one index for all.
            VQmtLayerElementMaterial* materials = node->GetGeometry()->GetLayer(0)->GetMaterials();
            // Both polygons have the same texture, so its by-polygon mapping must not turn the
            // material mapping into one index per polygon.
            EXPECT_EQ(E::eAllSame, materials->GetMappingMode());
            EXPECT_EQ(std::vector<int>{0}, Indices(materials->GetIndexArray()));
            EXPECT_EQ(nullptr, Diffuse(node, 0));
        }
        if (plain != nullptr) {
            ASSERT_EQ(1, plain->GetMaterialCount());
            EXPECT_EQ(own, plain->GetMaterial(0));
            // The original must stay without a texture, or the plain node would suddenly show one.
            EXPECT_EQ(0, own->FindProperty("DiffuseColor").GetSrcObjectCount(VQmtTexture::ClassId));
        }
    }
}
