/*
 * Checks how a control set stores its links, effectors and auxiliary effectors, and how it travels
 * to a plug and back. Most tests use the set owned by a character, because the nodes then carry
 * entries naming that character: kind 1 for links, 2 for effectors and 3 for auxiliary effectors.
 * Each change of a slot has to keep those entries in step. The plug tests cover an untouched plug,
 * one rewired after writing, and one that was filled through its connections alone.
 */
#include "scene/characters/VQmtControlSet.h"

#include "CharacterFixture.h"
#include "scene/characters/VQmtControlSetPlug.h"

namespace {

class ControlSetTest : public CharacterFixture
{
protected:
    void SetUp() override
    {
        CharacterFixture::SetUp();
        mCharacter = VQmtCharacter::Create(mManager, "c");
    }

    // Returns a reference into the character, so successive calls work on the same set.
    VQmtControlSet& Set() { return mCharacter->GetControlSet(); }

    static VQmtEffector EffectorOn(VQmtNode* node, bool show, bool t, bool r)
    {
        VQmtEffector effector;
        effector.mNode = node;
        effector.mShow = show;
        effector.mTActive = t;
        effector.mRActive = r;
        // Slot 3 starts with this flag off, so turning it on makes a later return to the initial
        // state visible.
        effector.mCandidateRActive = true;
        return effector;
    }

    static void ExpectInitialEffectors(const VQmtControlSet& set)
    {
        // Columns are show, translation active, rotation active, candidate translation and
        // candidate rotation. Only the first five slots start with active flags of this kind; slot
        // 5 is checked below as an inactive one.
        const bool expected[5][5] = {
            {true, true, true, false, false}, {true, true, true, true, true},   {true, true, true, true, true},
            {true, true, false, true, false}, {true, true, false, true, false},
        };
        for (int id = 0; id < 5; ++id) {
            const VQmtEffector& e = set.mEffectors[id];
            EXPECT_EQ(nullptr, e.mNode);
            EXPECT_EQ(expected[id][0], e.mShow) << id;
            EXPECT_EQ(expected[id][1], e.mTActive) << id;
            EXPECT_EQ(expected[id][2], e.mRActive) << id;
            EXPECT_EQ(expected[id][3], e.mCandidateTActive) << id;
            EXPECT_EQ(expected[id][4], e.mCandidateRActive) << id;
        }
        EXPECT_FALSE(set.mEffectors[5].mTActive);
    }

