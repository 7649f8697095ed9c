/*
 * Checks the parent constraint, which keeps a weight, a translation offset and a rotation offset
 * for each parent as properties named after that parent. The tests follow these properties from
 * their creation through a second adding of the same parent, a rename and a deep copy. Helpers
 * list the constraint's properties by name and read flags that are looked up by property name.
 */
#include "scene/constraints/VQmtConstraintParent.h"

#include "ConstraintFixture.h"

#include <string>
#include <vector>

namespace {

class ParentConstraintTest : public ConstraintFixture
{
protected:
    // The names of the constraint's own properties, in creation order.
    static std::vector<std::string> PropertyNames(const VQmtObject& object)
    {
        // Goes to the first child of the root property and then from sibling to sibling, so
        // properties nested deeper are not listed.
        std::vector<std::string> names;
        const VQmtPropertyHandle& root = object.GetRootProperty().GetPropertyHandle();
        for (VQmtPropertyHandle child = root.GetChild(); child.Valid(); child = child.GetSibling()) {
            names.push_back(child.GetName());
        }
        return names;
    }

    static bool Flag(VQmtConstraintParent* c, const char* name)
    {
        // Starts as true because the scaling flags are expected to be false: a Get that leaves the
        // variable untouched is then noticed.
        bool value = true;
        c->FindProperty(name, true).Get(&value, eQmtBool);
        return value;
    }
};

TEST_F(ParentConstraintTest, NewConstraint)
{
    VQmtConstraintParent* constraint = VQmtConstraintParent::Create(mManager, "c");
    EXPECT_TRUE(constraint->GetActive());
    EXPECT_FALSE(constraint->GetLock());
    EXPECT_TRUE(constraint->GetAffectTranslationX() && constraint->GetAffectTranslationY() &&
                constraint->GetAffectTranslationZ());
    EXPECT_TRUE(constraint->GetAffectRotationX() && constraint->GetAffectRotationY() &&
                constraint->GetAffectRotationZ());
    // Unlike translation and rotation, scaling is left unaffected by default.
    EXPECT_FALSE(Flag(constraint, "AffectScalingX") || Flag(constraint, "AffectScalingY") ||
                 Flag(constraint, "AffectScalingZ"));
    double weight = 0;
    constraint->FindProperty("Weight", true).Get(&weight, eQmtDouble);
    EXPECT_DOUBLE_EQ(100, weight);
    EXPECT_EQ(nullptr, constraint->GetConstrainedObject());
    EXPECT_EQ(0, constraint->GetConstraintSourceCount());
    EXPECT_TRUE(constraint->FindProperty("Constrained object (Child)", true).IsValid());
}

TEST_F(ParentConstraintTest, AddingAParentMakesItsThreePropertiesAndResetsItsOffsets)
{
    VQmtConstraintParent* constraint = VQmtConstraintParent::Create(mManager, "c");
    VQmtNode* p = Node("P");
    // Counting first lets the new properties be found at before, before + 1 and before + 2,
    // without this test knowing how many properties a new constraint has.
    const size_t before = PropertyNames(*constraint).size();
    constraint->AddConstraintSource(p, 30);
    const std::vector<std::string> names = PropertyNames(*constraint);
    // Fatal on purpose: the lines below index the list and would read past its end if fewer
    // properties had been made.
    ASSERT_EQ(before + 3, names.size());
    EXPECT_EQ("P.Weight", names[before]);
    EXPECT_EQ("P.Offset T", names[before + 1]);
    EXPECT_EQ("P.Offset R", names[before + 2]);
    for (const char* name : {"P.Weight", "P.Offset T", "P.Offset R"}) {
        EXPECT_TRUE(HasAnimatedFlags(constraint->FindProperty(name, true))) << name;
    }
    EXPECT_DOUBLE_EQ(30, constraint->GetSourceWeight(p));
    EXPECT_VECTOR4(0, 0, 0, 1, constraint->GetTranslationOffset(p));

    // Offsets of a parent constraint come back with 1 as fourth component, though 0 is passed in.
    // The offset of the channel constraints ends in 0 instead.
    constraint->SetRotationOffset(p, VQmtVector4(10, 20, 30, 0));
    constraint->SetTranslationOffset(p, VQmtVector4(1, 2, 3, 0));
    EXPECT_VECTOR4(10, 20, 30, 1, constraint->GetRotationOffset(p));
    EXPECT_VECTOR4(1, 2, 3, 1, constraint->GetTranslationOffset(p));

    // Adding a parent that is already there overwrites its weight, 30 becoming 45, and puts both
    // offsets back to zero. A caller who only wants a new weight would lose the offsets this way.
    constraint->AddConstraintSource(p, 45);
    EXPECT_DOUBLE_EQ(45, constraint->GetSourceWeight(p));
    EXPECT_VECTOR4(0, 0, 0, 1, constraint->GetRotationOffset(p));
    EXPECT_VECTOR4(0, 0, 0, 1, constraint->GetTranslationOffset(p));

    VQmtNode* stranger = Node("Stranger");
    // Setting an offset for a node that is not a parent is silently ignored and creates no
    // property. The getter then answers (0, 0, 0, 1), as it does for null.
    constraint->SetTranslationOffset(stranger, VQmtVector4(5, 5, 5, 1));
    EXPECT_FALSE(constraint->FindProperty("Stranger.Offset T", true).IsValid());
    EXPECT_VECTOR4(0, 0, 0, 1, constraint->GetTranslationOffset(stranger));
    EXPECT_VECTOR4(0, 0, 0, 1, constraint->GetTranslationOffset(nullptr));
}

// Two parents at 30 and 70, one renamed afterwards: both keep their weights
// and offsets, and a deep copy keeps them after the original is destroyed.
TEST_F(ParentConstraintTest, RenamedParentsAndDeepCopies)
{
    VQmtConstraintParent* constraint = VQmtConstraintParent::Create(mManager, "c");
    VQmtNode* child = Node("Child");
    VQmtNode* left = Node("Left");
    VQmtNode* right = Node("Right");
    constraint->SetConstrainedObject(child);
    constraint->AddConstraintSource(left, 30);
    constraint->AddConstraintSource(right, 70);
    constraint->SetTranslationOffset(left, VQmtVector4(1, 2, 3, 1));
    constraint->SetRotationOffset(right, VQmtVector4(4, 5, 6, 1));
    right->SetName("RightRenamed");
    // Set after the rename, while the rotation offset was set before it: both must reach the
    // properties that belong to this node.
    constraint->SetTranslationOffset(right, VQmtVector4(7, 8, 9, 1));

    EXPECT_DOUBLE_EQ(30, constraint->GetSourceWeight(left));
    EXPECT_DOUBLE_EQ(70, constraint->GetSourceWeight(right));
    EXPECT_VECTOR4(1, 2, 3, 1, constraint->GetTranslationOffset(left));
    EXPECT_VECTOR4(4, 5, 6, 1, constraint->GetRotationOffset(right));
    EXPECT_VECTOR4(7, 8, 9, 1, constraint->GetTranslationOffset(right));

    VQmtConstraintParent* copy = constraint->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(nullptr, copy);
    // The copy must own a weight property of its own and not share the original's.
    EXPECT_NE(constraint->Weight, copy->Weight);
    // Changed after the copy was made, so the 100 read from the copy below shows that later
    // changes to the original do not reach it.
    constraint->SetWeight(10);
    constraint->Destroy();

    double weight = 0;
    // The qualified name calls the base class's Get, which takes a buffer and the type to read.
    copy->Weight.VQmtProperty::Get(&weight, eQmtDouble);
    EXPECT_DOUBLE_EQ(100, weight);
    copy->SetWeight(20);
    EXPECT_TRUE(copy->GetActive());
    // The copy is linked to the same nodes as the original. They are not duplicated, and
    // destroying the original does not break these links.
    EXPECT_EQ(child, copy->GetConstrainedObject());
    ASSERT_EQ(2, copy->GetConstraintSourceCount());
    EXPECT_EQ(left, copy->GetConstraintSource(0));
    EXPECT_EQ(right, copy->GetConstraintSource(1));
    EXPECT_DOUBLE_EQ(30, copy->GetSourceWeight(left));
    EXPECT_DOUBLE_EQ(70, copy->GetSourceWeight(right));
    EXPECT_VECTOR4(1, 2, 3, 1, copy->GetTranslationOffset(left));
    EXPECT_VECTOR4(4, 5, 6, 1, copy->GetRotationOffset(right));
    EXPECT_VECTOR4(7, 8, 9, 1, copy->GetTranslationOffset(right));
}

} // namespace
