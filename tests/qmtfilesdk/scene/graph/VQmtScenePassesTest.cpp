/*
 * Exercises the passes by which a scene reconciles materials, textures, inherit types and curve
 * attributes with its nodes. A typical test builds a mesh with Geometry, fills layer elements
 * through Materials or Textures, shows the mesh on a node, runs one pass on mScene and compares
 * arrays and connections with literal lists. The order matters: elements are filled before Showing
 * attaches the mesh. Two kinds of position recur in the index arrays, places among a node's
 * connected objects and places in the element's own direct array, and most passes translate one
 * into the other or check them.
 */
#include "NodeTransformFixture.h"

#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

#include <vector>

namespace {

class ScenePassesTest : public NodeTransformFixture
{
protected:
    void SetUp() override
    {
        // Runs first, since the scene below is created from the manager the fixture holds.
        NodeTransformFixture::SetUp();
        mScene = VQmtScene::Create(mManager.get(), "scene");
    }

    VQmtScene* mScene = nullptr;

    VQmtNode* Bone(const char* name)
    {
        VQmtNode* node = MakeNode(name);
        node->SetNodeAttribute(VQmtSkeleton::Create(mManager.get(), ""));
        return node;
    }

    // A mesh of the scene's geometry list, with layers.
    VQmtMesh* Geometry(int layers)
    {
        VQmtMesh* mesh = VQmtMesh::Create(mScene, "mesh");
        EXPECT_NE(nullptr, mesh);
        for (int i = 0; i < layers; ++i)
            mesh->CreateLayer();
        return mesh;
    }

    VQmtNode* Showing(VQmtMesh* mesh, const char* name = "node")
    {
        // The node is created in the scene but not put under its root node; for the passes tested
        // here it is enough that the scene lists it and that the mesh is its attribute.
        VQmtNode* node = VQmtNode::Create(mScene, name);
        node->SetNodeAttribute(mesh);
        EXPECT_EQ(mesh, node->GetNodeAttribute());
        return node;
    }

    VQmtSurfaceMaterial* Material(const char* name) { return VQmtSurfaceMaterial::Create(mManager.get(), name); }
    VQmtTexture* Texture(const char* name) { return VQmtTexture::Create(mManager.get(), name); }

    // A material element in a reference mode with direct items and index
    // values, filled while the geometry is shown by no node (so that the
    // direct array does not mirror a node).
    static VQmtLayerElementMaterial* Materials(VQmtMesh* mesh, int layer, VQmtLayerElement::EReferenceMode mode,
                                               const std::vector<VQmtSurfaceMaterial*>& direct,
                                               const std::vector<int>& indices)
    {
        VQmtLayerElementMaterial* element = VQmtLayerElementMaterial::Create(mesh, "");
        // The layer has to exist already, so the number must be below the count passed to
        // Geometry; the result of GetLayer is used unchecked.
        mesh->GetLayer(layer)->SetMaterials(element);
        Fill(*element, mode, direct, indices);
        return element;
    }

    static VQmtLayerElementTexture* Textures(VQmtMesh* mesh, int layer, VQmtLayerElement::ELayerElementType channel,
                                             VQmtLayerElement::EReferenceMode mode,
                                             const std::vector<VQmtTexture*>& direct, const std::vector<int>& indices)
    {
        VQmtLayerElementTexture* element = VQmtLayerElementTexture::Create(mesh, "");
        // The channel picks the slot within the layer. A second call with the same layer and
        // channel puts a new element in the place of the earlier one, which one test below uses to
        // start again.
        mesh->GetLayer(layer)->SetTextures(channel, element);
        Fill(*element, mode, direct, indices);
        return element;
    }

    template <class T>
    static void Fill(VQmtLayerElementTemplate<T*>& element, VQmtLayerElement::EReferenceMode mode,
                     const std::vector<T*>& direct, const std::vector<int>& indices)
    {
        // The mode is not checked against the arrays, so a test can build odd mixtures, such as
        // eDirect with index values, and see whether a pass leaves them untouched.
        element.SetReferenceMode(mode);
        for (T* item : direct)
            element.GetDirectArray().Add(item);
        for (int index : indices)
            element.GetIndexArray().Add(index);
    }

