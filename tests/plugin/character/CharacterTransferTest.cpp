/*
 * Takes a character through the whole transfer: a rig is characterized in the host by script,
 * saved into the scene by QMTCharacterPostSave and rebuilt in an emptied host by
 * QMTCharacterPostLoad. Both directions match host and scene nodes through the DAG paths that
 * BindSceneNodes sets, so binding comes after the host nodes are made, before the transfer, and
 * again after a host reset. The scene and its nodes stay the same throughout. The last tests look
 * at the naming and command text helpers on their own.
 */
#include "../PluginTestHost.h"

#include "api/HDagPath.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnSmkEffector.h"
#include "api/HPlugArray.h"
#include "character/QmtHoxaCharacterExport.h"
#include "character/QmtHoxaCharacterImport.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterLink.h"
#include "scene/characters/VQmtControlSet.h"
#include "scene/characters/VQmtControlSetLink.h"
#include "scene/characters/VQmtEffector.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOSettings.h"

#include <map>
#include <string>
#include <vector>

namespace {

using hoxa::HoxaTestHost;
using plugintest::PluginTest;

// Also the number of ids gathered in mIds, so joint j<i> always pairs with mIds[i].
const int kJointCount = 20;

class CharacterTransferTest : public PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        mManager = QmtHoxaSdkManager::HoxaSdkManagerPtr();
        mScene = VQmtScene::Create(mManager, "scene");
        // The first twenty character nodes, the reference aside.
        for (int id = 0; static_cast<int>(mIds.size()) < kJointCount; ++id) {
            // Cleared on each round, so a name left from an earlier id cannot pass for this one.
            // Ids without a name are skipped, which is why mIds may have gaps; the loop relies on
            // at least twenty named nodes.
            const char* name = nullptr;
            if (id != VQmtCharacter::eReferenceNodeId && VQmtCharacter::GetCharacterNodeNameFromNodeId(id, name) &&
                name != nullptr)
                mIds.push_back(id);
        }
        VQmtIOSettings::IOSettingsRef()->SetBoolProp("Export|IncludeGrp|Animation|Character", true);
        VQmtIOSettings::IOSettingsRef()->SetBoolProp("Import|IncludeGrp|Animation|Character", true);
    }

    static std::string NodeName(int id)
    {
        const char* name = nullptr;
        // Called only with ids from mIds, whose names were found not to be null; a std::string
        // cannot be made from null.
        VQmtCharacter::GetCharacterNodeNameFromNodeId(id, name);
        return name;
    }
    // The host nodes of the rig: joints j0..j19, FK nodes for the first two,
    // the reference "ref" with the hips effector, the left hand's effector
    // and its auxiliary pivot.
    void MakeRigNodes()
    {
        // The joints form one chain: j0 has no parent, j1 hangs under j0, and so on down to j19.
        for (int i = 0; i < kJointCount; ++i)
            HoxaTestHost::createNode("joint", "j" + std::to_string(i), i == 0 ? "" : "j" + std::to_string(i - 1));
        HoxaTestHost::createNode("transform", "fk0");
        HoxaTestHost::createNode("transform", "fk1");
        HoxaTestHost::createNode("transform", "ref");
        for (const char* name : {"hipsEff", "handEff", "handPivot"}) {
            HFnSmkEffector effector;
            // Only hipsEff gets a parent, ref. The characterize commands never mention ref, so
            // this parent is how the export comes to know the reference.
            HObject node = effector.create(std::string(name) == "hipsEff" ? HoxaTestHost::node("ref") : HObject());
            HFnDependencyNode(node).setName(HString(name));
        }
    }
    // One scene node per host DAG node, as the exporter and importer keep.
    void BindSceneNodes()
    {
        std::vector<std::string> names = {"fk0", "fk1", "ref", "hipsEff", "handEff", "handPivot"};
        for (int i = 0; i < kJointCount; ++i)
            names.push_back("j" + std::to_string(i));
        for (const std::string& name : names) {
            // A reference into the map, so a node made below is stored at once. On a second call
            // the scene node is kept and only pointed at the new host node, which keeps the
            // character's links to it valid.
            QmtHoxaNode*& node = mNodes[name];
            if (node == nullptr)
                node = dynamic_cast<QmtHoxaNode*>(VQmtNode::Create(mScene, name.c_str()));
            HDagPath path;
            // A failed ASSERT leaves this helper only, not the test that called it.
            ASSERT_TRUE(HDagPath::getAPathTo(HoxaTestHost::node(name), path)) << name;
            node->SetDagPath(&path);
        }
    }
    // The character node name of every joint the handle drives.
    static std::map<std::string, std::string> JointMapping(const std::string& handle)
    {
        std::map<std::string, std::string> mapping;
        HPlug joints = HoxaTestHost::plug(handle + ".joints");
        // Walks the connected elements by position, not by index, so gaps in the joints array do
        // no harm.
        for (unsigned int i = 0; i < joints.numConnectedElements(); ++i) {
            HPlugArray sources;
            joints.connectionByPhysicalIndex(i).connectedTo(sources, true, false);
            // An element without a source adds no entry, so a joint that lost its connection shows
            // up as a smaller map.
            if (sources.length() == 1) {
                const std::string joint = HFnDependencyNode(sources[0].node()).name().asChar();
                // The character node name is kept on the joint, not on the handle.
                mapping[joint] = HoxaTestHost::getText(joint + ".smkJointName");
            }
        }
        return mapping;
    }

    QmtHoxaSdkManager* mManager = nullptr;
    VQmtScene* mScene = nullptr;
    std::vector<int> mIds;
    std::map<std::string, QmtHoxaNode*> mNodes;
};

