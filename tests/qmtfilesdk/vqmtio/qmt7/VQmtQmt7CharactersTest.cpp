/*
 * Checks that characters with their links, control set plugs, character poses, constraints and
 * poses pass through version-7 files. The tests build a rig in the fixture's scene, write it, read
 * it into a new scene and compare the two, or look at single values where the file was changed by
 * hand. Others switch object kinds off in the writer, nest pose scenes past the reader's limit and
 * feed it damaged bytes. The last two tests share the stored seed files: one compares them with a
 * scene built in code, the other damages a copy of the binary one.
 */
#include "Qmt7Fixture.h"

#include "base/diagnostics/VQmtUserNotification.h"
#include "base/math/VQmtMatrix.h"
#include "base/math/qmtVectorTemplate.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterLink.h"
#include "scene/characters/VQmtCharacterPose.h"
#include "scene/characters/VQmtControlSetPlug.h"
#include "scene/constraints/VQmtConstraintAim.h"
#include "scene/constraints/VQmtConstraintParent.h"
#include "scene/constraints/VQmtConstraintPosition.h"
#include "scene/constraints/VQmtConstraintRotation.h"
#include "scene/constraints/VQmtConstraintScale.h"
#include "scene/constraints/VQmtConstraintSingleChainIK.h"
#include "scene/graph/VQmtPose.h"
#include "vqmtio/qmt5/PoseSceneDepth.h"
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include <string>
#include <utility>
#include <vector>

namespace {
struct Qmt7RigMode
{
    // Serves as the trace label and as part of the file name, as in rig_ascii.qmt, so the forms do
    // not overwrite one another.
    const char* mName;
    VQmtWriterQmt7::EExportMode mMode;
};

const Qmt7RigMode kRigModes[] = {
    {"binary", VQmtWriterQmt7::eBINARY}, {"ascii", VQmtWriterQmt7::eASCII}, {"encrypted", VQmtWriterQmt7::eENCRYPTED}};

class Qmt7CharactersTest : public Qmt7Fixture
{
protected:
    // A node with a null attribute (what a node without one reads back as)
    // under parent, in the scene given or the fixture's.
    VQmtNode* Bone(const char* name, VQmtNode* parent = nullptr, VQmtScene* into = nullptr)
    {
        VQmtNode* node = AddNode(name, parent, into);
        // The attribute is created in the same scene as its node, which matters for the bones of a
        // character pose, whose scene is not the fixture's.
        node->SetNodeAttribute(VQmtNull::Create(into != nullptr ? into : scene, name));
        return node;
    }

    // Attaches an object made from the manager to the scene's root property and hands it back, so
    // it can be created and attached in one expression. The tests later look for constraints among
    // the sources of that property.
    template <class T>
    T* Connected(T* object)
    {
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(scene->GetRootProperty().ConnectSrcObject(object));
        return object;
    }

    // Sets the character's switches as a file stores them: characterized,
    // unlocked.
    static void StoredSwitches(VQmtCharacter& character)
    {
        // Each pair names a property and the value it gets; the value's address goes to Set
        // together with its type, so the two must agree on bool.
        for (const auto& [name, value] :
             {std::pair{"Characterize", true}, std::pair{"LockXForm", false}, std::pair{"LockPick", false}}) {
            VQmtProperty property = character.FindProperty(name);
            ASSERT_TRUE(property.IsValid()) << name;
            property.Set(&value, eQmtBool);
        }
    }

    // A character pose of the scene whose own scene holds a pose, that
    // one's scene another, and so on, levels deep; each scene has one node.
    void NestPoses(VQmtScene& into, int levels)
    {
        // Moves one scene deeper on each pass. With two levels, the given scene holds pose Level0,
        // whose scene has Node0 and pose Level1, whose scene has Node1. The given scene itself
        // gets no node.
        VQmtScene* current = &into;
        for (int level = 0; level < levels; ++level) {
            const int index = current->CreateCharacterPose(("Level" + std::to_string(level)).c_str());
            ASSERT_GE(index, 0);
            current = current->GetCharacterPose(index)->GetScene();
            Bone(("Node" + std::to_string(level)).c_str(), nullptr, current);
        }
    }

