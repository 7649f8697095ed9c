/*
 * Drives the version-5 reader and writer through files: scenes built in memory are written and
 * read into a second scene, hand-made records are read directly, and stored seed files are read
 * back. A round trip compares text descriptions of the nodes, taken from the source scene before
 * the first write and from the target after the read. The Write and Read helpers keep one order:
 * create or open the file, get the options, transfer, then close the file and destroy the options.
 * Later tests bypass the helpers and hand an open stream to the exporter or importer. Target
 * scenes are made by each test and destroyed by it.
 */
#include "Qmt5TestFixture.h"
#include "SceneComparison.h"
#include "base/core/IProgress.h"
#include "object/datatypes/QmtTypes.h"
#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "object/VQmtDocument.h"
#include "scene/characters/VQmtCharacterPose.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/qmt5/PoseSceneDepth.h"
#include "vqmtio/qmt5/VQmtReaderQmt.h"
#include "vqmtio/qmt5/VQmtWriterQmt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// Write and Read each build their own writer or reader, so no state passes between calls except
// through the file on disk.
class ReaderWriterQmtTest : public Qmt5TestFixture
{
protected:
    // A null parent puts the node under the scene's root. The node starts with a null attribute,
    // which a caller may replace afterwards, as the skeleton loop below does.
    VQmtNode* AddNode(const char* name, VQmtNode* parent = nullptr)
    {
        VQmtNode* node = VQmtNode::Create(scene, name);
        node->SetNodeAttribute(VQmtNull::Create(manager, ""));
        EXPECT_TRUE((parent != nullptr ? parent : scene->GetRootNode())->AddChild(node));
        return node;
    }
    // The result is that of writer.Write alone; a failed FileCreate is recorded as a test failure
    // but does not stop the call.
    bool Write(VQmtScene* document, const std::string& path, VQmtWriterQmt::EExportMode mode, const char* password = "")
    {
        VQmtWriterQmt writer(*manager, nullptr);
        writer.SetExportMode(mode);
        EXPECT_TRUE(writer.FileCreate(path.c_str()));
        VQmtStreamOptions* options = writer.GetWriteOptions();
        // An empty password leaves both password options as GetWriteOptions gave them. A real one
        // needs the switch as well as the text.
        if (password[0] != '\0') {
            const bool on = true;
            const VString text(password);
            options->GetOption("PASSWORD ENABLE").Set(&on, eQmtBool);
            options->GetOption("PASSWORD").Set(&text, eQmtString);
        }
        // The result is held in a local so that the file is closed and the options are destroyed
        // before returning, whether or not the write succeeded. A caller can therefore read the
        // file at once.
        const bool written = writer.Write(document, options);
        writer.FileClose();
        options->Destroy();
        return written;
    }
    // False covers three cases: the file does not open, no read options can be had, or the read
    // itself fails. The error text tells them apart, so tests that expect one particular refusal
    // compare it.
    bool Read(const std::string& path, VQmtScene* target, VString* error = nullptr, const char* password = "")
    {
        VQmtReaderQmt reader(*manager, nullptr);
        bool read = false;
        if (reader.FileOpen(path.c_str())) {
            if (VQmtStreamOptions* options = reader.GetReadOptions(true)) {
                const VString text(password);
                // Unlike in Write, the password is set even when it is empty.
                options->GetOption("PASSWORD").Set(&text, eQmtString);
                read = reader.Read(target, options);
                options->Destroy();
            }
            reader.FileClose();
        }
        // The message is fetched after the close and outside the open check, so a file that fails
        // to open also reports its reason.
        if (error != nullptr)
            *error = reader.GetLastErrorString();
        return read;
    }

};
} // namespace

