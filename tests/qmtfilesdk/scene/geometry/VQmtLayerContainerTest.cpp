/*
 * Checks how a layer container finds its layers by element type, keeps textures and materials, and
 * copies, converts and destroys its elements. The tests share the manager and container of the
 * fixture, and the derived fixture class adds helpers that make layers, textures and a node tied
 * to the container. A layer must exist before an element can be set on it, while the calls that
 * add a texture create the layers they need. Materials and index-mode textures are looked up on a
 * node, so those tests first check the answers without one and then connect it.
 */
#include "LayerTestSupport.h"

#include "object/VQmtDocument.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/geometry/VQmtLayerContainer.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

#include <vector>

namespace {

typedef VQmtLayerElement E;

class VQmtLayerContainerTest : public LayerContainerFixture
{
protected:
    // CreateLayer answers with an index, which GetLayer turns into the pointer at once. Without an
    // argument the layer goes to the fixture's container.
    VQmtLayer* AddLayer(VQmtLayerContainer* container = nullptr)
    {
        VQmtLayerContainer* target = container != nullptr ? container : mContainer;
        return target->GetLayer(target->CreateLayer());
    }

    // The connection made here is how the container finds its node: accessors called without a
    // node argument answer as if empty until it exists.
    VQmtNode* Node(const char* name)
    {
        VQmtNode* node = VQmtNode::Create(mManager.get(), name);
        EXPECT_TRUE(node->GetRootProperty().ConnectSrcObject(mContainer));
        return node;
    }

    VQmtTexture* Texture(const char* name) { return VQmtTexture::Create(mManager.get(), name); }
};

} // namespace

TEST_F(VQmtLayerContainerTest, TypedLayerLookups)
{
    EXPECT_EQ(0, mContainer->GetAttributeType());
    EXPECT_EQ(0, mContainer->GetLayerCount());
    EXPECT_EQ(nullptr, mContainer->GetLayer(0));
    // GetLayerIndex goes from the nth layer that has the type to its position among all layers;
    // GetLayerTypedIndex goes the other way. Both answer -1 when there is nothing to name.
    EXPECT_EQ(-1, mContainer->GetLayerIndex(0, E::eNormal));
    EXPECT_EQ(-1, mContainer->GetLayerTypedIndex(0, E::eNormal));

    AddLayer()->CreateLayerElementOfType(E::eNormal);
    AddLayer()->CreateLayerElementOfType(E::eUV);
    VQmtLayer* third = AddLayer();
    third->CreateLayerElementOfType(E::eNormal);
    // Normals sit on layers 0 and 2, so typed index 1 is layer 2, and typed index 2 is already
    // past the end.
    EXPECT_EQ(2, mContainer->GetLayerCount(E::eNormal));
    EXPECT_EQ(2, mContainer->GetLayerIndex(1, E::eNormal));
    EXPECT_EQ(-1, mContainer->GetLayerIndex(2, E::eNormal));
    EXPECT_EQ(-1, mContainer->GetLayerIndex(-1, E::eNormal));
    EXPECT_EQ(third, mContainer->GetLayer(1, E::eNormal));
    EXPECT_EQ(0, mContainer->GetLayerTypedIndex(0, E::eNormal));
    // Layer 1 has no normals, yet the answer is 0 and not -1: the typed index is that of the last
    // normals layer at or before the given one. Only a layer that does not exist, such as 3, gives
    // -1.
    EXPECT_EQ(0, mContainer->GetLayerTypedIndex(1, E::eNormal));
    EXPECT_EQ(1, mContainer->GetLayerTypedIndex(2, E::eNormal));
    EXPECT_EQ(-1, mContainer->GetLayerTypedIndex(3, E::eNormal));

    // With true as last argument the type selects UV sets by texture channel. The one UV set
    // counts for eDiffuseTextures and for eUndefined, but not for eUV itself.
    EXPECT_EQ(1, mContainer->GetLayerCount(E::eUV, false));
    EXPECT_EQ(1, mContainer->GetLayerCount(E::eDiffuseTextures, true));
    EXPECT_EQ(0, mContainer->GetLayerCount(E::eUV, true));
    EXPECT_EQ(1, mContainer->GetLayerCount(E::eUndefined, true));
    // The lookup does find the UV layer for eUV with the flag set, although the count for the same
    // arguments is 0. Do not use that count as the bound for this lookup.
    EXPECT_EQ(mContainer->GetLayer(1), mContainer->GetLayer(0, E::eUV, true));
    EXPECT_EQ(0, mContainer->GetLayerCount(E::eNormal, true));
}

