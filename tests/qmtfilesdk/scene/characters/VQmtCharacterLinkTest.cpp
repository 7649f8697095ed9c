/*
 * Checks how a character link's values behave under reset, copy and assignment. The property
 * handle mLinvOduzadod follows its own rule: it stays with the link it was given to, and only
 * Reset clears it.
 */
#include "scene/characters/VQmtCharacterLink.h"

#include "CharacterFixture.h"

namespace {

class CharacterLinkTest : public CharacterFixture
{
};

TEST_F(CharacterLinkTest, ResetValuesAndSetState)
{
    VQmtCharacterLink link;
    EXPECT_FALSE(link.IsSet());
    // A template name alone is enough to make the link count as set; no node is needed.
    link.mTemplateName = "T";
    EXPECT_TRUE(link.IsSet());

    link.mTOffset = VQmtVector4(1, 2, 3, 4);
    link.mSOffset = VQmtVector4(5, 5, 5, 5);
    link.mAxisLength = 9;
    link.mHasRotationSpace = true;
    link.mRotationLimits.SetLimitMaxActive(true, false, true);
    link.mRotationLimits.SetLimitMax(VQmtVector4(10, 20, 30, 1));
    link.Reset();
    EXPECT_FALSE(link.IsSet());
    for (const VQmtVector4* v :
         {&link.mTOffset, &link.mROffset, &link.mParentROffset, &link.mPreRotation, &link.mPostRotation}) {
        EXPECT_DOUBLE_EQ(0, (*v)[0]);
        EXPECT_DOUBLE_EQ(1, (*v)[3]);
    }
    // Scaling returns to 1 in each component checked, not to 0 like the offsets and rotations
    // above.
    EXPECT_DOUBLE_EQ(1, link.mSOffset[0]);
    EXPECT_DOUBLE_EQ(1, link.mSOffset[3]);
    EXPECT_DOUBLE_EQ(1.0, link.mAxisLength);
    EXPECT_FALSE(link.mHasRotationSpace);
    EXPECT_FALSE(link.mRotationLimits.HasAxisLimit());
    EXPECT_DOUBLE_EQ(0, link.mRotationLimits.GetLimitMax()[2]);
}

// Values travel with copies and assignments; property fronts never do.
TEST_F(CharacterLinkTest, FrontsStayWithTheirLink)
{
    VQmtCharacter* character = VQmtCharacter::Create(mManager, "c");
    VQmtNode* node = Node("n");
    VQmtCharacterLink bound;
    bound.mLinvOduzadod = character->FindProperty("HipsLink", true);
    ASSERT_TRUE(bound.mLinvOduzadod.IsValid());
    bound.mNode = node;
    bound.mRotationLimits.SetLimitMinActive(true, true, false);
    bound.mRotationLimits.SetLimitMin(VQmtVector4(-1, -2, -3, 1));

    VQmtCharacterLink copy(bound);
    EXPECT_FALSE(copy.mLinvOduzadod.IsValid());
    EXPECT_EQ(node, copy.mNode);
    EXPECT_DOUBLE_EQ(-2, copy.mRotationLimits.GetLimitMin()[1]);
    bool x = false, y = false, z = true;
    // The flags start as the opposite of what is expected, so each one must really be written.
    copy.mRotationLimits.GetLimitMinActive(x, y, z);
    EXPECT_TRUE(x && y && !z);

    VQmtCharacterLink empty;
    empty = bound;
    EXPECT_FALSE(empty.mLinvOduzadod.IsValid());
    // Assigning an empty link clears the node but leaves the target's own property handle valid.
    bound = VQmtCharacterLink();
    EXPECT_TRUE(bound.mLinvOduzadod.IsValid());
    EXPECT_EQ(nullptr, bound.mNode);

    bound.Reset();
    EXPECT_FALSE(bound.mLinvOduzadod.IsValid());
}

} // namespace
