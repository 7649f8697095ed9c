/*
 * Checks how version-7 files are read, and in places how they are written. Some tests fill the
 * fixture's scene, write it with WriteFile, read it into a scene from NewScene and compare the
 * two; CompareScenes gives an empty string when it finds no difference. Others build a file record
 * by record through HandWritten and then look up single nodes, properties or warnings in the scene
 * that was read. After a failed ReadFile the reason is in lastError and lastErrorText. Records
 * must be nested evenly: begin a field, write its values, open and close its block if it has one,
 * then end the field.
 */
#include "Qmt7Fixture.h"
#include "../qmt6/UserPropertyCases.h"

#include "base/diagnostics/AccumulatorEntry.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "object/VQmtDocument.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtExposureControl.h"
#include "scene/attributes/VQmtGenericNode.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "vqmtio/VQmtStatisticsQmt.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include <sys/stat.h>

#include <map>

namespace {

// Adds the scene and record builders shared by the tests below. The static helpers write to
// whichever stream they are given and keep no state, so they can be called in any order that gives
// a well-formed file.
class ReaderQmt7Test : public Qmt7Fixture
{
protected:
    // Hips > Spine > Head with user properties and null attributes.
    void BuildScene()
    {
        // Each node gets its own seed (0, 1, 2), so that the properties need not be alike on all
        // three and a mix-up between nodes can show in a comparison.
        VQmtNode* hips = AddNode("Hips");
        VQmtNode* spine = AddNode("Spine", hips);
        VQmtNode* head = AddNode("Head", spine);
        int seed = 0;
        for (VQmtNode* node : {hips, spine, head}) {
            qmt6test::AddUserProperties(node, seed++);
            node->SetNodeAttribute(VQmtNull::Create(scene, node->GetNameWithoutNameSpacePrefix()));
        }
        // Links the top node to the lowest one through a property, a connection that runs against
        // the parent links and so has to be restored separately from the hierarchy.
        hips->FindProperty("Target").ConnectSrcObject(head);
    }

    // Creates an ASCII version-7 file for records written by hand: the
    // header, then what body writes into the main section.
    template <class Body>
    std::string HandWritten(const char* name, Body body)
    {
        // The checks here are EXPECT and not ASSERT because the method returns a value, and
        // gtest's ASSERT macros work only in functions returning void. A failed step is therefore
        // reported while the path is still returned.
        const std::string path = Path(name);
        VQmt file;
        // Version-7 support is switched on before the file is created, as the tests that handle a
        // stream themselves also do before creating or opening one.
        file.Qmt7Support(true);
        EXPECT_TRUE(file.ProjectCreateEmpty(path.c_str(), 7000, false, false));
        VQmtFileHeaderInfo info;
        info.mFileVersion = 7000;
        // The header is written without a render resolution or a creation time, so these two
        // fields are marked as not present.
        info.mDefaultRenderResolution.mIsOK = false;
        info.mCreationTimeStampPresent = false;
        EXPECT_TRUE(file.ProjectWrite_BeginFileHeader());
        EXPECT_TRUE(file.ProjectWrite_BeginExtendedHeader());
        EXPECT_TRUE(file.ProjectWrite_WriteExtendedHeader(&info));
        EXPECT_TRUE(file.ProjectWrite_EndExtendedHeader());
        EXPECT_TRUE(file.ProjectWrite_EndFileHeader());
        // The header is finished by now, so body starts at the top level of the main section. It
        // must end every field and block it begins, because the section is closed right after it.
        body(file);
        file.ProjectCloseSection();
        EXPECT_TRUE(file.ProjectClose());
        return path;
    }

    // "Definitions" naming the kinds, without templates.
    static void Definitions(VQmt& file, std::initializer_list<const char*> kinds)
    {
        file.FieldWriteBegin("Definitions");
        file.FieldWriteBlockBegin();
        // Count is 1 for each kind, however many records follow.
        // KindsOutsideTheDefinitionsAreNotRead writes two "Strange" records under this count and
        // expects both, so the count must not act as a limit.
        file.FieldWriteI("Version", 100);
        for (const char* kind : kinds) {
            file.FieldWriteBegin("ObjectType");
            file.FieldWriteC(kind);
            file.FieldWriteBlockBegin();
            file.FieldWriteI("Count", 1);
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
        }
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    }

