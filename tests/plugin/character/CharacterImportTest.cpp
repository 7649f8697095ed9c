/*
 * Runs QMTCharacterPostLoad on characters put together directly in a scene and judges the result
 * from the host side: the script texts it executed, the handles that exist and the attributes they
 * hold. A character takes part through links to scene nodes, which in turn point at host nodes by
 * DAG path, so the host node has to be made before the scene node can be bound. Whether a
 * character was built is told by counting the executed characterize commands.
 */
#include "../PluginTestHost.h"

#include "api/HDagPath.h"
#include "api/HFnDependencyNode.h"
#include "character/QmtHoxaCharacterImport.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterLink.h"
#include "scene/characters/VQmtControlSet.h"
#include "scene/characters/VQmtControlSetLink.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOSettings.h"

#include <algorithm>
#include <string>

namespace {

using hoxa::HoxaTestHost;
using plugintest::PluginTest;

class CharacterImportTest : public PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        mManager = QmtHoxaSdkManager::HoxaSdkManagerPtr();
        mScene = VQmtScene::Create(mManager, "scene");
        VQmtIOSettings::IOSettingsRef()->SetBoolProp("Import|IncludeGrp|Animation|Character", true);
        // Set anew for each test, so a merge mode chosen in one test does not decide the outcome
        // of the next.
        VQmtIOSettings::IOSettingsRef()->SetEnumProp("Import|IncludeGrp|MergeMode", 0);
    }
    // A scene node bound to a new host node of that type and name.
    QmtHoxaNode* Bound(const char* type, const std::string& name)
    {
        HoxaTestHost::createNode(type, name);
        // The cast counts on a scene created with the plug-in's manager handing out QmtHoxaNode
        // objects, as only these carry a DAG path.
        QmtHoxaNode* node = dynamic_cast<QmtHoxaNode*>(VQmtNode::Create(mScene, name.c_str()));
        HDagPath path;
        HDagPath::getAPathTo(HoxaTestHost::node(name), path);
        node->SetDagPath(&path);
        return node;
    }
    // A character over a hips joint with an FK node.
    VQmtCharacter* MakeCharacter(const std::string& name)
    {
        VQmtCharacter* character = mScene->GetCharacter(mScene->CreateCharacter(name.c_str()));
        VQmtCharacterLink link;
        // Node names derive from the character's name: "Hero" gives the joint HeroHips and the
        // transform HeroFk, so several characters can share one host without a clash.
        link.mNode = Bound("joint", name + "Hips");
        character->SetCharacterLink(0, link);
        VQmtControlSetLink control;
        control.mNode = Bound("transform", name + "Fk");
        character->GetControlSet().SetControlSetLink(0, control);
        return character;
    }
    static int CharacterizeCount()
    {
        const std::vector<std::string> texts = HoxaTestHost::executedTexts();
        // 13 is the length of "characterize " with its blank, so a longer command that begins with
        // the same letters does not count. Shorter texts simply compare unequal.
        return static_cast<int>(std::count_if(
            texts.begin(), texts.end(), [](const std::string& t) { return t.compare(0, 13, "characterize ") == 0; }));
    }
    static int HandleCount()
    {
        std::string text;
        Run("ls -type smkHandle", &text);
        // Names come back parted by blanks, so the count is one more than the blanks: "Hero Other"
        // has one blank and gives 2. Empty text has no name and must give 0.
        return static_cast<int>(std::count(text.begin(), text.end(), ' ')) + (text.empty() ? 0 : 1);
    }

    QmtHoxaSdkManager* mManager = nullptr;
    VQmtScene* mScene = nullptr;
};