TEST_F(CharacterTransferTest, ACharacterOnTwentyJointsComesBackWithItsMappingAndSettings)
{
    MakeRigNodes();
    std::string skeleton;
    // Gives a list such as "j0 Hips,j1 ...": pairs of joint and character node name, parted by
    // commas with none in front of the first.
    for (int i = 0; i < kJointCount; ++i)
        skeleton += (i ? "," : "") + std::string("j") + std::to_string(i) + " " + NodeName(mIds[i]);
    // In the -sp list a joint's name is followed by translation, rotation and scale. Here j0 moves
    // by 0 1 0, turns by 90 0 0 and has scale 1 1 1; the offsets checked below come from these
    // numbers.
    ASSERT_TRUE(Run("characterize -sk \"" + skeleton + "\" -ef \"hipsEff Hips,handEff LeftHand\" -fk \"fk0 " +
                    NodeName(mIds[0]) + ",fk1 " + NodeName(mIds[1]) + "\" -sp \"j0 0 1 0 90 0 0 1 1 1\""));
    // A name other than the default smkHandle1 shows that the handle's own name travels.
    HFnDependencyNode(HoxaTestHost::node("smkHandle1")).setName(HString("Hero"));
    ASSERT_TRUE(Run("connectAttr handPivot.message handEff.pivots[0]"));
    // 3 is the id under which handEff is found below, so the pivot is filed with the left hand.
    HoxaTestHost::setValue("handPivot.effectorID", 3.0);
    HoxaTestHost::setValue("Hero.chestReduction", 0.35);
    HoxaTestHost::setValue("Hero.posture", 1.0);
    HoxaTestHost::setValue("Hero.hipsHeightCompensationMode", 1.0);
    HoxaTestHost::setValue("Hero.expertMode", 1.0);
    const std::map<std::string, std::string> before = JointMapping("Hero");
    ASSERT_EQ(before.size(), static_cast<size_t>(kJointCount));

    BindSceneNodes();
    ASSERT_TRUE(QMTCharacterPostSave(mScene, mManager));
    ASSERT_EQ(mScene->GetCharacterCount(), 1);
    VQmtCharacter* character = mScene->GetCharacter(0);
    EXPECT_STREQ(character->GetName(), "Hero");
    for (int i = 0; i < kJointCount; ++i) {
        VQmtCharacterLink link;
        // Links are asked for by character node id, which need not equal the joint's number i.
        ASSERT_TRUE(character->GetCharacterLink(mIds[i], &link)) << i;
        EXPECT_EQ(link.mNode, mNodes["j" + std::to_string(i)]) << i;
    }
    VQmtCharacterLink hips;
    character->GetCharacterLink(mIds[0], &hips);
    // The transfer's degree factor lies just below 180 / pi.
    EXPECT_NEAR(hips.mROffset[0], 89.99999998824843, 1e-9);
    // 90 lies about 1.2e-8 away and already fails the tolerance above; this states outright that
    // the round figure is not the expected one.
    EXPECT_NE(hips.mROffset[0], 90.0);
    EXPECT_DOUBLE_EQ(hips.mTOffset[1], 1.0);
    // The fourth components are fixed by kind: 1 for translation and scale, 0 for rotation.
    EXPECT_DOUBLE_EQ(hips.mTOffset[3], 1.0);
    EXPECT_DOUBLE_EQ(hips.mROffset[3], 0.0);
    EXPECT_DOUBLE_EQ(hips.mSOffset[3], 1.0);
    const VQmtControlSet& controlSet = character->GetControlSet();
    VQmtControlSetLink control;
    ASSERT_TRUE(controlSet.GetControlSetLink(mIds[1], &control));
    EXPECT_EQ(control.mNode, mNodes["fk1"]);
    ASSERT_TRUE(controlSet.GetControlSetLink(VQmtCharacter::eReferenceNodeId, &control));
    EXPECT_EQ(control.mNode, mNodes["ref"]);
    VQmtEffector effector;
    ASSERT_TRUE(controlSet.GetEffector(3, &effector));
    EXPECT_EQ(effector.mNode, mNodes["handEff"]);
    // The pivot connected at pivots[0] arrives in auxiliary set 1.
    EXPECT_EQ(controlSet.GetEffectorAux(3, 1), mNodes["handPivot"]);
    EXPECT_EQ(mScene->GetControlSetPlugCount(), 1);
    double chest = 0;
    ASSERT_TRUE(character->FindProperty("ChestReduction").Get(&chest, eQmtDouble));
    EXPECT_DOUBLE_EQ(chest, 35.0);
    // Starts as true, so a value that is never written cannot pass for the expected false.
    bool sync = true;
    ASSERT_TRUE(character->FindProperty("SyncMode").Get(&sync, eQmtBool));
    EXPECT_FALSE(sync);

    // Into an emptied host whose nodes the importer made anew.
    HoxaTestHost::reset();
    // Only plain nodes are made again and no characterize command is run here, so a handle found
    // afterwards is the work of the load.
    MakeRigNodes();
    BindSceneNodes();
    HoxaTestHost::queueDialogAnswer("OK");
    ASSERT_TRUE(QMTCharacterPostLoad(mScene, mManager));
    ASSERT_EQ(HoxaTestHost::node("Hero").apiType(), HFn::kSmkHandle);
    // Compares joint names and their character node names for all twenty joints at once.
    EXPECT_EQ(JointMapping("Hero"), before);
    EXPECT_NEAR(HoxaTestHost::getNumber("Hero.chestReduction"), 0.35, 1e-12);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("Hero.posture"), 1.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("Hero.hipsHeightCompensationMode"), 1.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("Hero.expertMode"), 1.0);
    // The auxiliary pivot is connected and active again.
    HPlugArray pivots;
    HoxaTestHost::plug("handPivot.message").connectedTo(pivots, false, true);
    bool feedsPivots = false;
    // The message plug may feed several plugs, so all are looked at. Matching only the start of
    // the name accepts whichever index of handEff.pivots was used.
    for (unsigned int i = 0; i < pivots.length(); ++i)
        feedsPivots = feedsPivots || std::string(pivots[i].info().asChar()).find("handEff.pivots") == 0;
    EXPECT_TRUE(feedsPivots);
}