// One chain is built, Hips over Spine over three bones, and sent through binary and ASCII. Both
// results are compared with the same description, so the two forms are also held equal to each
// other.
TEST_F(ReaderWriterQmtTest, NodesRoundTripInEveryForm)
{
    VQmtNode* hips = AddNode("Hips");
    // The components differ from one another, so a swapped axis or a lost sign shows up in the
    // comparison.
    hips->SetDefaultT(VQmtVector4(1, 2, 3));
    hips->SetDefaultR(VQmtVector4(10, -20, 30));
    hips->SetDefaultS(VQmtVector4(1, 2, 0.5));
    VQmtNode* spine = AddNode("Spine", hips);
    // Hidden and multi-layer are the opposite of what a new node has (the next test shows visible
    // 1 and multi-layer 0 for an untouched one), so a setting dropped from the file cannot pass as
    // a default.
    spine->SetVisibility(false);
    spine->SetShadingMode(VQmtNode::eTextureShading);
    spine->mCullingType = VQmtNode::eCullingOnCCW;
    spine->SetMultiLayer(true);
    spine->SetMultiTakeMode(VQmtNode::eOldMultiTake);
    static const VQmtSkeleton::ESkeletonType kSkeletons[] = {VQmtSkeleton::eRoot, VQmtSkeleton::eLimb,
                                                             VQmtSkeleton::eLimbNode};
    VQmtNode* parent = spine;
    // Each bone becomes the parent of the next, which also tests depth. AddNode's null attribute
    // is replaced by the skeleton, and the type's number makes the name unique.
    for (VQmtSkeleton::ESkeletonType type : kSkeletons) {
        VQmtSkeleton* skeleton = VQmtSkeleton::Create(manager, "");
        skeleton->SetSkeletonType(type);
        skeleton->SetLimbLength(2.5);
        skeleton->SetLimbNodeSize(12.0);
        parent = AddNode(("Bone" + std::to_string(type)).c_str(), parent);
        parent->SetNodeAttribute(skeleton);
        parent->SetDefaultT(VQmtVector4(0, 5.25, 0));
    }
    // Taken before any write: if writing altered the scene, the second mode would still be
    // measured against the untouched state.
    const std::vector<std::string> expected = qmttest::DescribeNodes(*scene);

    for (VQmtWriterQmt::EExportMode mode : {VQmtWriterQmt::eBINARY, VQmtWriterQmt::eASCII}) {
        SCOPED_TRACE(mode);
        // The mode's number goes into the name, so the two forms do not overwrite each other.
        const std::string path = Path("nodes" + std::to_string(mode) + ".qmt");
        ASSERT_TRUE(Write(scene, path, mode));
        VQmtScene* target = VQmtScene::Create(manager, "Target");
        VString error;
        EXPECT_TRUE(Read(path, target, &error)) << error.Buffer();
        // An empty comparison text means no difference; otherwise the text itself names what
        // differs in the failure output.
        EXPECT_EQ("", qmttest::CompareDescriptions(expected, qmttest::DescribeNodes(*target)));
        target->Destroy();
    }
}

// Four hand-made models cover cases the writer would not produce: A has a child list with a gap, B
// a wrongly cased value and a loop, C an old limb size, and D no block at all.
TEST_F(ReaderWriterQmtTest, ModelRecordsOfOlderFilesAndTheirDefaults)
{
    // The name is the record's value and the content its block. The block is closed before the
    // record, in the reverse of the order they were opened.
    const auto model = [](VQmt& file, const char* name, const std::function<void()>& content) {
        file.FieldWriteBegin("Model");
        file.FieldWriteC(name);
        // An empty std::function tests false, so passing nullptr, as for D, gives a record with a
        // name and no block.
        if (content) {
            file.FieldWriteBlockBegin();
            content();
            file.FieldWriteBlockEnd();
        }
        file.FieldWriteEnd();
    };
    const std::string path = Handwritten("older.qmt", [&](VQmt& file) {
        model(file, "Model::A", [&] {
            file.FieldWriteC("Hidden", "TRUE");
            file.FieldWriteBegin("Shading");
            // Shading is a single character here; 'T' comes back as shading 4.
            file.FieldWriteCH('T');
            file.FieldWriteEnd();
            // This exact spelling gives culling 2. B writes the same word in lower case and gets
            // 0, so the match depends on case.
            file.FieldWriteC("Culling", "CullingOnCW");
            file.FieldWriteC("Type", "Mesh");
            // The child list stops at its first empty name.
            file.FieldWriteBegin("Children");
            // B stands before the empty name and ends up under A. C stands after it and stays at
            // the root.
            file.FieldWriteC("Model::B");
            file.FieldWriteC("");
            file.FieldWriteC("Model::C");
            file.FieldWriteEnd();
        });
        // B names its own parent as its child: the loop is refused.
        model(file, "Model::B", [&] {
            file.FieldWriteC("Culling", "cullingoncw");
            file.FieldWriteC("Children", "Model::A");
        });
        model(file, "Model::C", [&] {
            file.FieldWriteC("Type", "LimbNode");
            file.FieldWriteBegin("Size");
            // Read as hundredths, 0.5 becomes 0.5 * 100 = 50.0, the value checked at the end.
            file.FieldWriteD(0.5);
            file.FieldWriteEnd();
        });
        model(file, "Model::D", nullptr);
    });
    VQmtScene* target = VQmtScene::Create(manager, "Target");
    ASSERT_TRUE(Read(path, target));
    // Fields missing from a block do not fall back to a new node's values: B and C get shading 0,
    // multi-layer 1 and multi-take 0, where the untouched D has 3, 0 and 1. Changing either set of
    // defaults must not change the other.
    EXPECT_EQ((std::vector<std::string>{
                  "scene node VQmtNode Model::A: parent root visible 0 shading 4 culling 2 multi-layer 1 "
                  "multi-take 0 attribute -1 T 0 0 0 R 0 0 0 S 1 1 1",
                  // A record without "Type" is a mesh; "Type" "Mesh" names none.
                  "scene node VQmtNode Model::B: parent VQmtNode Model::A visible 1 shading 0 culling 0 multi-layer 1 "
                  "multi-take 0 attribute 4 T 0 0 0 R 0 0 0 S 1 1 1",
                  "scene node VQmtNode Model::C: parent root visible 1 shading 0 culling 0 multi-layer 1 "
                  "multi-take 0 attribute 3 T 0 0 0 R 0 0 0 S 1 1 1",
                  // Without a block the node keeps the defaults of a new node.
                  "scene node VQmtNode Model::D: parent root visible 1 shading 3 culling 0 multi-layer 0 "
                  "multi-take 1 attribute -1 T 0 0 0 R 0 0 0 S 1 1 1",
              }),
              qmttest::DescribeNodes(*target));
    // A bare "Size" of a limb node is in hundredths.
    for (int i = 0; i < target->GetNodeCount(); ++i) {
        // Only C carries a skeleton, already pinned by attribute 3 in its description; the other
        // nodes give null here and are passed over.
        if (VQmtSkeleton* skeleton = target->GetNode(i)->GetSkeleton()) {
            EXPECT_DOUBLE_EQ(50.0, skeleton->GetLimbNodeSize());
        }
    }
    target->Destroy();
}

