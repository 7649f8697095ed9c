/*
 * Writes small scenes with VQmtWriterQmt6 and reads the files back to check their records, bytes
 * and error codes. A typical test adds nodes to the fixture's scene, calls WriteFile, and then
 * looks at the result either as raw bytes or as fields of a VQmt opened on the same path. Field
 * reading works with a cursor, so a record or block that has been entered is left again, innermost
 * first, before its next sibling is read. Several tests also describe the scene before and after a
 * write, because the writer changes names and owners on the way and has to restore them.
 */
#include "Qmt6WriterFixture.h"
#include "UserPropertyCases.h"

#include "SceneComparison.h"
#include "base/math/qmtVectorTemplate.h"
#include "base/time/VTime.h"
#include "object/VQmtDocument.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/datatypes/qmtBlob.h"
#include "object/datatypes/qmtDateTime.h"
#include "object/datatypes/qmtDistance.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/VQmtStreamOptionsObjWriter.h"
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"

#include <map>

using namespace qmt6test;

namespace {

// What a "Property" record of the file holds.
struct PropertyRecord
{
    // Second text of the record, read right after the property's name.
    std::string mType;
    // Flag letters such as "U", "AU" or "A+"; the last text before the values.
    std::string mLetters;
    // Number of fields after the leading texts, so 0 for a property that is written without a
    // value.
    int mValueCount = 0;
    std::vector<std::string> mTexts; // every value read as text
};

// Adds a fixed chain of three nodes to the fixture, and a reader for one object's properties. The
// chain is not built during set-up: a test calls BuildHierarchy itself, or adds its own nodes when
// the exact content of the scene matters.
class WriterQmt6Test : public Qmt6WriterFixture
{
protected:
    // Hips > Spine > Head, each with the user properties.
    void BuildHierarchy()
    {
        // Parents come first, because each later call takes the node made before it.
        hips = AddNode("Hips");
        spine = AddNode("Spine", hips);
        head = AddNode("Head", spine);
        // Hips gets seed 0, Spine 1 and Head 2. PropertyValuesAsTheyReadInAsciiFiles expects the
        // literal values of Hips, so they belong to seed 0.
        int seed = 0;
        for (VQmtNode* node : {hips, spine, head})
            AddUserProperties(node, seed++);
    }

    // The "Property" records of the "Model" object of that name.
    static std::map<std::string, PropertyRecord> ModelProperties(VQmt& file, const std::string& name,
                                                                 const char* block = "Properties60")
    {
        // Stays empty when the object or its property block is absent. Callers then see a missing
        // property, not a separate error.
        std::map<std::string, PropertyRecord> records;
        // Earlier reads, such as those of "Definitions" or the connections, have moved the cursor;
        // without the reset "Objects" could already lie behind it.
        file.FieldReadResetPosition();
        if (!file.FieldReadBegin("Objects") || !file.FieldReadBlockBegin())
            return records;
        // Each call moves on to the next "Model". The loop does not stop at a match, so the cursor
        // has passed the models when the enclosing block is closed.
        while (file.FieldReadBegin("Model")) {
            // The name is read for each model, but the block is entered only on a match. Other
            // models go straight to the FieldReadEnd below.
            if (name == file.FieldReadC() && file.FieldReadBlockBegin()) {
                if (file.FieldReadBegin(block) && file.FieldReadBlockBegin()) {
                    while (file.FieldReadBegin("Property")) {
                        // Counts all fields of the record, the leading texts included.
                        const int count = file.FieldReadGetCount();
                        const std::string propertyName = file.FieldReadC();
                        // Creates the entry on first use; a second record of the same name would
                        // overwrite it.
                        PropertyRecord& record = records[propertyName];
                        record.mType = file.FieldReadC();
                        // "Properties70" has one more text between the type and the letters. It
                        // has to be consumed here, or it would be taken for the letters.
                        if (std::string(block) == "Properties70")
                            file.FieldReadC();
                        record.mLetters = file.FieldReadC();
                        // Takes off name, type and letters, plus the additional text of
                        // "Properties70". For "Steps", "Integer", "AU",5,5,5 that is 6 - 3 = 3
                        // values; for "Target", "object", "U" it is 0.
                        record.mValueCount = count - (std::string(block) == "Properties70" ? 4 : 3);
                        file.FieldReadEnd();
                    }
                    // Leaves the block and then its record, in the reverse order of entering them.
                    file.FieldReadBlockEnd();
                    file.FieldReadEnd();
                }
                file.FieldReadBlockEnd();
            }
            // Runs for models that were skipped as well; it pairs with the FieldReadBegin in the
            // loop condition.
            file.FieldReadEnd();
        }
        file.FieldReadBlockEnd();
        file.FieldReadEnd();
        return records;
    }