    // Writes with the two switches of the writer set.
    bool WriteWith(const std::string& path, bool constraints, bool characters)
    {
        // Writes ASCII, so the records of the result can be searched as text. The options come
        // from the writer once its file is created, and the caller must check the result, as both
        // a failed write and a failed close return false.
        VQmtWriterQmt7 writer(*manager, nullptr, VQmtWriterQmt7::eASCII);
        if (!writer.FileCreate(path.c_str()))
            return false;
        VQmtStreamOptions* options = writer.GetWriteOptions();
        options->GetOption("CONSTRAINT").Set(&constraints, eQmtBool);
        options->GetOption("CHARACTER").Set(&characters, eQmtBool);
        // The result is kept rather than returned at once, so the options are destroyed and the
        // file closed after a failed write too.
        const bool written = writer.Write(scene, options);
        options->Destroy();
        // FileClose stands first in the condition; the other way round, a failed write would skip
        // it.
        return writer.FileClose() && written;
    }
};
} // namespace

TEST_F(Qmt7CharactersTest, ConstraintsCharacterPlugAndPosesSurviveARoundTripInEachForm)
{
    ASSERT_EQ(scene->CreateCharacter("Hero"), 0);
    VQmtCharacter* hero = scene->GetCharacter(0);
    // Linked nodes from the first groups' tables, each under the one before.
    std::vector<VQmtNode*> bones;
    for (int group : {0, 1, 2}) {
        // Stops at 16 links even in the middle of a group. The order in bones is that of linking,
        // and the constraints and poses below pick their nodes by that index, not by node id.
        for (int i = 0; i < VQmtCharacter::GetCharacterGroupCount(group) && bones.size() < 16; ++i) {
            const int id = VQmtCharacter::GetCharacterGroupElementByIndex(group, i);
            VQmtCharacterLink link;
            link.mNode = Bone(("Bone" + std::to_string(id)).c_str(), bones.empty() ? nullptr : bones.back());
            // The id doubles as the X offset, so link 5 carries (5, 0.5, -1) and a link read back
            // under another id shows up.
            link.mTOffset = VQmtVector4(id, 0.5, -1.0);
            link.mSOffset = VQmtVector4(1.0, 2.0, 1.0);
            ASSERT_TRUE(hero->SetCharacterLink(id, link, true));
            bones.push_back(link.mNode);
        }
    }
    // The constraints below reach up to bones[12], so a shorter list would be read past its end.
    ASSERT_EQ(bones.size(), 16u);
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
    // The minimum is active on X and Z and the maximum on Y, opposite patterns that reveal the two
    // sets of flags being exchanged.
    reference.mRotationLimits.SetLimitMinActive(true, false, true);
    reference.mRotationLimits.SetLimitMaxActive(false, true, false);
    reference.mRotationLimits.SetLimitMin(VQmtVector4(-10, -20, -30));
    reference.mRotationLimits.SetLimitMax(VQmtVector4(10, 20, 30));
    ASSERT_TRUE(hero->SetCharacterLink(VQmtCharacter::eReferenceNodeId, reference));
    // The switches come back as they are: not characterized, both locks on.
    for (const char* name : {"LockXForm", "LockPick"}) {
        const bool on = true;
        hero->FindProperty(name).Set(&on, eQmtBool);
    }

    ASSERT_GE(scene->CreateControlSetPlug("Rig"), 0);
    VQmtControlSetPlug* rig = scene->GetControlSetPlug(0);
    // Ties the character to the plug, so the file has to carry a link between these two objects
    // besides the objects themselves.
    hero->SetInput(VQmtCharacter::eCharacterInputControlSet, rig);

    // A character pose keeps its nodes in a scene of its own. Passing that scene to Bone puts Hips
    // and Spine there and not among the nodes of the main scene.
    VQmtScene* stance = scene->GetCharacterPose(scene->CreateCharacterPose("Stance"))->GetScene();
    VQmtNode* hips = Bone("Hips", nullptr, stance);
    hips->SetDefaultT(VQmtVector4(1, 2, 3));
    Bone("Spine", hips, stance)->SetDefaultR(VQmtVector4(0, 0, -45));

    // The constraints from here on act on different bones and carry different weights, so a source
    // or weight read into the wrong constraint changes the comparison.
    VQmtConstraintPosition* position = Connected(VQmtConstraintPosition::Create(manager, "Follow"));
    position->SetConstrainedObject(bones[5]);
    position->AddConstraintSource(bones[0], 25.0);
    position->AddConstraintSource(bones[1], 75.0);
    position->SetWeight(60.0);
    VQmtConstraintRotation* rotation = Connected(VQmtConstraintRotation::Create(manager, "Turn"));
    rotation->SetConstrainedObject(bones[6]);
    rotation->AddConstraintSource(bones[2], 50.0);
    VQmtConstraintScale* scale = Connected(VQmtConstraintScale::Create(manager, "Grow"));
    scale->SetConstrainedObject(bones[8]);
    scale->AddConstraintSource(bones[4], 30.0);
    VQmtConstraintAim* aim = Connected(VQmtConstraintAim::Create(manager, "Look"));
    aim->SetConstrainedObject(bones[3]);
    aim->AddConstraintSource(bones[7], 10.0);
    aim->SetWeight(70.0);
    VQmtConstraintParent* parent = Connected(VQmtConstraintParent::Create(manager, "Carry"));
    parent->SetConstrainedObject(bones[9]);
    parent->AddConstraintSource(bones[2], 80.0);
    // This kind takes two joints and an effector instead of a constrained object and weighted
    // sources, so its connections are a case of their own.
    VQmtConstraintSingleChainIK* ik = Connected(VQmtConstraintSingleChainIK::Create(manager, "Reach"));
    ik->SetFirstJointObject(bones[10]);
    ik->SetEndJointObject(bones[12]);
    ik->SetEffectorObject(bones[11]);
    ik->SetWeight(90.0);

    VQmtMatrix first;
    first.SetIdentity();
    // Differs from the identity in one entry, so a matrix replaced by the default is noticed.
    first.Set(3, 0, 1.5);
    VQmtMatrix second;
    // Fills the matrix row by row with sixteen different values: i = 11 puts 2.75 at row 2, column
    // 3. A transposed or shifted matrix cannot pass, and quarters are exact in binary and short in
    // decimal, so the ASCII form loses nothing.
    for (int i = 0; i < 16; ++i)
        second.Set(i / 4, i % 4, i * 0.25);
    VQmtPose* bind = VQmtPose::Create(manager, "Bind");
    bind->SetIsBindPose(true);
    ASSERT_GE(bind->Add(bones[0], first), 0);
    ASSERT_GE(bind->Add(bones[1], second), 0);
    ASSERT_TRUE(scene->AddPose(bind));
    VQmtPose* rest = VQmtPose::Create(manager, "Rest");
    rest->SetIsBindPose(false);
    // Marked as local, while the root's entry below is not, so the flag has to be kept per entry.
    ASSERT_GE(rest->Add(bones[1], second, true), 0);
    // The scene's root node is stored as id 0.
    ASSERT_GE(rest->Add(scene->GetRootNode(), first, false), 0);
    ASSERT_TRUE(scene->AddPose(rest));

    for (const Qmt7RigMode& mode : kRigModes) {
        SCOPED_TRACE(mode.mName);
        const std::string path = Path(std::string("rig_") + mode.mName + ".qmt");
        ASSERT_TRUE(WriteFile(scene, path, mode.mMode)) << lastError;
        // A new scene for each form, so nothing read from one file can make up for a loss in the
        // next.
        VQmtScene* target = NewScene();
        ASSERT_TRUE(ReadFile(path, target)) << lastError;
        // An empty string means no difference was found.
        EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
        // What the description shows was there to compare.
        EXPECT_EQ(target->GetCharacterCount(), 1);
        EXPECT_EQ(target->GetControlSetPlugCount(), 1);
        ASSERT_EQ(target->GetCharacterPoseCount(), 1);
        EXPECT_EQ(target->GetCharacterPose(0)->GetScene()->GetNodeCount(), stance->GetNodeCount());
        // Fatal, because the next line indexes the second pose, which is Rest with its two
        // entries.
        ASSERT_EQ(target->GetPoseCount(), 2);
        EXPECT_EQ(target->GetPose(1)->GetEntryCount(), 2);
    }
}

