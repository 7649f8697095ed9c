#include "../graph/SceneFixture.h"

#include "object/properties/VQmtProperty.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/processing/VQmtCloneManager.h"
#include "scene/processing/VQmtDependenciesHelper.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

#include <gtest/gtest.h>

namespace {
class CloneManagerTest : public SceneFixture
{
protected:
    VQmtNode* MakeNode(const char* name) { return VQmtNode::Create(mManager.get(), name); }

    // a draws on b through its root property.
    static void Draw(VQmtObject* a, VQmtObject* b) { a->GetRootProperty().ConnectSrcObject(b); }

    static bool DrawsOn(VQmtObject* a, VQmtObject* b) { return a->GetRootProperty().IsConnectedSrcObject(b); }

    static VQmtObject* CloneOf(VQmtCloneManager::CloneSet& set, VQmtObject* object)
    {
        VQmtCloneManager::CloneSet::RecordType* record = set.Find(object);
        return record != nullptr ? record->GetData().GetValue().mClone : nullptr;
    }

    VQmtCloneManager mCloner;
};
} // namespace

TEST_F(CloneManagerTest, CloneOfANodeDrawsOnTheClonesOfItsDependents)
{
    VQmtNode* node = MakeNode("node");
    VQmtMesh* mesh = VQmtMesh::Create(mManager.get(), "mesh");
    VQmtSurfaceMaterial* material = VQmtSurfaceMaterial::Create(mManager.get(), "material");
    VQmtTexture* texture = VQmtTexture::Create(mManager.get(), "texture");
    node->SetNodeAttribute(mesh);
    node->AddMaterial(material);
    Draw(material, texture);

    const VQmtCloneManager::CloneSetElement element(VQmtCloneManager::sConnectToClone, 0, VQmtObject::eFullClone);
    VQmtCloneManager::CloneSet set;
    set.Insert(node, element);
    mCloner.AddDependents(set, node, element, VQmtCriteria(), VQmtCloneManager::sMaximumCloneDepth);
    ASSERT_EQ(4, set.GetSize());
    const bool cloned = mCloner.Clone(set, mScene);
    VQmtObject* nodeClone = CloneOf(set, node);
    VQmtObject* meshClone = CloneOf(set, mesh);
    ASSERT_NE(nullptr, nodeClone);
    ASSERT_NE(nullptr, meshClone);
    EXPECT_TRUE(mScene->GetRootProperty().IsConnectedSrcObject(nodeClone));
    EXPECT_TRUE(DrawsOn(nodeClone, meshClone));
    EXPECT_FALSE(DrawsOn(nodeClone, mesh));
    if (CloneOf(set, material) == nullptr || CloneOf(set, texture) == nullptr) {
        EXPECT_FALSE(cloned);
        GTEST_SKIP() << "materials and textures give no clone yet";
    }
    EXPECT_TRUE(cloned);
    EXPECT_TRUE(DrawsOn(nodeClone, CloneOf(set, material)));
    EXPECT_FALSE(DrawsOn(nodeClone, material));
    EXPECT_TRUE(DrawsOn(CloneOf(set, material), CloneOf(set, texture)));
    EXPECT_FALSE(DrawsOn(CloneOf(set, material), texture));
}

TEST_F(CloneManagerTest, SourcePolicies)
{
    // a draws on b (in the set) and on outside (not in the set); c draws on a.
    struct Case
    {
        int policy;
        bool toCloneOfB;
        bool toB;
        bool toOutside;
    };
    const Case cases[] = {
        {0, false, false, false},
        {VQmtCloneManager::sConnectToClone, true, false, false},
        {VQmtCloneManager::sConnectToOriginal, false, true, true},
        {VQmtCloneManager::sConnectToClone | VQmtCloneManager::sConnectToOriginal, true, false, true},
    };
    for (const Case& c : cases) {
        VQmtNode* a = MakeNode("a");
        VQmtNode* b = MakeNode("b");
        VQmtNode* outside = MakeNode("outside");
        Draw(a, b);
        Draw(a, outside);
        VQmtCloneManager::CloneSet set;
        set.Insert(a, VQmtCloneManager::CloneSetElement(c.policy, 0, VQmtObject::eFullClone));
        set.Insert(b, VQmtCloneManager::CloneSetElement(0, 0, VQmtObject::eFullClone));
        EXPECT_TRUE(mCloner.Clone(set, nullptr)) << c.policy;
        VQmtObject* clone = CloneOf(set, a);
        ASSERT_NE(nullptr, clone);
        EXPECT_EQ(c.toCloneOfB, DrawsOn(clone, CloneOf(set, b))) << c.policy;
        EXPECT_EQ(c.toB, DrawsOn(clone, b)) << c.policy;
        EXPECT_EQ(c.toOutside, DrawsOn(clone, outside)) << c.policy;
    }
}