    // Null until BuildHierarchy or the test itself assigns them. No test here destroys these
    // nodes.
    VQmtNode* hips = nullptr;
    VQmtNode* spine = nullptr;
    VQmtNode* head = nullptr;
};

// Binary and ASCII have to stay the first two entries:
// SameSceneGivesIdenticalFilesAndIsLeftAsItWas picks them by index.
const struct ModeCase
{
    VQmtWriterQmt6::EExportMode mMode;
    const char* mFile;
} kModes[] = {
    {VQmtWriterQmt6::eBINARY, "binary.qmt"},
    {VQmtWriterQmt6::eASCII, "ascii.qmt"},
    {VQmtWriterQmt6::eENCRYPTED, "encrypted.qmt"},
};

TEST_F(WriterQmt6Test, HierarchyWithUserPropertiesReadsBackInEveryMode)
{
    BuildHierarchy();
    // Taken before the first write, since the files call the root "Model::Scene" and the last
    // check wants the scene's own name back.
    const std::string rootName = scene->GetRootNode()->GetName();
    for (const ModeCase& mode : kModes) {
        SCOPED_TRACE(mode.mFile);
        const std::string path = Path(mode.mFile);
        ASSERT_TRUE(WriteFile(scene, path, mode.mMode));

        VQmt file;
        ASSERT_TRUE(Open(file, path)) << file.GetLastErrorString();
        EXPECT_EQ(file.GetFileVersionNumber(), 6100);
        // An encrypted file counts as binary too, so ASCII is the one mode that answers false.
        EXPECT_EQ(file.IsBinary(), mode.mMode != VQmtWriterQmt6::eASCII);
        EXPECT_EQ(file.IsEncrypted(), mode.mMode == VQmtWriterQmt6::eENCRYPTED);

        // "Definitions": the three models first, then the scene's
        // information and global settings; the total is their sum.
        ASSERT_TRUE(file.FieldReadBegin("Definitions"));
        ASSERT_TRUE(file.FieldReadBlockBegin());
        EXPECT_EQ(file.FieldReadI("Version", 0), 100);
        const int total = file.FieldReadI("Count", 0);
        // A list of pairs and not a map, so that the comparison also covers the order of the types
        // and would show one listed twice.
        std::vector<std::pair<std::string, int>> types;
        while (file.FieldReadBegin("ObjectType")) {
            const std::string name = file.FieldReadC();
            // No real count is negative, so a missing block or "Count" field shows up as a
            // mismatch.
            int count = -1;
            if (file.FieldReadBlockBegin()) {
                count = file.FieldReadI("Count", -1);
                file.FieldReadBlockEnd();
            }
            types.emplace_back(name, count);
            file.FieldReadEnd();
        }
        file.FieldReadBlockEnd();
        file.FieldReadEnd();
        // The root node is not among the models: three nodes give 3, and 3 + 1 + 1 makes the total
        // of 5.
        const std::vector<std::pair<std::string, int>> expectedTypes = {
            {"Model", 3}, {"SceneInfo", 1}, {"GlobalSettings", 1}};
        EXPECT_EQ(types, expectedTypes);
        EXPECT_EQ(total, 5);

        // "Connect": each node to its parent; the root's children to "Scene".
        const std::vector<std::vector<std::string>> expected = {
            {"OO", "Model::Hips", "Model::Scene"},
            {"OO", "Model::Spine", "Model::Hips"},
            {"OO", "Model::Head", "Model::Spine"},
        };
        EXPECT_EQ(Connections(file), expected);

        const std::map<std::string, PropertyRecord> records = ModelProperties(file, "Model::Spine");
        // Looks up the known user properties and ignores others in the block, such as "Lcl
        // Translation".
        for (const UserPropertyCase& entry : kUserProperties) {
            SCOPED_TRACE(entry.mName);
            auto found = records.find(entry.mName);
            // Has to stop the test here, because the checks below dereference the iterator.
            ASSERT_NE(found, records.end());
            // A null mTypeInFile means that the file uses the data type's own name; otherwise the
            // entry gives the name that is written instead.
            EXPECT_EQ(found->second.mType, entry.mTypeInFile != nullptr ? entry.mTypeInFile : entry.mType->GetName());
            EXPECT_EQ(found->second.mLetters, entry.mLetters);
            EXPECT_EQ(found->second.mValueCount, entry.mValues);
        }
        file.ProjectClose();
    }
    EXPECT_EQ(scene->GetRootNode()->GetName(), rootName) << "the root keeps its own name";
}

// Takes the expected header from an empty file that VQmt creates itself, which avoids spelling out
// the bytes in the test.
TEST_F(WriterQmt6Test, BinaryFileStartsWithTheStreamHeaderOfVersion6100)
{
    BuildHierarchy();
    const std::string written = Path("written.qmt");
    ASSERT_TRUE(WriteFile(scene, written, VQmtWriterQmt6::eBINARY));
    const std::string plain = Path("plain.qmt");
    {
        VQmt reference;
        VQmtFileHeaderInfo info;
        // Has to be the version the writer uses, or the two headers would differ.
        info.mFileVersion = 6100;
        ASSERT_TRUE(reference.ProjectCreate(plain.c_str(), true, false, &info));
        // Closed before its bytes are read below.
        reference.ProjectClose();
    }
    const std::vector<char> a = Bytes(written);
    const std::vector<char> b = Bytes(plain);
    // Both sizes are checked first: std::equal gets no end for the second range and would read 27
    // bytes from it regardless.
    ASSERT_GE(a.size(), 27u);
    ASSERT_GE(b.size(), 27u);
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + 27, b.begin()));
}

