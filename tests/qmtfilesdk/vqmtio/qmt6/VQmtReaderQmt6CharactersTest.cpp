/*
 * Checks that characters, constraints and poses survive being written to a file and read again.
 * The first test fills the fixture's scene through the object API, then hands it to
 * ExpectRoundTrip with two callbacks: one writes the scene in a given export mode, the other makes
 * further checks on a target scene. The second test builds nothing; it reads stored files into new
 * scenes and checks a few names and counts. In the first test the order matters: the bones come
 * first, because links, constraints and pose entries point at them.
 */
#include "Qmt6ReadBack.h"
#include "Qmt6WriterFixture.h"

#include "SceneComparison.h"
#include "base/math/VQmtMatrix.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterLink.h"
#include "scene/characters/VQmtCharacterPose.h"
#include "scene/constraints/VQmtConstraintAim.h"
#include "scene/constraints/VQmtConstraintParent.h"
#include "scene/constraints/VQmtConstraintPosition.h"
#include "scene/constraints/VQmtConstraintSingleChainIK.h"
#include "scene/graph/VQmtPose.h"

#include <string>
#include <utility>
#include <vector>

namespace {
class ReaderQmt6CharactersTest : public Qmt6WriterFixture
{
protected:
    // The constraints are created on the manager, so this connection to the scene's root property
    // is what ties them to the scene. A failed connection is recorded without stopping the test,
    // and the object is returned either way so the call can wrap Create.
    template <class T>
    T* Connected(T* object)
    {
        EXPECT_TRUE(scene->GetRootProperty().ConnectSrcObject(object));
        return object;
    }

    // Gives the path of the written file, or an empty string when the write fails; the failure is
    // not asserted here, so the caller has to notice it.
    std::string WriteMode(VQmtWriterQmt6::EExportMode mode, const char* name)
    {
        const std::string path = Path(name);
        return WriteFile(scene, path, mode) ? path : std::string();
    }
};
} // namespace

