/*
 * Writes scenes with constraints, characters and poses, then goes through the files with the
 * field-level VQmt calls instead of loading them into a scene, so that record names, order and
 * values are checked as they stand in the file. ObjectHeaders and InObject start from the top of
 * the file and walk the "Objects" block, while PropertyNumber, Numbers and ReadLink read at the
 * current position, inside a block the caller has opened. A begin call that succeeds has to be
 * paired with its end call, innermost first, or the reads after it would start in the wrong place.
 */
#include "Qmt6WriterFixture.h"

#include "base/math/VQmtMatrix.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterLink.h"
#include "scene/constraints/VQmtConstraintAim.h"
#include "scene/constraints/VQmtConstraintParent.h"
#include "scene/constraints/VQmtConstraintPosition.h"
#include "scene/constraints/VQmtConstraintSingleChainIK.h"
#include "scene/graph/VQmtPose.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {
using Headers = std::vector<std::pair<std::string, std::string>>;

// Name and sub-type of every object record of that kind in "Objects".
Headers ObjectHeaders(VQmt& file, const char* kind)
{
    Headers headers;
    file.FieldReadResetPosition();
    if (!file.FieldReadBegin("Objects") || !file.FieldReadBlockBegin())
        return headers;
    while (file.FieldReadBegin(kind)) {
        // Reads the name in a statement of its own, since two FieldReadC calls as arguments of one
        // call could run in either order and swap name and sub-type.
        const std::string name = file.FieldReadC();
        headers.emplace_back(name, file.FieldReadC());
        file.FieldReadEnd();
    }
    file.FieldReadBlockEnd();
    file.FieldReadEnd();
    return headers;
}

// Runs read inside the block of the object record of that kind and name;
// false when there is none.
bool InObject(VQmt& file, const char* kind, const std::string& name, const std::function<void()>& read)
{
    file.FieldReadResetPosition();
    if (!file.FieldReadBegin("Objects") || !file.FieldReadBlockBegin())
        return false;
    bool found = false;
    // Testing found first keeps the loop from opening another record after the match, so with two
    // records of one name the first is used.
    while (!found && file.FieldReadBegin(kind)) {
        if (name == file.FieldReadC() && file.FieldReadBlockBegin()) {
            found = true;
            // Runs with the object's block still open; read has to close the records it opens,
            // because the end calls below belong to this block and this record.
            read();
            file.FieldReadBlockEnd();
        }
        file.FieldReadEnd();
    }
    file.FieldReadBlockEnd();
    file.FieldReadEnd();
    return found;
}

// The first number of the "Property" record of that name in the current
// object block's "Properties60".
double PropertyNumber(VQmt& file, const std::string& name)
{
    // Stays -1 when the block or the property is missing; the weights compared with it lie between
    // 60 and 90, so a gap cannot pass for a match.
    double value = -1.0;
    if (!file.FieldReadBegin("Properties60") || !file.FieldReadBlockBegin())
        return value;
    while (file.FieldReadBegin("Property")) {
        if (name == file.FieldReadC()) {
            // Two values stand between the name and the number and are read just to step over
            // them.
            file.FieldReadC();
            file.FieldReadC();
            value = file.FieldReadD();
        }
        file.FieldReadEnd();
    }
    file.FieldReadBlockEnd();
    file.FieldReadEnd();
    return value;
}

// Every value of the next record of that name, as numbers.
std::vector<double> Numbers(VQmt& file, const char* name)
{
    std::vector<double> values;
    if (!file.FieldReadBegin(name))
        return values;
    for (int count = file.FieldReadGetCount(), i = 0; i < count; ++i)
        values.push_back(file.FieldReadD());
    file.FieldReadEnd();
    return values;
}

