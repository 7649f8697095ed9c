/*
 * Checks a character's links, input and control set, and how they stay in step with the scene. A
 * link is held in three places: the character's slot, the connection on its link property and an
 * entry on the node that names the character. The tests change one of these, by call, by
 * connection, by assignment, by Reset or by Destroy, and then look at the others. Small integers
 * passed to Entries select the kind of entry, with 0 for character links.
 */
#include "scene/characters/VQmtCharacter.h"

#include "CharacterFixture.h"
#include "scene/characters/VQmtControlSetPlug.h"

#include <cstring>
#include <string>

namespace {

class CharacterTest : public CharacterFixture
{
protected:
    // Walks the first child and then its siblings, so properties nested deeper are not counted.
    static int OwnPropertyCount(const VQmtObject& object)
    {
        int count = 0;
        const VQmtPropertyHandle& root = object.GetRootProperty().GetPropertyHandle();
        for (VQmtPropertyHandle child = root.GetChild(); child.Valid(); child = child.GetSibling()) {
            ++count;
        }
        return count;
    }

    // Sets the node only; the other fields stay at their defaults, so LinkTo(nullptr) would equal
    // an empty link.
    static VQmtCharacterLink LinkTo(VQmtNode* node)
    {
        VQmtCharacterLink link;
        link.mNode = node;
        return link;
    }
};

TEST_F(CharacterTest, NewCharacter)
{
    VQmtCharacter* character = VQmtCharacter::Create(mManager, "c");
    EXPECT_EQ(VQmtConstraint::eCharacter, character->GetConstraintType());
    EXPECT_STREQ("Character", character->GetTypeName());
    ASSERT_EQ(1, character->GetTypeFlags().GetCount());
    EXPECT_STREQ("Character", character->GetTypeFlags().GetStringAt(0));
    EXPECT_EQ(-1, character->GetLastErrorID());
    EXPECT_EQ(VQmtCharacter::eCharacterInputNone, character->GetInputType());
    EXPECT_EQ(nullptr, character->GetInputObject());
    // Runs one step past both ends: valid ids are 0 to 190, and -1 and 191 must read as unset
    // instead of failing. A null output pointer is allowed when only the answer is wanted.
    for (int id = -1; id <= 191; ++id) {
        EXPECT_FALSE(character->GetCharacterLink(id, nullptr)) << id;
    }
    // 187 links, five references, Active, Lock, Weight, 188 solver settings
    // and the three switches.
    EXPECT_EQ(386, OwnPropertyCount(*character));
    for (const char* name : {"Characterize", "LockXForm", "LockPick"}) {
        VQmtProperty property = character->FindProperty(name, true);
        ASSERT_TRUE(property.IsValid()) << name;
        EXPECT_EQ(DTBool, property.GetPropertyDataType()) << name;
        // Starts true, so the false below must come from the property.
        bool value = true;
        EXPECT_TRUE(property.Get(&value, eQmtBool)) << name;
        EXPECT_FALSE(value) << name;
        EXPECT_EQ(0u, property.GetPropertyHandle().GetFlags()) << name;
    }
    const VQmtProperty hips = character->FindProperty("HipsLink", true);
    ASSERT_TRUE(hips.IsValid());
    // The tag of a link property is 1000 plus its id here: Hips is 0 and gives 1000, Reference is
    // 67 and gives 1067.
    EXPECT_EQ(1000, VQmtProperty(hips).GetUserTag());
    EXPECT_EQ(1067, VQmtProperty(character->FindProperty("ReferenceLink", true)).GetUserTag());
    EXPECT_TRUE(character->Active.Get());
    EXPECT_DOUBLE_EQ(100, character->Weight.Get());
    EXPECT_EQ(character, character->GetControlSet().mCharacter);

    // A second character builds its properties again and finds the same.
    VQmtCharacter* second = VQmtCharacter::Create(mManager, "d");
    EXPECT_EQ(386, OwnPropertyCount(*second));
}

TEST_F(CharacterTest, LinksMoveNodeEntriesAndLinkConnections)
{
    VQmtCharacter* character = VQmtCharacter::Create(mManager, "c");
    VQmtNode* n = Node("N");
    VQmtProperty reference = character->FindProperty("ReferenceLink", true);

    // One call has to update the slot, the property connection and the node's entry; the checks
    // below look at each in turn.
    ASSERT_TRUE(character->SetCharacterLink(67, LinkTo(n), true));
    EXPECT_EQ(n, reference.GetSrcObject(0));
    EXPECT_EQ(1, reference.GetSrcObjectCount());
    EXPECT_EQ(1, Entries(n, character, 0));
    EXPECT_EQ(0, n->FindCharacterLink(character, 0, 67, 0));
    VQmtCharacterLink out;
    EXPECT_TRUE(character->GetCharacterLink(67, &out));
    EXPECT_EQ(n, out.mNode);
    EXPECT_FALSE(out.mLinvOduzadod.IsValid());

    // Storing an empty link is how a slot is cleared. It must also drop the connection and the
    // node's entry, or the node would go on naming a character that no longer uses it.
    ASSERT_TRUE(character->SetCharacterLink(67, VQmtCharacterLink(), true));
    EXPECT_EQ(0, reference.GetSrcObjectCount());
    EXPECT_EQ(0, Entries(n, character, 0));
    EXPECT_FALSE(character->GetCharacterLink(67, nullptr));

    // An id without a link property stores the link and registers it only.
    VQmtNode* m = Node("M");
    EXPECT_TRUE(character->SetCharacterLink(68, LinkTo(m), true));
    EXPECT_EQ(1, Entries(m, character, 0));
    // 191 and -1 lie outside the slots. The entry count afterwards is still 1, so a refused call
    // registers nothing on the node.
    EXPECT_FALSE(character->SetCharacterLink(191, LinkTo(m), true));
    EXPECT_FALSE(character->SetCharacterLink(-1, LinkTo(m), true));
    EXPECT_EQ(1, Entries(m, character, 0));
}

// The opposite direction to the test above: the caller works on the property connection, and the
// character has to update the slot and the node's entry in response.
TEST_F(CharacterTest, ConnectingANodeToALinkPropertySetsTheLink)
{
    VQmtCharacter* character = VQmtCharacter::Create(mManager, "c");
    VQmtNode* hand = Node("Hand");
    // The slot is given a name and an offset but no node beforehand, to show that connecting and
    // disconnecting change only the node.
    VQmtCharacterLink named;
    named.mTemplateName = "kept";
    named.mTOffset = VQmtVector4(1, 2, 3, 1);
    character->SetCharacterLink(14, named);

    VQmtProperty property = character->FindProperty("LeftHandLink", true);
    ASSERT_TRUE(property.ConnectSrcObject(hand, 0));
    VQmtCharacterLink link;
    ASSERT_TRUE(character->GetCharacterLink(14, &link));
    EXPECT_EQ(hand, link.mNode);
    EXPECT_EQ(1, Entries(hand, character, 0));

    property.DisconnectSrcObject(hand);
    // The slot still counts as set after the node has gone, because the link keeps its other
    // contents.
    ASSERT_TRUE(character->GetCharacterLink(14, &link));
    EXPECT_EQ(nullptr, link.mNode);
    EXPECT_STREQ("kept", link.mTemplateName);
    EXPECT_DOUBLE_EQ(2, link.mTOffset[1]);
    EXPECT_EQ(0, Entries(hand, character, 0));
}

TEST_F(CharacterTest, InputsAndAPlugConnectedToTheCharacter)
{
    VQmtCharacter* character = VQmtCharacter::Create(mManager, "c");
    VQmtCharacter* driver = VQmtCharacter::Create(mManager, "driver");
    VQmtNode* node = Node("N");

    // Three calls whose type and object do not fit together: a character given as a control set, a
    // type without an object, and an object without a type. Each is ignored and the input stays at
    // none.
    character->SetInput(VQmtCharacter::eCharacterInputControlSet, driver); // wrong class
    character->SetInput(VQmtCharacter::eCharacterInputCharacter, nullptr);
    character->SetInput(VQmtCharacter::eCharacterInputNone, driver);
    EXPECT_EQ(VQmtCharacter::eCharacterInputNone, character->GetInputType());

    character->SetInput(VQmtCharacter::eCharacterInputCharacter, driver);
    EXPECT_EQ(VQmtCharacter::eCharacterInputCharacter, character->GetInputType());
    EXPECT_EQ(driver, character->GetInputObject());
    EXPECT_EQ(driver, character->Character.GetSrcObject(0));
    // Reset clears links and the control set, as the last test shows, but keeps the input.
    character->Reset();
    EXPECT_EQ(VQmtCharacter::eCharacterInputCharacter, character->GetInputType());

    VQmtControlSetPlug* plug = VQmtControlSetPlug::Create(mManager, "plug");
    // A control set that belongs to no character, used only to fill the plug with one effector and
    // a type.
    VQmtControlSet rig;
    VQmtEffector effector;
    effector.mNode = node;
    rig.SetEffector(3, effector);
    rig.SetType(VQmtControlSet::eIkOnly);
    rig.ToPlug(plug);
    // The plug is connected to the root property, not passed to SetInput. The character recognises
    // it, switches its input type, lists it under ControlSet and loads the rig stored in it. The
    // driver stays connected under Character, so changing the input type does not undo the earlier
    // connection.
    ASSERT_TRUE(character->GetRootProperty().ConnectSrcObject(plug, 0));
    EXPECT_EQ(VQmtCharacter::eCharacterInputControlSet, character->GetInputType());
    EXPECT_EQ(1, character->SourceObject.GetSrcObjectCount());
    EXPECT_EQ(plug, character->ControlSet.GetSrcObject(0));
    EXPECT_EQ(1, character->ControlSet.GetSrcObjectCount());
    EXPECT_EQ(driver, character->Character.GetSrcObject(0));
    EXPECT_EQ(VQmtControlSet::eIkOnly, character->GetControlSet().GetType());
    EXPECT_EQ(node, character->GetControlSet().mEffectors[3].mNode);

    // The same plug connected again is refused.
    EXPECT_FALSE(character->GetRootProperty().ConnectSrcObject(plug, 0));
}

// Assignment copies set links, the input and the control set; links that
// are empty in the source and a source without input leave the target as
// it was. A clone also carries the property values.
TEST_F(CharacterTest, AssignmentAndClone)
{
    VQmtCharacter* source = VQmtCharacter::Create(mManager, "source");
    VQmtCharacter* target = VQmtCharacter::Create(mManager, "target");
    VQmtCharacter* driver = VQmtCharacter::Create(mManager, "driver");
    VQmtNode* a = Node("A");
    VQmtNode* b = Node("B");
    VQmtNode* aux1 = Node("Aux1");
    VQmtNode* aux2 = Node("Aux2");
    // Link 5 and the input exist only in the target, so they show what an assignment from a source
    // without them leaves in place.
    target->SetCharacterLink(5, LinkTo(b), true);
    target->SetInput(VQmtCharacter::eCharacterInputCharacter, driver);
    source->SetCharacterLink(3, LinkTo(a), true);
    VQmtControlSetLink control;
    control.mTemplateName = "ctl";
    source->GetControlSet().SetControlSetLink(9, control);
    source->GetControlSet().SetEffectorAux(2, aux1, 1);
    source->GetControlSet().SetEffectorAux(2, aux2, 2);
    source->GetControlSet().SetType(VQmtControlSet::eFkIk);
    const double seven = 7;
    source->FindProperty("PullIterationCount", true).Set(&seven, eQmtDouble);

    *target = *source;
    EXPECT_STREQ("source", target->GetName());
    EXPECT_EQ(driver, target->GetInputObject());
    VQmtCharacterLink link;
    ASSERT_TRUE(target->GetCharacterLink(5, &link));
    EXPECT_EQ(b, link.mNode);
    ASSERT_TRUE(target->GetCharacterLink(3, &link));
    EXPECT_EQ(a, link.mNode);
    // Assignment also connects the target's own link property, and does not merely copy the slot;
    // id 3 belongs to LeftFootLink.
    EXPECT_EQ(a, target->FindProperty("LeftFootLink", true).GetSrcObject(0));
    EXPECT_EQ(VQmtControlSet::eFkIk, target->GetControlSet().GetType());
    EXPECT_TRUE(target->GetControlSet().GetControlSetLink(9, nullptr));
    // Of the two auxiliary nodes only the one in slot 1 is copied, the same result as when a pose
    // is cloned.
    EXPECT_EQ(aux1, target->GetControlSet().GetEffectorAux(2, 1));
    EXPECT_EQ(nullptr, target->GetControlSet().GetEffectorAux(2, 2));

    EXPECT_EQ(nullptr, source->Clone(nullptr, VQmtObject::eReferenceClone));
    VQmtCharacter* clone = source->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(nullptr, clone);
    EXPECT_STREQ("source", clone->GetName());
    EXPECT_EQ(VQmtCharacter::eCharacterInputNone, clone->GetInputType());
    ASSERT_TRUE(clone->GetCharacterLink(3, &link));
    // Cloning a character alone keeps pointing at the same node, whereas cloning a pose moves
    // links to copied nodes. Node A therefore holds a separate entry for the source and for the
    // clone.
    EXPECT_EQ(a, link.mNode);
    EXPECT_EQ(1, Entries(a, source, 0));
    EXPECT_EQ(1, Entries(a, clone, 0));
    double pulls = 0;
    clone->FindProperty("PullIterationCount", true).Get(&pulls, eQmtDouble);
    EXPECT_DOUBLE_EQ(7, pulls);
    // The values are equal at 7, yet the properties differ: property comparison goes by identity,
    // and the clone has its own.
    EXPECT_NE(source->FindProperty("PullIterationCount", true), clone->FindProperty("PullIterationCount", true));
}

TEST_F(CharacterTest, ResetAndDestructionReleaseTheNodes)
{
    VQmtCharacter* character = VQmtCharacter::Create(mManager, "c");
    VQmtNode* a = Node("A");
    VQmtNode* b = Node("B");
    character->SetCharacterLink(0, LinkTo(a), true);
    // A second node is placed in the control set, so Reset has to release both kinds of entry.
    VQmtControlSetLink control;
    control.mNode = b;
    character->GetControlSet().SetControlSetLink(0, control);
    character->Reset();
    EXPECT_STREQ("", character->GetInitialName());
    EXPECT_FALSE(character->GetCharacterLink(0, nullptr));
    EXPECT_EQ(0, a->GetCharacterLinkCount());
    EXPECT_EQ(0, b->GetCharacterLinkCount());
    // The link property keeps its binding: reconnecting still works.
    character->SetCharacterLink(0, LinkTo(a), true);
    EXPECT_EQ(a, character->FindProperty("HipsLink", true).GetSrcObject(0));

    // Both nodes are registered again before Destroy, A by the link just above and B here. They
    // outlive the character, and an entry left behind would refer to a destroyed object.
    character->GetControlSet().SetControlSetLink(0, control);
    character->Destroy();
    EXPECT_EQ(0, a->GetCharacterLinkCount());
    EXPECT_EQ(0, b->GetCharacterLinkCount());
}

} // namespace