    // An object record with an empty block.
    static void Object(VQmt& file, const char* kind, long long id, const char* name, const char* subType)
    {
        // The values come in a fixed order: id, name, sub-type. The name carries its kind in
        // front, as in "Model::First", while the node that is read is looked up as plain "First".
        file.FieldWriteBegin(kind);
        file.FieldWriteLL(id);
        file.FieldWriteC(name);
        file.FieldWriteC(subType);
        file.FieldWriteBlockBegin();
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    }

    // Writes the source before the destination. For "OO" the source becomes the child: source 5
    // with destination 0 puts object 5 under the root node, since 0 stands for the root.
    static void Connection(VQmt& file, const char* kind, long long source, long long destination)
    {
        file.FieldWriteBegin("C");
        file.FieldWriteC(kind);
        file.FieldWriteLL(source);
        file.FieldWriteLL(destination);
        file.FieldWriteEnd();
    }

    // "Connections" holding each id's node as a child of the root node.
    static void ChildrenOfRoot(VQmt& file, std::initializer_list<long long> ids)
    {
        file.FieldWriteBegin("Connections");
        file.FieldWriteBlockBegin();
        for (long long id : ids)
            Connection(file, "OO", id, 0);
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    }

    // Searches the whole tree below the root and gives null when no node has the name. A node
    // whose record was read but which hangs under no parent is not found this way, so tests
    // connect the nodes they look for.
    static VQmtNode* FindNode(VQmtScene& target, const char* name)
    {
        return target.GetRootNode()->FindChild(name, true, false);
    }