TEST_F(Qmt7CharactersTest, TheSwitchesDropCharactersAndConstraintsWithTheirConnections)
{
    VQmtConstraintAim* aim = Connected(VQmtConstraintAim::Create(manager, "Look"));
    aim->SetConstrainedObject(Bone("Eye"));
    aim->AddConstraintSource(Bone("Target"), 40.0);
    ASSERT_GE(scene->CreateCharacter("Hero"), 0);
    VQmtCharacterLink link;
    link.mNode = Bone("Hips");
    ASSERT_TRUE(scene->GetCharacter(0)->SetCharacterLink(VQmtCharacter::GetCharacterGroupElementByIndex(0, 0), link, true));
    ASSERT_GE(scene->CreateControlSetPlug("Rig"), 0);
    ASSERT_GE(scene->CreateCharacterPose("Stance"), 0);

    const struct
    {
        bool mConstraints;
        // One switch governs characters, plugs and character poses together. The scene has one of
        // each, so a single expected count serves for all three.
        bool mCharacters;
        int mAims;
        int mCharacterCount;
    } cases[] = {{true, true, 1, 1}, {true, false, 1, 0}, {false, true, 0, 1}, {false, false, 0, 0}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::to_string(entry.mConstraints) + "/" + std::to_string(entry.mCharacters));
        const std::string path = Path("switches.qmt");
        // The cases reuse one path; each write replaces the file of the case before.
        ASSERT_TRUE(WriteWith(path, entry.mConstraints, entry.mCharacters));
        VQmtScene* target = NewScene();
        // A connection of an object left out would name an unknown end.
        VQmtReaderQmt7 reader(*manager, nullptr);
        ASSERT_TRUE(reader.FileOpen(path.c_str()));
        VQmtStreamOptions* options = reader.GetReadOptions(true);
        ASSERT_NE(options, nullptr);
        EXPECT_TRUE(reader.Read(target, options));
        options->Destroy();
        reader.FileClose();
        int aims = 0;
        // Connected attached the constraint to the root property of the source scene, so the one
        // read back is looked for in the same place and told from other objects by its class.
        for (int i = 0; i < target->GetRootProperty().GetSrcObjectCount(); ++i) {
            if (target->GetRootProperty().GetSrcObject(i)->Is(VQmtConstraintAim::ClassId))
                ++aims;
        }
        EXPECT_EQ(aims, entry.mAims);
        EXPECT_EQ(target->GetCharacterCount(), entry.mCharacterCount);
        EXPECT_EQ(target->GetControlSetPlugCount(), entry.mCharacterCount);
        EXPECT_EQ(target->GetCharacterPoseCount(), entry.mCharacterCount);
        // Looks at the file itself besides the scene read from it, since a reader could pass over
        // a dangling connection without a sign.
        const auto connections = Records(path, "Connections", "C");
        bool unknown = false;
        // The scan starts at field 1, as field 0 of a record is not an object id.
        for (const auto& record : connections) {
            // Every id a connection names is that of an object record.
            for (size_t i = 1; i < record.size(); ++i) {
                if (record[i] == "-1")
                    unknown = true;
            }
        }
        EXPECT_FALSE(unknown);
    }
}