TEST_F(CharacterTransferTest, EffectorsWithPivotOffsetsStayOutAndAuxiliariesFillSetsInOrder)
{
    MakeRigNodes();
    for (const char* name : {"secondPivot", "offsetPivot"}) {
        HFnSmkEffector effector;
        HFnDependencyNode(effector.create()).setName(HString(name));
    }
    ASSERT_TRUE(Run("characterize -sk \"j0 Hips,j1 LeftUpLeg\" -ef \"hipsEff Hips,handEff LeftHand\""));
    for (const char* pivot : {"handPivot", "offsetPivot", "secondPivot"}) {
        // With -na each pivot takes the next free index, so the order of this list decides the
        // order in which the export meets them: handPivot, offsetPivot, secondPivot.
        ASSERT_TRUE(Run(std::string("connectAttr -na ") + pivot + ".message handEff.pivots"));
        HoxaTestHost::setValue(std::string(pivot) + ".effectorID", 3.0);
    }
    // An offset on a single axis is enough to keep the pivot out.
    HoxaTestHost::setValue("offsetPivot.pivotOffsetX", 2.0);
    BindSceneNodes();
    // The hips effector has no scene node of its own: only the reference
    // link comes from it.
    mNodes["hipsEff"]->SetDagPath(nullptr);
    // BindSceneNodes knows a fixed list of names, so the two extra pivots are bound by hand.
    // Without a scene node, offsetPivot could be missing for that reason instead of for its
    // offset.
    QmtHoxaNode* second = dynamic_cast<QmtHoxaNode*>(VQmtNode::Create(mScene, "secondPivot"));
    HDagPath path;
    HDagPath::getAPathTo(HoxaTestHost::node("secondPivot"), path);
    second->SetDagPath(&path);
    QmtHoxaNode* offset = dynamic_cast<QmtHoxaNode*>(VQmtNode::Create(mScene, "offsetPivot"));
    HDagPath::getAPathTo(HoxaTestHost::node("offsetPivot"), path);
    offset->SetDagPath(&path);

    ASSERT_TRUE(QMTCharacterPostSave(mScene, mManager));
    const VQmtControlSet& controlSet = mScene->GetCharacter(0)->GetControlSet();
    VQmtControlSetLink reference;
    ASSERT_TRUE(controlSet.GetControlSetLink(VQmtCharacter::eReferenceNodeId, &reference));
    EXPECT_EQ(reference.mNode, mNodes["ref"]);
    VQmtEffector hips;
    // Passes both when no effector is reported and when one is reported without a node.
    EXPECT_FALSE(controlSet.GetEffector(0, &hips) && hips.mNode != nullptr);
    // The pivot with an offset is left out; the others take sets 1 and 2.
    EXPECT_EQ(controlSet.GetEffectorAux(3, 1), mNodes["handPivot"]);
    // secondPivot was connected third but takes set 2: the pivot left out before it does not use
    // up a number.
    EXPECT_EQ(controlSet.GetEffectorAux(3, 2), second);
    EXPECT_EQ(controlSet.GetEffectorAux(3, 3), nullptr);
}