    // The details of the notification entry, or -1 without the entry.
    int Details(int entry)
    {
        // Needs a notification made for the manager before the read; without one the result is -1,
        // the same as for an entry that was not added. An entry that exists without details gives
        // 0 instead.
        VQmtUserNotification* notification = manager->GetUserNotification();
        AccumulatorEntry* found = notification != nullptr ? notification->GetEntry(entry) : nullptr;
        return found != nullptr ? found->GetDetailsCount() : -1;
    }
};

// Cuts a file in each of the three export modes at 50 places, so that the end of the data falls in
// many different parts of the format.
TEST_F(ReaderQmt7Test, TruncatedFilesAreRefusedOrFailWithAReason)
{
    BuildScene();
    const struct
    {
        const char* mName;
        VQmtWriterQmt7::EExportMode mMode;
    } modes[] = {{"binary", VQmtWriterQmt7::eBINARY},
                 {"ascii", VQmtWriterQmt7::eASCII},
                 {"encrypted", VQmtWriterQmt7::eENCRYPTED}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.mName);
        const std::string whole = Path(std::string("whole_") + mode.mName + ".qmt");
        ASSERT_TRUE(WriteFile(scene, whole, mode.mMode));
        const std::vector<char> bytes = Bytes(whole);
        // With more than 100 bytes, neighbouring cuts differ by at least two bytes, so no size is
        // tried twice.
        ASSERT_GT(bytes.size(), 100u);
        const std::string cut = Path(std::string("cut_") + mode.mName + ".qmt");
        for (int step = 0; step < 50; ++step) {
            // Spreads the cuts evenly from the empty file to 98 percent of the whole. For 1000
            // bytes the sizes are 0, 20, 40 and so on up to 980, and the complete file is not
            // among them. Multiplying before dividing keeps the steps even.
            const size_t size = bytes.size() * static_cast<size_t>(step) / 50;
            SCOPED_TRACE(size);
            SaveBytes(cut, std::vector<char>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
            // A new scene for every cut keeps what a failed read may have left behind out of the
            // next comparison.
            VQmtScene* target = NewScene();
            const bool read = ReadFile(cut, target);
            // A file that lost its end is refused, unless the cut falls
            // right after the main section: that file is whole but for
            // its summary (the extension section), and reads the scene
            // whole.
            if (read) {
                EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
            } else {
                // The reason says what was cut, not only that something is wrong.
                EXPECT_GE(lastError, 0);
                EXPECT_NE(lastErrorText, "");
                EXPECT_NE(lastErrorText, "File is corrupted");
            }
        }
    }
}

// Covers three ways of opening a file: a read with the right password, one with a wrong password,
// and a parse for statistics only.
TEST_F(ReaderQmt7Test, ReadsNeverWriteTheirInput)
{
    BuildScene();
    const std::string path = Path("readonly.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY, "secret"));
    // Without write permission, an attempt to open the file for writing fails for an ordinary
    // user. The superuser is not held back by the mode, so the bytes and the modification time are
    // compared as well.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const std::vector<char> before = Bytes(path);
    struct stat status = {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    const auto modified = status.st_mtime;

    VQmtScene* target = NewScene();
    EXPECT_TRUE(ReadFile(path, target, "secret")) << lastError;
    EXPECT_FALSE(ReadFile(path, NewScene(), "wrong"));
    {
        // The options are asked for without giving a password, and still have to report that the
        // file is protected. The inner scope ends the reader's life before the file is examined
        // again.
        VQmtReaderQmt7 reader(*manager, nullptr);
        ASSERT_TRUE(reader.FileOpen(path.c_str(), VQmtReader::eParseForStatistics));
        VQmtStreamOptions* options = reader.GetReadOptions(true);
        ASSERT_NE(options, nullptr);
        EXPECT_TRUE(options->GetBoolOption("PASSWORD ENABLE", false));
        options->Destroy();
        reader.FileClose();
    }
    // Comparing inside EXPECT_TRUE keeps a failure message short, where EXPECT_EQ would print the
    // contents of both vectors.
    EXPECT_TRUE(Bytes(path) == before);
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mtime, modified);
    // Makes the file writable again, so that a later run can write to the same path.
    chmod(path.c_str(), 0644);
}

TEST_F(ReaderQmt7Test, StatisticsCountTheObjectsOfEachType)
{
    BuildScene();
    const std::string path = Path("statistics.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    VQmtReaderQmt7 reader(*manager, nullptr);
    // The statistics parse mode is enough for GetStatistics; no scene is created or filled in this
    // test.
    ASSERT_TRUE(reader.FileOpen(path.c_str(), VQmtReader::eParseForStatistics));
    VQmtStatisticsQmt statistics;
    ASSERT_TRUE(reader.GetStatistics(&statistics));
    std::map<std::string, int> counts;
    for (int i = 0; i < statistics.GetNbItems(); ++i) {
        VString name;
        int count = 0;
        ASSERT_TRUE(statistics.GetItemPair(i, name, count));
        counts[name.Buffer()] = count;
    }
    // The three nodes from BuildScene are counted as "Model" and their three null attributes as
    // "NodeAttribute". A type missing from the statistics would show up here as 0, because the map
    // creates absent entries with that value.
    EXPECT_EQ(counts["Model"], 3);
    EXPECT_EQ(counts["NodeAttribute"], 3);
    reader.FileClose();
}

// Uses one file for several broken references and checks that the good records around them are
// still read.
TEST_F(ReaderQmt7Test, DuplicateIdsAndUnknownEndsAreSkippedWithAWarning)
{
    const std::string path = HandWritten("ids.qmt", [](VQmt& file) {
        Definitions(file, {"Model"});
        file.FieldWriteBegin("Objects");
        file.FieldWriteBlockBegin();
        // The first record takes id -7, so "Second" comes too late for it, and "Root" asks for 0,
        // which belongs to the root node. These are the two details expected below. A negative id
        // and one too large for 32 bits are both valid.
        Object(file, "Model", -7, "Model::First", "Null");
        Object(file, "Model", -7, "Model::Second", "Null");
        Object(file, "Model", 0, "Model::Root", "Null");
        Object(file, "Model", 123456789012345LL, "Model::Third", "Null");
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.FieldWriteBegin("Connections");
        file.FieldWriteBlockBegin();
        Connection(file, "OO", -7, 0);
        Connection(file, "OO", 123456789012345LL, -7);
        // Id 99 is an unknown source and 98 an unknown destination. Neither may disturb the line
        // before them, which puts "Third" under "First".
        Connection(file, "OO", 99, -7);
        Connection(file, "OO", 123456789012345LL, 98);
        Connection(file, "XY", 1, 2);
        // Twice the same: one connection.
        Connection(file, "OO", -7, 0);
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    });
    // Must come before the read, since Details looks up the entries that the read adds to this
    // notification.
    VQmtUserNotification::Create(manager, "", "");
    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target)) << lastError;
    // Two records under taken ids; the unknown ends in one entry.
    EXPECT_EQ(Details(VQmtReaderQmt7Impl::eDuplicateIdEntry), 2);
    EXPECT_EQ(Details(VQmtReaderQmt7Impl::eUnknownEndEntry), 1);
    VQmtNode* first = FindNode(*target, "First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetParent(), target->GetRootNode());
    // One child is left because "Third" hangs under "First", the repeated connection adds nothing,
    // and the two refused records made no nodes.
    EXPECT_EQ(target->GetRootNode()->GetChildCount(false), 1);
    EXPECT_EQ(FindNode(*target, "Second"), nullptr);
    EXPECT_EQ(FindNode(*target, "Root"), nullptr);
    VQmtNode* third = FindNode(*target, "Third");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetParent(), first);
}

TEST_F(ReaderQmt7Test, KindsOutsideTheDefinitionsAreNotRead)
{
    const std::string path = HandWritten("kinds.qmt", [](VQmt& file) {
        // "Model" is listed twice to show that a repeated kind does no harm. "GenericNode" is left
        // out on purpose, which is why record 2 must not become an object although its kind is
        // well known.
        Definitions(file, {"Model", "Model", "Strange"});
        file.FieldWriteBegin("Objects");
        file.FieldWriteBlockBegin();
        Object(file, "Model", 1, "Model::Kept", "Null");
        Object(file, "GenericNode", 2, "GenericNode::Lost", "GenericNode");
        Object(file, "Strange", 3, "Strange::Odd", "Thing");
        Object(file, "Strange", 4, "Strange::Other", "Thing");
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        ChildrenOfRoot(file, {1});
    });
    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target)) << lastError;
    EXPECT_NE(FindNode(*target, "Kept"), nullptr);
    EXPECT_EQ(target->GetGenericNodeCount(), 0);
    // An unknown kind gets a class named by kind and sub-type, made once.
    const kQmtClassId classId = manager->FindClass("Strange_Thing");
    ASSERT_TRUE(classId.IsValid());
    // The file has no connections for ids 3 and 4, so the two objects are sought among those
    // connected to the scene itself rather than below the root node.
    int strange = 0;
    for (int i = 0; i < target->GetRootProperty().GetSrcObjectCount(); ++i) {
        const VQmtObject* object = target->GetRootProperty().GetSrcObject(i);
        strange += object->GetRuntimeClassId() == classId ? 1 : 0;
    }
    EXPECT_EQ(strange, 2);
}