TEST_F(Qmt7CharactersTest, PosesNestedBeyondTheLimitFailTheReadWithTheReason)
{
    // The version-7 pose is the first level: up to the limit a file reads,
    // one level more is refused, and so is a file nesting far deeper.
    struct Case
    {
        // Counts the pose scenes below the outermost scene, as NestPoses builds them.
        int mLevels;
        bool mReads;
    };
    // The last case expects a refusal too, so it holds as long as the limit stays below 64.
    for (const Case& c : {Case{PoseSceneDepth::kMaxPoseSceneDepth, true},
                          Case{PoseSceneDepth::kMaxPoseSceneDepth + 1, false}, Case{64, false}}) {
        SCOPED_TRACE(c.mLevels);
        VQmtScene* nested = NewScene("Nested");
        // A read starts from a cleared scene.
        nested->Clear();
        NestPoses(*nested, c.mLevels);
        const std::string path = Path("nested" + std::to_string(c.mLevels) + ".qmt");
        // The write has to succeed at each of these depths, including those that cannot be read
        // back; the limit is tested on the reader.
        ASSERT_TRUE(WriteFile(nested, path, VQmtWriterQmt7::eBINARY)) << lastError;

        VQmtScene* target = NewScene("Target");
        VQmtReaderQmt7 reader(*manager, nullptr);
        ASSERT_TRUE(reader.FileOpen(path.c_str()));
        VQmtStreamOptions* options = reader.GetReadOptions(true);
        ASSERT_NE(options, nullptr);
        // The nested reads keep progress objects of their own: were the
        // process-wide one destroyed by them, the outer read would use it
        // after it was freed (the sanitizer stops the test then).
        EXPECT_EQ(reader.Read(target, options), c.mReads);
        if (c.mReads) {
            EXPECT_EQ(qmttest::CompareScenes(*nested, *target), "");
        } else {
            // The message must be the reader's own constant for this case, so a read that fails
            // for some other reason does not pass.
            EXPECT_STREQ(reader.GetLastErrorString(), PoseSceneDepth::kTooDeep);
        }
        // Reached after a refused read as well, so the options and the file are released in both
        // outcomes.
        options->Destroy();
        reader.FileClose();
    }
}