TEST_F(CharacterImportTest, MergeModesDecideWhetherTheHostBuildsACharacter)
{
    MakeCharacter("Hero");
    // Add: always built; the handle takes the character's name.
    VQmtIOSettings::IOSettingsRef()->SetEnumProp("Import|IncludeGrp|MergeMode", 2);
    ASSERT_TRUE(QMTCharacterPostLoad(mScene, mManager));
    EXPECT_EQ(CharacterizeCount(), 1);
    EXPECT_EQ(HoxaTestHost::node("Hero").apiType(), HFn::kSmkHandle);
    // Merge: the rig belongs to a host character already, which is reused.
    HoxaTestHost::clearExecutedScripts();
    // The executed texts were emptied just before, so the 0 expected below speaks of this load
    // alone; otherwise the first load's command would still count as 1.
    VQmtIOSettings::IOSettingsRef()->SetEnumProp("Import|IncludeGrp|MergeMode", 0);
    ASSERT_TRUE(QMTCharacterPostLoad(mScene, mManager));
    EXPECT_EQ(CharacterizeCount(), 0);
    // Exmerge: never built.
    VQmtIOSettings::IOSettingsRef()->SetEnumProp("Import|IncludeGrp|MergeMode", 1);
    // Other stands on nodes of its own that belong to no host character, so reuse, as in the merge
    // case, cannot explain that nothing is built.
    MakeCharacter("Other");
    ASSERT_TRUE(QMTCharacterPostLoad(mScene, mManager));
    EXPECT_EQ(CharacterizeCount(), 0);
    // The one handle left is Hero's from the first load.
    EXPECT_EQ(HandleCount(), 1);
}

TEST_F(CharacterImportTest, LegacyReferencesGiveOneWarningAfterAllCharacters)
{
    for (const char* name : {"A", "B"}) {
        VQmtCharacter* character = MakeCharacter(name);
        VQmtProperty reference = character->FindProperty("WriteReference");
        ASSERT_TRUE(reference.IsValid());
        const bool on = true;
        // The value is passed by address together with its type, so the variable has to be a real
        // bool to match eQmtBool.
        reference.Set(&on, eQmtBool);
    }
    // The answer has to wait in the queue before the load starts, because the question comes up
    // during it. Both characters carry the flag, yet one question is expected.
    HoxaTestHost::queueDialogAnswer("OK");
    ASSERT_TRUE(QMTCharacterPostLoad(mScene, mManager));
    EXPECT_EQ(HoxaTestHost::dialogQuestions().size(), 1u);
    EXPECT_EQ(CharacterizeCount(), 2);
}

TEST_F(CharacterImportTest, TheRigFlagTheActivationAndTheCurrentTime)
{
    VQmtCharacter* character = MakeCharacter("Hero");
    character->GetControlSet().SetUseAxis(true);
    ASSERT_TRUE(Run("currentTime 12"));
    ASSERT_TRUE(QMTCharacterPostLoad(mScene, mManager));
    std::string now;
    Run("currentTime -q", &now);
    EXPECT_DOUBLE_EQ(std::stod(now), 12.0);
    const std::vector<std::string> texts = HoxaTestHost::executedTexts();
    // The load steps to 13 and back to 12. Checking the final time alone would also pass if the
    // time had never moved.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "currentTime 13"), texts.end());
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("Hero.usingPL55Rig"), 1.0);
    // Not an active character on a control set: deactivated.
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("Hero.activate"), 0.0);
}

TEST_F(CharacterImportTest, ACharacterInANamespaceNamesItsHandleThere)
{
    ASSERT_TRUE(Run("namespace -add ns"));
    VQmtCharacter* character = mScene->GetCharacter(mScene->CreateCharacter("Hero"));
    VQmtCharacterLink link;
    link.mNode = Bound("joint", "ns:hips");
    link.mNode->SetNameSpace("ns"); // as the reader sets it
    character->SetCharacterLink(0, link);
    VQmtControlSetLink control;
    // Only the joint's scene node had its namespace set; the FK node carries "ns:" in its name
    // alone.
    control.mNode = Bound("transform", "ns:fk");
    character->GetControlSet().SetControlSetLink(0, control);
    EXPECT_STREQ(getSKNameSpaceFromCharacter(character).asChar(), "ns");
    ASSERT_TRUE(QMTCharacterPostLoad(mScene, mManager));
    EXPECT_EQ(HoxaTestHost::node("ns:Hero").apiType(), HFn::kSmkHandle);
    std::string current;
    Run("namespaceInfo -currentNamespace", &current);
    // The load must leave the root namespace current, which may be reported as ":" or as empty
    // text.
    EXPECT_TRUE(current == ":" || current.empty()) << current;
}

} // namespace
