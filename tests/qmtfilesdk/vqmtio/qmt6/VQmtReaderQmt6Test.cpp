/*
 * Tests the version 6 reader as a whole: what it reads back in each file form and sub-version, how
 * it fails, and what it leaves untouched. The usual path is to build a scene, write it through the
 * fixture or with a password, read it with a fresh reader into a new target scene and compare the
 * two scenes as text descriptions. Target scenes are collected by the fixture and destroyed when
 * the test ends. The remaining tests drive a reader or an importer directly, to check the order of
 * open, options, read and close, and the error ids left after a failure.
 */
#include "Qmt6WriterFixture.h"
#include "Qmt6ReadBack.h"
#include "UserPropertyCases.h"

#include "SceneComparison.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/geometry/VQmtMesh.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStatisticsQmt.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include <set>
#include <sys/stat.h>

using namespace qmt6test;

namespace {

// Shared base of the reader tests. It adds password-aware writing, reading with a fresh reader,
// and ownership of the target scenes to what the writer fixture offers.
class ReaderQmt6Test : public Qmt6WriterFixture
{
protected:
    // Hips > Spine > Head, each with the user properties.
    void BuildHierarchy()
    {
        VQmtNode* hips = AddNode("Hips");
        VQmtNode* spine = AddNode("Spine", hips);
        VQmtNode* head = AddNode("Head", spine);
        // Each node gets its own seed, 0 for Hips up to 2 for Head, so the nodes' user properties
        // are told apart by seed.
        int seed = 0;
        for (VQmtNode* node : {hips, spine, head})
            AddUserProperties(node, seed++);
        // Comes after the last change to the scene; a test that adds more objects afterwards calls
        // it again.
        PrepareForReadBack(*scene);
    }

    // Writes the scene with a password (empty: none).
    void WriteWithPassword(const std::string& path, VQmtWriterQmt6::EExportMode mode, const char* password,
                           const char* version = "")
    {
        VQmtWriterQmt6 writer(*manager, nullptr);
        writer.SetExportMode(mode);
        writer.SetFileExportVersion(version);
        ASSERT_TRUE(writer.FileCreate(path.c_str()));
        VQmtStreamOptions* options = writer.GetWriteOptions();
        // An empty password switches the protection off, and the flag is set either way, so the
        // result doesn't depend on the option's default.
        bool enabled = *password != '\0';
        options->GetOption("PASSWORD ENABLE").Set(&enabled, eQmtBool);
        VString text(password);
        options->GetOption("PASSWORD").Set(&text, eQmtString);
        EXPECT_TRUE(writer.Write(scene, options));
        writer.FileClose();
        options->Destroy();
    }

    // Reads the file into target with a fresh reader; the reader's error
    // id goes to error (-1 when none).
    bool ReadFile(const std::string& path, VQmtDocument* target, const char* password = "", int* error = nullptr)
    {
        VQmtReaderQmt6 reader(*manager, nullptr);
        bool ok = reader.FileOpen(path.c_str());
        if (ok) {
            VQmtStreamOptions* options = reader.GetReadOptions(true);
            if (options == nullptr) {
                if (error != nullptr)
                    *error = reader.GetLastErrorID();
                return false;
            }
            VString text(password);
            options->GetOption("PASSWORD").Set(&text, eQmtString);
            ok = reader.Read(target, options);
            options->Destroy();
            reader.FileClose();
        }
        // The id is fetched after the file was closed, so this relies on closing to leave the last
        // error in place.
        if (error != nullptr)
            *error = ok ? -1 : reader.GetLastErrorID();
        return ok;
    }

    // The fixture keeps the scene and destroys it at teardown, so a test must not destroy it
    // itself. The name "Target" is checked again by the wrong password test.
    VQmtScene* NewScene()
    {
        VQmtScene* made = VQmtScene::Create(manager, "Target");
        scenes.push_back(made);
        return made;
    }

    // The scenes were created with the fixture's manager, so they go before the base class tears
    // down what it holds.
    void TearDown() override
    {
        for (VQmtScene* made : scenes)
            made->Destroy();
        Qmt6WriterFixture::TearDown();
    }