TEST_F(WriterQmt6Test, SameSceneGivesIdenticalFilesAndIsLeftAsItWas)
{
    BuildHierarchy();
    // Described before any write, so that the comparison at the end covers the effect of all of
    // them.
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    for (const ModeCase& mode : {kModes[0], kModes[1]}) {
        SCOPED_TRACE(mode.mFile);
        // The header's time stamp has a one-second grain: a pair written
        // across a second boundary is written again.
        std::vector<char> first;
        std::vector<char> second;
        // Equal files end the loop at once. A difference that does not come from the time stamp
        // survives all three attempts and fails the check after the loop.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::string a = Path(std::string("a_") + mode.mFile);
            const std::string b = Path(std::string("b_") + mode.mFile);
            ASSERT_TRUE(WriteFile(scene, a, mode.mMode));
            ASSERT_TRUE(WriteFile(scene, b, mode.mMode));
            first = Bytes(a);
            second = Bytes(b);
            if (first == second)
                break;
        }
        EXPECT_EQ(first, second);
    }
    EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
}

TEST_F(WriterQmt6Test, SummaryHoldsTheModelCountInBinaryFilesOnly)
{
    BuildHierarchy();
    // Stands outside the chain and raises the number of models to 4.
    AddNode("Prop");
    const std::string binary = Path("summary.qmt");
    ASSERT_TRUE(WriteFile(scene, binary, VQmtWriterQmt6::eBINARY));
    VQmt file;
    ASSERT_TRUE(file.ProjectOpen(binary.c_str(), false, false));
    ASSERT_EQ(file.ProjectGetExtensionSectionCount(), 1);
    // The summary lies in an extension section and not among the main fields, so that section is
    // opened before "Summary" is looked up.
    ASSERT_TRUE(file.ProjectOpenExtensionSection(0));
    ASSERT_TRUE(file.FieldReadBegin("Summary"));
    ASSERT_TRUE(file.FieldReadBlockBegin());
    EXPECT_EQ(file.FieldReadI("Version", 0), 101);
    EXPECT_EQ(file.FieldReadI("Template", -1), 0);
    EXPECT_EQ(file.FieldReadI("PasswordProtection", -1), 0);
    ASSERT_TRUE(file.FieldReadBegin("ContentCount"));
    ASSERT_TRUE(file.FieldReadBlockBegin());
    // This version is stored as text, unlike the integer "Version" directly under "Summary".
    EXPECT_STREQ(file.FieldReadC("Version", ""), "100");
    EXPECT_EQ(file.FieldReadI("Model", -1), 4);
    // With -1 as the default, a zero that was written can be told from a field that is absent.
    EXPECT_EQ(file.FieldReadI("Device", -1), 0);
    EXPECT_EQ(file.FieldReadI("Media", -1), 0);
    file.ProjectClose();

    const std::string ascii = Path("summary_ascii.qmt");
    ASSERT_TRUE(WriteFile(scene, ascii, VQmtWriterQmt6::eASCII));
    VQmt text;
    ASSERT_TRUE(text.ProjectOpen(ascii.c_str(), false, false));
    // An ASCII file has no extension section at all, hence no summary to read.
    EXPECT_EQ(text.ProjectGetExtensionSectionCount(), 0);
}