    template <class T>
    static std::vector<T> Items(const VQmtLayerElementArrayTemplate<T>& array)
    {
        // A plain copy in array order with duplicates kept, so that one == against a literal
        // checks count, order and values together.
        std::vector<T> items;
        for (int i = 0; i < array.GetCount(); ++i)
            items.push_back(array.GetAt(i));
        return items;
    }

    static std::vector<VQmtSurfaceMaterial*> MaterialsOf(const VQmtNode* node)
    {
        // The order counts: a material's place in this list is the number that index arrays refer
        // to before or after a pass.
        std::vector<VQmtSurfaceMaterial*> materials;
        for (int i = 0; i < node->GetMaterialCount(); ++i)
            materials.push_back(node->GetMaterial(i));
        return materials;
    }

    static std::vector<VQmtTexture*> TexturesOf(const VQmtNode* node)
    {
        std::vector<VQmtTexture*> textures;
        const VQmtProperty& root = node->GetRootProperty();
        // Textures have no list of their own on the node here; they are the root property's
        // sources filtered by class, in the order they were connected.
        for (int i = 0; i < root.GetSrcObjectCount(VQmtTexture::ClassId); ++i)
            textures.push_back(static_cast<VQmtTexture*>(root.GetSrcObject(VQmtTexture::ClassId, i)));
        return textures;
    }

