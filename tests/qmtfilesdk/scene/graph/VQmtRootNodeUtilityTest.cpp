/*
 * Tests the conversion root, a node named Qmt_Root put between the scene root and its children to
 * change axis system and unit without touching those children. Inserting it turns and scales the
 * new node and updates the scene settings; removing it pushes the transform into the children and
 * hangs them back under the scene root. The fixture sets up a Y-up scene in centimetres with three
 * children, so the expected numbers can be worked out by hand.
 */
#include "NodeTransformFixture.h"

#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtRootNodeUtility.h"
#include "scene/graph/VQmtScene.h"

#include <vector>

namespace {

class RootNodeUtilityTest : public NodeTransformFixture
{
protected:
    void SetUp() override
    {
        NodeTransformFixture::SetUp();
        mScene = VQmtScene::Create(mManager.get(), "scene");
        ASSERT_NE(nullptr, mScene);
        mSettings = mScene->GetGlobalSettings();
        ASSERT_NE(nullptr, mSettings);
        mSettings->SetAxisSystem(VQmtAxisSystem::HoxaYUp);
        mSettings->SetSystemUnit(VQmtSystemUnit::cm);
        mRoot = mScene->GetRootNode();
        // The order matters, because the tests compare the child names as a whole list.
        for (const char* name : {"a", "b", "c"}) {
            VQmtNode* node = MakeNode(name);
            Attach(mRoot, node);
        }
    }

    std::vector<std::string> ChildNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < mRoot->GetChildCount(); ++i)
            names.push_back(mRoot->GetChild(i)->GetName());
        return names;
    }

    VQmtScene* mScene = nullptr;
    VQmtGlobalSettings* mSettings = nullptr;
    VQmtNode* mRoot = nullptr;
};

TEST_F(RootNodeUtilityTest, RecognisesTheMarkerAnywhereInTheName)
{
    EXPECT_FALSE(VQmtRootNodeUtility::IsQmtRootNode(nullptr));
    // The marker may have text on both sides but must be complete: Qmt_Roo lacks the final t.
    EXPECT_TRUE(VQmtRootNodeUtility::IsQmtRootNode(MakeNode("xQmt_Rooty")));
    EXPECT_FALSE(VQmtRootNodeUtility::IsQmtRootNode(MakeNode("Qmt_Roo")));
}

TEST_F(RootNodeUtilityTest, InsertAndRemoveRoundTrip)
{
    SetVector(mRoot->GetChild(0), "Lcl Translation", 100, 200, 300);
    VQmtPose* pose = VQmtPose::Create(mScene, "pose");
    ASSERT_NE(nullptr, pose);
    VQmtMatrix global;
    global.SetIdentity();
    // Row 3 of a matrix holds the translation, so this pose entry places b at x = 100.
    global.Set(3, 0, 100);
    ASSERT_EQ(0, pose->Add(mRoot->GetChild(1), global));

    ASSERT_TRUE(VQmtRootNodeUtility::InsertQmtRoot(mScene, VQmtAxisSystem::HoxaZUp, VQmtSystemUnit::m,
                                                   VQmtSystemUnit::DefaultConversionOptions));
    ASSERT_EQ(1, mRoot->GetChildCount());
    VQmtNode* conversionRoot = mRoot->GetChild(0);
    EXPECT_STREQ("Qmt_Root", conversionRoot->GetName());
    EXPECT_EQ(conversionRoot, mScene->FindNodeByName(VString("Qmt_Root")));
    EXPECT_EQ(3, conversionRoot->GetChildCount());
    VQmtVector4 v;
    // Going from Y-up to Z-up is a turn of 90 degrees about X, and going from centimetres to
    // metres is a scale of 0.01.
    ExpectXYZ(conversionRoot->GetDefaultR(v), 90, 0, 0, 1e-9);
    ExpectXYZ(conversionRoot->GetDefaultS(v), 0.01, 0.01, 0.01, 1e-12);
    EXPECT_TRUE(mSettings->GetAxisSystem() == VQmtAxisSystem::HoxaZUp);
    EXPECT_TRUE(mSettings->GetSystemUnit() == VQmtSystemUnit::m);
    // The children themselves are untouched; the root carries the change,
    // and the pose's global matrix follows it.
    ExpectXYZ(conversionRoot->GetChild(0)->GetDefaultT(v), 100, 200, 300);
    // Scaling (100, 200, 300) by 0.01 gives (1, 2, 3); the turn then sends Y to Z and Z to -Y,
    // which gives (1, -3, 2).
    ExpectXYZ(conversionRoot->GetChild(0)->GetGlobalFromDefaultTake().GetT(), 1, -3, 2, 1e-9);
    // The pose entry shrinks from x = 100 to x = 1. It lies on the X axis, so the turn does not
    // move it.
    ExpectXYZ(pose->GetMatrix(0).GetRow(3), 1, 0, 0, 1e-9);

    ASSERT_TRUE(VQmtRootNodeUtility::RemoveAllQmtRoots(mScene));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), ChildNames());
    EXPECT_EQ(nullptr, mScene->FindNodeByName(VString("Qmt_Root")));
    VQmtNode* a = mRoot->GetChild(0);
    // The node has a new parent, so its cached global transform must go before it is read again.
    // Removal keeps the converted position and does not return to (100, 200, 300).
    a->InvalidateTransformCaches();
    ExpectXYZ(a->GetGlobalFromDefaultTake().GetT(), 1, -3, 2, 1e-9);
}

