/*
 * Checks what the constraint kinds share through their base class: type, type name, cloning, the
 * common SetOffset and the lookup of source weights. The base class itself can be created but not
 * cloned. The later tests are about weights, which must stay with a source node through renames,
 * although they are stored in properties that carry a name. They end with a constraint whose
 * weight property and source link are set up by hand.
 */
#include "scene/constraints/VQmtConstraint.h"

#include "ConstraintFixture.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/constraints/VQmtConstraintAim.h"
#include "scene/constraints/VQmtConstraintParent.h"
#include "scene/constraints/VQmtConstraintPosition.h"
#include "scene/constraints/VQmtConstraintRotation.h"
#include "scene/constraints/VQmtConstraintScale.h"
#include "scene/constraints/VQmtConstraintSingleChainIK.h"

#include <functional>
#include <string>

namespace {

class ConstraintTest : public ConstraintFixture
{
};

TEST_F(ConstraintTest, TheBaseHasNoKindNoOffsetAndNoCopy)
{
    VQmtConstraint* constraint = VQmtConstraint::Create(mManager, "base");
    ASSERT_NE(nullptr, constraint);
    EXPECT_EQ(VQmtConstraint::eUnidentified, constraint->GetConstraintType());
    EXPECT_STREQ("Constraint", constraint->GetTypeName());
    const VStringList flags = constraint->GetTypeFlags();
    ASSERT_EQ(1, flags.GetCount());
    EXPECT_STREQ("", flags.GetStringAt(0));
    // With no error set the ID is -1, not 0.
    EXPECT_EQ(-1, constraint->GetLastErrorID());
    EXPECT_STREQ("", constraint->GetLastErrorString());
    // The base refuses even a full clone, which the concrete kinds in the next test allow.
    EXPECT_EQ(nullptr, constraint->Clone(nullptr, VQmtObject::eFullClone));
    // Compared with itself the constraint gives 0, which stands for equal.
    EXPECT_EQ(0, constraint->Compare(constraint, VQmtObject::eCompareDefault));
}

// Every constraint kind answers its own type and name and copies itself
// only as a full clone.
TEST_F(ConstraintTest, KindsNamesAndClones)
{
    struct Case
    {
        // Returns the base pointer, so the calls below reach each kind's own answers through
        // virtual dispatch.
        std::function<VQmtConstraint*(VQmtSdkManager*)> create;
        VQmtConstraint::EConstraintType type;
        const char* typeName;
    };
    const Case cases[] = {
        {[](VQmtSdkManager* m) { return VQmtConstraintPosition::Create(m, "c"); }, VQmtConstraint::ePosition,
         "Position From Positions"},
        {[](VQmtSdkManager* m) { return VQmtConstraintRotation::Create(m, "c"); }, VQmtConstraint::eRotation,
         "Rotation From Rotations"},
        {[](VQmtSdkManager* m) { return VQmtConstraintScale::Create(m, "c"); }, VQmtConstraint::eScale,
         "Scale From Scales"},
        {[](VQmtSdkManager* m) { return VQmtConstraintParent::Create(m, "c"); }, VQmtConstraint::eParent,
         "Parent-Child"},
        {[](VQmtSdkManager* m) { return VQmtConstraintSingleChainIK::Create(m, "c"); }, VQmtConstraint::eSingleChainIK,
         "Single Chain IK"},
        {[](VQmtSdkManager* m) { return VQmtConstraintAim::Create(m, "c"); }, VQmtConstraint::eAim, "Aim"},
    };
    VQmtNode* container = Node("container");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeName);
        VQmtConstraint* constraint = c.create(mManager);
        ASSERT_NE(nullptr, constraint);
        EXPECT_EQ(c.type, constraint->GetConstraintType());
        EXPECT_STREQ(c.typeName, constraint->GetTypeName());
        EXPECT_EQ(1, constraint->GetTypeFlags().GetCount());

        // Counted before the refused clone, so that the check after it shows that no half-made
        // object stays behind in the manager.
        const int objects = mManager->GetObjectCount();
        EXPECT_EQ(nullptr, constraint->Clone(container, VQmtObject::eReferenceClone));
        EXPECT_EQ(objects, mManager->GetObjectCount());

        VQmtObject* copy = constraint->Clone(container, VQmtObject::eFullClone);
        ASSERT_NE(nullptr, copy);
        // Is also accepts derived classes, so the exact class ID is compared as well.
        EXPECT_TRUE(copy->Is(constraint->GetClassId()));
        EXPECT_EQ(constraint->GetClassId(), copy->GetClassId());
        EXPECT_STREQ("c", copy->GetName());
        // A clone made with a container is connected to that container's root property as a
        // source.
        EXPECT_TRUE(container->GetRootProperty().IsConnectedSrcObject(copy));
    }
}