    static ETransformInheritType InheritType(VQmtNode* node)
    {
        // Starts from a value that no test here expects, so a getter that wrote nothing would make
        // the comparison fail.
        ETransformInheritType type = eINHERIT_RrSs;
        node->GetTransformationInheritType(type);
        return type;
    }
};

TEST_F(ScenePassesTest, FixInheritTypeOnlyForOldSkeletonsUnderNonSkeletons)
{
    VQmtNode* root = MakeNode("root");
    VQmtNode* oldBone = Bone("old");
    VQmtNode* newBone = Bone("new");
    VQmtNode* underBone = Bone("under");
    Attach(root, oldBone);
    Attach(root, newBone);
    Attach(oldBone, underBone);
    // All three start with the same type, so a difference afterwards comes from the pass. Each
    // bone then varies one condition: oldBone has the flag and a parent without a skeleton,
    // newBone lacks the flag, and underBone has the flag but a skeleton as its parent.
    for (VQmtNode* node : {oldBone, newBone, underBone})
        node->SetTransformationInheritType(eINHERIT_Rrs);
    oldBone->mInheritTypeFromOldFile = true;
    newBone->mInheritTypeFromOldFile = false;
    underBone->mInheritTypeFromOldFile = true;

    mScene->FixInheritType(root);

    EXPECT_EQ(eINHERIT_RSrs, InheritType(oldBone));
    EXPECT_EQ(eINHERIT_Rrs, InheritType(newBone));
    EXPECT_EQ(eINHERIT_Rrs, InheritType(underBone));
    // A null root is accepted; the test just has to get through the call.
    mScene->FixInheritType(nullptr);
}

TEST_F(ScenePassesTest, NurbsCurvesBecomePlainNodes)
{
    VQmtNode* curve = VQmtNode::Create(mScene, "curve");
    VQmtNode* bone = VQmtNode::Create(mScene, "bone");
    bone->SetNodeAttribute(VQmtSkeleton::Create(mManager.get(), ""));
    ASSERT_TRUE(mScene->GetRootNode()->AddChild(curve));
    ASSERT_TRUE(curve->AddChild(bone));
    curve->SetNodeAttribute(VQmtNurbsCurve::Create(mManager.get(), "c"));
    // Outside the scene's node list: left alone.
    VQmtNode* loose = MakeNode("loose");
    loose->SetNodeAttribute(VQmtNurbsCurve::Create(mManager.get(), "d"));

    mScene->ConvertNurbCurvesToNulls();
    // The attribute is removed outright, not replaced by a null attribute, so the node ends with
    // none. Its child's skeleton stays.
    EXPECT_EQ(nullptr, curve->GetNodeAttribute());
    EXPECT_NE(nullptr, bone->GetSkeleton());
    EXPECT_NE(nullptr, loose->GetNurbsCurve());
}

typedef VQmtLayerElement E;
typedef std::vector<int> Ints;
typedef std::vector<VQmtSurfaceMaterial*> MaterialList;
typedef std::vector<VQmtTexture*> TextureList;

TEST_F(ScenePassesTest, ConnectMaterialsDropsMaterialElementsOfUnusedGeometry)
{
    VQmtMesh* mesh = Geometry(3);
    VQmtSurfaceMaterial* a = Material("a");
    VQmtLayerElementMaterial* shared = Materials(mesh, 0, E::eDirect, {a}, {});
    // The same element in a second layer is destroyed once and leaves no
    // pointer behind in either layer.
    mesh->GetLayer(1)->SetMaterials(shared);
    Materials(mesh, 2, E::eIndexToDirect, {a}, {0});
    // A normal element shares the layer with a material element, to show that the pass removes by
    // kind and does not empty the layer. It is the one element counted at the end.
    mesh->GetLayer(2)->CreateLayerElementOfType(E::eNormal);

    mScene->ConnectMaterials();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(nullptr, mesh->GetLayer(i)->GetMaterials()) << i;
    EXPECT_NE(nullptr, mesh->GetLayer(2)->GetNormals());
    EXPECT_EQ(1, mesh->GetLayerElementsCount());
}

TEST_F(ScenePassesTest, ConnectMaterialsTurnsDirectItemsIntoNodeConnections)
{
    struct Case
    {
        const char* name;
        bool nodeHasMaterialBefore;
        Ints expected;
    };
    // The expected values are positions in the node's material list after the pass. With a
    // material already at position 0, the three new ones follow it, so {0, 1, 2} becomes {1, 2,
    // 3}.
    const Case cases[] = {
        {"node without materials", false, {0, 1, 2}},
        {"node with a material before", true, {1, 2, 3}},
    };
    // The cases share one scene, so the first mesh is still there when the second case runs its
    // pass; a case checks just its own mesh and node.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VQmtMesh* mesh = Geometry(1);
        const MaterialList three = {Material("a"), Material("b"), Material("c")};
        VQmtLayerElementMaterial* element = Materials(mesh, 0, E::eDirect, three, {});
        VQmtNode* node = Showing(mesh);
        VQmtSurfaceMaterial* before = Material("before");
        // Has to be added before the pass, as the pass appends the direct items after what the
        // node already holds.
        if (c.nodeHasMaterialBefore)
            node->AddMaterial(before);

        mScene->ConnectMaterials();
        EXPECT_EQ(E::eIndexToDirect, element->GetReferenceMode());
        EXPECT_EQ(c.expected, Items(element->GetIndexArray()));
        EXPECT_EQ(three, Items(element->GetDirectArray()));
        MaterialList connected = three;
        if (c.nodeHasMaterialBefore)
            connected.insert(connected.begin(), before);
        EXPECT_EQ(connected, MaterialsOf(node));
    }
}

