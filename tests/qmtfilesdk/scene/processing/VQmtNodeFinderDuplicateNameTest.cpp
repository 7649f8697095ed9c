/*
 * Tests a finder that walks nodes and reports those whose names, or whose material or texture
 * names, have already been met. The fixture builds small trees in the scene it inherits; a test
 * sets the finder's states, runs Apply on a node and reads back the arrays of collected and
 * repeated objects. What one Apply collects stays in the finder for the next, so the order of the
 * calls decides which object counts as the repeat.
 */
#include "../graph/SceneFixture.h"

#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/processing/VQmtNodeFinderDuplicateName.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
class DuplicateNameTest : public SceneFixture
{
protected:
    VQmtNode* Add(const char* name, VQmtNode* parent)
    {
        VQmtNode* node = VQmtNode::Create(mScene, name);
        parent->AddChild(node);
        return node;
    }

    // A node with a mesh whose first layer has a material element and a
    // diffuse texture element holding the texture.
    VQmtNode* Shaded(const char* name, VQmtSurfaceMaterial* material, VQmtTexture* texture,
                     VQmtLayerElement::EReferenceMode mode = VQmtLayerElement::eDirect)
    {
        VQmtNode* node = Add(name, mScene->GetRootNode());
        VQmtMesh* mesh = VQmtMesh::Create(mScene, name);
        node->SetNodeAttribute(mesh);
        node->AddMaterial(material);
        VQmtLayer* layer = mesh->GetLayer(mesh->CreateLayer());
        // Both elements take the same mode, so one argument decides whether the finder looks at
        // material and texture or at neither.
        layer->CreateLayerElementOfType(VQmtLayerElement::eMaterial)->SetReferenceMode(mode);
        auto* textures =
            static_cast<VQmtLayerElementTexture*>(layer->CreateLayerElementOfType(VQmtLayerElement::eDiffuseTextures));
        textures->SetReferenceMode(mode);
        textures->GetDirectArray().Add(texture);
        return node;
    }

    template <class T>
    static std::vector<T*> Items(const VArrayTemplate<T*>& array)
    {
        std::vector<T*> items;
        for (int i = 0; i < array.GetCount(); ++i)
            items.push_back(array.GetAt(i));
        return items;
    }
};
} // namespace

TEST_F(DuplicateNameTest, TheLaterNodeOfANameIsTheRepeat)
{
    VQmtNode* a1 = Add("A", mScene->GetRootNode());
    VQmtNode* b = Add("B", a1);
    VQmtNode* a2 = Add("A", a1);
    VQmtNode* a3 = Add("A", a1);
    VQmtNodeFinderDuplicateName finder;
    finder.SetState(VQmtNodeFinderDuplicateName::eCheckMaterialName, false);
    finder.SetState(VQmtNodeFinderDuplicateName::eCheckTextureName, false);
    // The walk starts with a1 and goes on through its children, so a1 holds the name A first and
    // a2 and a3 repeat it.
    EXPECT_EQ((std::vector<VQmtNode*>{a2, a3}), Items(finder.Apply(*a1)));
    EXPECT_EQ((std::vector<VQmtNode*>{a2, a3}), Items(finder.GetDuplicateNodeArray()));
    EXPECT_EQ((std::vector<VQmtNode*>{a1, b, a2, a3}), Items(finder.GetNodeArray()));

    // Met again, each node counts once.
    finder.Apply(*a1);
    // On the second run a1 meets a2 and a3, collected earlier under the same name, so it becomes a
    // repeat too and is appended at the end.
    EXPECT_EQ((std::vector<VQmtNode*>{a2, a3, a1}), Items(finder.GetDuplicateNodeArray()));
    EXPECT_EQ(4, finder.GetNodeArray().GetCount());

    VQmtNodeFinderDuplicateName off;
    off.SetState(VQmtNodeFinderDuplicateName::eCheckNodeName, false);
    // With the name check off the nodes are still collected, but none is reported.
    EXPECT_EQ(0, off.Apply(*a1).GetCount());
    EXPECT_EQ(4, off.GetNodeArray().GetCount());
    EXPECT_FALSE(off.GetState(7));
}

