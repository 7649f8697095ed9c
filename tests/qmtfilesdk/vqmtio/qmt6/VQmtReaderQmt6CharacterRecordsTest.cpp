/*
 * Writes small ASCII files record by record and checks what the version-6 reader makes of
 * character constraints, poses and older parent-child constraints whose records are incomplete,
 * surplus or repeated. Each test hands Read a callback that writes its object records; Read puts
 * the definitions, nodes and connections around them, closes the file and reads it into target,
 * which the test then inspects. Nested Block calls mirror the nesting of the records in the file.
 */
#include "Qmt6ReadBack.h"
#include "Qmt6WriterFixture.h"

#include "base/math/VQmtMatrix.h"
#include "base/math/qmtVectorTemplate.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterLink.h"
#include "scene/characters/VQmtCharacterPose.h"
#include "scene/graph/VQmtPose.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"

#include <functional>
#include <string>
#include <vector>

namespace {
// Hand-made ASCII files holding nodes and the given object records, read
// into a fresh scene.
class ReaderQmt6CharacterRecordsTest : public Qmt6WriterFixture
{
protected:
    // The target scene goes before the base class destroys the manager that created it. It is
    // still null when Read stopped before creating it.
    void TearDown() override
    {
        if (target != nullptr)
            target->Destroy();
        Qmt6WriterFixture::TearDown();
    }

    // Writes the given names as "Model" records ahead of the callback's records, so poses can
    // refer to nodes already stored. Only the nodes get a "Connect" record; constraints and poses
    // are expected in the scene without one.
    void Read(const std::vector<std::string>& nodes, const std::function<void(VQmt&)>& objects)
    {
        const std::string path = Path("made.qmt");
        VQmt file;
        ASSERT_TRUE(CreateRecordFile(file, path));
        file.FieldWriteBegin("Definitions");
        file.FieldWriteBlockBegin();
        // The list is the same for every test, whether or not its file holds objects of all three
        // types.
        for (const char* type : {"Model", "Constraint", "Pose"}) {
            file.FieldWriteBegin("ObjectType");
            file.FieldWriteC(type);
            file.FieldWriteEnd();
        }
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.FieldWriteBegin("Objects");
        file.FieldWriteBlockBegin();
        for (const std::string& node : nodes) {
            file.FieldWriteBegin("Model");
            file.FieldWriteC(("Model::" + node).c_str());
            file.FieldWriteC("Null");
            file.FieldWriteBlockBegin();
            file.FieldWriteI("Version", 232);
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
        }
        objects(file);
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.FieldWriteBegin("Connections");
        file.FieldWriteBlockBegin();
        for (const std::string& node : nodes) {
            file.FieldWriteBegin("Connect");
            for (const std::string& value : {std::string("OO"), "Model::" + node, std::string("Model::Scene")})
                file.FieldWriteC(value.c_str());
            file.FieldWriteEnd();
        }
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        // The file must be closed before it is read, since the reader opens it again by its path.
        ASSERT_TRUE(file.ProjectClose());
        // A scene apart from the fixture's own, so the counts checked by the tests cover just what
        // the file brought in.
        target = VQmtScene::Create(manager, "Target");
        ASSERT_TRUE(qmt6test::ReadQmt6File(*manager, path, target));
    }

    // A null value writes no value at all, while an empty string writes an empty one; the unnamed
    // links of the "NECK" group depend on that difference.
    static void Block(VQmt& file, const char* name, const char* value, const std::function<void()>& content)
    {
        file.FieldWriteBegin(name);
        if (value != nullptr)
            file.FieldWriteC(value);
        file.FieldWriteBlockBegin();
        content();
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    }

    static void Double(VQmt& file, const char* name, double value) { file.FieldWriteDn(name, &value, 1); }

    // Turns a node name into its index in mCharacterLinks, so the expectations need no fixed
    // numbers.
    static int Id(const char* name)
    {
        VQmtCharacter::ECharacterNodeId id = -1;
        EXPECT_TRUE(VQmtCharacter::GetCharacterNodeIdFromNodeName(name, id));
        return id;
    }