TEST_F(ScenePassesTest, ConnectMaterialsMapsIndexValuesOnceForSeveralNodes)
{
    VQmtMesh* mesh = Geometry(2);
    VQmtSurfaceMaterial* a = Material("a");
    VQmtSurfaceMaterial* b = Material("b");
    // With two direct items, 1 names b and 0 names a; 2 is past the end and -3 is negative, so
    // both of those are out of range.
    VQmtLayerElementMaterial* mapped = Materials(mesh, 0, E::eIndexToDirect, {a, b}, {1, 0, 2, -3});
    VQmtLayerElementMaterial* byIndex = Materials(mesh, 1, E::eIndex, {}, {4, 0});
    VQmtNode* first = Showing(mesh, "first");
    VQmtNode* second = VQmtNode::Create(mScene, "second");
    // Put there first so that a and b land at positions 1 and 2 on this node, against 0 and 1 on
    // the first. Mapping the indices a second time for this node would therefore show in the
    // result.
    second->AddMaterial(Material("other"));
    ASSERT_TRUE(second->GetRootProperty().ConnectSrcObject(mesh));

    mScene->ConnectMaterials();
    // Positions among the first node's materials; values outside the direct
    // array become -1.
    EXPECT_EQ((Ints{1, 0, -1, -1}), Items(mapped->GetIndexArray()));
    EXPECT_EQ((MaterialList{a, b}), MaterialsOf(first));
    // The material it had plus a and b: the second node gets the connections too, though the
    // indices follow the first.
    EXPECT_EQ(3, second->GetMaterialCount());
    // An element in eIndex mode has no direct items to connect, so its mode and values stay as
    // they were, even 4, which no list here reaches.
    EXPECT_EQ(E::eIndex, byIndex->GetReferenceMode());
    EXPECT_EQ((Ints{4, 0}), Items(byIndex->GetIndexArray()));
}

TEST_F(ScenePassesTest, ReindexMaterialConnectionsConvertsIndexElementsOnly)
{
    VQmtMesh* mesh = Geometry(3);
    VQmtSurfaceMaterial* a = Material("a");
    VQmtSurfaceMaterial* b = Material("b");
    // The direct array holds b only: a is appended when first named.
    VQmtLayerElementMaterial* byIndex = Materials(mesh, 0, E::eIndex, {b}, {0, 1, 5, -1, 0});
    // The value 7 is a marker: the node has two materials, so converting this element by mistake
    // would turn it into -1.
    VQmtLayerElementMaterial* direct = Materials(mesh, 1, E::eDirect, {b}, {7});
    VQmtLayerElementMaterial* mapped = Materials(mesh, 2, E::eIndexToDirect, {b}, {7});
    VQmtNode* node = Showing(mesh);
    node->AddMaterial(a);
    node->AddMaterial(b);
    // Shown by no node: left alone.
    VQmtMesh* loose = Geometry(1);
    VQmtLayerElementMaterial* looseElement = Materials(loose, 0, E::eIndex, {}, {0});

    mScene->ReindexMaterialConnections();
    EXPECT_EQ(E::eIndexToDirect, byIndex->GetReferenceMode());
    EXPECT_EQ((MaterialList{b, a}), Items(byIndex->GetDirectArray()));
    // The old values are positions on the node, where a is 0 and b is 1; the new ones are
    // positions in the direct array {b, a}. So 0 gives a at 1, 1 gives b at 0, and 5 and -1 match
    // no material and give -1. The last 0 finds a already appended and reuses 1.
    EXPECT_EQ((Ints{1, 0, -1, -1, 1}), Items(byIndex->GetIndexArray()));
    EXPECT_EQ(E::eDirect, direct->GetReferenceMode());
    EXPECT_EQ((Ints{7}), Items(direct->GetIndexArray()));
    EXPECT_EQ(E::eIndexToDirect, mapped->GetReferenceMode());
    EXPECT_EQ((Ints{7}), Items(mapped->GetIndexArray()));
    EXPECT_EQ(E::eIndex, looseElement->GetReferenceMode());
    EXPECT_EQ((Ints{0}), Items(looseElement->GetIndexArray()));
}