class WriterQmt6ConstraintsTest : public Qmt6WriterFixture
{
protected:
    // Writes the scene in binary with the two switches set.
    bool WriteWith(const std::string& path, bool constraints, bool characters)
    {
        VQmtWriterQmt6 writer(*manager, nullptr);
        writer.SetExportMode(VQmtWriterQmt6::eBINARY);
        EXPECT_TRUE(writer.FileCreate(path.c_str()));
        VQmtStreamOptions* options = writer.GetWriteOptions();
        for (const auto& option :
             {std::make_pair("CONSTRAINT", constraints), std::make_pair("CHARACTER", characters)}) {
            VQmtProperty property = options->GetOption(option.first);
            EXPECT_TRUE(property.IsValid()) << option.first;
            property.Set(&option.second, eQmtBool);
        }
        // Keeps the result so that closing the file and destroying the options also happen after a
        // failed write.
        const bool written = writer.Write(scene, options);
        writer.FileClose();
        options->Destroy();
        return written;
    }

    // The constraints below are created with the manager, so this connects them to the scene's
    // root property, and returns the object so that creating and connecting fit in one expression.
    template <class T>
    T* Connected(T* object)
    {
        EXPECT_TRUE(scene->GetRootProperty().ConnectSrcObject(object));
        return object;
    }
};
} // namespace

TEST_F(WriterQmt6ConstraintsTest, ConstraintsAndCharactersAsTheSwitchesAsk)
{
    VQmtNode* target = AddNode("Target");
    VQmtConstraintAim* aim = Connected(VQmtConstraintAim::Create(manager, "Look"));
    aim->SetConstrainedObject(AddNode("Eye"));
    aim->AddConstraintSource(target, 40.0);
    ASSERT_GE(scene->CreateCharacter("Hero"), 0);
    ASSERT_GE(scene->CreateControlSetPlug("Rig"), 0);

    // Covers the four combinations of the two switches. The character is itself a "Constraint"
    // record, of sub-type "Character", yet follows the character switch: with constraints off and
    // characters on, Constraint::Hero is the single header left. The control set plug follows the
    // character switch as well.
    const struct
    {
        bool mConstraints;
        bool mCharacters;
        Headers mExpected;
        size_t mPlugs;
    } cases[] = {
        {true, true, {{"Constraint::Look", "Aim"}, {"Constraint::Hero", "Character"}}, 1},
        {true, false, {{"Constraint::Look", "Aim"}}, 0},
        {false, true, {{"Constraint::Hero", "Character"}}, 1},
        {false, false, {}, 0},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::to_string(entry.mConstraints) + "/" + std::to_string(entry.mCharacters));
        const std::string path = Path("switches.qmt");
        ASSERT_TRUE(WriteWith(path, entry.mConstraints, entry.mCharacters));
        VQmt file;
        ASSERT_TRUE(Open(file, path));
        EXPECT_EQ(ObjectHeaders(file, "Constraint"), entry.mExpected);
        EXPECT_EQ(ObjectHeaders(file, "ControlSetPlug").size(), entry.mPlugs);
        if (entry.mPlugs > 0) {
            EXPECT_TRUE(InObject(file, "ControlSetPlug", "ControlSetPlug::Rig", [&] {
                // The fallbacks "" and -1 differ from the expected values, so a missing field
                // fails too.
                EXPECT_STREQ(file.FieldReadC("Type", ""), "ControlSetPlug");
                EXPECT_EQ(file.FieldReadI("MultiLayer", -1), 0);
            }));
        }
        // Closes the file before the next case writes to the same path again.
        file.ProjectClose();
    }
}