TEST_F(DuplicateNameTest, AgainstAScene)
{
    VQmtNode* x1 = Add("X", mScene->GetRootNode());
    VQmtNode* y = Add("Y", x1);
    VQmtNode* x2 = Add("X", mScene->GetRootNode());
    // Given a scene, the finder compares against the names in that scene and not just against
    // nodes it has walked, so even the first Apply can report.
    VQmtNodeFinderDuplicateName finder(mScene);
    finder.Apply(*x1);
    // The first X finds the second one in the scene; a node does not find
    // itself.
    EXPECT_EQ((std::vector<VQmtNode*>{x1}), Items(finder.GetDuplicateNodeArray()));
    finder.Apply(*x2);
    EXPECT_EQ((std::vector<VQmtNode*>{x1, x2}), Items(finder.GetDuplicateNodeArray()));
    (void)y;
}

TEST_F(DuplicateNameTest, MaterialsTexturesAndVideos)
{
    VQmtSurfaceMaterial* shared = VQmtSurfaceMaterial::Create(mScene, "shared");
    VQmtSurfaceMaterial* other = VQmtSurfaceMaterial::Create(mScene, "shared");
    VQmtTexture* wood = VQmtTexture::Create(mScene, "wood");
    VQmtTexture* wood2 = VQmtTexture::Create(mScene, "wood");
    VQmtNode* first = Shaded("first", shared, wood);
    VQmtNode* second = Shaded("second", shared, wood); // the same objects again
    VQmtNode* third = Shaded("third", other, wood2);   // other objects, same names
    // Holds the same objects as third, but by index. The finder passes over such elements, so this
    // node must not make third's objects look already met.
    VQmtNode* indexed = Shaded("indexed", other, wood2, VQmtLayerElement::eIndex);
    VQmtNodeFinderDuplicateName finder;
    finder.SetState(VQmtNodeFinderDuplicateName::eCheckMaterialName, true);
    finder.SetState(VQmtNodeFinderDuplicateName::eCheckTextureName, true);
    // The same objects met twice are no repeat, so both duplicate arrays are still empty after
    // these three nodes.
    for (VQmtNode* node : {first, second, indexed})
        finder.Apply(*node);
    EXPECT_EQ(0, finder.GetDuplicateMaterialArray().GetCount());
    EXPECT_EQ(0, finder.GetDuplicateTextureArray().GetCount());
    EXPECT_EQ((std::vector<VQmtTexture*>{wood}), Items(finder.GetTextureArray()));
    // Here other and wood2 are new objects with names already taken by shared and wood, which
    // makes the node itself a result of Apply.
    EXPECT_EQ((std::vector<VQmtNode*>{third}), Items(finder.Apply(*third)));
    EXPECT_EQ((std::vector<VQmtSurfaceMaterial*>{other}), Items(finder.GetDuplicateMaterialArray()));
    EXPECT_EQ((std::vector<VQmtTexture*>{wood2}), Items(finder.GetDuplicateTextureArray()));

    finder.Reset();
    EXPECT_EQ(0, finder.GetMaterialArray().GetCount());
    EXPECT_EQ(0, finder.GetFoundNodes().GetCount());
}

TEST_F(DuplicateNameTest, GenericNodeNames)
{
    VQmtNodeFinderDuplicateName finder;
    EXPECT_FALSE(finder.CheckGenericNodeName(nullptr));
    EXPECT_FALSE(finder.CheckGenericNodeName("G"));
    finder.SetState(VQmtNodeFinderDuplicateName::eCheckGenericNodeName, false);
    EXPECT_FALSE(finder.CheckGenericNodeName("G"));
}