    // Every scene handed out by NewScene, destroyed at teardown.
    std::vector<VQmtScene*> scenes;
};

// Returns the time with its nanoseconds, so that a rewrite within the same second can still be
// noticed.
struct timespec ModificationTime(const std::string& path)
{
    struct stat status = {};
    stat(path.c_str(), &status);
    return status.st_mtim;
}

TEST_F(ReaderQmt6Test, HierarchyWithUserPropertiesReadsBackEqualInEveryMode)
{
    BuildHierarchy();
    const struct
    {
        const char* mFile;
        VQmtWriterQmt6::EExportMode mMode;
        const char* mPassword;
    } kCases[] = {
        {"binary.qmt", VQmtWriterQmt6::eBINARY, ""},
        {"ascii.qmt", VQmtWriterQmt6::eASCII, ""},
        {"encrypted.qmt", VQmtWriterQmt6::eENCRYPTED, "secret"},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.mFile);
        const std::string path = Path(entry.mFile);
        WriteWithPassword(path, entry.mMode, entry.mPassword);
        // Content and modification time are both recorded before the read: a file rewritten with
        // the same bytes would pass the first check and show only in the second.
        const std::vector<char> bytes = Bytes(path);
        const struct timespec before = ModificationTime(path);

        // What the target held before goes.
        VQmtScene* target = NewScene();
        // The count of 3 further down covers Hips, Spine and Head; with this node left over it
        // would be 4.
        target->GetRootNode()->AddChild(VQmtNode::Create(target, "Former"));
        int error = -1;
        ASSERT_TRUE(ReadFile(path, target, entry.mPassword, &error)) << error;
        EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
        EXPECT_EQ(target->GetRootNode()->GetChildCount(true), 3);

        // Reading never touches the file.
        EXPECT_EQ(Bytes(path), bytes);
        const struct timespec after = ModificationTime(path);
        EXPECT_EQ(after.tv_sec, before.tv_sec);
        EXPECT_EQ(after.tv_nsec, before.tv_nsec);
    }
}

// Every object read ends in the target alone: it is one of the target's
// members, its document is the target, and the scene it was read into
// holds none of it. A target that held objects of the same names, or the
// same file read before, keeps no trace of them.
TEST_F(ReaderQmt6Test, EveryObjectReadBelongsToTheTargetAlone)
{
    BuildHierarchy();
    VQmtNode* hips = scene->GetRootNode()->GetChild(0);
    // Gives the scene attributes besides its nodes, one null and one mesh, so ownership is checked
    // for objects that nodes refer to as well.
    hips->SetNodeAttribute(VQmtNull::Create(scene, "HipsNull"));
    VQmtNode* holder = AddNode("Holder", hips);
    VQmtMesh* mesh = VQmtMesh::Create(scene, "Quad");
    mesh->InitControlPoints(4);
    mesh->BeginPolygon();
    for (int i = 0; i < 4; ++i)
        mesh->AddPolygon(i);
    mesh->EndPolygon();
    holder->SetNodeAttribute(mesh);
    // BuildHierarchy prepared the scene before the attributes and the fourth node were added, so
    // it is prepared once more.
    PrepareForReadBack(*scene);

    for (VQmtWriterQmt6::EExportMode mode : {VQmtWriterQmt6::eBINARY, VQmtWriterQmt6::eASCII}) {
        SCOPED_TRACE(mode == VQmtWriterQmt6::eBINARY ? "binary" : "ascii");
        const std::string path = Path(mode == VQmtWriterQmt6::eBINARY ? "whole.qmt" : "whole_ascii.qmt");
        ASSERT_TRUE(WriteFile(scene, path, mode));

        VQmtScene* target = NewScene();
        // The target starts with a node, a child and an attribute that carry the same names as
        // objects in the file. Merging by name instead of replacing would leave duplicates, which
        // the name set and the child count below catch.
        VQmtNode* former = VQmtNode::Create(target, "Hips");
        target->GetRootNode()->AddChild(former);
        former->AddChild(VQmtNode::Create(target, "Spine"));
        former->SetNodeAttribute(VQmtNull::Create(target, "HipsNull"));
        // The first round replaces the objects made by hand, the second replaces those of the
        // first round. Both must end with the same scene.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(ReadFile(path, target));
            EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");

            const VQmtProperty& root = target->GetRootProperty();
            std::set<std::string> nodeNames;
            // The objects connected to the scene's root property are its members, so this walk
            // reaches attributes and other objects as well as nodes.
            for (int i = 0; i < root.GetSrcObjectCount(); ++i) {
                VQmtObject* member = root.GetSrcObject(i);
                ASSERT_NE(member, nullptr);
                SCOPED_TRACE(member->GetName());
                EXPECT_EQ(member->GetDocument(), target);
                // Counts the documents the object is connected to. A count of 2 would mean that it
                // is still a member of another scene, even though GetDocument already names the
                // target.
                EXPECT_EQ(member->GetRootProperty().GetDstObjectCount(VQmtDocument::ClassId), 1);
                if (member->Is(VQmtNode::ClassId)) {
                    // The insertion reports false for a name that is already there, so a node
                    // present twice fails here.
                    EXPECT_TRUE(nodeNames.insert(member->GetName()).second);
                }
            }
            // The root node and its four nodes, each once.
            EXPECT_EQ(nodeNames.size(), 5u);
            EXPECT_EQ(target->GetRootNode()->GetChildCount(true), 4);
            // Hips carries the null and Holder the mesh. Their attributes are reached through the
            // nodes this time, which catches a node that points to an attribute of another
            // document.
            for (VQmtNode* node : {target->FindNodeByName("Hips"), target->FindNodeByName("Holder")}) {
                ASSERT_NE(node, nullptr);
                ASSERT_NE(node->GetNodeAttribute(), nullptr);
                EXPECT_EQ(node->GetNodeAttribute()->GetDocument(), target);
                EXPECT_EQ(node->GetScene(), target);
            }
            EXPECT_EQ(target->FindNodeByName("Holder")->GetMesh()->GetControlPointsCount(), 4);
        }
    }
}