TEST_F(WriterQmt6Test, TemplateMarkerInANodeNameMarksTheSummary)
{
    // The marker follows a prefix, so it has to be found inside the name and not just as the whole
    // of it. Names without it give 0, as the test above checks.
    AddNode("rig:~qmtexport~");
    const std::string path = Path("template.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eBINARY));
    VQmt file;
    ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, false));
    ASSERT_TRUE(file.ProjectOpenExtensionSection(0));
    ASSERT_TRUE(file.FieldReadBegin("Summary"));
    ASSERT_TRUE(file.FieldReadBlockBegin());
    EXPECT_EQ(file.FieldReadI("Template", -1), 1);
}

TEST_F(WriterQmt6Test, AsciiFileHoldsTheSectionComments)
{
    BuildHierarchy();
    const std::string path = Path("comments.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eASCII));
    const std::vector<char> bytes = Bytes(path);
    const std::string text(bytes.begin(), bytes.end());
    // Checks that each title is present, not where it stands or in what order.
    for (const char* title : {" Document Description", " Document References", " Object definitions",
                              " Object properties", " Object connections", "Version 5 settings"})
        EXPECT_NE(text.find(title), std::string::npos) << title;
    // A run of at least 66 dashes, as used for the rulers around the titles.
    EXPECT_NE(text.find(std::string(66, '-')), std::string::npos);
}

TEST_F(WriterQmt6Test, FailuresAnswerFalseAndLeaveAnEarlierFileAlone)
{
    BuildHierarchy();
    const std::string path = Path("kept.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eBINARY));
    // Kept to show below that a failed write has not touched the file.
    const std::vector<char> earlier = Bytes(path);

    VQmtWriterQmt6 writer(*manager, nullptr);
    // This writer has no file yet either, so the answer also shows that the document is checked
    // before the file.
    EXPECT_FALSE(writer.Write(nullptr, nullptr));
    EXPECT_EQ(writer.GetLastErrorID(), VQmtWriter::eInvalidDocumentHandle);
    EXPECT_STREQ(writer.GetLastErrorString(), "Invalid Document Handle");

    // Options of a foreign kind: nothing replaces the earlier file.
    ASSERT_TRUE(writer.FileCreate(path.c_str()));
    // The path already holds a good file and FileCreate has succeeded on it. Even so, the earlier
    // content may be replaced only by a write that succeeds.
    VQmtStreamOptions* foreign = VQmtStreamOptionsObjWriter::Create(manager, "");
    EXPECT_FALSE(writer.Write(scene, foreign));
    EXPECT_EQ(writer.GetLastErrorID(), VQmtWriter::eStreamOptionsNotSet);
    // Closing comes before the comparison, because closing after a failed write must not put a new
    // file in place either.
    writer.FileClose();
    foreign->Destroy();
    EXPECT_EQ(Bytes(path), earlier);

    // A file that cannot be created: the stream's reason, kept for a retry.
    VQmtWriterQmt6 nowhere(*manager, nullptr);
    // The folder in the path does not exist, so creation fails. The error text has to contain a
    // part of that path.
    EXPECT_FALSE(nowhere.FileCreate((folder + "/missing/folder/x.qmt").c_str()));
    EXPECT_EQ(nowhere.GetLastErrorID(), VQmtWriter::eFileNotCreated);
    EXPECT_NE(std::string(nowhere.GetLastErrorString()).find("missing"), std::string::npos);

    // No file created.
    VQmtWriterQmt6 unopened(*manager, nullptr);
    // Options of the right kind leave the absent file as the reason for the failure.
    VQmtStreamOptions* options = unopened.GetWriteOptions();
    EXPECT_FALSE(unopened.Write(scene, options));
    EXPECT_EQ(unopened.GetLastErrorID(), VQmtWriter::eFileNotCreated);
    // Closing without a file fails as well and replaces the previous error by its own.
    EXPECT_FALSE(unopened.FileClose());
    EXPECT_EQ(unopened.GetLastErrorID(), VQmtWriter::eFileNotOpened);
    options->Destroy();
}

TEST_F(WriterQmt6Test, ObjectsOfSubDocumentsAreWrittenUnderTheirPathAndGivenBack)
{
    VQmtDocument* props = VQmtDocument::Create(scene, "Props");
    // Belongs to the sub-document and gets no parent node, so the file ties it to its document
    // with an "OD" record and not to a node with "OO".
    VQmtNode* cube = VQmtNode::Create(props, "Cube");
    ASSERT_NE(cube, nullptr);
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);

    const std::string path = Path("subdocument.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eASCII));

    // In the file the node goes by "Props::Cube"; in the scene, its name and its document have to
    // be the old ones again.
    EXPECT_STREQ(cube->GetName(), "Cube");
    EXPECT_EQ(cube->GetDocument(), props);
    EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");

    VQmt file;
    ASSERT_TRUE(Open(file, path));
    const std::vector<std::vector<std::string>> connections = Connections(file);
    // Guards the call of back() below, which needs a non-empty list.
    ASSERT_FALSE(connections.empty());
    const std::vector<std::string> od = {"OD", "Model::Props::Cube", std::string(props->GetNameWithNameSpacePrefix())};
    EXPECT_EQ(connections.back(), od);
}

// Names that the caller gave after creation stay as they were, and so do
// the initial names: the root node's, and those of the objects a write
// moves out of a sub-document and back.
TEST_F(WriterQmt6Test, AWriteKeepsTheNamesAndInitialNamesItFinds)
{
    VQmtNode* root = scene->GetRootNode();
    ASSERT_NE(root, nullptr);
    // Read before SetName, which changes the name and leaves the initial name alone. For the cube
    // the two are "Box" and "Cube".
    const std::string rootInitial = root->GetInitialName();
    root->SetName("MyRoot");
    AddNode("Child");
    VQmtDocument* props = VQmtDocument::Create(scene, "Props");
    VQmtNode* cube = VQmtNode::Create(props, "Cube");
    cube->SetName("Box");

    std::vector<std::vector<char>> written;
    // The files carry their creation time: one time for both, so that two
    // writes a second apart still give the same bytes.
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    // The second write starts from what the first one left behind, so a name that was not restored
    // would show in the checks and in the bytes.
    for (const char* name : {"first.qmt", "second.qmt"}) {
        SCOPED_TRACE(name);
        const std::string path = Path(name);
        ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eASCII));
        written.push_back(Bytes(path));
        EXPECT_STREQ(root->GetName(), "MyRoot");
        EXPECT_EQ(root->GetInitialName(), rootInitial);
        EXPECT_STREQ(cube->GetName(), "Box");
        EXPECT_STREQ(cube->GetInitialName(), "Cube");
    }
    // Removed again so that tests run later in the same process do not inherit the fixed time.
    unsetenv("SOURCE_DATE_EPOCH");
    // Compared inside EXPECT_TRUE, so a failure does not print both files byte by byte.
    EXPECT_TRUE(written[0] == written[1]);
}