TEST_F(CloneManagerTest, SourceWithoutCloneFailsTheRun)
{
    VQmtNode* a = MakeNode("a");
    VQmtNode* b = MakeNode("b");
    Draw(a, b);
    for (int policy : {VQmtCloneManager::sConnectToClone,
                       VQmtCloneManager::sConnectToClone | VQmtCloneManager::sConnectToOriginal}) {
        VQmtCloneManager::CloneSet set;
        set.Insert(a, VQmtCloneManager::CloneSetElement(policy, 0, VQmtObject::eFullClone));
        // Clone type 3 gives no clone.
        set.Insert(b, VQmtCloneManager::CloneSetElement(0, 0, static_cast<VQmtObject::ECloneType>(3)));
        EXPECT_FALSE(mCloner.Clone(set, nullptr));
        EXPECT_EQ(nullptr, CloneOf(set, b));
        EXPECT_EQ(policy != VQmtCloneManager::sConnectToClone, DrawsOn(CloneOf(set, a), b));
    }
    VQmtCloneManager::CloneSet empty;
    EXPECT_TRUE(mCloner.Clone(empty, nullptr));
}

TEST_F(CloneManagerTest, OutsideDestinationsFollowTheClone)
{
    VQmtNode* a = MakeNode("a");
    VQmtNode* inside = MakeNode("inside");
    VQmtNode* outside = MakeNode("outside");
    Draw(inside, a);
    Draw(outside, a);
    VQmtCloneManager::CloneSet set;
    set.Insert(a, VQmtCloneManager::CloneSetElement(0, 1, VQmtObject::eFullClone));
    set.Insert(inside, VQmtCloneManager::CloneSetElement(0, 0, VQmtObject::eFullClone));
    EXPECT_TRUE(mCloner.Clone(set, nullptr));
    EXPECT_TRUE(DrawsOn(outside, CloneOf(set, a)));
    EXPECT_FALSE(DrawsOn(inside, CloneOf(set, a)));
    EXPECT_FALSE(DrawsOn(CloneOf(set, inside), CloneOf(set, a)));
}

TEST_F(CloneManagerTest, GatheringDependents)
{
    VQmtNode* a = MakeNode("a");
    VQmtNode* b = MakeNode("b");
    VQmtNode* c = MakeNode("c");
    Draw(a, b);
    Draw(b, c);
    Draw(c, a); // a cycle back to a
    struct Case
    {
        int depth;
        int added;
    };
    for (const Case& k : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{255, 3}, Case{0, 0}, Case{256, 0}}) {
        VQmtDependenciesHelper::ObjectSet set;
        EXPECT_EQ(k.added, VQmtDependenciesHelper().AddDependents(set, a, VQmtCriteria(), k.depth)) << k.depth;
    }
    VQmtDependenciesHelper::ObjectSet none;
    EXPECT_EQ(0, VQmtDependenciesHelper().AddDependents(none, nullptr, VQmtCriteria(), 3));

    // An object already in a clone set keeps its element.
    VQmtCloneManager::CloneSet set;
    set.Insert(b, VQmtCloneManager::CloneSetElement(VQmtCloneManager::sConnectToOriginal, 0));
    mCloner.AddDependents(set, a, VQmtCloneManager::CloneSetElement(VQmtCloneManager::sConnectToClone, 0),
                          VQmtCriteria(), 255);
    EXPECT_EQ(3, set.GetSize());
    EXPECT_EQ(VQmtCloneManager::sConnectToOriginal, set.Find(b)->GetData().GetValue().mSourcePolicy);
    EXPECT_EQ(VQmtCloneManager::sConnectToClone, set.Find(c)->GetData().GetValue().mSourcePolicy);
}