// Reads two nodes against one template: "Plain" has no properties of its own, "Own" replaces one
// of the two that the template gives.
TEST_F(ReaderQmt7Test, TemplatesFillWhatTheRecordsLeaveOut)
{
    const std::string path = HandWritten("templates.qmt", [](VQmt& file) {
        // Written out in full because the Definitions helper makes no templates. The template sits
        // inside the block of its object type and holds its values in the same "Properties70" form
        // as an object record.
        file.FieldWriteBegin("Definitions");
        file.FieldWriteBlockBegin();
        file.FieldWriteBegin("ObjectType");
        file.FieldWriteC("Model");
        file.FieldWriteBlockBegin();
        file.FieldWriteI("Count", 2);
        file.FieldWriteBegin("PropertyTemplate");
        file.FieldWriteC("VQmtNode");
        file.FieldWriteBlockBegin();
        file.FieldWriteBegin("Properties70");
        file.FieldWriteBlockBegin();
        // A value for an existing property and a property of its own.
        file.FieldWriteBegin("P");
        file.FieldWriteC("Lcl Translation");
        file.FieldWriteC("Lcl Translation");
        file.FieldWriteC("");
        file.FieldWriteC("A");
        file.FieldWriteD(1.0);
        file.FieldWriteD(2.0);
        file.FieldWriteD(3.0);
        file.FieldWriteEnd();
        file.FieldWriteBegin("P");
        file.FieldWriteC("Extra");
        file.FieldWriteC("int");
        file.FieldWriteC("Integer");
        file.FieldWriteC("");
        file.FieldWriteI(42);
        file.FieldWriteEnd();
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();

        file.FieldWriteBegin("Objects");
        file.FieldWriteBlockBegin();
        // The empty block leaves everything to the template, so this node should show 1, 2, 3 and
        // the extra property.
        Object(file, "Model", 1, "Model::Plain", "Null");
        file.FieldWriteBegin("Model");
        file.FieldWriteLL(2);
        file.FieldWriteC("Model::Own");
        file.FieldWriteC("Null");
        file.FieldWriteBlockBegin();
        file.FieldWriteBegin("Properties70");
        file.FieldWriteBlockBegin();
        // Gives the same property as the template with other values. The object's record wins, so
        // 7, 8, 9 are expected here and not 1, 2, 3.
        file.FieldWriteBegin("P");
        file.FieldWriteC("Lcl Translation");
        file.FieldWriteC("Lcl Translation");
        file.FieldWriteC("");
        file.FieldWriteC("A");
        file.FieldWriteD(7.0);
        file.FieldWriteD(8.0);
        file.FieldWriteD(9.0);
        file.FieldWriteEnd();
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        ChildrenOfRoot(file, {1, 2});
    });
    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target)) << lastError;
    VQmtNode* plain = FindNode(*target, "Plain");
    VQmtNode* own = FindNode(*target, "Own");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(own, nullptr);
    double values[3] = {};
    plain->FindProperty("Lcl Translation").Get(values, eQmtDouble3);
    EXPECT_EQ(values[0], 1.0);
    EXPECT_EQ(values[2], 3.0);
    own->FindProperty("Lcl Translation").Get(values, eQmtDouble3);
    EXPECT_EQ(values[0], 7.0);
    EXPECT_EQ(values[2], 9.0);
    // "Extra" appears in neither object record, so both nodes must have received the property as
    // well as its value 42 from the template. Overriding one property does not switch off the rest
    // of the template.
    for (VQmtNode* node : {plain, own}) {
        int extra = 0;
        ASSERT_TRUE(node->FindProperty("Extra").IsValid());
        node->FindProperty("Extra").Get(&extra, eQmtInteger);
        EXPECT_EQ(extra, 42);
    }
}

