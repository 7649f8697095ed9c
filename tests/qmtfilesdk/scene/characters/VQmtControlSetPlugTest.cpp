/*
 * Checks the plug, the scene object that carries a control set as properties: a link property for
 * each of 187 nodes and an effector property for each of 44 effectors. One test fixes names, order
 * and tags; the other clones a filled plug and reads the copy back into a control set.
 */
#include "scene/characters/VQmtControlSetPlug.h"

#include "CharacterFixture.h"

#include <string>

namespace {

class ControlSetPlugTest : public CharacterFixture
{
};

TEST_F(ControlSetPlugTest, NewPlug)
{
    VQmtControlSetPlug* plug = VQmtControlSetPlug::Create(mManager, "plug");
    EXPECT_STREQ("ControlSetPlug", plug->GetTypeName());
    EXPECT_STREQ("ControlSetPlug", plug->GetTypeFlags().GetStringAt(0));
    EXPECT_EQ(-1, plug->GetLastErrorID());
    int type = -1;
    plug->ControlSetType.Get(&type, eQmtEnum);
    EXPECT_EQ(0, type);
    ASSERT_EQ(3, plug->ControlSetType.GetEnumCount());
    EXPECT_STREQ("FK IK", plug->ControlSetType.GetEnumValue(1));
    EXPECT_TRUE(plug->UseAxis.Get());

    ASSERT_EQ(187u, plug->mControlSetLinkProperties.size());
    EXPECT_EQ("Reference", std::string(plug->mControlSetLinkProperties[67].GetName()));
    // Tags follow the link id, not the position in the list. Both agree up to 67, but the entry at
    // 68 already has tag 1070, so a position must not be used as an id.
    EXPECT_EQ(1067, plug->mControlSetLinkProperties[67].GetUserTag());
    EXPECT_EQ(1070, plug->mControlSetLinkProperties[68].GetUserTag());
    ASSERT_EQ(44u, plug->mEffectorProperties.size());
    for (int id = 0; id < 44; ++id) {
        EXPECT_EQ(std::string(VQmtControlSet::GetEffectorNodeName(id)),
                  std::string(plug->mEffectorProperties[id].GetName()));
        EXPECT_EQ(1000 + id, plug->mEffectorProperties[id].GetUserTag());
    }
    EXPECT_EQ(0, plug->Compare(plug, VQmtObject::eCompareDefault));
}

// A deep copy has properties of its own with the same values and nodes; it
// outlives its source and reads back to the same control set.
TEST_F(ControlSetPlugTest, DeepCopy)
{
    VQmtControlSetPlug* plug = VQmtControlSetPlug::Create(mManager, "plug");
    VQmtNode* container = Node("container");
    // Taken before the refused clone, so that a null result which still left an object in the
    // manager would be caught.
    const int objects = mManager->GetObjectCount();
    EXPECT_EQ(nullptr, plug->Clone(container, VQmtObject::eReferenceClone));
    EXPECT_EQ(objects, mManager->GetObjectCount());

    VQmtControlSet set;
    VQmtNode* hips = Node("Hips");
    VQmtControlSetLink link;
    link.mNode = hips;
    link.mTemplateName = "template";
    set.SetControlSetLink(0, link);
    set.SetType(VQmtControlSet::eFkIk);
    set.SetLock3DPick(true);
    set.ToPlug(plug);

    VQmtControlSetPlug* copy = plug->TypedClone(container, VQmtObject::eFullClone);
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("plug", copy->GetName());
    EXPECT_TRUE(container->GetRootProperty().IsConnectedSrcObject(copy));
    EXPECT_NE(plug->ControlSetType, copy->ControlSetType);
    EXPECT_NE(plug->mEffectorProperties[0], copy->mEffectorProperties[0]);
    plug->Destroy();

    VQmtControlSet read;
    // The clone duplicates properties but connects them to the same Hips node, which is why the
    // set read from it can equal the original.
    read.FromPlug(copy);
    EXPECT_TRUE(read.IsEqual(set));
}

} // namespace