    VQmtScene* target = nullptr;
};
} // namespace

TEST_F(ReaderQmt6CharacterRecordsTest, LinksAreFoundByNameUpToTheLimitGroupOrByCountWhenUnnamed)
{
    Read({}, [&](VQmt& file) {
        file.FieldWriteBegin("Constraint");
        file.FieldWriteC("Constraint::Hero");
        file.FieldWriteC("Character");
        file.FieldWriteBlockBegin();
        file.FieldWriteC("Type", "Character");
        file.FieldWriteI("MultiLayer", 0);
        Block(file, "REFERENCE", nullptr, [&] {
            file.FieldWriteC("NAME", "Root");
            // Only "MIN" is stored, without a maximum or any offsets, to show what the link holds
            // for records that are absent.
            Block(file, "ROTATIONSPACE", nullptr, [&] {
                const double minimum[3] = {-1, -2, -3};
                file.FieldWriteDn("MIN", minimum, 3);
            });
        });
        Block(file, "BASE", nullptr, [&] {
            Block(file, "LINK", "Hips", [&] { Double(file, "TOFFSETX", 1.0); });
            Block(file, "LINK", "LeftUpLeg", [&] { Double(file, "TOFFSETY", 2.0); });
        });
        // "Hips" belongs to an earlier group: the limit drops to it, and
        // "Spine1" is no longer found.
        Block(file, "SPINE", nullptr, [&] {
            Block(file, "LINK", "Hips", [&] { Double(file, "TOFFSETX", 5.0); });
            Block(file, "LINK", "Spine1", [&] { Double(file, "TOFFSETX", 9.0); });
        });
        // Unnamed links fill the group's rows in table order; surplus ones
        // are passed over.
        Block(file, "NECK", nullptr, [&] {
            // Runs one past the group's count: for a group of n rows it writes the values 100 to
            // 100 + n, and the last link finds no row left.
            for (int i = 0; i <= VQmtCharacter::GetCharacterGroupCount(9); ++i)
                Block(file, "LINK", "", [&] { Double(file, "TOFFSETZ", 100.0 + i); });
        });
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    });
    ASSERT_EQ(1, target->GetCharacterCount());
    VQmtCharacter* hero = target->GetCharacter(0);

    const VQmtCharacterLink& reference = hero->mCharacterLinks[VQmtCharacter::eReferenceNodeId];
    EXPECT_STREQ("Root", reference.mTemplateName.Buffer());
    EXPECT_TRUE(reference.mHasRotationSpace);
    // The stored "MIN" values are expected in the maximum limits: -1 first and -3 last.
    const VQmtVector4 maximum = reference.mRotationLimits.GetLimitMax();
    EXPECT_DOUBLE_EQ(-1.0, maximum[0]);
    EXPECT_DOUBLE_EQ(-3.0, maximum[2]);
    // Nothing in the file sets this offset, so the expected value is 1, not 0.
    EXPECT_DOUBLE_EQ(1.0, reference.mSOffset[1]);

    // "Hips" is stored twice, with 1 under "BASE" and 5 under "SPINE"; the later record wins.
    EXPECT_DOUBLE_EQ(5.0, hero->mCharacterLinks[Id("Hips")].mTOffset[0]);
    EXPECT_DOUBLE_EQ(2.0, hero->mCharacterLinks[Id("LeftUpLeg")].mTOffset[1]);
    EXPECT_FALSE(hero->mCharacterLinks[Id("LeftUpLeg")].mHasRotationSpace);
    // The 9 stored for "Spine1" must not arrive, so the offset stays at 0.
    EXPECT_DOUBLE_EQ(0.0, hero->mCharacterLinks[Id("Spine1")].mTOffset[0]);
    // Group 9 is the one the "NECK" block fills. Row i must hold 100 + i, which proves that the
    // links were assigned in order.
    for (int i = 0; i < VQmtCharacter::GetCharacterGroupCount(9); ++i)
        EXPECT_DOUBLE_EQ(100.0 + i,
                         hero->mCharacterLinks[VQmtCharacter::GetCharacterGroupElementByIndex(9, i)].mTOffset[2]);
}