// Animatable user numbers carry their limits after the value, an integer's
// as integers: every kind of file gives them back.
TEST_F(ReaderQmt6Test, UserNumberLimitsReadBackInEveryMode)
{
    VQmtNode* node = AddNode("Dial");
    AddUserProperties(node, 0);
    struct Limits
    {
        const char* mName;
        double mMin;
        double mMax;
    };
    // Both properties come from AddUserProperties. The limits are exact in binary floating point
    // (12.25 is 49 / 4), so they can be compared for equality without a tolerance.
    const Limits kLimits[] = {{"Steps", -3, 40}, {"Weight", -0.5, 12.25}};
    for (const Limits& limits : kLimits) {
        VQmtProperty property = node->FindProperty(limits.mName);
        ASSERT_TRUE(property.IsValid()) << limits.mName;
        property.SetMinLimit(limits.mMin);
        property.SetMaxLimit(limits.mMax);
    }
    PrepareForReadBack(*scene);
    for (VQmtWriterQmt6::EExportMode mode :
         {VQmtWriterQmt6::eBINARY, VQmtWriterQmt6::eASCII, VQmtWriterQmt6::eENCRYPTED}) {
        SCOPED_TRACE(mode);
        // The mode's number goes into the file name, so the three files don't overwrite one
        // another.
        const std::string path = Path("limits" + std::to_string(mode) + ".qmt");
        // Only the encrypted form gets a password here, and the read below has to pass the same
        // one.
        WriteWithPassword(path, mode, mode == VQmtWriterQmt6::eENCRYPTED ? "secret" : "");
        VQmtScene* target = NewScene();
        ASSERT_TRUE(ReadFile(path, target, mode == VQmtWriterQmt6::eENCRYPTED ? "secret" : ""));
        VQmtNode* read = target->GetRootNode()->GetChild(0);
        ASSERT_NE(read, nullptr);
        for (const Limits& limits : kLimits) {
            VQmtProperty property = read->FindProperty(limits.mName);
            ASSERT_TRUE(property.IsValid()) << limits.mName;
            EXPECT_TRUE(property.HasMinLimit()) << limits.mName;
            EXPECT_TRUE(property.HasMaxLimit()) << limits.mName;
            EXPECT_EQ(property.GetMinLimit(), limits.mMin) << limits.mName;
            EXPECT_EQ(property.GetMaxLimit(), limits.mMax) << limits.mName;
        }
    }
}

TEST_F(ReaderQmt6Test, WrongPasswordFailsAndLeavesTheTargetAsItWas)
{
    BuildHierarchy();
    const std::string path = Path("locked.qmt");
    WriteWithPassword(path, VQmtWriterQmt6::eENCRYPTED, "secret");

    VQmtScene* target = NewScene();
    VQmtNode* kept = VQmtNode::Create(target, "Kept");
    target->GetRootNode()->AddChild(kept);
    // A description is taken instead of keeping a second scene: it is plain text, so a later
    // change to the target can't alter it.
    const std::vector<std::string> described = qmttest::DescribeScene(*target);

    int error = -1;
    EXPECT_FALSE(ReadFile(path, target, "guess", &error));
    EXPECT_EQ(error, VQmtReader::eWrongPassword);
    EXPECT_EQ(qmttest::CompareDescriptions(described, qmttest::DescribeScene(*target)), "");
    // The name given by NewScene must still be there, so a refused file may not rename the target
    // either.
    EXPECT_EQ(target->GetName(), std::string("Target"));
}

