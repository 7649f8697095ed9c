/*
 * Checks the single chain IK constraint: its defaults, its links to joints, effector and pole
 * vector objects, and the utility that tells whether a node is the effector of such a constraint.
 * That utility is given only a node, so the last test links nodes in the different roles first and
 * then asks about each of them.
 */
#include "scene/constraints/VQmtConstraintSingleChainIK.h"

#include "ConstraintFixture.h"
#include "scene/constraints/VQmtConstraintUtils.h"

namespace {

class SingleChainIKTest : public ConstraintFixture
{
};

TEST_F(SingleChainIKTest, NewConstraint)
{
    VQmtConstraintSingleChainIK* ik = VQmtConstraintSingleChainIK::Create(mManager, "ik");
    EXPECT_TRUE(ik->GetActive());
    EXPECT_FALSE(ik->GetLock());
    EXPECT_VECTOR4(0, 1, 0, 1, ik->GetPoleVector());
    EXPECT_DOUBLE_EQ(0, ik->GetTwist());
    // Of the numeric values, the weight starts at 100 and the twist at 0.
    EXPECT_DOUBLE_EQ(100, ik->GetWeight());
    EXPECT_EQ(nullptr, ik->GetFirstJointObject());
    EXPECT_EQ(nullptr, ik->GetEndJointObject());
    EXPECT_EQ(nullptr, ik->GetEffectorObject());
    EXPECT_EQ(0, ik->GetConstraintPoleVectorCount());
    EXPECT_EQ(0, ik->GetSolverType());
    EXPECT_EQ(0, ik->GetPoleVectorType());
    EXPECT_EQ(0, ik->GetEvalTS());
    for (const char* name : {"PoleVector", "Twist", "Weight"}) {
        EXPECT_TRUE(HasAnimatedFlags(ik->FindProperty(name, true))) << name;
    }
}

TEST_F(SingleChainIKTest, LinksValuesAndPoleVectorObjects)
{
    VQmtConstraintSingleChainIK* ik = VQmtConstraintSingleChainIK::Create(mManager, "ik");
    VQmtNode* j1 = Node("J1");
    VQmtNode* j2 = Node("J2");
    ik->SetFirstJointObject(j1);
    ik->SetEndJointObject(j2);
    // One node may fill two roles: j2 is the end joint and the effector at once, and both getters
    // return it.
    ik->SetEffectorObject(j2);
    EXPECT_EQ(j1, ik->GetFirstJointObject());
    EXPECT_EQ(j2, ik->GetEndJointObject());
    EXPECT_EQ(j2, ik->GetEffectorObject());
    // Null clears these three links. That differs from the constrained object of the channel
    // constraints, where null is ignored.
    ik->SetFirstJointObject(nullptr);
    ik->SetEndJointObject(nullptr);
    ik->SetEffectorObject(nullptr);
    EXPECT_EQ(nullptr, ik->GetFirstJointObject());
    EXPECT_EQ(nullptr, ik->GetEndJointObject());
    EXPECT_EQ(nullptr, ik->GetEffectorObject());

    ik->SetPoleVector(VQmtVector4(2, 3, 4, 0));
    // The fourth component is forced to 1, so (2, 3, 4, 0) is read back as (2, 3, 4, 1).
    EXPECT_VECTOR4(2, 3, 4, 1, ik->GetPoleVector());
    ik->SetTwist(12.5);
    ik->SetSolverType(static_cast<VQmtConstraintSingleChainIK::ESolverType>(1));
    ik->SetEvalTS(static_cast<VQmtConstraintSingleChainIK::EEvalTS>(1));
    EXPECT_DOUBLE_EQ(12.5, ik->GetTwist());
    EXPECT_EQ(1, ik->GetSolverType());
    // Still at its default, since neither setting the solver type nor setting the evaluation value
    // may touch it.
    EXPECT_EQ(0, ik->GetPoleVectorType());
    EXPECT_EQ(1, ik->GetEvalTS());

    VQmtNode* p = Node("P");
    // Null adds no entry, so the count stays at 0 and p takes index 0 afterwards.
    ik->AddPoleVectorObject(nullptr, 50);
    EXPECT_EQ(0, ik->GetConstraintPoleVectorCount());
    ik->AddPoleVectorObject(p, 50);
    EXPECT_EQ(1, ik->GetConstraintPoleVectorCount());
    EXPECT_EQ(p, ik->GetPoleVectorObject(0));
    EXPECT_DOUBLE_EQ(50, ik->GetPoleVectorObjectWeight(p));
    // The node j1 was never added as a pole vector object, so the answer is the default of 100,
    // not 0 and not an error.
    EXPECT_DOUBLE_EQ(100, ik->GetPoleVectorObjectWeight(j1));
}

TEST_F(SingleChainIKTest, OnlyTheEffectorIsAnEffector)
{
    VQmtConstraintSingleChainIK* ik = VQmtConstraintSingleChainIK::Create(mManager, "ik");
    VQmtNode* first = Node("First");
    VQmtNode* end = Node("End");
    VQmtNode* effector = Node("Effector");
    VQmtNode* pole = Node("Pole");
    VQmtNode* lonely = Node("Lonely");
    // Each node gets exactly one role and lonely gets none, so a check that accepted a node for
    // being linked to the constraint in some way would fail for first, end or pole.
    ik->SetFirstJointObject(first);
    ik->SetEndJointObject(end);
    ik->AddPoleVectorObject(pole, 10);
    ik->SetEffectorObject(effector);

    EXPECT_TRUE(VQmtConstraintUtils::IsNodeSingleChainIKEffector(effector));
    EXPECT_FALSE(VQmtConstraintUtils::IsNodeSingleChainIKEffector(first));
    EXPECT_FALSE(VQmtConstraintUtils::IsNodeSingleChainIKEffector(end));
    EXPECT_FALSE(VQmtConstraintUtils::IsNodeSingleChainIKEffector(pole));
    EXPECT_FALSE(VQmtConstraintUtils::IsNodeSingleChainIKEffector(lonely));
    // Null is a permitted question and is answered with false.
    EXPECT_FALSE(VQmtConstraintUtils::IsNodeSingleChainIKEffector(nullptr));

    // Replacing the effector must also undo the old link: effector loses its status in the same
    // step in which lonely gains it.
    ik->SetEffectorObject(lonely);
    EXPECT_FALSE(VQmtConstraintUtils::IsNodeSingleChainIKEffector(effector));
    EXPECT_TRUE(VQmtConstraintUtils::IsNodeSingleChainIKEffector(lonely));
}

} // namespace