TEST_F(ReaderQmt6CharacterRecordsTest, PoseNodesAreBoundByTheirCountAndKnownNodes)
{
    // The shift lands in element 12 of the matrix, the x translation. Giving each entry its own
    // shift tells which of several records for one node was kept.
    const auto poseNode = [](VQmt& file, const char* node, double shift, int local) {
        Block(file, "PoseNode", nullptr, [&] {
            file.FieldWriteC("Node", node);
            double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, shift, 0, 0, 1};
            file.FieldWriteDn("Matrix", matrix, 16);
            file.FieldWriteI("Local", local);
        });
    };
    Read({"A", "B"}, [&](VQmt& file) {
        // More nodes announced than stored; a missing node and a second
        // entry of a node are left out; a bind pose never reads "Local".
        file.FieldWriteBegin("Pose");
        file.FieldWriteC("Pose::Bind");
        file.FieldWriteC("BindPose");
        file.FieldWriteBlockBegin();
        file.FieldWriteC("Type", "BindPose");
        file.FieldWriteI("Version", 100);
        // Announces five nodes although four records follow, so reading has to end with the
        // records and not with the count.
        file.FieldWriteI("NbPoseNodes", 5);
        poseNode(file, "Model::A", 1.0, 1);
        poseNode(file, "Model::Missing", 2.0, 0);
        poseNode(file, "Model::A", 3.0, 0);
        poseNode(file, "Model::B", 4.0, 1);
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        // Fewer announced than stored: only that many are read.
        file.FieldWriteBegin("Pose");
        file.FieldWriteC("Pose::Rest");
        file.FieldWriteC("RestPose");
        file.FieldWriteBlockBegin();
        file.FieldWriteC("Type", "RestPose");
        file.FieldWriteI("Version", 100);
        // With one node announced, the entry for "A" that follows "B" must be ignored.
        file.FieldWriteI("NbPoseNodes", 1);
        poseNode(file, "Model::B", 5.0, 1);
        poseNode(file, "Model::A", 6.0, 0);
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    });
    ASSERT_EQ(2, target->GetPoseCount());
    VQmtPose* bind = target->GetPose(0);
    ASSERT_NE(bind, nullptr);
    EXPECT_TRUE(bind->GetIsBindPose());
    // Two of the four records remain: "Model::Missing" names no node, and the second entry for "A"
    // is a repeat.
    ASSERT_EQ(2, bind->GetEntryCount());
    EXPECT_STREQ("A", bind->GetNode(0)->GetName());
    // A shift of 1 and not 3 shows that the first entry for "A" is the one kept.
    EXPECT_DOUBLE_EQ(1.0, static_cast<const double*>(bind->GetMatrix(0))[12]);
    // The record for "A" says "Local" 1, yet the matrix counts as global because this is a bind
    // pose.
    EXPECT_FALSE(bind->IsLocalMatrix(0));
    EXPECT_STREQ("B", bind->GetNode(1)->GetName());
    VQmtPose* rest = target->GetPose(1);
    ASSERT_NE(rest, nullptr);
    EXPECT_FALSE(rest->GetIsBindPose());
    ASSERT_EQ(1, rest->GetEntryCount());
    EXPECT_STREQ("B", rest->GetNode(0)->GetName());
    // Outside a bind pose the stored "Local" 1 does take effect.
    EXPECT_TRUE(rest->IsLocalMatrix(0));
}