TEST_F(VQmtLayerContainerTest, AddTextureMakesLayersAndElement)
{
    VQmtTexture* texture = Texture("t");
    AddLayer();
    // One layer exists and index 3 is asked for, so layers 1 to 3 are created, four in all. The
    // answer is the texture's index in the layer's element, not the layer's index.
    EXPECT_EQ(0, mContainer->AT(texture, 3, E::eDiffuseTextures));
    EXPECT_EQ(4, mContainer->GetLayerCount());
    VQmtLayerElementTexture* element = mContainer->GetLayer(3)->GetDiffuseTextures();
    ASSERT_NE(nullptr, element);
    EXPECT_TRUE(element->GetDataType() == DTMaterialDiffuse);
    // Adding the same texture to the same layer again gives its existing index, and the direct
    // array does not grow.
    EXPECT_EQ(0, mContainer->AT(texture, 3, E::eDiffuseTextures));
    EXPECT_EQ(1, element->GetDirectArray().GetCount());
    EXPECT_EQ(1, mContainer->AT(Texture("u"), 3, E::eDiffuseTextures));
    const int layers = mContainer->GetLayerCount();
    // A negative layer index must be refused before any layer is created, which is why the layer
    // count is compared as well.
    EXPECT_EQ(-1, mContainer->AT(texture, -1, E::eDiffuseTextures));
    EXPECT_EQ(layers, mContainer->GetLayerCount());

    EXPECT_EQ(texture, mContainer->GT(0, 3, E::eDiffuseTextures));
    // Index 2 is past the two textures of layer 3. Layer 2 exists but has no diffuse element; both
    // cases give null.
    EXPECT_EQ(nullptr, mContainer->GT(2, 3, E::eDiffuseTextures));
    EXPECT_EQ(nullptr, mContainer->GT(0, 2, E::eDiffuseTextures));
    EXPECT_EQ(1, mContainer->GTI("u", 3, E::eDiffuseTextures));
    EXPECT_EQ(-1, mContainer->GTI("v", 3, E::eDiffuseTextures));
    EXPECT_EQ(-1, mContainer->GTI(nullptr, 3, E::eDiffuseTextures));
    EXPECT_EQ(2, mContainer->GTC(3, E::eDiffuseTextures));
    EXPECT_EQ(0, mContainer->GTC(4, E::eDiffuseTextures));

    // Inside a scene the texture joins it.
    VQmtScene* scene = VQmtScene::Create(mManager.get(), "scene");
    // The container has to be in the scene before the texture is added. The test never connects
    // the texture itself, so the link checked below can only come from that call.
    scene->GetRootProperty().ConnectSrcObject(mContainer);
    VQmtTexture* late = Texture("late");
    mContainer->AT(late, 0, E::eBumpTextures);
    EXPECT_TRUE(scene->GetRootProperty().IsConnectedSrcObject(late));
}

TEST_F(VQmtLayerContainerTest, IndexModeTexturesComeFromTheNode)
{
    VQmtLayerElementTexture* element = VQmtLayerElementTexture::Create(mContainer, "");
    AddLayer()->SetDiffuseTextures(element);
    element->SetReferenceMode(E::eIndex);
    for (int index : {0, 2, 2, 0, 5})
        element->GetIndexArray().Add(index);
    // The element has indices but no textures of its own, and no node supplies any yet, so there
    // is nothing to return or count.
    EXPECT_EQ(nullptr, mContainer->GT(1, 0, E::eDiffuseTextures));
    EXPECT_EQ(0, mContainer->GTC(0, E::eDiffuseTextures));

    VQmtNode* node = Node("node");
    std::vector<VQmtTexture*> textures;
    for (int i = 0; i < 10; ++i) {
        textures.push_back(Texture("t"));
        node->GetRootProperty().ConnectSrcObject(textures.back());
        if (i == 1) {
            // The distinct indices are 0, 2 and 5. With two textures on the node the count is 2,
            // though only index 0 names one of them: the textures on the node limit the count, not
            // the indices that resolve.
            EXPECT_EQ(2, mContainer->GTC(0, E::eDiffuseTextures));
        }
    }
    EXPECT_EQ(3, mContainer->GTC(0, E::eDiffuseTextures));
    // The index is applied to the node's textures directly. Item 1 of the index array is 2, yet
    // the answer is texture 1.
    EXPECT_EQ(textures[1], mContainer->GT(1, 0, E::eDiffuseTextures));
}