TEST_F(Qmt7CharactersTest, HandEditedRecordsReadAsTheirDefaultsAndBoundsSay)
{
    VQmtNode* hips = Bone("Hips");
    ASSERT_GE(scene->CreateCharacter("Hero"), 0);
    const int hipsId = VQmtCharacter::GetCharacterGroupElementByIndex(0, 0);
    VQmtCharacterLink link;
    link.mNode = hips;
    ASSERT_TRUE(scene->GetCharacter(0)->SetCharacterLink(hipsId, link, true));
    VQmtPose* rest = VQmtPose::Create(manager, "Rest");
    rest->SetIsBindPose(false);
    // A default matrix is written as the identity, which is the exact text the first edit below
    // searches for.
    ASSERT_GE(rest->Add(hips, VQmtMatrix(), true), 0);
    ASSERT_TRUE(scene->AddPose(rest));
    VQmtConstraintParent* carry = Connected(VQmtConstraintParent::Create(manager, "Carry"));
    carry->SetConstrainedObject(hips);
    // The source's name becomes the prefix of its offset properties, looked up at the end as
    // Hand.Offset R and Hand.Offset T.
    carry->AddConstraintSource(Bone("Hand"), 80.0);
    ASSERT_GE(scene->CreateCharacterPose("Stance"), 0);
    // The reader reports a dropped character pose through the manager's notification object, so
    // one has to exist before the read.
    VQmtUserNotification::Create(manager, "", "");
    const std::string path = Path("edited.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eASCII)) << lastError;

    std::vector<char> bytes = Bytes(path);
    std::string text(bytes.begin(), bytes.end());
    // Replaces the first occurrence and no other, so the search text must match the writer's
    // spacing and line breaks. If it is not found, the assertion leaves this lambda with the text
    // unchanged and the test goes on, already failed.
    const auto edit = [&](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    // Twelve matrix values; a count far above the entries, and an entry
    // naming no object read.
    edit("Matrix: *16 {\na: 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1\n}",
         "Matrix: *12 {\na: 1,2,3,4,5,6,7,8,9,10,11,12\n}");
    // The number is a claim of the file and not a count to rely on: with the entry added next, two
    // records follow it.
    edit("NbPoseNodes: 1", "NbPoseNodes: 100000");
    edit("            Local: 1\n        }\n",
         "            Local: 1\n        }\n        PoseNode:  {\n            Node: 999\n        }\n");
    // The properties say locked; the record written after them says not.
    edit("P: \"LockXForm\", \"bool\", \"\", \"\",0", "P: \"LockXForm\", \"bool\", \"\", \"\",1");
    // The Hips link inside the spine's group, with an offset of its own.
    edit("        SPINE:  {\n        }\n", "");
    // Closes BASE early and opens SPINE around the link. The empty SPINE block was removed just
    // before, so the file still has one block of that name. The offset changes from 0 to 7 to
    // prove the moved link was the one read.
    edit("        BASE:  {\n            LINK: \"Hips\" {\n                TOFFSETX: 0",
         "        BASE:  {\n        }\n        SPINE:  {\n            LINK: \"Hips\" {\n                TOFFSETX: 7");
    // An older parent-child constraint: its first source's offsets in one record.
    edit("        Type: \"Parent-Child\"\n", "        Type: \"Parent-Child\"\n        Version: 101\n        Offset: 1,2,3,4,5,6\n");
    // A character pose without its scene.
    edit("        PoseScene:  {", "        Unknown:  {");
    SaveBytes(path, std::vector<char>(text.begin(), text.end()));

    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target)) << lastError;

    EXPECT_EQ(target->GetCharacterPoseCount(), 0);
    // The drop must leave a trace: one entry of this kind with one detail, for the single pose
    // that lost its scene.
    AccumulatorEntry* dropped = manager->GetUserNotification()->GetEntry(VQmtReaderQmt7Impl::eDroppedCharacterPoseEntry);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->GetDetailsCount(), 1);

    ASSERT_EQ(target->GetPoseCount(), 1);
    const VQmtPose* pose = target->GetPose(0);
    // One entry is left: the stated 100000 adds none, and the record naming object 999 is passed
    // over.
    ASSERT_EQ(pose->GetEntryCount(), 1);
    EXPECT_TRUE(pose->IsLocalMatrix(0));
    const double* matrix = static_cast<const double*>(pose->GetMatrix(0));
    // The twelve values given fill the front, so matrix[11] is 12, and the four missing ones read
    // as 0, even at the last diagonal entry.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(matrix[i], i < 12 ? i + 1.0 : 0.0) << i;

    ASSERT_EQ(target->GetCharacterCount(), 1);
    VQmtCharacter* character = target->GetCharacter(0);
    // Starts as true, so a Get that does not write the value cannot pass for an unlocked
    // character.
    bool locked = true;
    EXPECT_TRUE(character->FindProperty("LockXForm").Get(&locked, eQmtBool));
    EXPECT_FALSE(locked);
    VQmtCharacterLink read;
    // Found under its usual node id although its record stood in another group's block, so the
    // group around a link does not decide where it goes.
    ASSERT_TRUE(character->GetCharacterLink(hipsId, &read));
    EXPECT_EQ(read.mTOffset[0], 7.0);
    ASSERT_NE(read.mNode, nullptr);
    EXPECT_STREQ(read.mNode->GetName(), "Hips");
    // The empty reference block: no link, offsets at their defaults.
    VQmtCharacterLink reference;
    // The return value is not checked; what counts is that the link passed in holds the defaults
    // afterwards, such as a scale offset of 1 and not 0.
    character->GetCharacterLink(VQmtCharacter::eReferenceNodeId, &reference);
    EXPECT_EQ(reference.mSOffset[0], 1.0);
    EXPECT_FALSE(reference.mHasRotationSpace);

    VQmtConstraint* constraint = nullptr;
    for (int i = 0; i < target->GetRootProperty().GetSrcObjectCount(); ++i) {
        if (target->GetRootProperty().GetSrcObject(i)->Is(VQmtConstraintParent::ClassId))
            constraint = static_cast<VQmtConstraint*>(target->GetRootProperty().GetSrcObject(i));
    }
    ASSERT_NE(constraint, nullptr);
    qmtVectorTemplate3<double> rotation;
    EXPECT_TRUE(constraint->FindProperty("Hand.Offset R").Get(&rotation, eQmtDouble3));
    // Of the record 1,2,3,4,5,6 the first three values are the rotation and the last three the
    // translation, hence 1 and 3 here and 4 and 6 below.
    EXPECT_EQ(rotation[0], 1.0);
    EXPECT_EQ(rotation[2], 3.0);
    qmtVectorTemplate3<double> translation;
    EXPECT_TRUE(constraint->FindProperty("Hand.Offset T").Get(&translation, eQmtDouble3));
    EXPECT_EQ(translation[0], 4.0);
    EXPECT_EQ(translation[2], 6.0);
}