    VQmtCharacter* mCharacter = nullptr;
};

TEST_F(ControlSetTest, NewSetAndNames)
{
    VQmtControlSet set;
    EXPECT_EQ(VQmtControlSet::eNone, set.GetType());
    EXPECT_TRUE(set.GetUseAxis());
    EXPECT_FALSE(set.GetLockTransform() || set.GetLock3DPick());
    ExpectInitialEffectors(set);
    EXPECT_EQ(0, VQmtControlSet::GetEffectorNodeId("HipsEffector"));
    EXPECT_EQ(43, VQmtControlSet::GetEffectorNodeId("RightFootExtraFingerEffector"));
    // Names are case sensitive, and an unknown or null name gives -1. In the other direction, ids
    // outside 0 to 43 give null.
    EXPECT_EQ(-1, VQmtControlSet::GetEffectorNodeId("hipseffector"));
    EXPECT_EQ(-1, VQmtControlSet::GetEffectorNodeId(nullptr));
    EXPECT_STREQ("ChestEndEffector", VQmtControlSet::GetEffectorNodeName(10));
    EXPECT_EQ(nullptr, VQmtControlSet::GetEffectorNodeName(44));
    EXPECT_EQ(nullptr, VQmtControlSet::GetEffectorNodeName(-1));
}

TEST_F(ControlSetTest, SlotsKeepOneEntryPerStoredNode)
{
    VQmtNode* a = Node("A");
    VQmtNode* b = Node("B");

    VQmtControlSetLink link;
    link.mNode = a;
    EXPECT_TRUE(Set().SetControlSetLink(7, link));
    // Storing the same link again must not add a second entry, and storing another node must move
    // the entry from A to B.
    EXPECT_TRUE(Set().SetControlSetLink(7, link));
    EXPECT_EQ(1, Entries(a, mCharacter, 1));
    link.mNode = b;
    Set().SetControlSetLink(7, link);
    EXPECT_EQ(0, Entries(a, mCharacter, 1));
    EXPECT_EQ(1, Entries(b, mCharacter, 1));
    EXPECT_FALSE(Set().SetControlSetLink(191, link));
    EXPECT_FALSE(Set().GetControlSetLink(8, &link));

    VQmtControlSetLink named;
    // A template name without a node is enough for the slot to count as set.
    named.mTemplateName = "only a name";
    EXPECT_TRUE(Set().SetControlSetLink(8, named));
    VQmtControlSetLink out;
    ASSERT_TRUE(Set().GetControlSetLink(8, &out));
    EXPECT_EQ(nullptr, out.mNode);
    EXPECT_STREQ("only a name", out.mTemplateName);

    EXPECT_TRUE(Set().SetEffector(3, EffectorOn(a, false, true, true)));
    EXPECT_EQ(1, Entries(a, mCharacter, 2));
    VQmtEffector effector;
    ASSERT_TRUE(Set().GetEffector(3, &effector));
    EXPECT_FALSE(effector.mShow);
    // A null node clears the slot. The other values passed in are ignored: show is given as false
    // but reads true, since the slot goes back to its initial flags.
    EXPECT_TRUE(Set().SetEffector(3, EffectorOn(nullptr, false, true, true)));
    EXPECT_FALSE(Set().GetEffector(3, &effector));
    EXPECT_TRUE(Set().mEffectors[3].mShow);
    EXPECT_FALSE(Set().mEffectors[3].mCandidateRActive);
    EXPECT_EQ(0, Entries(a, mCharacter, 2));
    EXPECT_FALSE(Set().SetEffector(44, EffectorOn(a, true, true, true)));

    // Auxiliary slots run from 1 to 14, so 0 and 15 are refused. The node's entry counts them from
    // zero, which is why slot 14 is looked up as 13 below.
    EXPECT_FALSE(Set().SetEffectorAux(2, a, 0));
    EXPECT_FALSE(Set().SetEffectorAux(2, a, 15));
    EXPECT_TRUE(Set().SetEffectorAux(2, a, 14));
    VQmtNode* aux = nullptr;
    EXPECT_TRUE(Set().GetEffectorAux(2, &aux, 14));
    EXPECT_EQ(a, aux);
    EXPECT_EQ(0, a->FindCharacterLink(mCharacter, 3, 2, 13));
    EXPECT_FALSE(Set().GetEffectorAux(2, &aux, 15));
    EXPECT_FALSE(Set().GetEffectorAux(2, nullptr, 13));
}

TEST_F(ControlSetTest, ResetKeepsUseAxisAndNamesOnly)
{
    VQmtNode* a = Node("A");
    Set().SetType(VQmtControlSet::eFkIk);
    Set().SetUseAxis(false);
    Set().SetLockTransform(true);
    Set().SetLock3DPick(true);
    VQmtControlSetLink link;
    link.mNode = a;
    // This name goes along with its node on Reset, while slot 2, which has a name and no node,
    // survives.
    link.mTemplateName = "with node";
    Set().SetControlSetLink(1, link);
    VQmtControlSetLink named;
    named.mTemplateName = "name only";
    Set().SetControlSetLink(2, named);
    Set().SetEffector(0, EffectorOn(a, false, false, false));
    Set().SetEffectorAux(0, a, 3);

    Set().Reset();
    EXPECT_EQ(VQmtControlSet::eNone, Set().GetType());
    EXPECT_FALSE(Set().GetUseAxis());
    EXPECT_FALSE(Set().GetLockTransform() || Set().GetLock3DPick());
    // The count covers the link, the effector and the auxiliary effector, so Reset has to release
    // all three.
    EXPECT_EQ(0, a->GetCharacterLinkCount());
    EXPECT_FALSE(Set().GetControlSetLink(1, nullptr));
    EXPECT_TRUE(Set().GetControlSetLink(2, nullptr));
    ExpectInitialEffectors(Set());
}

// A control set taken to a plug and back is equal to the original.
TEST_F(ControlSetTest, PlugRoundTripKeepsEverything)
{
    VQmtControlSetPlug* plug = VQmtControlSetPlug::Create(mManager, "plug");
    VQmtNode* nodes[6];
    const char* names[6] = {"N0", "N1", "N2", "N3", "N4", "N5"};
    for (int i = 0; i < 6; ++i) {
        nodes[i] = Node(names[i]);
    }
    VQmtControlSet& set = Set();
    set.SetType(VQmtControlSet::eIkOnly);
    set.SetUseAxis(false);
    set.SetLockTransform(true);
    VQmtControlSetLink link;
    link.mNode = nodes[0];
    link.mTemplateName = "hips template";
    set.SetControlSetLink(0, link);
    VQmtControlSetLink named;
    named.mTemplateName = "name only";
    set.SetControlSetLink(67, named);
    set.SetEffector(5, EffectorOn(nodes[1], false, true, false));
    set.SetEffectorAux(5, nodes[2], 1);
    // Slot 2 is left empty on purpose to see whether the gap between slots 1 and 3 survives the
    // round trip.
    set.SetEffectorAux(5, nodes[3], 3);
    set.SetEffectorAux(6, nodes[4], 1); // no effector node
    set.SetEffectorAux(7, nodes[5], 14);

    set.ToPlug(plug);
    VQmtProperty effector5 = plug->FindProperty("LeftKneeEffector", true);
    // The effector node comes first, followed by the auxiliary nodes in slot order. Slot 3 thus
    // ends up at index 2, and the connections alone do not show the gap.
    ASSERT_EQ(3, effector5.GetSrcObjectCount());
    EXPECT_EQ(nodes[3], effector5.GetSrcObject(2));
    EXPECT_EQ(nodes[0], plug->FindProperty("Hips", true).GetSrcObject(0));

    VQmtCharacter* other = VQmtCharacter::Create(mManager, "other");
    other->GetControlSet().FromPlug(plug);
    EXPECT_TRUE(other->GetControlSet().IsEqual(set));
    // Reading into a set owned by a character also registers the nodes with that character.
    EXPECT_EQ(1, Entries(nodes[3], other, 3));

    // A plug rewired by hand reads as its connections say.
    effector5.DisconnectSrcObject(nodes[2]);
    other->GetControlSet().FromPlug(plug);
    const VQmtControlSet& read = other->GetControlSet();
    EXPECT_EQ(nodes[1], read.mEffectors[5].mNode);
    EXPECT_TRUE(read.mEffectors[5].mShow);
    EXPECT_FALSE(read.mEffectors[5].mTActive);
    EXPECT_EQ(nodes[3], read.GetEffectorAux(5, 1));
    EXPECT_EQ(nullptr, read.GetEffectorAux(5, 3));
    EXPECT_EQ(nodes[4], read.GetEffectorAux(6, 1));
}

// A plug that came from elsewhere (a file) has only its properties: nodes
// come back, in connection order, with default flags.
TEST_F(ControlSetTest, PlugWithoutTheSideRecord)
{
    VQmtControlSetPlug* plug = VQmtControlSetPlug::Create(mManager, "plug");
    VQmtNode* effectorless = Node("Aux");
    VQmtNode* hips = Node("Hips");
    VQmtNode* first = Node("First");
    VQmtNode* third = Node("Third");
    // With nothing but a connection to go by, the first node is taken as the effector itself,
    // whatever it was meant to be, and no auxiliary slot is filled.
    plug->FindProperty("LeftAnkleEffector", true).ConnectSrcObject(effectorless, 0);
    plug->FindProperty("HipsEffector", true).ConnectSrcObject(hips, 0);
    plug->FindProperty("HipsEffector", true).ConnectSrcObject(first, 0);
    plug->FindProperty("HipsEffector", true).ConnectSrcObject(third, 0);
    const int ikOnly = 2;
    plug->ControlSetType.Set(&ikOnly, eQmtEnum);

    // FromPlug replaces the contents and does not merge them, so this link must be gone
    // afterwards.
    VQmtControlSetLink stale;
    stale.mNode = Node("Stale");
    Set().SetControlSetLink(4, stale);
    Set().FromPlug(plug);
    EXPECT_EQ(VQmtControlSet::eIkOnly, Set().GetType());
    EXPECT_FALSE(Set().GetControlSetLink(4, nullptr));
    EXPECT_EQ(effectorless, Set().mEffectors[1].mNode);
    // The default here is that of a plain effector, not the slot's starting state: slot 1 of a new
    // set has translation active.
    EXPECT_FALSE(Set().mEffectors[1].mTActive);
    EXPECT_EQ(nullptr, Set().GetEffectorAux(1, 1));
    EXPECT_EQ(hips, Set().mEffectors[0].mNode);
    EXPECT_EQ(first, Set().GetEffectorAux(0, 1));
    EXPECT_EQ(third, Set().GetEffectorAux(0, 2));
}

} // namespace