// A pose without its scene record is removed; an empty nested scene keeps
// the pose.
TEST_F(ReaderQmt6CharacterRecordsTest, CharacterPosesWithoutAReadableSceneAreRemoved)
{
    Read({}, [&](VQmt& file) {
        // Writes one character pose record; the content alone decides whether it has a scene
        // block.
        const auto pose = [&](const char* name, const std::function<void()>& content) {
            file.FieldWriteBegin("Pose");
            file.FieldWriteC(name);
            file.FieldWriteC("CharacterPose");
            file.FieldWriteBlockBegin();
            content();
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
        };
        pose("Pose::Empty", [&] { Block(file, "PoseScene", nullptr, [] {}); });
        pose("Pose::Missing", [] {});
        pose("Pose::Stored", [&] {
            // The stored scene is a "PoseScene" block inside another one, holding a version and
            // nothing else.
            Block(file, "PoseScene", nullptr,
                  [&] { Block(file, "PoseScene", nullptr, [&] { file.FieldWriteI("Version", 1); }); });
        });
    });
    // A stored scene without "Model" records reads as a scene without nodes.
    ASSERT_EQ(2, target->GetCharacterPoseCount());
    EXPECT_STREQ("Empty", target->GetCharacterPose(0)->GetName());
    // "Missing" stood between the two in the file, so its removal moves "Stored" up to index 1.
    EXPECT_STREQ("Stored", target->GetCharacterPose(1)->GetName());
    // The one node counted is the scene's root node.
    EXPECT_EQ(1, target->GetCharacterPose(1)->GetScene()->GetNodeCount());
}

// Older parent-child constraints keep the first source's offsets in one
// "Offset" record: rotation, then translation.
TEST_F(ReaderQmt6CharacterRecordsTest, OlderParentChildOffsetsGoToTheFirstSource)
{
    Read({}, [&](VQmt& file) {
        file.FieldWriteBegin("Constraint");
        file.FieldWriteC("Constraint::Carry");
        file.FieldWriteC("Parent-Child");
        file.FieldWriteBlockBegin();
        file.FieldWriteC("Type", "Parent-Child");
        Block(file, "Properties60", nullptr, [&] {
            // All three properties are stored as zeros, so any other value found later must come
            // from the "Offset" record. "B" is the second source, there to show that its offset is
            // left alone.
            for (const char* name : {"A.Offset R", "A.Offset T", "B.Offset R"}) {
                file.FieldWriteBegin("Property");
                file.FieldWriteC(name);
                file.FieldWriteC("Translation");
                file.FieldWriteC("AU");
                for (int i = 0; i < 3; ++i)
                    file.FieldWriteD(0.0);
                file.FieldWriteEnd();
            }
        });
        file.FieldWriteI("Version", 101);
        // 1, 2, 3 is the rotation and 4, 5, 6 the translation.
        const double offset[6] = {1, 2, 3, 4, 5, 6};
        file.FieldWriteDn("Offset", offset, 6);
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    });
    VQmtObject* carry = nullptr;
    // The constraint is looked up by name among the source objects of the scene's root property.
    // Its name is "Carry", without the "Constraint::" prefix of the record.
    for (int i = 0; i < target->GetRootProperty().GetSrcObjectCount() && carry == nullptr; ++i) {
        VQmtObject* object = target->GetRootProperty().GetSrcObject(i);
        if (object != nullptr && std::string(object->GetName()) == "Carry")
            carry = object;
    }
    ASSERT_NE(carry, nullptr);
    struct Case
    {
        const char* mName;
        // First component expected; 0 stands for a property the "Offset" record must not touch.
        double mFirst;
    };
    for (const Case& c : {Case{"A.Offset R", 1.0}, Case{"A.Offset T", 4.0}, Case{"B.Offset R", 0.0}}) {
        SCOPED_TRACE(c.mName);
        VQmtProperty property = carry->FindProperty(c.mName);
        ASSERT_TRUE(property.IsValid());
        qmtVectorTemplate3<double> value;
        ASSERT_TRUE(property.Get(&value, eQmtDouble3));
        EXPECT_DOUBLE_EQ(c.mFirst, value[0]);
        // The stored triples rise by one, so the third component is the first plus 2: 1 gives 3
        // and 4 gives 6. An untouched property stays 0.
        EXPECT_DOUBLE_EQ(c.mFirst == 0.0 ? 0.0 : c.mFirst + 2.0, value[2]);
    }
}