TEST_F(ScenePassesTest, BuildMaterialLayersDirectArrayCompletesDirectAndConvertsIndices)
{
    VQmtMesh* mesh = Geometry(2);
    VQmtSurfaceMaterial* a = Material("a");
    VQmtSurfaceMaterial* b = Material("b");
    VQmtSurfaceMaterial* c = Material("c");
    VQmtLayerElementMaterial* direct = Materials(mesh, 0, E::eDirect, {a}, {});
    // Although the mode is already eIndexToDirect, this pass reads the values as positions among
    // the node's materials, not in the direct array {c}. ReindexMaterialConnections leaves such an
    // element alone.
    VQmtLayerElementMaterial* mapped = Materials(mesh, 1, E::eIndexToDirect, {c}, {2, 3, 0});
    VQmtNode* node = Showing(mesh);
    for (VQmtSurfaceMaterial* material : {a, b, c})
        node->AddMaterial(material);

    mScene->BuildMaterialLayersDirectArray();
    // An element in eDirect mode keeps its mode and gains the node's materials it lacked, here b
    // and c after a.
    EXPECT_EQ((MaterialList{a, b, c}), Items(direct->GetDirectArray()));
    EXPECT_EQ(E::eDirect, direct->GetReferenceMode());
    EXPECT_EQ(E::eIndexToDirect, mapped->GetReferenceMode());
    EXPECT_EQ((MaterialList{c, a}), Items(mapped->GetDirectArray()));
    // On the node, 2 is c, already at 0 in the direct array; 3 is past the three materials and
    // gives -1; 0 is a, appended at 1.
    EXPECT_EQ((Ints{0, -1, 1}), Items(mapped->GetIndexArray()));
}

TEST_F(ScenePassesTest, BuildTextureLayersDirectArrayForLayerType)
{
    VQmtMesh* mesh = Geometry(1);
    VQmtTexture* t1 = Texture("t1");
    VQmtTexture* t2 = Texture("t2");
    VQmtLayerElementTexture* specular = Textures(mesh, 0, E::eSpecularTextures, E::eDirect, {}, {});
    VQmtLayerElementTexture* diffuse = Textures(mesh, 0, E::eDiffuseTextures, E::eDirect, {t1}, {});
    VQmtLayerElementTexture* emissive = Textures(mesh, 0, E::eEmissiveTextures, E::eIndex, {}, {1, 4, 0, 1});
    VQmtNode* node = Showing(mesh);
    node->GetRootProperty().ConnectSrcObject(t1);
    node->GetRootProperty().ConnectSrcObject(t2);

    mScene->BuildTextureLayersDirectArrayForLayerType(mesh, E::eSpecularTextures);
    // An empty direct array stays empty although the node has two textures, whereas the diffuse
    // element below, which starts with one, is completed.
    EXPECT_EQ(0, specular->GetDirectArray().GetCount());
    EXPECT_EQ(E::eDirect, specular->GetReferenceMode());

    mScene->BuildTextureLayersDirectArrayForLayerType(mesh, E::eDiffuseTextures);
    EXPECT_EQ((TextureList{t1, t2}), Items(diffuse->GetDirectArray()));
    EXPECT_EQ(E::eDirect, diffuse->GetReferenceMode());

    mScene->BuildTextureLayersDirectArrayForLayerType(mesh, E::eEmissiveTextures);
    EXPECT_EQ(E::eIndexToDirect, emissive->GetReferenceMode());
    EXPECT_EQ((TextureList{t2, t1}), Items(emissive->GetDirectArray()));
    // Node positions are t1 = 0 and t2 = 1. The value 1 comes first, so t2 is appended at 0; 4 is
    // out of range and gives -1; 0 appends t1 at 1; the last 1 finds t2 again at 0. The direct
    // order thus follows first use, not the node's order.
    EXPECT_EQ((Ints{0, -1, 1, 0}), Items(emissive->GetIndexArray()));

    // Types that are no texture channel and a missing container change nothing.
    mScene->BuildTextureLayersDirectArrayForLayerType(mesh, E::eMaterial);
    mScene->BuildTextureLayersDirectArrayForLayerType(nullptr, E::eDiffuseTextures);
    EXPECT_EQ(2, diffuse->GetDirectArray().GetCount());
}