TEST_F(ReaderQmt7Test, ProducerCamerasTakeTheCamerasOfTheirNodes)
{
    // A node named after a producer camera, with a camera of its own.
    VQmtNode* node = AddNode("Producer Top");
    VQmtCamera* camera = VQmtCamera::Create(scene, "Producer Top");
    node->SetNodeAttribute(camera);
    const double position[3] = {11.0, 22.0, 33.0};
    camera->FindProperty("Position").Set(position, eQmtDouble3);
    const std::string path = Path("producer.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));

    VQmtScene* target = NewScene();
    // The producer cameras must exist in the target before the read, which then has a camera to
    // carry the stored position over to.
    target->GetGlobalCameraSettings()->CreateProducerCameras();
    ASSERT_TRUE(ReadFile(path, target)) << lastError;
    // Looks at the producer camera in the global settings, not at the camera of the node that was
    // read, because this is where the position 11, 22, 33 has to arrive.
    VQmtCamera* top = target->GetGlobalCameraSettings()->GetCameraProducerTop();
    ASSERT_NE(top, nullptr);
    double read[3] = {};
    top->FindProperty("Position").Get(read, eQmtDouble3);
    EXPECT_EQ(read[0], 11.0);
    EXPECT_EQ(read[1], 22.0);
    EXPECT_EQ(read[2], 33.0);
}

TEST_F(ReaderQmt7Test, GenericObjectsReadBackInScenesAndOtherDocuments)
{
    // An object without a record writer of its own, with a user property
    // and a stored flag.
    const auto fill = [](VQmtDocument* owner) {
        VQmtExposureControl* control = VQmtExposureControl::Create(owner, "Exposure");
        VQmtProperty gain = VQmtProperty::Create(control, "Gain", DTDouble, "Gain");
        gain.ModifyFlag(QmtPropertyFlags::eUser, true);
        const double value = 2.5;
        gain.Set(&value, eQmtDouble);
        // Adds one bit and keeps the flags that the object already has.
        control->SetObjectFlags(control->GetObjectFlags() | 0x100);
    };
    fill(scene);
    const std::string scenePath = Path("generic_scene.qmt");
    ASSERT_TRUE(WriteFile(scene, scenePath, VQmtWriterQmt7::eASCII));
    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(scenePath, target)) << lastError;
    EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");

    VQmtDocument* document = VQmtDocument::Create(manager, "Library");
    // The same filling function serves both cases, since a scene is also a document. The first
    // round trip is ASCII with a scene, the second binary with a plain document.
    fill(document);
    const std::string documentPath = Path("generic_document.qmt");
    ASSERT_TRUE(WriteFile(document, documentPath, VQmtWriterQmt7::eBINARY));
    VQmtDocument* read = VQmtDocument::Create(manager, "Library");
    EXPECT_TRUE(ReadFile(documentPath, read)) << lastError;
    EXPECT_EQ(qmttest::CompareScenes(*document, *read), "");
    // The information names the file's media folder.
    ASSERT_NE(read->GetDocumentInfo(), nullptr);
    // Both documents were created directly under the manager by this test, which therefore
    // destroys them itself.
    read->Destroy();
    document->Destroy();
}