TEST_F(VQmtLayerContainerTest, MaterialAccessorsUseTheNode)
{
    VQmtSurfaceMaterial* a = VQmtSurfaceMaterial::Create(mManager.get(), "A");
    VQmtSurfaceMaterial* b = VQmtSurfaceMaterial::Create(mManager.get(), "B");
    EXPECT_EQ(0, mContainer->GMC(0));
    EXPECT_EQ(-1, mContainer->AM(a, 0));
    EXPECT_EQ(-1, mContainer->GMI("A", 0));
    EXPECT_EQ(nullptr, mContainer->GM(0, 0));

    Node("node");
    EXPECT_EQ(0, mContainer->AM(a, 0));
    // The container has no layer at all here, and layer 5 is still accepted, because the material
    // goes to the node. Adding a again below gives its first index back.
    EXPECT_EQ(1, mContainer->AM(b, 5));
    EXPECT_EQ(0, mContainer->AM(a, 0));
    EXPECT_EQ(2, mContainer->GMC(0));
    EXPECT_EQ(1, mContainer->GMI("B", 0));
    // Names are matched with regard to case.
    EXPECT_EQ(-1, mContainer->GMI("b", 0));
    EXPECT_EQ(b, mContainer->GM(1, 0));
    EXPECT_EQ(nullptr, mContainer->GM(2, 0));

    VQmtNode* other = VQmtNode::Create(mManager.get(), "other");
    // A node passed explicitly replaces the connected one. It starts empty, so b gets index 0
    // there while it keeps index 1 on the first node.
    EXPECT_EQ(0, mContainer->GMC(0, other));
    EXPECT_EQ(0, mContainer->AM(b, 0, other));
}

TEST_F(VQmtLayerContainerTest, DirectMaterialsBecomeIndexToDirect)
{
    VQmtLayerElementMaterial* element =
        static_cast<VQmtLayerElementMaterial*>(AddLayer()->CreateLayerElementOfType(E::eMaterial));
    for (int i = 0; i < 3; ++i)
        element->GetDirectArray().Add(VQmtSurfaceMaterial::Create(mManager.get(), "m"));
    // The conversion adds indices 0, 1, 2, so each item still refers to the material it had. The
    // three materials share a name but are separate objects and are not merged.
    EXPECT_TRUE(mContainer->ConvertDirectToIndexToDirect(0));
    EXPECT_EQ(E::eIndexToDirect, element->GetReferenceMode());
    ASSERT_EQ(3, element->GetIndexArray().GetCount());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i, element->GetIndexArray().GetAt(i));
    // The element is converted already, so the call answers false and must not append a second run
    // of indices. Layer 1 below does not exist and gives false too.
    EXPECT_FALSE(mContainer->ConvertDirectToIndexToDirect(0));
    EXPECT_EQ(3, element->GetIndexArray().GetCount());
    EXPECT_FALSE(mContainer->ConvertDirectToIndexToDirect(1));
}