// A property with a source, nested or not, gets its "Connect" records after
// its object's own; objects whose properties have no source get none.
TEST_F(WriterQmt6Test, PropertySourcesAreWrittenAfterTheirObjectsConnection)
{
    hips = AddNode("Hips");
    spine = AddNode("Spine", hips);
    head = AddNode("Head", spine);
    VQmtProperty driver = VQmtProperty::Create(hips, "Driver", DTDouble, "");
    VQmtProperty driven = VQmtProperty::Create(head, "Driven", DTDouble, "");
    // Created under "Driven" and not under the node, which is why the file names it by the path
    // "Driven|Nested".
    VQmtProperty nested = VQmtProperty::Create(driven, "Nested", DTDouble, "");
    // A property as source gives a "PP" record, which names object and property on both sides. An
    // object as source gives "OP", with no property on the source side.
    ASSERT_TRUE(driven.ConnectSrcProperty(driver));
    ASSERT_TRUE(nested.ConnectSrcObject(spine));

    const std::string path = Path("sources.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eASCII));
    VQmt file;
    ASSERT_TRUE(Open(file, path));
    // Sources come before destinations in each record. The order of the list counts too: the
    // records of the properties follow the "OO" record of Head, which owns both of them.
    const std::vector<std::vector<std::string>> expected = {
        {"OO", "Model::Hips", "Model::Scene"},
        {"OO", "Model::Spine", "Model::Hips"},
        {"OO", "Model::Head", "Model::Spine"},
        {"PP", "Model::Hips", "Driver", "Model::Head", "Driven"},
        {"OP", "Model::Spine", "Model::Head", "Driven|Nested"},
    };
    EXPECT_EQ(Connections(file), expected);
}

TEST_F(WriterQmt6Test, FlavourWithTemplatesWritesProperties70AndLeavesDefaultsOut)
{
    BuildHierarchy();
    const std::string path = Path("flavour.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eASCII, VQmtWriterQmt6::kVersion7Flavour));
    VQmt file;
    ASSERT_TRUE(Open(file, path));
    ASSERT_TRUE(file.FieldReadBegin("Definitions"));
    ASSERT_TRUE(file.FieldReadBlockBegin());
    // The first type listed is "Model", so the template found inside it is the one for nodes.
    ASSERT_TRUE(file.FieldReadBegin("ObjectType"));
    ASSERT_TRUE(file.FieldReadBlockBegin());
    ASSERT_TRUE(file.FieldReadBegin("PropertyTemplate"));
    EXPECT_STREQ(file.FieldReadC(), "VQmtNode");
    // Leaves the template, the type and "Definitions" from the inside out.
    file.FieldReadEnd();
    file.FieldReadBlockEnd();
    file.FieldReadEnd();
    file.FieldReadBlockEnd();
    file.FieldReadEnd();

    const std::map<std::string, PropertyRecord> records = ModelProperties(file, "Model::Hips", "Properties70");
    EXPECT_EQ(records.count("Steps"), 1u) << "set on the node itself";
    // The default form of the file does write this property with 0,0,0, as
    // PropertyValuesAsTheyReadInAsciiFiles shows. Here the template already supplies the value.
    EXPECT_EQ(records.count("Lcl Translation"), 0u) << "class default, left out";
}

TEST_F(WriterQmt6Test, WritingIntoAnOpenStreamLeavesItOpenWithoutSummary)
{
    BuildHierarchy();
    const std::string path = Path("given.qmt");
    VQmt stream;
    VQmtFileHeaderInfo info;
    info.mFileVersion = 6100;
    ASSERT_TRUE(stream.ProjectCreate(path.c_str(), true, false, &info));
    VQmtWriterQmt6 writer(*manager, nullptr);
    VQmtStreamOptions* options = writer.GetWriteOptions();
    EXPECT_TRUE(writer.Write(scene, options, &stream));
    // The stream is passed to Write and does not become the writer's own file, so closing it
    // remains up to the caller.
    EXPECT_FALSE(writer.IsFileOpen());
    options->Destroy();
    // The caller goes on writing into the same section.
    stream.FieldWriteI("After", 7);
    ASSERT_TRUE(stream.ProjectClose());

    VQmt file;
    ASSERT_TRUE(Open(file, path));
    EXPECT_EQ(file.ProjectGetExtensionSectionCount(), 0);
    EXPECT_EQ(file.FieldGetInstanceCount("Objects"), 1);
    // Found next to "Objects", which shows that the writer had left all of its own blocks when it
    // returned.
    EXPECT_EQ(file.FieldReadI("After", 0), 7);
}

TEST_F(WriterQmt6Test, MotionWriterOptionsWriteAsTheNativeDefaults)
{
    BuildHierarchy();
    // Takes over the options and destroys them after the write. The bytes are read after
    // FileClose, when the file is complete.
    auto write = [&](const std::string& path, VQmtStreamOptions* options) {
        VQmtWriterQmt6 writer(*manager, nullptr);
        writer.SetExportMode(VQmtWriterQmt6::eASCII);
        EXPECT_TRUE(writer.FileCreate(path.c_str()));
        EXPECT_TRUE(writer.Write(scene, options));
        writer.FileClose();
        options->Destroy();
        return Bytes(path);
    };
    std::vector<char> motion;
    std::vector<char> native;
    // Both lists start out empty and therefore equal; the test for empty makes the first attempt
    // happen. Later attempts cover a pair whose time stamps fell into different seconds.
    for (int attempt = 0; attempt < 3 && (motion.empty() || motion != native); ++attempt) {
        motion = write(Path("motion.qmt"), VQmtStreamOptionsMotionWriter::Create(manager, ""));
        native = write(Path("native.qmt"), VQmtStreamOptionsQmtWriter::Create(manager, ""));
    }
    EXPECT_EQ(motion, native);
}

TEST_F(WriterQmt6Test, PropertyValuesAsTheyReadInAsciiFiles)
{
    BuildHierarchy();
    const std::string path = Path("values.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eASCII));
    const std::vector<char> bytes = Bytes(path);
    const std::string text(bytes.begin(), bytes.end());
    // Spine and Head carry the same user properties, so the search is limited to the text of Hips.
    // This relies on Hips being written before Spine. If the name were absent, substr would throw.
    const size_t from = text.find("Model::Hips");
    const std::string block = text.substr(from, text.find("Model::Spine") - from);
    for (const char* line : {
             "Property: \"Steps\", \"Integer\", \"AU\",5,5,5", // no limits: the value is both
             "Property: \"Mode\", \"enum\", \"U\",1, \"Low~High\"",
             "Property: \"Flag\", \"bool\", \"U\",1",
             "Property: \"Target\", \"object\", \"U\"\n",
             "Property: \"Lcl Translation\", \"Lcl Translation\", \"A+\",0,0,0",
         })
        EXPECT_NE(block.find(line), std::string::npos) << line;
    // The file shows the value in the places of the limits as well, yet the property in the scene
    // must still have none.
    EXPECT_FALSE(hips->FindProperty("Steps").HasMinLimit()) << "writing sets no limit on the property";
}

TEST_F(WriterQmt6Test, BlobsLongerThanARawChunkAreSplit)
{
    VQmtNode* node = AddNode("Holder");
    // Created just to ask for the chunk size, so that the test does not fix a number of its own.
    VQmt probe;
    ASSERT_TRUE(probe.ProjectCreate(Path("probe.qmt").c_str(), false, false));
    const int chunk = probe.GetFieldRMaxChunkSize();
    probe.ProjectClose();
    // Two full chunks and a rest of 5 bytes, so both the split and a short last piece are covered.
    std::vector<char> data(static_cast<size_t>(2 * chunk + 5));
    // The bytes run 0, 31, 62 and so on and repeat after 256, so a byte lost or doubled at the
    // seam between two chunks shows in the comparison.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 31);
    VQmtProperty property = VQmtProperty::Create(node, "Payload", DTBlob, "Payload");
    qmtBlob blob(data.data(), static_cast<int>(data.size()));
    property.Set(&blob, eQmtBlob);

    const std::string path = Path("blob.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eASCII));
    VQmt file;
    ASSERT_TRUE(Open(file, path));
    ASSERT_TRUE(file.FieldReadBegin("Objects") && file.FieldReadBlockBegin());
    ASSERT_TRUE(file.FieldReadBegin("Model") && file.FieldReadBlockBegin());
    ASSERT_TRUE(file.FieldReadBegin("Properties60") && file.FieldReadBlockBegin());
    bool found = false;
    // Tests the flag first, so the cursor does not move on once the property has been handled.
    while (!found && file.FieldReadBegin("Property")) {
        if (std::string(file.FieldReadC()) == "Payload") {
            found = true;
            // Skips the type and the letters to reach the value.
            file.FieldReadC();
            file.FieldReadC();
            // The record's own value is the length of the whole blob; the bytes follow in a nested
            // block.
            EXPECT_EQ(file.FieldReadI(), static_cast<int>(data.size()));
            ASSERT_TRUE(file.FieldReadBlockBegin());
            ASSERT_TRUE(file.FieldReadBegin("BinaryData"));
            // All pieces are values of one "BinaryData" field, not fields of their own.
            ASSERT_EQ(file.FieldReadGetCount(), 3);
            std::vector<char> read;
            for (int expected : {chunk, chunk, 5}) {
                int size = 0;
                const char* part = static_cast<const char*>(file.FieldReadR(&size));
                // Stops before the pointer is used for the copy below.
                ASSERT_NE(part, nullptr);
                EXPECT_EQ(size, expected);
                read.insert(read.end(), part, part + size);
            }
            EXPECT_EQ(read, data);
        }
        file.FieldReadEnd();
    }
    // Without this the test would pass with nothing checked if the property were absent.
    EXPECT_TRUE(found);
}

TEST_F(WriterQmt6Test, OptionsDecidePasswordAndVersion5Settings)
{
    BuildHierarchy();
    // The last two members are looked for in the file: whether it has the "Version5" settings and
    // whether it is protected. The last row turns the password on and still expects no protection,
    // because it writes ASCII.
    const struct
    {
        const char* mFile;
        VQmtWriterQmt6::EExportMode mMode;
        bool mPasswordEnabled;
        const char* mPassword;
        bool mGlobalSettings;
        bool mProtected;
    } kCases[] = {
        {"locked.qmt", VQmtWriterQmt6::eBINARY, true, "secret", true, true},
        {"no_text.qmt", VQmtWriterQmt6::eBINARY, true, "", true, false},
        {"disabled.qmt", VQmtWriterQmt6::eBINARY, false, "secret", false, false},
        {"ascii_locked.qmt", VQmtWriterQmt6::eASCII, true, "secret", true, false},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.mFile);
        const std::string path = Path(entry.mFile);
        VQmtWriterQmt6 writer(*manager, nullptr);
        writer.SetExportMode(entry.mMode);
        ASSERT_TRUE(writer.FileCreate(path.c_str()));
        // Starts from the writer's own options, so settings not named here keep their defaults.
        VQmtStreamOptions* options = writer.GetWriteOptions();
        // Set takes the address of a value whose type is named by its second argument, hence the
        // local copies.
        bool enabled = entry.mPasswordEnabled;
        options->GetOption("PASSWORD ENABLE").Set(&enabled, eQmtBool);
        VString password(entry.mPassword);
        options->GetOption("PASSWORD").Set(&password, eQmtString);
        bool globalSettings = entry.mGlobalSettings;
        options->GetOption("GLOBAL SETTINGS").Set(&globalSettings, eQmtBool);
        EXPECT_TRUE(writer.Write(scene, options));
        writer.FileClose();
        options->Destroy();

        VQmt file;
        ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true));
        EXPECT_EQ(file.IsPasswordProtected(), entry.mProtected);
        if (entry.mProtected) {
            EXPECT_FALSE(file.CheckPassword("guess"));
            EXPECT_TRUE(file.CheckPassword("secret"));
        }
        // Depends on the "GLOBAL SETTINGS" option alone and not on the password or the mode.
        EXPECT_EQ(file.FieldGetInstanceCount("Version5"), entry.mGlobalSettings ? 1 : 0);
        // The main section has just been read; it is closed before the extension section is
        // opened.
        file.ProjectCloseSection();
        // Skips the ASCII row, which has no summary.
        if (file.ProjectGetExtensionSectionCount() > 0) {
            ASSERT_TRUE(file.ProjectOpenExtensionSection(0));
            ASSERT_TRUE(file.FieldReadBegin("Summary") && file.FieldReadBlockBegin());
            // The summary has to agree with what IsPasswordProtected answered for the same file.
            EXPECT_EQ(file.FieldReadI("PasswordProtection", -1), entry.mProtected ? 1 : 0);
            file.FieldReadBlockEnd();
            file.FieldReadEnd();
        }
    }
}

TEST_F(WriterQmt6Test, SceneComparisonNamesTheFirstDifference)
{
    BuildHierarchy();
    VQmtScene* other = VQmtScene::Create(manager, "Scene");
    VQmtNode* hipsCopy = VQmtNode::Create(other, "Hips");
    // Gives the copy the same place below the root as in the first scene, so that its parent is
    // not a difference.
    other->GetRootNode()->AddChild(hipsCopy);
    // The other scene lacks Spine and Head: the first one missing is named.
    const std::string differences = qmttest::CompareScenes(*scene, *other);
    // Of the two absent nodes Head is the one expected, although it is the deeper one: it comes
    // first by name.
    EXPECT_NE(differences.find("Model::Head"), std::string::npos) << differences;

    double moved[3] = {1, 2, 3};
    // Taken before the change, because both descriptions are of the same scene.
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    spine->FindProperty("Lcl Translation").Set(moved, eQmtDouble3);
    const std::string changed = qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene));
    // The message has to name the object, the property and the new value, so that a failing
    // comparison can be understood without a debugger.
    EXPECT_NE(changed.find("Model::Spine"), std::string::npos) << changed;
    EXPECT_NE(changed.find("\"Lcl Translation\""), std::string::npos) << changed;
    EXPECT_NE(changed.find("(1, 2, 3)"), std::string::npos) << changed;
    // Made by this test under the shared manager, so it is destroyed here.
    other->Destroy();
}

} // namespace