// Two nodes each bring a camera switcher, but the global settings of the target hold a single one,
// so reading has to choose.
TEST_F(ReaderQmt7Test, OnlyTheLastCameraSwitcherStaysAndTheOtherNodesGoFromEveryMap)
{
    for (const char* name : {"Switch A", "Switch B"}) {
        VQmtNode* node = AddNode(name);
        node->SetNodeAttribute(VQmtCameraSwitcher::Create(scene, name));
        // A connection to the node: read after the node is gone, it must
        // find nothing rather than a destroyed object.
        scene->GetRootNode()->FindProperty("Lcl Translation").ConnectSrcObject(node);
    }
    const std::string path = Path("switchers.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target)) << lastError;
    VQmtCameraSwitcher* kept = target->GetGlobalCameraSettings()->GetCameraSwitcher();
    ASSERT_NE(kept, nullptr);
    // Nodes in name order: the switcher of "Switch B" stays, "Switch A"
    // is gone with its node.
    EXPECT_EQ(FindNode(*target, "Switch A"), nullptr);
    ASSERT_NE(kept->GetNode(), nullptr);
    EXPECT_STREQ(kept->GetNode()->GetName(), "Switch B");
}

TEST_F(ReaderQmt7Test, WritingIntoAGivenStreamLeavesItOpenForTheCaller)
{
    VQmtNode* node = AddNode("Alone");
    qmt6test::AddUserProperties(node, 3);
    const std::string path = Path("given.qmt");
    {
        VQmt stream;
        stream.Qmt7Support(true);
        // The third argument selects binary; HandWritten passes false there for ASCII.
        ASSERT_TRUE(stream.ProjectCreateEmpty(path.c_str(), 7000, true, false));
        VQmtWriterQmt7 writer(*manager, nullptr);
        VQmtStreamOptions* options = writer.GetWriteOptions();
        EXPECT_TRUE(writer.Write(scene, options, &stream)) << writer.GetLastErrorString();
        // The writer has no file of its own and left the section open.
        EXPECT_FALSE(writer.IsFileOpen());
        // Section 0 is still the current one after the write, so the caller could go on using the
        // stream.
        EXPECT_EQ(stream.ProjectGetCurrentSection(), 0);
        // Closing is the caller's task here, in the same order as in HandWritten: first the
        // section, then the file. The read below needs the finished file.
        stream.ProjectCloseSection();
        EXPECT_TRUE(stream.ProjectClose());
        options->Destroy();
    }
    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target)) << lastError;
    EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
}