TEST_F(WriterQmt6ConstraintsTest, EachConstraintKindNamesItsTypeAndKeepsItsWeight)
{
    VQmtNode* a = AddNode("A");
    VQmtNode* b = AddNode("B", a);
    VQmtNode* c = AddNode("C", b);
    VQmtConstraintPosition* position = Connected(VQmtConstraintPosition::Create(manager, "Follow"));
    position->SetConstrainedObject(c);
    position->AddConstraintSource(a, 25.0);
    position->SetWeight(60.0);
    VQmtConstraintAim* aim = Connected(VQmtConstraintAim::Create(manager, "Look"));
    aim->SetConstrainedObject(b);
    aim->AddConstraintSource(c, 10.0);
    aim->SetWeight(70.0);
    VQmtConstraintParent* parent = Connected(VQmtConstraintParent::Create(manager, "Carry"));
    parent->SetConstrainedObject(c);
    parent->AddConstraintSource(a, 80.0);
    parent->SetWeight(80.0);
    VQmtConstraintSingleChainIK* ik = Connected(VQmtConstraintSingleChainIK::Create(manager, "Reach"));
    ik->SetFirstJointObject(a);
    ik->SetEndJointObject(c);
    ik->SetEffectorObject(b);
    ik->SetWeight(90.0);

    const std::string path = Path("kinds.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eBINARY));
    VQmt file;
    ASSERT_TRUE(Open(file, path));
    // Lists the constraints in the order they were connected above, so the comparison checks the
    // order of the records as well as their type names.
    const Headers expected = {{"Constraint::Follow", "Position From Positions"},
                              {"Constraint::Look", "Aim"},
                              {"Constraint::Carry", "Parent-Child"},
                              {"Constraint::Reach", "Single Chain IK"}};
    EXPECT_EQ(ObjectHeaders(file, "Constraint"), expected);
    // Goes with expected by index. For Follow the constraint's own weight is 60 while its source
    // has 25, so a mix-up of the two would show.
    const double weights[] = {60.0, 70.0, 80.0, 90.0};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_TRUE(InObject(file, "Constraint", expected[i].first, [&] {
            EXPECT_EQ(file.FieldReadC("Type", ""), expected[i].second);
            EXPECT_EQ(file.FieldReadI("MultiLayer", -1), 0);
            EXPECT_DOUBLE_EQ(PropertyNumber(file, "Weight"), weights[i]);
        }));
    }
    // The objects a constraint acts on travel as connections.
    bool sourceConnected = false;
    for (const std::vector<std::string>& connection : Connections(file)) {
        for (const std::string& value : connection)
            sourceConnected = sourceConnected || value == "Constraint::Follow";
    }
    EXPECT_TRUE(sourceConnected);
    file.ProjectClose();
}