// Writes the same scene in seven sub-versions, each as binary and as text, which makes fourteen
// files. What is expected depends on the sub-version: the full description, or one without the
// properties that the older ones can't hold.
TEST_F(ReaderQmt6Test, EverySubVersionReadsBack)
{
    BuildHierarchy();
    // The sub-versions before "QMT200900" hold no two-value vectors, blobs,
    // distances, date-times or compounds: those properties are not written.
    const std::vector<std::string> whole = qmttest::DescribeScene(*scene);
    std::vector<std::string> older;
    for (const std::string& line : whole) {
        bool unsupported = false;
        // The search text includes the closing quote, so only the exact name matches: "Reach"
        // drops the line of that property but not one of a property called "Reached".
        for (const char* name : {"Offset2", "Payload", "Reach", "Stamp", "Group"})
            unsupported = unsupported || line.find(std::string(" property \"") + name + "\"") != std::string::npos;
        if (!unsupported)
            older.push_back(line);
    }
    const struct
    {
        const char* mVersion;
        bool mOlder;
    } kVersions[] = {
        {"QMT60_PL60", true},
        {"QMT200508_PL70", true},
        {"QMT200602_PL75", true},
        {"QMT200608", true},
        {"QMT200611", true},
        {"QMT200900", false},
        {VQmtWriterQmt6::kVersion7Flavour, false},
    };
    for (const auto& entry : kVersions) {
        SCOPED_TRACE(entry.mVersion);
        for (VQmtWriterQmt6::EExportMode mode : {VQmtWriterQmt6::eBINARY, VQmtWriterQmt6::eASCII}) {
            // The last letter tells the two forms apart, as in QMT60_PL60a.qmt for text and
            // QMT60_PL60b.qmt for binary.
            const std::string path =
                Path(std::string(entry.mVersion) + (mode == VQmtWriterQmt6::eASCII ? "a" : "b") + ".qmt");
            ASSERT_TRUE(WriteFile(scene, path, mode, entry.mVersion));
            VQmtScene* target = NewScene();
            ASSERT_TRUE(ReadFile(path, target));
            EXPECT_EQ(qmttest::CompareDescriptions(entry.mOlder ? older : whole, qmttest::DescribeScene(*target)), "");
        }
    }
}

// No particular result is expected of a cut file. The test asks that the reader returns at all and
// that a refusal comes with an error id.
TEST_F(ReaderQmt6Test, TruncatedFilesAreRefusedOrReadPartially)
{
    BuildHierarchy();
    for (VQmtWriterQmt6::EExportMode mode : {VQmtWriterQmt6::eBINARY, VQmtWriterQmt6::eASCII}) {
        const std::string path = Path(mode == VQmtWriterQmt6::eASCII ? "whole_ascii.qmt" : "whole_binary.qmt");
        ASSERT_TRUE(WriteFile(scene, path, mode));
        const std::vector<char> bytes = Bytes(path);
        const std::string cut = Path("cut.qmt");
        for (int step = 0; step < 50; ++step) {
            // Multiplying before dividing spreads the cuts over the whole file. With 1020 bytes
            // the last step gives 1020 * 49 / 50 = 999, whereas dividing first would give 20 * 49
            // = 980. Step 0 is an empty file, and the full length is never reached.
            const size_t length = bytes.size() * static_cast<size_t>(step) / 50;
            SCOPED_TRACE(length);
            {
                std::ofstream out(cut, std::ios::binary | std::ios::trunc);
                out.write(bytes.data(), static_cast<std::streamsize>(length));
            }
            VQmtScene* target = NewScene();
            int error = -1;
            // A successful read is accepted as well, because a cut near the end may leave enough
            // to read. On failure the id must differ from the -1 that stands for no error.
            if (!ReadFile(cut, target, "", &error)) {
                EXPECT_GE(error, 0);
            }
        }
    }
}