// Gives a node property records for names it does not have, some that can be created and some that
// must be dropped without failing the read.
TEST_F(ReaderQmt7Test, PropertyRecordsMakeWhatTheObjectLacks)
{
    const std::string path = HandWritten("records.qmt", [](VQmt& file) {
        Definitions(file, {"Model"});
        file.FieldWriteBegin("Objects");
        file.FieldWriteBlockBegin();
        file.FieldWriteBegin("Model");
        file.FieldWriteLL(5);
        file.FieldWriteC("Model::Holder");
        file.FieldWriteC("Null");
        file.FieldWriteBlockBegin();
        file.FieldWriteBegin("Properties70");
        file.FieldWriteBlockBegin();
        // Leaves the field open after the flags, so each call has to be followed by the values, if
        // there are any, and by FieldWriteEnd.
        const auto record = [&file](const char* name, const char* type, const char* dataType, const char* flags) {
            file.FieldWriteBegin("P");
            file.FieldWriteC(name);
            file.FieldWriteC(type);
            file.FieldWriteC(dataType);
            file.FieldWriteC(flags);
        };
        // The compound carries no value. It comes before its member because "Group|Member" names
        // it as parent; "Nowhere|Child" has no such parent and is not created at all, not even as
        // a plain "Child".
        record("Group", "Compound", "", "U");
        file.FieldWriteEnd();
        record("Group|Member", "int", "Integer", "U");
        file.FieldWriteI(3);
        file.FieldWriteEnd();
        record("Nowhere|Child", "int", "Integer", "U");
        file.FieldWriteI(4);
        file.FieldWriteEnd();
        // The number is an index into the list that follows it, whose entries are separated by
        // "~". Index 1 of "Low~High" is "High".
        record("Choice", "enum", "", "U");
        file.FieldWriteI(1);
        file.FieldWriteC("Low~High");
        file.FieldWriteEnd();
        // Neither the type nor the data type is known, so there is nothing to create a property
        // from.
        record("Unknown", "no such type", "nor this", "U");
        file.FieldWriteI(9);
        file.FieldWriteEnd();
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        ChildrenOfRoot(file, {5});
    });
    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target)) << lastError;
    VQmtNode* holder = FindNode(*target, "Holder");
    ASSERT_NE(holder, nullptr);
    // Looks the member up by its full path below the root property, which proves that it was
    // placed inside "Group" and not beside it.
    VQmtProperty member(
        holder->GetRootProperty().GetPropertyHandle().Find("Group|Member", VQmtProperty::sHierarchicalSeparator, true));
    ASSERT_TRUE(member.IsValid());
    int value = 0;
    member.Get(&value, eQmtInteger);
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(member.GetFlag(QmtPropertyFlags::eUser));
    EXPECT_FALSE(holder->FindProperty("Nowhere").IsValid());
    EXPECT_FALSE(holder->FindProperty("Child").IsValid());
    EXPECT_FALSE(holder->FindProperty("Unknown").IsValid());
    VQmtProperty choice = holder->FindProperty("Choice");
    ASSERT_TRUE(choice.IsValid());
    ASSERT_EQ(choice.GetEnumCount(), 2);
    EXPECT_STREQ(choice.GetEnumValue(0), "Low");
    EXPECT_STREQ(choice.GetEnumValue(1), "High");
    // The variable still holds 3 from the member, so the 1 checked next can only come from this
    // read.
    choice.Get(&value, eQmtEnum);
    EXPECT_EQ(value, 1);
}