// A small rig is a seed of the reader's fuzz target; QMT_WRITE_SEEDS set in
// the environment writes the seeds again.
TEST_F(Qmt7CharactersTest, RigSeedsReadBack)
{
    // This scene must stay equal to the one stored in the seed files. After a change to it, the
    // comparison at the end fails until the seeds are written again.
    VQmtNode* hips = Bone("Hips");
    VQmtNode* hand = Bone("Hand", hips);
    ASSERT_GE(scene->CreateCharacter("Hero"), 0);
    VQmtCharacter* hero = scene->GetCharacter(0);
    VQmtCharacterLink link;
    link.mNode = hips;
    link.mHasRotationSpace = true;
    link.mRotationLimits.SetLimitMinActive(true, false, false);
    ASSERT_TRUE(hero->SetCharacterLink(VQmtCharacter::GetCharacterGroupElementByIndex(0, 0), link, true));
    // Sets the switches to the values a file stores, so the source scene matches the character
    // read from the seeds.
    StoredSwitches(*hero);
    ASSERT_GE(scene->CreateControlSetPlug("Rig"), 0);
    Bone("Pelvis", nullptr, scene->GetCharacterPose(scene->CreateCharacterPose("Stance"))->GetScene());
    VQmtConstraintAim* aim = Connected(VQmtConstraintAim::Create(manager, "Look"));
    aim->SetConstrainedObject(hand);
    aim->AddConstraintSource(hips, 40.0);
    VQmtPose* bind = VQmtPose::Create(manager, "Bind");
    bind->SetIsBindPose(true);
    ASSERT_GE(bind->Add(hand, VQmtMatrix()), 0);
    ASSERT_TRUE(scene->AddPose(bind));

    const std::string seeds = std::string(QMT_TEST_DATA_DIR) + "/seeds/";
    if (getenv("QMT_WRITE_SEEDS") != nullptr) {
        // A fixed time is the usual way to make output reproducible, so rewriting the seeds does
        // not change them just because the clock moved on. It is unset afterwards to keep it from
        // other tests in the process.
        setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
        ASSERT_TRUE(WriteFile(scene, seeds + "rig_binary.qmt", VQmtWriterQmt7::eBINARY));
        ASSERT_TRUE(WriteFile(scene, seeds + "rig_ascii.qmt", VQmtWriterQmt7::eASCII));
        unsetenv("SOURCE_DATE_EPOCH");
    }
    // Without the variable, this reads the files as they are stored, so it also shows that the
    // present reader still accepts files written earlier.
    for (const char* name : {"rig_binary.qmt", "rig_ascii.qmt"}) {
        SCOPED_TRACE(name);
        VQmtScene* target = NewScene();
        ASSERT_TRUE(ReadFile(seeds + name, target)) << lastError;
        EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
    }
}