// The same target takes both reads, so the refused one must leave it both unchanged and usable.
TEST_F(ReaderWriterQmtTest, PasswordIsCheckedBeforeAnythingIsRead)
{
    AddNode("Hips");
    const std::string path = Path("protected.qmt");
    ASSERT_TRUE(Write(scene, path, VQmtWriterQmt::eBINARY, "secret"));
    VQmtScene* target = VQmtScene::Create(manager, "Target");
    AddNode("Left over");
    EXPECT_FALSE(Read(path, target, nullptr, "guess"));
    // One node is the target's own root: the refused read added nothing.
    EXPECT_EQ(1, target->GetNodeCount());
    EXPECT_TRUE(Read(path, target, nullptr, "secret"));
    // The root and Hips, the one node the file was written with.
    EXPECT_EQ(2, target->GetNodeCount());
    target->Destroy();
}

TEST_F(ReaderWriterQmtTest, PosesNestedWithoutEndAreRefusedWithoutExhaustingTheStack)
{
    // A thousand character poses, each holding the next in its scene (more
    // blocks in blocks than a binary file can hold).
    const int levels = 1000;
    const std::string path = Handwritten(
        "endless.qmt",
        [&](VQmt& file) {
            // Every turn opens three records with their blocks and leaves them open, so the next
            // turn's records land inside the last PoseScene. A thousand turns nest 3000 blocks.
            for (int i = 0; i < levels; ++i) {
                file.FieldWriteBegin("SceneGenericPersistence");
                file.FieldWriteBlockBegin();
                file.FieldWriteBegin("Pose");
                file.FieldWriteC("Pose::Again");
                file.FieldWriteBlockBegin();
                file.FieldWriteC("Type", "CharacterPose");
                file.FieldWriteBegin("PoseScene");
                file.FieldWriteBlockBegin();
            }
            // Closes what the first loop left open, innermost first: three block ends and record
            // ends per level, 3000 of each.
            for (int i = 0; i < levels; ++i) {
                for (int k = 0; k < 3; ++k) {
                    file.FieldWriteBlockEnd();
                    file.FieldWriteEnd();
                }
            }
        },
        false);
    VQmtScene* target = VQmtScene::Create(manager, "Target");
    VString error;
    EXPECT_FALSE(Read(path, target, &error));
    // The text must be the depth limit's own, so a failure for some other reason, such as a
    // malformed file, does not pass.
    EXPECT_STREQ(PoseSceneDepth::kTooDeep, error.Buffer());
    // No partly read pose may remain in the target after the refusal.
    EXPECT_EQ(0, target->GetCharacterPoseCount());
    target->Destroy();
}

