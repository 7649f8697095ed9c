/*
 * Tests a skeleton attribute whose type governs much of its other state: the type name, the number
 * of type flags, whether the colour is savable, and which setters accept a value. A new skeleton
 * is a root, so tests that need limb values must set the type first. Reset, assignment and cloning
 * have to keep the colour's flag in step with the type, and this is checked after each of them.
 */
#include "scene/attributes/VQmtSkeleton.h"

#include "AttributeTestSupport.h"
#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

using namespace attrtest;

namespace {

// The two flag values are separate bits, 32 being bit 5 and 64 bit 6, so a row could combine them.
const unsigned int kNotSaved = 32;
const unsigned int kHidden = 64;

// A root: its colour is not written.
const std::vector<PropertyRow> kSkeletonRows = {
    {"Color", &DTColor3, D3(0.8, 0.8, 0.8), kNotSaved},
    {"Size", &DTDouble, D(100), 0},
    {"LimbLength", &DTDouble, D(1), kHidden},
};

class VQmtSkeletonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, VQmtSkeleton::Create(mManager.get(), "first"));
        mSkeleton = VQmtSkeleton::Create(mManager.get(), "joint");
        ASSERT_NE(nullptr, mSkeleton);
    }

    ManagerPtr mManager = MakeManager();
    VQmtSkeleton* mSkeleton = nullptr;
};

TEST_F(VQmtSkeletonTest, PropertiesHaveTheirNamesTypesDefaultsAndFlagsInCreationOrder)
{
    ExpectRows(*mSkeleton, kSkeletonRows);
    // The names are compared in sequence, so creating the properties in another order fails here
    // even if each row is right.
    EXPECT_EQ(RowNames(kSkeletonRows), PropertyNames(*mSkeleton));
    EXPECT_EQ(VQmtSkeleton::eRoot, mSkeleton->GetSkeletonType());
    // The type reads as root but does not count as set until SetSkeletonType is called.
    EXPECT_FALSE(mSkeleton->GetSkeletonTypeIsSet());
    EXPECT_FALSE(mSkeleton->GetLimbNodeSizeIsSet());
    EXPECT_EQ(VQmtNodeAttribute::eSkeleton, mSkeleton->GetAttributeType());
}

TEST_F(VQmtSkeletonTest, TypeDecidesNamesFlagsAndWhetherTheColourIsWritten)
{
    // Type 3 shares the name and flag count of a root. Type 7 has an empty name and no flags, and
    // its colour stays unsaved.
    const struct
    {
        int mType;
        const char* mName;
        int mFlagCount;
        bool mColorSaved;
    } cases[] = {{0, "Root", 3, false},
                 {1, "Limb", 1, true},
                 {2, "LimbNode", 1, true},
                 {3, "Root", 3, false},
                 {7, "", 0, false}};
    for (const auto& c : cases) {
        // One skeleton goes through all the cases, so the setter has to switch the colour flag
        // both ways: cleared going from 0 to 1, raised again going from 2 to 3.
        mSkeleton->SetSkeletonType(static_cast<VQmtSkeleton::ESkeletonType>(c.mType));
        EXPECT_STREQ(c.mName, mSkeleton->GetTypeName().Buffer()) << c.mType;
        EXPECT_EQ(c.mFlagCount, mSkeleton->GetTypeFlags().GetCount()) << c.mType;
        EXPECT_EQ(!c.mColorSaved, mSkeleton->Color.GetFlag(QmtPropertyFlags::eNotSavable)) << c.mType;
        // This holds for the first case too, where the type is set to the root it already was.
        EXPECT_TRUE(mSkeleton->GetSkeletonTypeIsSet());
    }
    mSkeleton->SetSkeletonType(VQmtSkeleton::eLimbNode);
    // As a limb node the colour was savable, so Reset has to raise the flag again along with
    // clearing the type.
    mSkeleton->Reset();
    EXPECT_TRUE(mSkeleton->Color.GetFlag(QmtPropertyFlags::eNotSavable));
    EXPECT_FALSE(mSkeleton->GetSkeletonTypeIsSet());
}