TEST_F(ScenePassesTest, BuildTextureLayersDirectArrayWithoutNodeGivesNoIndices)
{
    VQmtMesh* mesh = Geometry(1);
    VQmtLayerElementTexture* bump = Textures(mesh, 0, E::eBumpTextures, E::eIndex, {}, {0, 1});

    mScene->BuildTextureLayersDirectArrayForLayerType(mesh, E::eBumpTextures);
    // The mode changes even with no node to look textures up on; the values then all become -1.
    EXPECT_EQ(E::eIndexToDirect, bump->GetReferenceMode());
    EXPECT_EQ((Ints{-1, -1}), Items(bump->GetIndexArray()));

    // The whole-scene pass visits only geometries shown by a node.
    Textures(mesh, 0, E::eBumpTextures, E::eIndex, {}, {0});
    mScene->BuildTextureLayersDirectArray();
    // Read back through the layer, because bump points to the element that was replaced. The mode
    // is still eIndex, so the pass did not touch it.
    EXPECT_EQ(E::eIndex, mesh->GetLayer(0)->GetBumpTextures()->GetReferenceMode());
}

TEST_F(ScenePassesTest, ConnectTexturesConnectsDirectItemsToTheNodes)
{
    VQmtMesh* mesh = Geometry(2);
    VQmtTexture* t1 = Texture("t1");
    VQmtTexture* t2 = Texture("t2");
    VQmtTexture* t3 = Texture("t3");
    VQmtLayerElementTexture* diffuse = Textures(mesh, 0, E::eDiffuseTextures, E::eDirect, {t1, t2}, {});
    // The direct array holds one texture, so 0 is the only valid value; 1, -4 and -1 all end as
    // -1.
    VQmtLayerElementTexture* bump = Textures(mesh, 1, E::eBumpTextures, E::eIndexToDirect, {t3}, {0, 1, -4, -1});
    VQmtLayerElementTexture* byIndex = Textures(mesh, 1, E::eAmbientTextures, E::eIndex, {t2}, {5});
    VQmtNode* node = Showing(mesh);

    mScene->ConnectTextures();
    EXPECT_EQ(E::eIndexToDirect, diffuse->GetReferenceMode());
    EXPECT_EQ((Ints{0, 1}), Items(diffuse->GetIndexArray()));
    EXPECT_EQ((TextureList{t1, t2}), Items(diffuse->GetDirectArray()));
    // The 0 stays 0 although t3 becomes the node's third texture. Unlike ConnectMaterials, this
    // pass leaves the indices as positions in the direct array.
    EXPECT_EQ((Ints{0, -1, -1, -1}), Items(bump->GetIndexArray()));
    EXPECT_EQ((Ints{5}), Items(byIndex->GetIndexArray()));
    // Channels in pass order: diffuse before bump.
    EXPECT_EQ((TextureList{t1, t2, t3}), TexturesOf(node));
}

TEST_F(ScenePassesTest, ConnectTexturesDropsTextureElementsOfUnusedGeometry)
{
    VQmtMesh* mesh = Geometry(2);
    VQmtTexture* t1 = Texture("t1");
    VQmtLayerElementTexture* shared = Textures(mesh, 0, E::eDiffuseTextures, E::eDirect, {t1}, {});
    // One element in two layers and under two channels: removing it has to clear both slots, not
    // just the one it was found through.
    mesh->GetLayer(1)->SetTextures(E::eReflectionFactorTextures, shared);
    Textures(mesh, 1, E::eNormalMapTextures, E::eDirect, {t1}, {});
    // With true this makes the channel's UV element, which belongs to the same channel but holds
    // no textures and so has to survive the pass.
    mesh->GetLayer(1)->CreateLayerElementOfType(E::eNormalMapTextures, true);

    mScene->ConnectTextures();
    for (int i = 0; i < 2; ++i) {
        for (int channel : {3, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23})
            EXPECT_EQ(nullptr, mesh->GetLayer(i)->GetTextures(static_cast<E::ELayerElementType>(channel)));
    }
    EXPECT_NE(nullptr, mesh->GetLayer(1)->GetNormalMapUV());
    EXPECT_EQ(1, mesh->GetLayerElementsCount());
}

} // namespace
