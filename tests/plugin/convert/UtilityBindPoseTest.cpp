/*
 * Checks where a node's bind pose matrix is found and stored: in its own bindPose attribute, in a
 * dagPose that lists it as a member, or in the pose connected to a skin. Bound creates the
 * exporter's node for a host node and ties the two by dag path, which the lookups in
 * QmtHoxaUtility start from. Pose gives its members the translations 10, 20 and 30, so the value
 * read at element 12 tells which member's matrix was used. Nodes collected in mNodes are destroyed
 * in TearDown before the host is taken down.
 */
#include "../PluginTestHost.h"

#include "api/HDagPath.h"
#include "convert/QmtHoxaUtility.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"

#include <string>

namespace {

using hoxa::HoxaTestHost;
using plugintest::PluginTest;

// An identity matrix in row order with the X translation as the 13th number, which is Raw()[12]
// after reading.
std::string MatrixText(double translateX)
{
    return "1 0 0 0 0 1 0 0 0 0 1 0 " + std::to_string(translateX) + " 0 0 1";
}

class BindPoseTest : public PluginTest
{
protected:
    void TearDown() override
    {
        for (QmtHoxaNode* node : mNodes)
            node->Destroy();
        PluginTest::TearDown();
    }
    // Makes a new node on every call, even for a name used before, and queues it for TearDown. A
    // host node of that name must exist first, since the dag path is taken from it.
    QmtHoxaNode* Bound(const char* name)
    {
        QmtHoxaNode* node = dynamic_cast<QmtHoxaNode*>(VQmtNode::Create(QmtHoxaSdkManager::HoxaSdkManagerPtr(), name));
        HDagPath path;
        HDagPath::getAPathTo(HoxaTestHost::node(name), path);
        node->SetDagPath(&path);
        mNodes.push_back(node);
        return node;
    }
    // A pose listing a, b and c as members 0 to 2, with world matrices
    // translated by 10, 20 and 30.
    void Pose(bool isBindPose)
    {
        HoxaTestHost::createNode("dagPose", "pose");
        HoxaTestHost::setValue("pose.bindPose", isBindPose ? 1.0 : 0.0);
        const char* members[] = {"a", "b", "c"};
        // Member index and matrix index must agree, because the lookup goes from one to the other:
        // c is members[2] and its worldMatrix[2] is translated by 30.
        for (int i = 0; i < 3; ++i) {
            HoxaTestHost::createNode("transform", members[i]);
            HoxaTestHost::connect(std::string(members[i]) + ".message", "pose.members[" + std::to_string(i) + "]");
            ASSERT_TRUE(Run("setAttr pose.worldMatrix[" + std::to_string(i) + "] -type \"matrix\" " +
                            MatrixText(10.0 * (i + 1))));
        }
    }
    std::vector<QmtHoxaNode*> mNodes;
};

TEST_F(BindPoseTest, OwnAttributeComesFirst)
{
    HoxaTestHost::createNode("joint", "knee");
    ASSERT_TRUE(Run("setAttr knee.bindPose -type \"matrix\" " + MatrixText(4.0)));
    VQmtMatrix matrix;
    ASSERT_TRUE(QmtHoxaUtility::GetBindPoseMatrix(*Bound("knee"), matrix, nullptr));
    EXPECT_EQ(matrix.Raw()[12], 4.0);

    VQmtMatrix written;
    written.Raw()[13] = 6.5;
    EXPECT_TRUE(QmtHoxaUtility::SetBindPoseMatrix(*Bound("knee"), written));
    // This is a second node bound to the same joint, so 6.5 can only arrive here through the host
    // attribute.
    ASSERT_TRUE(QmtHoxaUtility::GetBindPoseMatrix(*Bound("knee"), matrix, nullptr));
    EXPECT_EQ(matrix.Raw()[13], 6.5);

    // Without a host path there is nothing to read.
    QmtHoxaNode* loose = dynamic_cast<QmtHoxaNode*>(VQmtNode::Create(QmtHoxaSdkManager::HoxaSdkManagerPtr(), "loose"));
    mNodes.push_back(loose);
    EXPECT_FALSE(QmtHoxaUtility::GetBindPoseMatrix(*loose, matrix, nullptr));
    // Starts as a valid plug, so the false below comes from the missing path and not from an empty
    // argument.
    HPlug untouched = HoxaTestHost::plug("knee.bindPose");
    EXPECT_FALSE(QmtHoxaUtility::FindBindPosePlug(*loose, nullptr, untouched));
    EXPECT_TRUE(QmtHoxaUtility::FindBindPosePlug(*Bound("knee"), nullptr, untouched));
    EXPECT_EQ(untouched, HoxaTestHost::plug("knee.bindPose"));
}

TEST_F(BindPoseTest, DagPoseMembersGiveTheirWorldMatrix)
{
    Pose(true);
    VQmtMatrix matrix;
    ASSERT_TRUE(QmtHoxaUtility::GetBindPoseMatrix(*Bound("c"), matrix, nullptr));
    EXPECT_EQ(matrix.Raw()[12], 30.0);
    HObject pose;
    // The answer is the member index, and pose receives the node that lists it. With the last
    // argument true the pose's bindPose flag is on here; with false, a pose whose flag is off is
    // accepted too, as the end of this test shows.
    EXPECT_EQ(GetIndexOfPlugInDagPose(HoxaTestHost::node("b"), pose, true), 1);
    EXPECT_EQ(pose, HoxaTestHost::node("pose"));

    HoxaTestHost::createNode("transform", "outsider");
    HObject none;
    EXPECT_EQ(GetIndexOfPlugInDagPose(HoxaTestHost::node("outsider"), none, false), -1);
    EXPECT_TRUE(none.isNull());

    // A member at a sparse index reads the matrix at the same index.
    HoxaTestHost::createNode("transform", "late");
    // Indices 3 and 4 stay empty. Counting members by position would give 3 for this one and miss
    // its matrix at index 5.
    HoxaTestHost::connect("late.message", "pose.members[5]");
    ASSERT_TRUE(Run("setAttr pose.worldMatrix[5] -type \"matrix\" " + MatrixText(55.0)));
    ASSERT_TRUE(QmtHoxaUtility::GetBindPoseMatrix(*Bound("late"), matrix, nullptr));
    EXPECT_EQ(matrix.Raw()[12], 55.0);

    // With the flag off the members are still listed, but the pose no longer provides a bind
    // matrix.
    HoxaTestHost::setValue("pose.bindPose", 0.0);
    EXPECT_FALSE(QmtHoxaUtility::GetBindPoseMatrix(*Bound("c"), matrix, nullptr));
    EXPECT_EQ(GetIndexOfPlugInDagPose(HoxaTestHost::node("b"), pose, false), 1);
}

TEST_F(BindPoseTest, SkinPoseIsFollowedToTheMembersMatrix)
{
    Pose(true);
    HoxaTestHost::createNode("skinCluster", "skin");
    HoxaTestHost::connect("pose.message", "skin.bindPose");
    const HObject skin = HoxaTestHost::node("skin");
    HPlug plug;
    // The search goes from the skin's bindPose input to the pose, finds b as member 1 there and
    // returns the world matrix plug of the same index, hence 20 below.
    ASSERT_TRUE(QmtHoxaUtility::FindBindPosePlug(*Bound("b"), &skin, plug));
    EXPECT_EQ(plug, HoxaTestHost::plug("pose.worldMatrix[1]"));
    VQmtMatrix matrix;
    ASSERT_TRUE(QmtHoxaUtility::GetBindPoseMatrix(*Bound("b"), matrix, &skin));
    EXPECT_EQ(matrix.Raw()[12], 20.0);

    // A node the skin's pose does not list: the skin's own plug, which
    // holds no matrix.
    HoxaTestHost::createNode("transform", "other");
    // Finding a plug does not mean that a matrix can be read from it, so callers have to check the
    // result of the read as well.
    ASSERT_TRUE(QmtHoxaUtility::FindBindPosePlug(*Bound("other"), &skin, plug));
    EXPECT_EQ(plug, HoxaTestHost::plug("skin.bindPose"));
    EXPECT_FALSE(QmtHoxaUtility::GetBindPoseMatrix(*Bound("other"), matrix, &skin));
}

TEST_F(BindPoseTest, DagPoseStoresTheMatrixRelativeToTheParentBindPose)
{
    Pose(true);
    QmtHoxaNode* parent = Bound("a");
    QmtHoxaNode* child = Bound("c");
    // child was bound last, so this takes it off the list before it goes under parent. TearDown
    // then calls Destroy on the parent alone and not on both.
    mNodes.pop_back();
    parent->AddChild(child);

    VQmtMatrix world;
    world.Raw()[12] = 25.0;
    // The pose already holds 30 for c, which would give 30 - 10 = 20 relative to a. The expected
    // 15 therefore proves that the new matrix was used.
    ASSERT_TRUE(QmtHoxaUtility::SetBindPoseMatrix(*child, world));
    // Starts as zeros, so the 1.0 expected at element 0 shows that a matrix was really read.
    double stored[16] = {};
    QmtHoxaUtility::GetPlugMatrix(HoxaTestHost::plug("pose.xformMatrix[2]"), stored, true);
    EXPECT_DOUBLE_EQ(stored[12], 15.0); // 25 in the world under a parent at 10
    EXPECT_DOUBLE_EQ(stored[0], 1.0);
}

} // namespace