TEST_F(VQmtSkeletonTest, ValuesAreRefusedForTheWrongType)
{
    EXPECT_FALSE(mSkeleton->SetLimbLength(3.0));
    // A refused value leaves no trace: the length stays at its default of 1 and is still not set.
    EXPECT_EQ(1.0, mSkeleton->GetLimbLength());
    EXPECT_FALSE(mSkeleton->GetLimbLengthIsSet());
    EXPECT_FALSE(mSkeleton->SetLimbNodeColor(VQmtColor(1, 0, 0)));

    mSkeleton->SetSkeletonType(VQmtSkeleton::eLimb);
    EXPECT_TRUE(mSkeleton->SetLimbLength(3.0));
    EXPECT_EQ(3.0, mSkeleton->GetLimbLength());
    EXPECT_TRUE(mSkeleton->GetLimbLengthIsSet());

    mSkeleton->SetSkeletonType(VQmtSkeleton::eEffector);
    // The effector refuses the colour just as the root did, and the same call succeeds once the
    // type is limb node.
    EXPECT_FALSE(mSkeleton->SetLimbNodeColor(VQmtColor(1, 0, 0)));
    mSkeleton->SetSkeletonType(VQmtSkeleton::eLimbNode);
    EXPECT_TRUE(mSkeleton->SetLimbNodeColor(VQmtColor(1, 0, 0)));
    EXPECT_EQ(VQmtColor(1, 0, 0), mSkeleton->GetLimbNodeColor());
    EXPECT_TRUE(mSkeleton->SetLimbNodeSize(5.0));
    EXPECT_TRUE(mSkeleton->GetLimbNodeSizeIsSet());
}

TEST_F(VQmtSkeletonTest, AssignmentCopiesWhatTheTypeCarries)
{
    VQmtSkeleton* limbNode = VQmtSkeleton::Create(mManager.get(), "limbNode");
    limbNode->SetSkeletonType(VQmtSkeleton::eLimbNode);
    limbNode->SetLimbNodeSize(7.0);
    limbNode->SetLimbNodeColor(VQmtColor(0, 0, 1));
    // Writing through the property itself goes around the type check in SetLimbLength.
    limbNode->LimbLength.Set(9.0);

    *mSkeleton = *limbNode;
    EXPECT_EQ(VQmtSkeleton::eLimbNode, mSkeleton->GetSkeletonType());
    EXPECT_EQ(7.0, mSkeleton->GetLimbNodeSize());
    EXPECT_EQ(VQmtColor(0, 0, 1), mSkeleton->GetLimbNodeColor());
    // Copies carry every value, the limb length of a limb node too.
    EXPECT_EQ(9.0, mSkeleton->GetLimbLength());
    // The target began as a root with an unsaved colour, so assignment must update the flag as
    // well as the values.
    EXPECT_FALSE(mSkeleton->Color.GetFlag(QmtPropertyFlags::eNotSavable));
    EXPECT_TRUE(mSkeleton->GetLimbNodeColorIsSet());
    // The 9 arrived but does not count as set on a limb node, unlike the colour.
    EXPECT_FALSE(mSkeleton->GetLimbLengthIsSet());

    VQmtNode* container = VQmtNode::Create(mManager.get(), "container");
    for (VQmtObject::ECloneType type : {VQmtObject::eReferenceClone, VQmtObject::eFullClone}) {
        VQmtSkeleton* clone = limbNode->TypedClone(container, type);
        ASSERT_NE(nullptr, clone) << type;
        EXPECT_STREQ("limbNode", clone->GetName());
        EXPECT_EQ(VQmtSkeleton::eLimbNode, clone->GetSkeletonType());
        EXPECT_EQ(7.0, clone->GetLimbNodeSize());
        EXPECT_EQ(VQmtColor(0, 0, 1), clone->GetLimbNodeColor());
        EXPECT_TRUE(clone->GetLimbNodeSizeIsSet());
        EXPECT_FALSE(clone->Color.GetFlag(QmtPropertyFlags::eNotSavable));
        EXPECT_TRUE(container->GetRootProperty().IsConnectedSrcObject(clone));
    }
}

} // namespace