TEST_F(ReaderQmt6CharactersTest, CharacterConstraintsAndPosesReadBackEqual)
{
    ASSERT_EQ(scene->CreateCharacter("Hero"), 0);
    VQmtCharacter* hero = scene->GetCharacter(0);
    // Twenty linked nodes from the first groups' tables.
    std::vector<VQmtNode*> bones;
    // The size check in the inner loop stops at 20 bones even if the groups hold more. Each bone
    // becomes the child of the one before, giving a single chain. The id goes into both the node
    // name and the offset: id 7 gives "Bone7" and (7, 0.5, -1), so a link filed under another id
    // shows.
    for (int group : {0, 1, 2}) {
        for (int i = 0; i < VQmtCharacter::GetCharacterGroupCount(group) && bones.size() < 20; ++i) {
            const int id = VQmtCharacter::GetCharacterGroupElementByIndex(group, i);
            VQmtCharacterLink link;
            link.mNode = AddNode(("Bone" + std::to_string(id)).c_str(), bones.empty() ? nullptr : bones.back());
            link.mTOffset = VQmtVector4(id, 0.5, -1.0);
            link.mSOffset = VQmtVector4(1.0, 2.0, 1.0);
            ASSERT_TRUE(hero->SetCharacterLink(id, link, true));
            bones.push_back(link.mNode);
        }
    }
    // The constraints below index up to bones[12], so a shorter list must end the test here.
    ASSERT_EQ(bones.size(), 20u);
    // The reference link: a template name and a rotation space, no node.
    VQmtCharacterLink reference;
    reference.mTemplateName = "Root";
    reference.mROffset = VQmtVector4(10, 20, 30);
    reference.mParentROffset = VQmtVector4(0, 0, 45);
    reference.mHasRotationSpace = true;
    reference.mPreRotation = VQmtVector4(1, 2, 3);
    reference.mPostRotation = VQmtVector4(4, 5, 6);
    reference.mAxisLength = 7.5;
    reference.mRotationOrder = 3;
    // The minimum is active on the first and third axes, the maximum on the second alone, so
    // mixing up the two sets of flags changes the result. Values are set for inactive axes too.
    reference.mRotationLimits.SetLimitMinActive(true, false, true);
    reference.mRotationLimits.SetLimitMaxActive(false, true, false);
    reference.mRotationLimits.SetLimitMin(VQmtVector4(-10, -20, -30));
    reference.mRotationLimits.SetLimitMax(VQmtVector4(10, 20, 30));
    ASSERT_TRUE(hero->SetCharacterLink(VQmtCharacter::eReferenceNodeId, reference));
    // Not characterized, both locks on.
    const bool on = true;
    hero->FindProperty("LockXForm").Set(&on, eQmtBool);
    hero->FindProperty("LockPick").Set(&on, eQmtBool);
    ASSERT_GE(scene->CreateControlSetPlug("Rig"), 0);
    // The pose's own scene is stored empty for now: the pose itself stays.
    ASSERT_GE(scene->CreateCharacterPose("Stance"), 0);

    VQmtConstraintPosition* position = Connected(VQmtConstraintPosition::Create(manager, "Follow"));
    position->SetConstrainedObject(bones[5]);
    position->AddConstraintSource(bones[0], 25.0);
    position->AddConstraintSource(bones[1], 75.0);
    position->SetWeight(60.0);
    VQmtConstraintAim* aim = Connected(VQmtConstraintAim::Create(manager, "Look"));
    aim->SetConstrainedObject(bones[3]);
    aim->AddConstraintSource(bones[7], 10.0);
    aim->SetWeight(70.0);
    VQmtConstraintParent* parent = Connected(VQmtConstraintParent::Create(manager, "Carry"));
    parent->SetConstrainedObject(bones[9]);
    parent->AddConstraintSource(bones[2], 80.0);
    parent->SetWeight(80.0);
    // The effector, bones[11], sits between the two joints in the chain; three different nodes
    // keep the three roles distinguishable.
    VQmtConstraintSingleChainIK* ik = Connected(VQmtConstraintSingleChainIK::Create(manager, "Reach"));
    ik->SetFirstJointObject(bones[10]);
    ik->SetEndJointObject(bones[12]);
    ik->SetEffectorObject(bones[11]);
    ik->SetWeight(90.0);

    VQmtMatrix first;
    first.SetIdentity();
    first.Set(3, 0, 1.5);
    VQmtMatrix second;
    // Sixteen different values, so a transposed matrix differs: i = 6 puts 1.5 at row 1, column 2,
    // while i = 9 puts 2.25 at row 2, column 1. Quarter steps are exact in binary floating point.
    for (int i = 0; i < 16; ++i)
        second.Set(i / 4, i % 4, i * 0.25);
    VQmtPose* bind = VQmtPose::Create(manager, "Bind");
    bind->SetIsBindPose(true);
    ASSERT_GE(bind->Add(bones[0], first), 0);
    ASSERT_GE(bind->Add(bones[1], second), 0);
    ASSERT_TRUE(scene->AddPose(bind));
    VQmtPose* rest = VQmtPose::Create(manager, "Rest");
    rest->SetIsBindPose(false);
    // Same two nodes as the bind pose, but in reverse order and with differing last arguments.
    ASSERT_GE(rest->Add(bones[1], second, true), 0);
    ASSERT_GE(rest->Add(bones[0], first, false), 0);
    ASSERT_TRUE(scene->AddPose(rest));

    qmt6test::ExpectRoundTrip(
        *manager, *scene, [&](VQmtWriterQmt6::EExportMode mode, const char* name) { return WriteMode(mode, name); },
        [&](VQmtScene& target) {
            EXPECT_EQ(scene->GetCharacterPoseCount(), target.GetCharacterPoseCount());
            // The character's switches come back as they were.
            ASSERT_EQ(target.GetCharacterCount(), 1);
            // A failed ASSERT in this callback leaves the callback alone, not the whole test.
            const VQmtCharacter* read = target.GetCharacter(0);
            for (const auto& [name, expected] :
                 {std::pair{"Characterize", false}, std::pair{"LockXForm", true}, std::pair{"LockPick", true}}) {
                VQmtProperty property = read->FindProperty(name);
                ASSERT_TRUE(property.IsValid()) << name;
                // Starts as the opposite of the expected value, so a Get that writes nothing
                // cannot pass for a match.
                bool value = !expected;
                EXPECT_TRUE(property.Get(&value, eQmtBool)) << name;
                EXPECT_EQ(value, expected) << name;
            }
        });
}

// The files under seeds/ with takes and characters were written by the
// writer; the fuzz target of the reader starts from them too.
TEST_F(ReaderQmt6CharactersTest, WrittenAnimationAndCharacterFixturesReadBack)
{
    const std::string folder = std::string(QMT_TEST_DATA_DIR) + "/seeds/";
    VQmtScene* takes = VQmtScene::Create(manager, "Takes");
    ASSERT_TRUE(qmt6test::ReadQmt6File(*manager, folder + "takes_binary.qmt", takes));
    EXPECT_NE(nullptr, takes->GetTakeInfo(VString("Run")));
    // The name holds a space and a tab, which must come back unchanged for the lookup to succeed.
    EXPECT_NE(nullptr, takes->GetTakeTimeWarpSet("Walk Cycle\t2"));
    EXPECT_STREQ("Run", takes->GetCurrentTakeName());
    takes->Destroy();

    VQmtScene* characters = VQmtScene::Create(manager, "Characters");
    ASSERT_TRUE(qmt6test::ReadQmt6File(*manager, folder + "characters_binary.qmt", characters));
    ASSERT_EQ(1, characters->GetCharacterCount());
    int links = 0;
    // Asks for every id and counts the hits; the link itself is not needed, hence the null output.
    // The 21 expected equals twenty bones plus a reference link, as the first test sets up.
    for (int id = 0; id < VQmtCharacter::eCharacterNodeCount; ++id)
        links += characters->GetCharacter(0)->GetCharacterLink(id, nullptr) ? 1 : 0;
    EXPECT_EQ(21, links);
    EXPECT_EQ(2, characters->GetPoseCount());
    characters->Destroy();
}
