/*
 * Creates each attribute in a manager, compares its properties with a table of expected rows, then
 * exercises assignment and cloning, and for the null attribute Reset as well. Clones of the null
 * attribute end up connected to the container they were cloned into, while clones of the switcher
 * do not. The switcher picks its camera by an integer index into its own list of names, and that
 * list is independent of the camera nodes in the scene.
 */
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtNull.h"

#include "AttributeTestSupport.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <gtest/gtest.h>

using namespace attrtest;

namespace {

TEST(VQmtNullTest, PropertiesResetCopyAndClone)
{
    ManagerPtr manager = MakeManager();
    // The checks run on the second instance made in this manager, so the defaults are shown to
    // hold beyond the first one.
    ASSERT_NE(nullptr, VQmtNull::Create(manager.get(), "first"));
    VQmtNull* null = VQmtNull::Create(manager.get(), "null");
    ASSERT_NE(nullptr, null);
    const std::vector<PropertyRow> rows = {
        {"Color", &DTColor3, D3(0.8, 0.8, 0.8), 0},
        {"Size", &DTDouble, D(100), 0},
        {"Look", &DTEnum, I(1), 0},
    };
    ExpectRows(*null, rows);
    EXPECT_EQ(RowNames(rows), PropertyNames(*null));
    EXPECT_STREQ("Cross", null->Look.GetEnumValue(1));
    // Size already reads 100 here but does not count as set, so a default value and the set state
    // are separate things.
    EXPECT_FALSE(null->GetSizeIsSet());

    null->Size.Set(5.0);
    null->Look.Set(0);
    // Both values were moved off their defaults first, so the row check passes only if Reset
    // brings back 100 and 1.
    null->Reset();
    ExpectRows(*null, rows);

    null->Size.Set(10.0);
    null->Look.Set(0);
    VQmtNull* copy = VQmtNull::Create(manager.get(), "copy");
    *copy = *null;
    EXPECT_EQ(10.0, copy->Size.Get());
    EXPECT_EQ(0, copy->Look.Get());

    VQmtNode* container = VQmtNode::Create(manager.get(), "container");
    for (VQmtObject::ECloneType type : {VQmtObject::eReferenceClone, VQmtObject::eFullClone}) {
        VQmtNull* clone = null->TypedClone(container, type);
        ASSERT_NE(nullptr, clone) << type;
        EXPECT_STREQ("null", clone->GetName());
        EXPECT_EQ(10.0, clone->Size.Get());
        EXPECT_TRUE(container->GetRootProperty().IsConnectedSrcObject(clone));
    }
    // Zero is neither of the two kinds above, which both gave a clone, and Clone answers it with
    // null.
    EXPECT_EQ(nullptr, null->Clone(container, static_cast<VQmtObject::ECloneType>(0)));
}

class VQmtCameraSwitcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
        // mSwitcher without checking it again.
        ASSERT_NE(nullptr, VQmtCameraSwitcher::Create(mManager.get(), "first"));
        mSwitcher = VQmtCameraSwitcher::Create(mManager.get(), "switcher");
        ASSERT_NE(nullptr, mSwitcher);
    }

    ManagerPtr mManager = MakeManager();
    VQmtCameraSwitcher* mSwitcher = nullptr;
};

TEST_F(VQmtCameraSwitcherTest, NewSwitcher)
{
    const std::vector<PropertyRow> rows = {
        {"Color", &DTColor3, D3(0.8, 0.8, 0.8), 0},
        {"Camera Index", &DTInteger, I(1), 9},
    };
    ExpectRows(*mSwitcher, rows);
    EXPECT_EQ(RowNames(rows), PropertyNames(*mSwitcher));
    EXPECT_EQ(0u, mSwitcher->GetCameraNameCount());
    // The index defaults to 1 while the list is still empty, and asking for a name that is not
    // there gives null.
    EXPECT_EQ(nullptr, mSwitcher->GetCameraName(0));
    EXPECT_EQ(0, mSwitcher->GetTypeFlags().GetCount());
    EXPECT_EQ(VQmtNodeAttribute::eCameraSwitcher, mSwitcher->GetAttributeType());
}

TEST_F(VQmtCameraSwitcherTest, SelectsAmongTheSceneCamerasByIndex)
{
    VQmtScene* scene = VQmtScene::Create(mManager.get(), "scene");
    ASSERT_NE(nullptr, scene);
    const char* const names[] = {"Left", "Middle", "Right"};
    VQmtNode* cameraNodes[3] = {};
    for (int i = 0; i < 3; ++i) {
        cameraNodes[i] = VQmtNode::Create(scene, names[i]);
        cameraNodes[i]->SetNodeAttribute(VQmtCamera::Create(scene, ""));
        scene->GetRootNode()->AddChild(cameraNodes[i]);
        // Node and list entry get the same name in the same pass, so position i in the list
        // belongs to cameraNodes[i].
        mSwitcher->AddCameraName(cameraNodes[i]->GetName());
    }
    mSwitcher->SetDefaultCameraIndex(2);
    ASSERT_EQ(3u, mSwitcher->GetCameraNameCount());
    // The index is a zero-based position in the list: 2 gives the third name, "Right".
    EXPECT_STREQ("Right", mSwitcher->GetCameraName(mSwitcher->GetDefaultCameraIndex()));

    // Removing the chosen camera leaves the names, so the index still
    // resolves to a name (which no longer finds a camera).
    cameraNodes[2]->Destroy(false, false);
    const int index = mSwitcher->GetDefaultCameraIndex();
    ASSERT_LT(static_cast<unsigned int>(index), mSwitcher->GetCameraNameCount());
    EXPECT_STREQ("Right", mSwitcher->GetCameraName(index));
    EXPECT_EQ(nullptr, mSwitcher->GetCameraName(3));
}

TEST_F(VQmtCameraSwitcherTest, AssignmentAppendsNamesAndClonesAreNotConnected)
{
    VQmtCameraSwitcher* other = VQmtCameraSwitcher::Create(mManager.get(), "other");
    other->AddCameraName("A");
    other->AddCameraName("B");
    // An index of 3 is stored although there are only two names, so the setter does not limit it
    // to the list.
    other->SetDefaultCameraIndex(3);
    mSwitcher->AddCameraName("C");
    *mSwitcher = *other;
    // The names add up, 1 + 2 = 3 with "C" still in front, but the index is replaced by the
    // source's 3.
    ASSERT_EQ(3u, mSwitcher->GetCameraNameCount());
    EXPECT_STREQ("C", mSwitcher->GetCameraName(0));
    EXPECT_STREQ("A", mSwitcher->GetCameraName(1));
    EXPECT_STREQ("B", mSwitcher->GetCameraName(2));
    EXPECT_EQ(3, mSwitcher->GetDefaultCameraIndex());

    VQmtNode* container = VQmtNode::Create(mManager.get(), "container");
    for (VQmtObject::ECloneType type : {VQmtObject::eReferenceClone, VQmtObject::eFullClone}) {
        VQmtCameraSwitcher* clone = other->TypedClone(container, type);
        ASSERT_NE(nullptr, clone);
        EXPECT_EQ(2u, clone->GetCameraNameCount());
        EXPECT_STREQ("B", clone->GetCameraName(1));
        EXPECT_EQ(3, clone->GetDefaultCameraIndex()) << type;
        EXPECT_FALSE(container->GetRootProperty().IsConnectedSrcObject(clone));
    }
}

} // namespace