TEST_F(WriterQmt6ConstraintsTest, PosesListTheirNodesWithMatricesAndRestPosesTellLocal)
{
    VQmtNode* hips = AddNode("Hips");
    VQmtNode* knee = AddNode("Knee", hips);
    VQmtMatrix first;
    first.SetIdentity();
    // Puts 1.5 in row 3, column 0, which is element 12 of the sixteen when they are counted row by
    // row.
    first.Set(3, 0, 1.5);
    VQmtMatrix second;
    // Fills the rows with 0, 0.25, 0.5 up to 3.75. The sixteen values differ, so a transposed
    // matrix would show, and quarters are exact in binary with few decimal digits, so the ASCII
    // file can be compared exactly.
    for (int i = 0; i < 16; ++i)
        second.Set(i / 4, i % 4, i * 0.25);
    VQmtPose* bind = VQmtPose::Create(manager, "Bind");
    bind->SetIsBindPose(true);
    ASSERT_GE(bind->Add(hips, first), 0);
    ASSERT_GE(bind->Add(knee, second), 0);
    ASSERT_TRUE(scene->AddPose(bind));
    VQmtPose* rest = VQmtPose::Create(manager, "Rest");
    rest->SetIsBindPose(false);
    // Adds the nodes in the opposite order to the bind pose, child first, so that the file is seen
    // to follow the pose and not the hierarchy. The last argument marks the matrix as local and
    // comes back as "Local": 1 for the knee, 0 for the hips.
    ASSERT_GE(rest->Add(knee, second, true), 0);
    ASSERT_GE(rest->Add(hips, first, false), 0);
    ASSERT_TRUE(scene->AddPose(rest));

    const std::string path = Path("poses.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eASCII));
    VQmt file;
    ASSERT_TRUE(Open(file, path));
    EXPECT_EQ(ObjectHeaders(file, "Pose"), (Headers{{"Pose::Bind", "BindPose"}, {"Pose::Rest", "RestPose"}}));
    const std::vector<double> firstValues(static_cast<const double*>(first), static_cast<const double*>(first) + 16);
    const std::vector<double> secondValues(static_cast<const double*>(second), static_cast<const double*>(second) + 16);
    const struct
    {
        const char* mName;
        const char* mType;
        std::vector<std::string> mNodes;
        std::vector<std::vector<double>> mMatrices;
        std::vector<int> mLocal; // -1: no "Local" record
    } cases[] = {
        {"Pose::Bind", "BindPose", {"Model::Hips", "Model::Knee"}, {firstValues, secondValues}, {-1, -1}},
        {"Pose::Rest", "RestPose", {"Model::Knee", "Model::Hips"}, {secondValues, firstValues}, {1, 0}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.mName);
        EXPECT_TRUE(InObject(file, "Pose", entry.mName, [&] {
            EXPECT_STREQ(file.FieldReadC("Type", ""), entry.mType);
            EXPECT_EQ(file.FieldReadI("Version", 0), 100);
            EXPECT_EQ(file.FieldReadI("NbPoseNodes", -1), static_cast<int>(entry.mNodes.size()));
            for (size_t i = 0; i < entry.mNodes.size(); ++i) {
                if (!file.FieldReadBegin("PoseNode") || !file.FieldReadBlockBegin()) {
                    ADD_FAILURE() << "missing pose node " << i;
                    return;
                }
                EXPECT_EQ(file.FieldReadC("Node", ""), entry.mNodes[i]);
                EXPECT_EQ(Numbers(file, "Matrix"), entry.mMatrices[i]);
                // The bind pose has no such record, so the fallback -1 is itself the expected
                // value there; 0 in the rest pose proves that the record is present.
                EXPECT_EQ(file.FieldReadI("Local", -1), entry.mLocal[i]);
                file.FieldReadBlockEnd();
                file.FieldReadEnd();
            }
            EXPECT_FALSE(file.FieldReadBegin("PoseNode"));
        }));
    }
    file.ProjectClose();
}

namespace {
// One link block, flattened into lists so that a test can compare it in one step.
struct LinkRead
{
    std::string mName;
    std::string mTemplate;
    std::vector<double> mOffsets; // twelve, in file order
    bool mRotationSpace = false;
    std::vector<double> mRotation; // PRE, POST, AXISLEN, ORDER, six enables, MIN, MAX
};

// Has to be called with the link's block open and leaves it open for the caller to close.
LinkRead ReadLink(VQmt& file)
{
    LinkRead link;
    link.mTemplate = file.FieldReadC("NAME", "");
    for (const char* name : {"TOFFSETX", "TOFFSETY", "TOFFSETZ", "ROFFSETX", "ROFFSETY", "ROFFSETZ", "SOFFSETX",
                             "SOFFSETY", "SOFFSETZ", "PARENTROFFSETX", "PARENTROFFSETY", "PARENTROFFSETZ"}) {
        // A record that is missing or does not hold exactly one number becomes -999, so the list
        // has twelve entries in any case and the places stay fixed: 0 to 2 translation, 3 to 5
        // rotation, 6 to 8 scaling, 9 to 11 the parent rotation.
        const std::vector<double> values = Numbers(file, name);
        link.mOffsets.push_back(values.size() == 1 ? values[0] : -999.0);
    }
    // Without this block the flag stays false and the list empty. A complete one gives 20 numbers:
    // PRE and POST three each, AXISLEN and ORDER one each, six enables, MIN and MAX three each.
    if (file.FieldReadBegin("ROTATIONSPACE") && file.FieldReadBlockBegin()) {
        link.mRotationSpace = true;
        for (const char* name : {"PRE", "POST", "AXISLEN"})
            for (double value : Numbers(file, name))
                link.mRotation.push_back(value);
        for (const char* name :
             {"ORDER", "XMINENABLE", "YMINENABLE", "ZMINENABLE", "XMAXENABLE", "YMAXENABLE", "ZMAXENABLE"})
            link.mRotation.push_back(file.FieldReadI(name, -1));
        for (const char* name : {"MIN", "MAX"})
            for (double value : Numbers(file, name))
                link.mRotation.push_back(value);
        file.FieldReadBlockEnd();
        file.FieldReadEnd();
    }
    return link;
}
} // namespace

TEST_F(WriterQmt6ConstraintsTest, CharacterWritesItsSwitchesSingleLinksAndGroupsInTableOrder)
{
    ASSERT_EQ(scene->CreateCharacter("Hero"), 0);
    VQmtCharacter* hero = scene->GetCharacter(0);
    // Twenty linked nodes from the first groups' tables, walked backwards so
    // that the file's table order shows.
    std::vector<std::pair<int, std::string>> rows;
    // Collects the node id and table name of the first twenty entries in groups 0, 1 and 2; the
    // same pairs are expected from the file at the end.
    for (int group : {0, 1, 2}) {
        for (int i = 0; i < VQmtCharacter::GetCharacterGroupCount(group) && rows.size() < 20; ++i)
            rows.emplace_back(VQmtCharacter::GetCharacterGroupElementByIndex(group, i),
                              VQmtCharacter::GetCharacterGroupNameByIndex(group, i));
    }
    ASSERT_EQ(rows.size(), 20u);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        VQmtCharacterLink link;
        link.mNode = AddNode(("Bone" + std::to_string(row->first)).c_str());
        // Carries the node id in the X translation offset, which is written as TOFFSETX. That ties
        // a LINK record back to its table row when the file is read.
        link.mTOffset = VQmtVector4(row->first, 0.5, -1.0);
        ASSERT_TRUE(hero->SetCharacterLink(row->first, link, true));
    }
    // The reference link: a template name and a rotation space, no node.
    VQmtCharacterLink reference;
    reference.mTemplateName = "Root";
    reference.mROffset = VQmtVector4(10, 20, 30);
    reference.mSOffset = VQmtVector4(2, 2, 2);
    reference.mParentROffset = VQmtVector4(0, 0, 45);
    reference.mHasRotationSpace = true;
    reference.mPreRotation = VQmtVector4(1, 2, 3);
    reference.mPostRotation = VQmtVector4(4, 5, 6);
    reference.mAxisLength = 7.5;
    reference.mRotationOrder = 3;
    // Minimum limits are on for X and Z, maximum for Y. The file lists XMIN, YMIN, ZMIN, XMAX,
    // YMAX, ZMAX, so 1, 0, 1, 0, 1, 0 is expected.
    reference.mRotationLimits.SetLimitMinActive(true, false, true);
    reference.mRotationLimits.SetLimitMaxActive(false, true, false);
    reference.mRotationLimits.SetLimitMin(VQmtVector4(-10, -20, -30));
    reference.mRotationLimits.SetLimitMax(VQmtVector4(10, 20, 30));
    ASSERT_TRUE(hero->SetCharacterLink(VQmtCharacter::eReferenceNodeId, reference));
    // A link to a node of another scene is left out of the file.
    VQmtScene* other = VQmtScene::Create(manager, "Other");
    VQmtNode* stranger = VQmtNode::Create(other, "Stranger");
    ASSERT_TRUE(other->GetRootNode()->AddChild(stranger));
    VQmtCharacterLink foreign;
    foreign.mNode = stranger;
    ASSERT_TRUE(hero->SetCharacterLink(68, foreign));

    // The switches as they are.
    const bool on = true;
    hero->FindProperty("Characterize").Set(&on, eQmtBool);
    hero->FindProperty("LockPick").Set(&on, eQmtBool);

    const std::string path = Path("character.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eBINARY));
    VQmt file;
    ASSERT_TRUE(Open(file, path));
    EXPECT_TRUE(InObject(file, "Constraint", "Constraint::Hero", [&] {
        EXPECT_STREQ(file.FieldReadC("Type", ""), "Character");
        EXPECT_EQ(file.FieldReadI("CHARACTERIZE", -1), 1);
        // Not switched on above. The field still has to be there, since a missing one would give
        // -1 and not 0.
        EXPECT_EQ(file.FieldReadI("LOCK_XFORM", -1), 0);
        EXPECT_EQ(file.FieldReadI("LOCK_PICK", -1), 1);

        const char* const single[] = {"REFERENCE", "LEFT_FLOOR", "RIGHT_FLOOR", "LEFT_HANDFLOOR", "RIGHT_HANDFLOOR"};
        // These five blocks are expected even where no link was set: just the reference has one,
        // and the four floor blocks must be present and empty.
        for (const char* name : single) {
            SCOPED_TRACE(name);
            if (!file.FieldReadBegin(name) || !file.FieldReadBlockBegin()) {
                ADD_FAILURE() << "missing";
                continue;
            }
            if (std::string(name) == "REFERENCE") {
                const LinkRead link = ReadLink(file);
                EXPECT_EQ(link.mTemplate, "Root");
                EXPECT_EQ(link.mOffsets, (std::vector<double>{0, 0, 0, 10, 20, 30, 2, 2, 2, 0, 0, 45}));
                EXPECT_TRUE(link.mRotationSpace);
                EXPECT_EQ(link.mRotation,
                          (std::vector<double>{1, 2, 3, 4, 5, 6, 7.5, 3, 1, 0, 1, 0, 1, 0, -10, -20, -30, 10, 20, 30}));
            } else {
                EXPECT_FALSE(file.FieldReadBegin("TOFFSETX")) << "an empty block";
            }
            file.FieldReadBlockEnd();
            file.FieldReadEnd();
        }

        std::vector<std::pair<int, std::string>> written;
        const std::pair<const char*, int> groups[] = {
            {"BASE", 0},     {"AUXILIARY", 1}, {"SPINE", 2},     {"NECK", 9},       {"ROLL", 3}, {"SPECIAL", 4},
            {"LEFTHAND", 5}, {"RIGHTHAND", 6}, {"LEFTFOOT", 10}, {"RIGHTFOOT", 11}, {"PROPS", 7}};
        for (const auto& group : groups) {
            SCOPED_TRACE(group.first);
            if (!file.FieldReadBegin(group.first) || !file.FieldReadBlockBegin()) {
                ADD_FAILURE() << "missing";
                continue;
            }
            while (file.FieldReadBegin("LINK")) {
                const std::string name = file.FieldReadC();
                if (file.FieldReadBlockBegin()) {
                    const LinkRead link = ReadLink(file);
                    EXPECT_EQ(link.mTemplate, "");
                    EXPECT_FALSE(link.mRotationSpace);
                    ASSERT_EQ(link.mOffsets.size(), 12u);
                    written.emplace_back(static_cast<int>(link.mOffsets[0]), name);
                    EXPECT_EQ(link.mOffsets[6], 1.0) << "scaling offset of a new link";
                    file.FieldReadBlockEnd();
                }
                file.FieldReadEnd();
            }
            file.FieldReadBlockEnd();
            file.FieldReadEnd();
        }
        // Compares ids, names and order in one step, so a link too many in the groups read fails
        // as well as a missing one.
        EXPECT_EQ(written, rows);
    }));
    file.ProjectClose();
    // Destroyed last, because hero links to a node of this scene while the file is written.
    other->Destroy();
}

// A character pose is a "Pose" record like the others, told apart by its sub-type. Of PoseScene
// just the presence is checked, not the content.
TEST_F(WriterQmt6ConstraintsTest, CharacterPoseHoldsItsSceneRecord)
{
    ASSERT_EQ(scene->CreateCharacterPose("Stance"), 0);
    const std::string path = Path("characterpose.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eBINARY));
    VQmt file;
    ASSERT_TRUE(Open(file, path));
    EXPECT_EQ(ObjectHeaders(file, "Pose"), (Headers{{"Pose::Stance", "CharacterPose"}}));
    EXPECT_TRUE(InObject(file, "Pose", "Pose::Stance", [&] {
        EXPECT_TRUE(file.FieldReadBegin("PoseScene"));
        file.FieldReadEnd();
    }));
    file.ProjectClose();
}