TEST_F(ReaderQmt6Test, ReadWithoutDocumentOrOptionsFails)
{
    BuildHierarchy();
    const std::string path = Path("plain.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eBINARY));
    VQmtReaderQmt6 reader(*manager, nullptr);
    ASSERT_TRUE(reader.FileOpen(path.c_str()));
    VQmtStreamOptions* options = reader.GetReadOptions(true);
    // Both refused reads use the same open reader, so each check of the error id must directly
    // follow its own call.
    EXPECT_FALSE(reader.Read(nullptr, options));
    EXPECT_EQ(reader.GetLastErrorID(), VQmtReader::eInvalidDocumentHandle);

    VQmtScene* target = NewScene();
    // Options made for the writer are of another class than the reader's, and the reader reports
    // them as if none had been set.
    VQmtStreamOptions* writerOptions = VQmtStreamOptionsQmtWriter::Create(manager, "");
    EXPECT_FALSE(reader.Read(target, writerOptions));
    EXPECT_EQ(reader.GetLastErrorID(), VQmtReader::eStreamOptionsNotSet);
    writerOptions->Destroy();
    options->Destroy();

    VQmtReaderQmt6 closed(*manager, nullptr);
    EXPECT_FALSE(closed.FileOpen(Path("missing.qmt").c_str()));
    EXPECT_EQ(closed.GetLastErrorID(), VQmtReader::eFileNotOpened);
}

TEST_F(ReaderQmt6Test, OpenGathersWhatTheImporterAsksBeforeReading)
{
    BuildHierarchy();
    const std::string path = Path("asked.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eBINARY));

    VQmtReaderQmt6 reader(*manager, nullptr);
    // Asks for the statistics pass at opening. The plain reader at the end of the test opens the
    // same file without it and has no statistics to give.
    ASSERT_TRUE(reader.FileOpen(path.c_str(), VQmtReader::eParseForStatistics));
    int major = 0, minor = 0, revision = 0;
    reader.GetVersion(major, minor, revision);
    EXPECT_EQ(major, 6);
    EXPECT_EQ(reader.GetImportMode(), 1);
    VString camera, mode;
    double width = 0.0, height = 0.0;
    // The scene sets neither a render resolution nor axis information of its own, so both
    // questions are answered with false.
    EXPECT_FALSE(reader.GetDefaultRenderResolution(camera, mode, width, height));
    EXPECT_FALSE(reader.GetAxisInfo(nullptr, nullptr));

    // The "Definitions" counts, in file order.
    VQmtStatisticsQmt statistics;
    ASSERT_TRUE(reader.GetStatistics(&statistics));
    std::vector<std::pair<std::string, int>> items;
    for (int i = 0; i < statistics.GetNbItems(); ++i) {
        VString name;
        int count = 0;
        statistics.GetItemPair(i, name, count);
        items.emplace_back(name.Buffer(), count);
    }
    // The three models are Hips, Spine and Head. The list is compared as a whole, so the order of
    // the entries counts and an extra entry fails the test.
    const std::vector<std::pair<std::string, int>> expected = {{"Model", 3}, {"SceneInfo", 1}, {"GlobalSettings", 1}};
    EXPECT_EQ(items, expected);

    // The passes leave the file ready for the read.
    VQmtStreamOptions* options = reader.GetReadOptions(true);
    ASSERT_NE(options, nullptr);
    VQmtScene* target = NewScene();
    EXPECT_TRUE(reader.Read(target, options));
    EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
    options->Destroy();

    VQmtReaderQmt6 plain(*manager, nullptr);
    ASSERT_TRUE(plain.FileOpen(path.c_str()));
    // The object still holds the three items from the first reader. After the failed call it must
    // be empty, so old counts can't be mistaken for those of this file.
    EXPECT_FALSE(plain.GetStatistics(&statistics));
    EXPECT_EQ(statistics.GetNbItems(), 0);
}

TEST_F(ReaderQmt6Test, ReadThroughAGivenStreamSkipsThePasswordAndKeepsTheOwnFile)
{
    BuildHierarchy();
    const std::string own = Path("own.qmt");
    ASSERT_TRUE(WriteFile(scene, own, VQmtWriterQmt6::eBINARY));
    // The file is binary with a password, not in the encrypted mode. The password is never put
    // into the options below, yet the read is expected to succeed because the stream was opened by
    // the caller.
    const std::string locked = Path("given.qmt");
    WriteWithPassword(locked, VQmtWriterQmt6::eBINARY, "secret");

    VQmtReaderQmt6 reader(*manager, nullptr);
    ASSERT_TRUE(reader.FileOpen(own.c_str()));
    VQmt given;
    ASSERT_TRUE(given.ProjectOpen(locked.c_str(), false, false));
    // The options come from the given stream, and the same stream is passed to Read, so both calls
    // look at the same file.
    VQmtStreamOptions* options = reader.GetReadOptions(&given, true);
    ASSERT_NE(options, nullptr);
    VQmtScene* target = NewScene();
    EXPECT_TRUE(reader.Read(target, options, &given));
    EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
    options->Destroy();
    // The caller opened the stream and closes it; the reader's own file must still be open after
    // that.
    given.ProjectClose();

    // The reader's own file is the one read next.
    EXPECT_TRUE(reader.IsFileOpen());
    // New options are needed for the second read, as the first ones were made from the other
    // stream and are already destroyed.
    options = reader.GetReadOptions(true);
    VQmtScene* again = NewScene();
    EXPECT_TRUE(reader.Read(again, options));
    EXPECT_EQ(qmttest::CompareScenes(*scene, *again), "");
    options->Destroy();
}

TEST_F(ReaderQmt6Test, RecordsWhoseContentIsNotReadKeepTheirObjects)
{
    // A node with a mesh, which the node's record carries: the parts of
    // the record that are not read yet are passed over, the node is there.
    VQmtNode* holder = AddNode("Holder");
    VQmtMesh* mesh = VQmtMesh::Create(scene, "Shape");
    mesh->InitControlPoints(3);
    mesh->BeginPolygon();
    for (int i = 0; i < 3; ++i)
        mesh->AddPolygon(i);
    mesh->EndPolygon();
    holder->SetNodeAttribute(mesh);
    for (VQmtWriterQmt6::EExportMode mode : {VQmtWriterQmt6::eBINARY, VQmtWriterQmt6::eASCII}) {
        const std::string path = Path(mode == VQmtWriterQmt6::eASCII ? "mesh_ascii.qmt" : "mesh_binary.qmt");
        ASSERT_TRUE(WriteFile(scene, path, mode));
        VQmtScene* target = NewScene();
        ASSERT_TRUE(ReadFile(path, target));
        // Checks only that the node is there under its name; unlike the other tests, it makes no
        // comparison of the whole scene.
        ASSERT_EQ(target->GetRootNode()->GetChildCount(), 1);
        EXPECT_STREQ(target->GetRootNode()->GetChild(0)->GetName(), "Holder");
    }
}

TEST_F(ReaderQmt6Test, ImporterReadsAVersion6FileThroughTheRegistry)
{
    BuildHierarchy();
    const std::string path = Path("imported.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eASCII));
    VQmtImporter* importer = VQmtImporter::Create(manager, "");
    // Only the path is passed and no format is named, so the importer has to find the reader
    // itself. Opening the file and handling the options are left to it as well.
    ASSERT_TRUE(importer->Initialize(path.c_str())) << importer->GetLastErrorString();
    VQmtScene* target = NewScene();
    EXPECT_TRUE(importer->Import(target, nullptr)) << importer->GetLastErrorString();
    EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
    importer->Destroy();
}

// The files under seeds/ were written by the writer; the fuzz target of the
// reader starts from them too.
TEST_F(ReaderQmt6Test, WrittenFixturesReadBack)
{
    for (const char* name :
         {"hierarchy_binary.qmt", "hierarchy_ascii.qmt", "hierarchy_templates.qmt", "hierarchy_oldest.qmt"}) {
        SCOPED_TRACE(name);
        // The files lie in the source data, not in the test's own output directory, so the bytes
        // are compared at the end to make sure that reading leaves these shared files unchanged.
        const std::string path = std::string(QMT_TEST_DATA_DIR) + "/seeds/" + name;
        const std::vector<char> bytes = Bytes(path);
        VQmtScene* target = NewScene();
        ASSERT_TRUE(ReadFile(path, target));
        const VQmtNode* hips = target->GetRootNode()->GetChild(0);
        ASSERT_NE(hips, nullptr);
        EXPECT_STREQ(hips->GetName(), "Hips");
        // The two are Spine and Head, counted through all levels. The check is fatal because the
        // next line steps down two levels without testing for null.
        ASSERT_EQ(hips->GetChildCount(true), 2);
        EXPECT_STREQ(hips->GetChild(0)->GetChild(0)->GetName(), "Head");
        EXPECT_TRUE(hips->FindProperty("Label").IsValid());
        EXPECT_EQ(Bytes(path), bytes);
    }
}

} // namespace