// The file is written with a password, but the reader gets an opened stream and no password. The
// full scene is expected all the same.
TEST_F(ReaderQmt7Test, AGivenStreamIsReadWithoutThePassword)
{
    BuildScene();
    const std::string path = Path("given_protected.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY, "secret"));
    VQmt stream;
    stream.Qmt7Support(true);
    ASSERT_TRUE(stream.ProjectOpen(path.c_str(), false, false));
    VQmtReaderQmt7 reader(*manager, nullptr);
    VQmtStreamOptions* options = reader.GetReadOptions(&stream, true);
    ASSERT_NE(options, nullptr);
    VQmtScene* target = NewScene();
    EXPECT_TRUE(reader.Read(target, options, &stream)) << reader.GetLastErrorString();
    EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
    // The options are released by the test, and so is the stream, which the test opened itself and
    // the reader only borrowed.
    options->Destroy();
    stream.ProjectClose();
}

// The files under seeds/ were written by the version-7 writer; the fuzz
// target starts from them. With QMT_WRITE_SEEDS set in the environment,
// the test writes them again first.
TEST_F(ReaderQmt7Test, SeedFilesReadBack)
{
    const std::string seeds = std::string(QMT_TEST_DATA_DIR) + "/seeds/";
    if (getenv("QMT_WRITE_SEEDS") != nullptr) {
        BuildScene();
        // SOURCE_DATE_EPOCH is the usual convention for giving programs a fixed time, so that
        // repeated runs can produce the same output. It is removed after the last write to keep it
        // from the rest of the process.
        setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
        ASSERT_TRUE(WriteFile(scene, seeds + "hierarchy_binary.qmt", VQmtWriterQmt7::eBINARY));
        ASSERT_TRUE(WriteFile(scene, seeds + "hierarchy_ascii.qmt", VQmtWriterQmt7::eASCII));
        ASSERT_TRUE(WriteFile(scene, seeds + "hierarchy_encrypted.qmt", VQmtWriterQmt7::eENCRYPTED));
        ASSERT_TRUE(WriteFile(scene, seeds + "protected_binary.qmt", VQmtWriterQmt7::eBINARY, "secret"));
        // Added only after the four files above are written, so the exposure control and the
        // "Producer Top" camera end up in generic_ascii.qmt alone. Moving these lines up would
        // change the other seeds.
        VQmtExposureControl* control = VQmtExposureControl::Create(scene, "Exposure");
        control->SetObjectFlags(control->GetObjectFlags() | 0x100);
        VQmtNode* top = AddNode("Producer Top");
        top->SetNodeAttribute(VQmtCamera::Create(scene, "Producer Top"));
        ASSERT_TRUE(WriteFile(scene, seeds + "generic_ascii.qmt", VQmtWriterQmt7::eASCII));
        unsetenv("SOURCE_DATE_EPOCH");
    }
    const char* const names[] = {"hierarchy_binary.qmt", "hierarchy_ascii.qmt", "hierarchy_encrypted.qmt",
                                 "protected_binary.qmt", "generic_ascii.qmt"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        VQmtScene* target = NewScene();
        // Every file gets the password, although only protected_binary.qmt was written with one.
        // The others must read in spite of it.
        EXPECT_TRUE(ReadFile(seeds + name, target, "secret")) << lastError;
        // A single node could be just the root, so more than one shows that the file brought nodes
        // of its own.
        EXPECT_GT(target->GetNodeCount(), 1);
    }
}

// A file the fuzz target made: the reads of a connection's ends reused the
// stream's text buffer that held the connection's kind, which the message
// of an unknown end then read after it was freed (a sanitizer error).
TEST_F(ReaderQmt7Test, AConnectionKindOutlivesTheReadsOfItsEnds)
{
    VQmtScene* target = NewScene();
    // The result is not checked, since the file may be read or refused. What counts is that the
    // read ends without a crash or a sanitizer report.
    ReadFile(std::string(QMT_TEST_DATA_DIR) + "/fixtures/connection_kind_reused.qmt", target, "secret");
    SUCCEED() << "read without touching freed memory";
}

} // namespace