// Exporter and importer are held to the same error codes, so a caller can treat a refused nested
// transfer alike in both directions.
TEST_F(ReaderWriterQmtTest, NestedTransfersNeedOptionsAStreamAndAScene)
{
    // Never opened: the calls below must be refused on their arguments, before any field is read
    // or written.
    VQmt stream;
    VQmtExporter* exporter = VQmtExporter::Create(manager, "");
    VQmtImporter* importer = VQmtImporter::Create(manager, "");
    VQmtStreamOptions* writeOptions = exporter->GetExportOptions(&stream);
    ASSERT_NE(nullptr, writeOptions);
    EXPECT_EQ(nullptr, exporter->GetExportOptions(nullptr));
    EXPECT_EQ(nullptr, importer->GetImportOptions(nullptr));
    struct Case
    {
        const char* what;
        bool options;
        bool stream;
        int error;
    };
    // Exactly one argument is missing in each case, so the code returned belongs to that argument
    // alone.
    for (const Case& c : {Case{"no options", false, true, VQmtIO::eStreamOptionsNotSet},
                          Case{"no stream", true, false, VQmtIO::eFileNotCreated}}) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(exporter->Export(scene, c.options ? writeOptions : nullptr, c.stream ? &stream : nullptr));
        EXPECT_EQ(c.error, exporter->GetLastErrorID());
        EXPECT_FALSE(importer->Import(scene, c.options ? writeOptions : nullptr, c.stream ? &stream : nullptr));
        EXPECT_EQ(c.error, importer->GetLastErrorID());
    }
    // A document that is no scene is not read; writer options are no
    // reader options.
    VQmtDocument* other = VQmtDocument::Create(manager, "Other");
    // Options and stream are both given here, so it is the document's type that causes the
    // refusal.
    EXPECT_FALSE(importer->Import(other, writeOptions, &stream));
    EXPECT_EQ(VQmtIO::eUnidentifiedError, importer->GetLastErrorID());
    // Now the document is a proper scene and only the kind of options is wrong; the error code is
    // the same.
    EXPECT_FALSE(importer->Import(scene, writeOptions, &stream));
    EXPECT_EQ(VQmtIO::eUnidentifiedError, importer->GetLastErrorID());
    other->Destroy();
    writeOptions->Destroy();
    importer->Destroy();
    exporter->Destroy();
}

// The files under seeds/ were written by the writer; the fuzz target of the
// reader starts from them too.
TEST_F(ReaderWriterQmtTest, WrittenFixturesWithNestedPosesReadBack)
{
    for (const char* name : {"poses_binary.qmt", "poses_ascii.qmt"}) {
        SCOPED_TRACE(name);
        VQmtScene* target = VQmtScene::Create(manager, "Target");
        // QMT_TEST_DATA_DIR comes from the build. Wrapping it in std::string first lets the rest
        // be joined with plus.
        ASSERT_TRUE(Read(std::string(QMT_TEST_DATA_DIR) + "/seeds/" + name, target));
        EXPECT_EQ(4, target->GetNodeCount());
        // An assertion that stops the test, because the next lines use pose 0 without a null
        // check.
        ASSERT_EQ(1, target->GetCharacterPoseCount());
        VQmtScene* stance = target->GetCharacterPose(0)->GetScene();
        EXPECT_STREQ("Stance", target->GetCharacterPose(0)->GetName());
        // The pose's scene counts its own root, so two nodes are the root and one child, the one
        // read just below.
        ASSERT_EQ(2, stance->GetNodeCount());
        VQmtVector4 t;
        stance->GetRootNode()->GetChild(0)->GetDefaultT(t);
        EXPECT_EQ(VQmtVector4(1, 80, 2, 1), t);
        ASSERT_EQ(1, stance->GetCharacterPoseCount());
        // A pose inside the pose's own scene: the second level of nesting must come back with its
        // nodes too.
        EXPECT_STREQ("Root", stance->GetCharacterPose(0)->GetScene()->GetRootNode()->GetChild(0)->GetName());
        target->Destroy();
    }
}

// A nested read runs inside an outer one: it reads from the stream's
// current block and leaves the outer read's progress object alone.
TEST_F(ReaderWriterQmtTest, NestedReadThroughTheImporterKeepsTheOuterProgress)
{
    VQmt stream;
    ASSERT_TRUE(stream.ProjectOpen((std::string(QMT_TEST_DATA_DIR) + "/seeds/poses_binary.qmt").c_str(), false, true));
    // The stream is opened directly rather than by a reader, so the test sets this flag itself
    // before the importer uses the stream.
    stream.SetIsBeforeVersion6(true);
    // Remembered before the import, to be compared with the global pointer afterwards. The test
    // destroys it at the very end.
    IProgress* outer = VGetGlobalProgress();
    VQmtImporter* importer = VQmtImporter::Create(manager, "");
    VQmtStreamOptions* options = importer->GetImportOptions(&stream);
    ASSERT_NE(nullptr, options);
    VQmtScene* target = VQmtScene::Create(manager, "Target");
    EXPECT_TRUE(importer->Import(target, options, &stream));
    // Compares pointers: a nested read that put its own progress object in place, or cleared the
    // global one, would fail here.
    EXPECT_EQ(outer, gGlobalProgress);
    EXPECT_EQ(4, target->GetNodeCount());
    EXPECT_EQ(1, target->GetCharacterPoseCount());
    // What the nested read made goes first, while the stream is still open; the stream and the
    // outer progress follow.
    target->Destroy();
    options->Destroy();
    importer->Destroy();
    stream.ProjectClose();
    outer->Destroy(0);
}