TEST_F(Qmt7CharactersTest, DamagedRigFilesFailWithAReasonOrReadWithoutHarm)
{
    // The rig seed cut short, and with one byte turned over, at places
    // spread over the whole file (its records, the nested pose scene, the
    // character's links); the sanitizers watch every read.
    const std::vector<char> whole = Bytes(std::string(QMT_TEST_DATA_DIR) + "/seeds/rig_binary.qmt");
    // A size above 1000 keeps the 23 places apart and shows that the seed was really loaded.
    ASSERT_GT(whole.size(), 1000u);
    const size_t places = 24;
    for (size_t i = 1; i < places; ++i) {
        // Multiplies before dividing, which keeps the places evenly spread: a file of 2400 bytes
        // is hit at 100, 200 and so on up to 2300. Neither the first byte nor the end of the file
        // is among them.
        const size_t at = whole.size() * i / places;
        for (const bool cut : {true, false}) {
            SCOPED_TRACE(std::to_string(at) + (cut ? " cut" : " turned"));
            // A cut keeps the bytes before the place and drops the rest. Otherwise the whole file
            // is copied and one byte inverted, which changes it whatever its value was.
            std::vector<char> bytes(whole.begin(), cut ? whole.begin() + static_cast<long>(at) : whole.end());
            if (!cut)
                bytes[at] = static_cast<char>(~bytes[at]);
            const std::string path = Path("damaged.qmt");
            SaveBytes(path, bytes);
            VQmtScene* target = NewScene();
            VQmtReaderQmt7 reader(*manager, nullptr);
            // A refusal to open is an accepted outcome, and there are no options to destroy yet.
            if (!reader.FileOpen(path.c_str()))
                continue;
            VQmtStreamOptions* options = reader.GetReadOptions(true);
            // Null is allowed here, unlike in the tests with intact files, because the damage may
            // prevent the options from being read.
            if (options != nullptr) {
                // Success is accepted too, since a turned byte may fall on a plain value. A failed
                // read, however, must leave an error text.
                if (!reader.Read(target, options)) {
                    EXPECT_NE(std::string(reader.GetLastErrorString()), "");
                }
                options->Destroy();
            }
            reader.FileClose();
        }
    }
}