// A conversion root turned by -90 degrees about X came from Z-up; one that
// is not turned and has a zero X scale came from the scene's own axes and
// unit.
TEST_F(RootNodeUtilityTest, RemovalInfersWhatTheRootConvertedFrom)
{
    VQmtNode* turned = MakeNode("old Qmt_Root");
    VQmtNode* fromZUp = MakeNode("fromZUp");
    Attach(turned, fromZUp);
    Attach(mRoot, turned);
    turned->SetDefaultR(VQmtVector4(-90, 0, 0));
    SetVector(fromZUp, "Lcl Translation", 1, 2, 3);

    VQmtNode* flat = MakeNode("Qmt_Root");
    VQmtNode* unchanged = MakeNode("unchanged");
    Attach(flat, unchanged);
    Attach(mRoot, flat);
    flat->SetDefaultS(VQmtVector4(0, 1, 1));
    SetVector(unchanged, "Lcl Translation", 1, 2, 3);

    ASSERT_TRUE(VQmtRootNodeUtility::RemoveAllQmtRoots(mScene));

    // One call removes both roots, and their children join after the ones already there.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "fromZUp", "unchanged"}), ChildNames());
    VQmtVector4 v;
    // The turn by -90 degrees sends Y to -Z and Z to Y, so (1, 2, 3) becomes (1, 3, -2). The
    // node's orientation takes up the same turn as a pre-rotation.
    ExpectXYZ(fromZUp->GetDefaultT(v), 1, 3, -2, 1e-9);
    ExpectXYZ(fromZUp->GetPreRotation(VQmtNode::eSourcePivotSet), -90, 0, 0, 1e-9);
    ExpectXYZ(unchanged->GetDefaultT(v), 1, 2, 3);
    // The zero in the removed root's scale must not reach its child, which keeps a scale of 1.
    ExpectXYZ(unchanged->GetDefaultS(v), 1, 1, 1);
    EXPECT_TRUE(mSettings->GetAxisSystem() == VQmtAxisSystem::HoxaYUp);
    EXPECT_TRUE(mSettings->GetSystemUnit() == VQmtSystemUnit::cm);
}

TEST_F(RootNodeUtilityTest, NothingToDoAndMissingArguments)
{
    VQmtNode* stale = MakeNode("Qmt_Root");
    Attach(mRoot, stale);
    // The requested axes and unit are those chosen in SetUp, so there is nothing to convert.
    EXPECT_TRUE(VQmtRootNodeUtility::InsertQmtRoot(mScene, VQmtAxisSystem::HoxaYUp, VQmtSystemUnit::cm,
                                                   VQmtSystemUnit::DefaultConversionOptions));
    // The existing root went away and none came in its place.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), ChildNames());
    // Finding no conversion root counts as success, whereas a null scene gives false.
    EXPECT_TRUE(VQmtRootNodeUtility::RemoveAllQmtRoots(mScene));
    EXPECT_FALSE(VQmtRootNodeUtility::RemoveAllQmtRoots(nullptr));
    EXPECT_FALSE(VQmtRootNodeUtility::InsertQmtRoot(nullptr, VQmtAxisSystem::HoxaZUp, VQmtSystemUnit::m,
                                                    VQmtSystemUnit::DefaultConversionOptions));
}

} // namespace