TEST_F(ConstraintTest, SetOffsetDoesNothingWhereTheKindHasNoOffset)
{
    VQmtConstraintParent* parent = VQmtConstraintParent::Create(mManager, "p");
    VQmtConstraintSingleChainIK* ik = VQmtConstraintSingleChainIK::Create(mManager, "ik");
    VQmtNode* a = Node("a");
    // The offsets of a parent constraint exist per source, so one source is needed to see whether
    // SetOffset touched them.
    parent->AddConstraintSource(a, 50);
    // The casts give the list one element type and make the calls go through the base class.
    for (VQmtConstraint* constraint : {static_cast<VQmtConstraint*>(parent), static_cast<VQmtConstraint*>(ik)}) {
        constraint->SetOffset(VQmtVector4(1, 2, 3, 4));
    }
    EXPECT_VECTOR4(0, 0, 0, 1, parent->GetTranslationOffset(a));
    EXPECT_VECTOR4(0, 0, 0, 1, parent->GetRotationOffset(a));
    // The pole vector is the IK constraint's own vector and must still hold its default.
    EXPECT_VECTOR4(0, 1, 0, 1, ik->GetPoleVector());
}

// Weights belong to the source object: renaming it, before or after it is
// added, and a name that a renamed source left behind, never mix them up.
TEST_F(ConstraintTest, WeightsFollowTheSourceObjectNotItsName)
{
    VQmtConstraintPosition* constraint = VQmtConstraintPosition::Create(mManager, "c");
    EXPECT_DOUBLE_EQ(100, constraint->GetSourceWeight(nullptr));

    VQmtNode* foo = Node("Foo");
    // A node that is not a source yet has the same default weight as null.
    EXPECT_DOUBLE_EQ(100, constraint->GetSourceWeight(foo));
    constraint->AddConstraintSource(foo, 40);
    // The second adding overwrites the weight, so 60 replaces 40.
    constraint->AddConstraintSource(foo, 60);
    EXPECT_EQ(foo, constraint->GetConstraintSource(0));
    // Looked up before the rename, while the property's name and the node's name still agree.
    const VQmtProperty weight = constraint->FindProperty("Foo.Weight", true);
    ASSERT_TRUE(weight.IsValid());
    EXPECT_TRUE(HasAnimatedFlags(weight));
    EXPECT_DOUBLE_EQ(60, constraint->GetSourceWeight(foo));

    foo->SetName("Renamed");
    // The node is now called Renamed but its weight was stored as Foo.Weight. A lookup by current
    // name would miss it and give 100.
    EXPECT_DOUBLE_EQ(60, constraint->GetSourceWeight(foo));

    // Renamed before being added: its current name names the property.
    VQmtNode* bar = Node("BarInitial");
    bar->SetName("Bar");
    constraint->AddConstraintSource(bar, 25);
    EXPECT_TRUE(constraint->FindProperty("Bar.Weight", true).IsValid());
    EXPECT_DOUBLE_EQ(25, constraint->GetSourceWeight(bar));

    // A newcomer that takes the name a source had must not share its weight.
    VQmtNode* otherFoo = Node("Foo");
    // If the name alone decided, this would overwrite the 60 kept in Foo.Weight, and both nodes
    // would then report 10.
    constraint->AddConstraintSource(otherFoo, 10);
    EXPECT_DOUBLE_EQ(60, constraint->GetSourceWeight(foo));
    EXPECT_DOUBLE_EQ(10, constraint->GetSourceWeight(otherFoo));
}

// A constraint read from a file knows its sources only by the properties'
// names: the initial name without the object type prefix finds them.
TEST_F(ConstraintTest, SourcesNotAddedHereAreFoundByName)
{
    VQmtConstraintPosition* constraint = VQmtConstraintPosition::Create(mManager, "c");
    VQmtNode* foo = Node("Foo");
    // Imitates a node whose initial name carries a prefix: what follows the :: is Foo, which leads
    // to the property Foo.Weight.
    foo->SetInitialName("Model::Foo");
    foo->SetName("Foo");
    // The property is created by hand and the source is connected directly below, so
    // AddConstraintSource never gets the chance to tie the two together.
    VQmtProperty weight = VQmtProperty::Create(constraint, "Foo.Weight", DTDouble, "", true);
    const double value = 33;
    weight.Set(&value, eQmtDouble, false);
    constraint->ConstraintSources.ConnectSrcObject(foo, 0);
    EXPECT_DOUBLE_EQ(33, constraint->GetSourceWeight(foo));

    // The current name now leads nowhere, so the 33 can only be found through the initial name.
    foo->SetName("Other");
    EXPECT_DOUBLE_EQ(33, constraint->GetSourceWeight(foo));
}

} // namespace