TEST_F(VQmtLayerContainerTest, JoiningADocumentBringsTheTextures)
{
    VQmtTexture* direct = Texture("direct");
    VQmtTexture* indexed = Texture("indexed");
    VQmtLayer* first = AddLayer();
    mContainer->AT(direct, 0, E::eSpecularTextures);
    VQmtLayerElementTexture* element = VQmtLayerElementTexture::Create(mContainer, "");
    element->GetDirectArray().Add(indexed);
    // In index mode the direct array is not what lookups read, but the texture in it must still
    // follow the container into the document, and the mode must survive the move.
    element->SetReferenceMode(E::eIndex);
    AddLayer()->SetTextures(E::eReflectionFactorTextures, element);
    ASSERT_NE(nullptr, first->GetSpecularTextures());

    VQmtDocument* document = VQmtDocument::Create(mManager.get(), "a");
    mContainer->SetDocument(document);
    EXPECT_EQ(document, mContainer->GetDocument());
    EXPECT_EQ(document, direct->GetDocument());
    EXPECT_EQ(document, indexed->GetDocument());
    EXPECT_EQ(E::eIndex, element->GetReferenceMode());

    VQmtDocument* other = VQmtDocument::Create(mManager.get(), "b");
    // A container that has joined a document stays there; a second call with another document
    // changes nothing.
    mContainer->SetDocument(other);
    EXPECT_EQ(document, mContainer->GetDocument());
}

TEST_F(VQmtLayerContainerTest, CopyLayersMakesNewOwnedElements)
{
    VQmtLayerContainer* source = VQmtLayerContainer::Create(mManager.get(), "source");
    AddLayer(source)->CreateLayerElementOfType(E::eNormal);
    AddLayer(source)->CreateLayerElementOfType(E::eSmoothing);
    // This layer must be gone after the assignment, along with its element: the count of two
    // elements below covers only the copies.
    AddLayer()->CreateLayerElementOfType(E::eVertexColor);

    *mContainer = *source;
    ASSERT_EQ(2, mContainer->GetLayerCount());
    EXPECT_EQ(nullptr, mContainer->GetLayer(0)->GetVertexColors());
    ASSERT_NE(nullptr, mContainer->GetLayer(0)->GetNormals());
    EXPECT_NE(source->GetLayer(0)->GetNormals(), mContainer->GetLayer(0)->GetNormals());
    EXPECT_EQ(mContainer, mContainer->GetLayer(1)->GetSmoothing()->GetOwner());
    EXPECT_EQ(2, mContainer->GetLayerElementsCount());

    VQmtLayerElementNormal* kept = mContainer->GetLayer(0)->GetNormals();
    // Copying onto itself must not clear the layers first, or the source would be lost. The same
    // element pointer shows that nothing was rebuilt.
    mContainer->CopyLayers(*mContainer);
    EXPECT_EQ(kept, mContainer->GetLayer(0)->GetNormals());
}

TEST_F(VQmtLayerContainerTest, DestroyDeletesElementsOutsideTheLayers)
{
    VQmtLayerContainer* container = VQmtLayerContainer::Create(mManager.get(), "short-lived");
    // Elements belong to the container they are created with, whether or not a layer refers to
    // them, so the count below is three with only one on a layer.
    VQmtLayerElementUV::Create(container, "loose");
    AddLayer(container)->CreateLayerElementOfType(E::eNormal);
    VQmtLayerElementNormal* replaced = VQmtLayerElementNormal::Create(container, "replaced");
    replaced->GetDirectArray().SetCount(3);
    EXPECT_EQ(3, container->GetLayerElementsCount());
    container->Destroy();
    // Leak detection reports an element that was not freed.
}

TEST_F(VQmtLayerContainerTest, ConnectingToANodeFillsTheMaterialProxy)
{
    VQmtSurfaceMaterial* a = VQmtSurfaceMaterial::Create(mManager.get(), "A");
    VQmtLayerElementMaterial* element =
        static_cast<VQmtLayerElementMaterial*>(AddLayer()->CreateLayerElementOfType(E::eMaterial));
    VQmtNode* node = VQmtNode::Create(mManager.get(), "node");
    node->GetRootProperty().ConnectSrcObject(a);
    // The material is on the node before the container is connected, so the connection itself has
    // to fill the element's direct array.
    ASSERT_TRUE(node->GetRootProperty().ConnectSrcObject(mContainer));
    ASSERT_EQ(1, element->GetDirectArray().GetImplementation()->GetCount());
    VQmtSurfaceMaterial* item = nullptr;
    // The item in the store is a material pointer, so the pointer's own bytes are copied out, not
    // the object behind it.
    memcpy(&item, element->GetDirectArray().GetImplementation()->GetItem(0), sizeof(item));
    EXPECT_EQ(a, item);
}
