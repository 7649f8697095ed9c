/*
 * Checks an aim constraint through its accessors: first the values a new one starts with, then
 * what its setters keep, replace or ignore. The second test builds up state on one constraint step
 * by step, so its later checks depend on the calls before them.
 */
#include "scene/constraints/VQmtConstraintAim.h"

#include "ConstraintFixture.h"

namespace {

class AimConstraintTest : public ConstraintFixture
{
};

TEST_F(AimConstraintTest, NewConstraint)
{
    VQmtConstraintAim* aim = VQmtConstraintAim::Create(mManager, "aim");
    EXPECT_VECTOR4(1, 0, 0, 1, aim->GetAimVector());
    EXPECT_VECTOR4(0, 1, 0, 1, aim->GetUpVector());
    EXPECT_VECTOR4(0, 1, 0, 1, aim->GetWorldUpVector());
    EXPECT_VECTOR4(0, 0, 0, 0, aim->GetOffset());
    EXPECT_EQ(nullptr, aim->GetWorldUpObject());
    EXPECT_EQ(nullptr, aim->GetConstrainedObject());
    EXPECT_EQ(0, aim->GetConstraintSourceCount());
    EXPECT_EQ(0, aim->GetWorldUpType());
    struct Flag
    {
        const char* name;
        bool value;
    };
    for (const Flag& flag : {Flag{"Active", true}, Flag{"Lock", false}, Flag{"AffectX", true}, Flag{"AffectY", true},
                             Flag{"AffectZ", true}}) {
        // Starts as the opposite of the expected value, so a Get that writes nothing fails the
        // check instead of passing by luck.
        bool value = !flag.value;
        aim->FindProperty(flag.name, true).Get(&value, eQmtBool);
        EXPECT_EQ(flag.value, value) << flag.name;
    }
    for (const char* name : {"Weight", "RotationOffset", "WorldUpVector", "UpVector", "AimVector"}) {
        EXPECT_TRUE(HasAnimatedFlags(aim->FindProperty(name, true))) << name;
    }
}

TEST_F(AimConstraintTest, VectorsWorldUpAndTargets)
{
    VQmtConstraintAim* aim = VQmtConstraintAim::Create(mManager, "aim");
    aim->SetAimVector(VQmtVector4(0, 0, 1, 5));
    aim->SetUpVector(VQmtVector4(1, 0, 0, 0));
    aim->SetOffset(VQmtVector4(10, 20, 30, 40));
    // The fourth component passed in is not kept: 5 and 0 both come back as 1 for the two
    // directions, and 40 comes back as 0 for the offset.
    EXPECT_VECTOR4(0, 0, 1, 1, aim->GetAimVector());
    EXPECT_VECTOR4(1, 0, 0, 1, aim->GetUpVector());
    EXPECT_VECTOR4(10, 20, 30, 0, aim->GetOffset());

    VQmtNode* a = Node("A");
    VQmtNode* b = Node("B");
    aim->SetWorldUpObject(a);
    aim->SetWorldUpObject(b);
    // Null does not clear this link. The second node has replaced the first, so b stays as the
    // single connected source.
    aim->SetWorldUpObject(nullptr);
    EXPECT_EQ(b, aim->GetWorldUpObject());
    EXPECT_EQ(1, aim->WorldUpObject.GetSrcObjectCount());
    // The world-up object is a source, the constrained object a destination.
    aim->SetConstrainedObject(a);
    EXPECT_EQ(a, aim->GetConstrainedObject());
    EXPECT_EQ(0, aim->ConstrainedObject.GetSrcObjectCount());

    // The cast hands over a bare number, which the getter must return unchanged.
    aim->SetWorldUpType(static_cast<VQmtConstraintAim::EAimConstraintWoldUpType>(3));
    EXPECT_EQ(3, aim->GetWorldUpType());

    VQmtNode* t1 = Node("T1");
    VQmtNode* t2 = Node("T2");
    aim->AddConstraintSource(t1, 100);
    aim->AddConstraintSource(t2, 25);
    ASSERT_EQ(2, aim->GetConstraintSourceCount());
    EXPECT_EQ(t1, aim->GetConstraintSource(0));
    EXPECT_EQ(t2, aim->GetConstraintSource(1));
    // Weights are looked up by node, whereas the sources themselves are read by index in the order
    // they were added.
    EXPECT_DOUBLE_EQ(100, aim->GetSourceWeight(t1));
    EXPECT_DOUBLE_EQ(25, aim->GetSourceWeight(t2));
}

} // namespace