TEST_F(CharacterTransferTest, OptionsOffTransferNothing)
{
    VQmtIOSettings::IOSettingsRef()->SetBoolProp("Export|IncludeGrp|Animation|Character", false);
    VQmtIOSettings::IOSettingsRef()->SetBoolProp("Import|IncludeGrp|Animation|Character", false);
    MakeRigNodes();
    // Gives the export a character it could take, so the zero counts below are due to the option.
    ASSERT_TRUE(Run("characterize -sk \"j0 Hips\""));
    BindSceneNodes();
    ASSERT_TRUE(QMTCharacterPostSave(mScene, mManager));
    EXPECT_EQ(mScene->GetCharacterCount(), 0);
    EXPECT_EQ(mScene->GetControlSetPlugCount(), 0);
    mScene->CreateCharacter("Hero");
    // The characterize and namespace texts run so far would otherwise count as the load's. Both
    // transfers still return true, as an option that is off is not a failure.
    HoxaTestHost::clearExecutedScripts();
    ASSERT_TRUE(QMTCharacterPostLoad(mScene, mManager));
    EXPECT_TRUE(HoxaTestHost::executedTexts().empty());
}

TEST_F(CharacterTransferTest, CharacterNamesDropAnExistingFirstNamespace)
{
    ASSERT_TRUE(Run("namespace -add ns"));
    ASSERT_TRUE(Run("namespace -add a"));
    struct Case
    {
        const char* node;
        const char* name;
    };
    // Only ns and a were added as namespaces. "ns:Char1" loses its prefix, "other:Char1" keeps it
    // because other was not added, and "a:b:Char1" loses just the first part, leaving "b:Char1".
    const Case cases[] = {
        {"ns:Char1", "Char1"}, {"other:Char1", "other:Char1"}, {"a:b:Char1", "b:Char1"}, {"Plain", "Plain"}};
    for (const Case& c : cases) {
        HoxaTestHost::createNode("transform", c.node);
        HDagPath path;
        ASSERT_TRUE(HDagPath::getAPathTo(HoxaTestHost::node(c.node), path)) << c.node;
        EXPECT_STREQ(CreateCharacterName(path).Buffer(), c.name) << c.node;
    }
}

TEST_F(CharacterTransferTest, CharacterizeListsLeaveTheReferenceOutAndQuoteEmptyLists)
{
    MakeRigNodes();
    BindSceneNodes();
    VQmtCharacter* character = mScene->GetCharacter(mScene->CreateCharacter("Hero"));
    VQmtCharacterLink link;
    link.mNode = mNodes["j0"];
    link.mTOffset = VQmtVector4(1, 2, 3, 1);
    character->SetCharacterLink(0, link);
    // The same link object is used again with another node. The reference has to be present in the
    // character for its absence from the lists below to mean something.
    link.mNode = mNodes["ref"];
    character->SetCharacterLink(VQmtCharacter::eReferenceNodeId, link);
    EXPECT_STREQ(getSKBoneNamesFromCharacter(character).asChar(), "\"j0 Hips\"");
    // An empty list is still a pair of quotes, so a flag written before it has an argument to
    // read.
    EXPECT_STREQ(getFKBoneNamesFromCharacter(character).asChar(), "\"\"");
    EXPECT_STREQ(getEffectorNamesFromCharacter(character).asChar(), "\"\"");
    // The translation 1 2 3 was set above; rotation 0 0 0 and scale 1 1 1 are what a new link
    // starts with. No entry appears for ref.
    EXPECT_STREQ(getStancePoseFromCharacter(character).asChar(), "\"j0 1 2 3 0 0 0 1 1 1\"");
}

} // namespace
