/*
 * Writes scenes with the version 7 writer and checks the files from two sides: some are read back
 * into a second scene and compared with the source, others are walked record by record through the
 * low-level VQmt file object or the Records helper. The fixture supplies the source scene, the
 * manager, the paths and the last error. Most cases fill that scene through BuildScene or AddNode,
 * write a file, and then inspect it. The last cases turn to failing writes, stream options, and
 * writers and readers obtained through the plug-in registry.
 */
#include "Qmt7Fixture.h"
#include "../qmt6/UserPropertyCases.h"

#include "object/datatypes/QmtDataTypes.h"
#include "object/VQmtDocument.h"
#include "scene/attributes/VQmtExposureControl.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"

#include <sys/stat.h>

#include <map>

namespace {

// One way of writing a file, with the value that GetImportMode must give once such a file is open.
// The two numberings differ in type, so the pairs are spelled out in the table rather than cast
// from one to the other.
struct ModeCase
{
    const char* mName;
    VQmtWriterQmt7::EExportMode mMode;
    int mImportMode;
};
const ModeCase kModes[] = {{"binary", VQmtWriterQmt7::eBINARY, 1},
                           {"ascii", VQmtWriterQmt7::eASCII, 0},
                           {"encrypted", VQmtWriterQmt7::eENCRYPTED, 2}};

class WriterQmt7Test : public Qmt7Fixture
{
protected:
    // Hips > Spine > Head, each with a null attribute and a user property
    // of every type, and one connection of each kind between them:
    // object-object (the hierarchy), object-property (Spine into Hips'
    // "Target"), property-object (Head's "Weight" into Spine) and
    // property-property (Hips' "Ratio" into Head's "Ratio").
    void BuildScene()
    {
        hips = AddNode("Hips");
        spine = AddNode("Spine", hips);
        head = AddNode("Head", spine);
        // Hips, Spine and Head get the seeds 0, 1 and 2, so no two nodes are filled from the same
        // seed.
        int seed = 0;
        for (VQmtNode* node : {hips, spine, head}) {
            qmt6test::AddUserProperties(node, seed++);
            node->SetNodeAttribute(VQmtNull::Create(scene, node->GetNameWithoutNameSpacePrefix()));
        }
        // The connections wait until the loop is done, because FindProperty has to find the user
        // properties that the loop adds. The call is made on the receiving end and its argument is
        // the source, so this line runs from Spine to Hips' "Target".
        hips->FindProperty("Target").ConnectSrcObject(spine);
        spine->GetRootProperty().ConnectSrcProperty(head->FindProperty("Weight"));
        head->FindProperty("Ratio").ConnectSrcProperty(hips->FindProperty("Ratio"));
    }

    // Set by BuildScene. GoogleTest makes a new fixture object for each test, so these stay null
    // in a test that does not call it.
    VQmtNode* hips = nullptr;
    VQmtNode* spine = nullptr;
    VQmtNode* head = nullptr;
};

TEST_F(WriterQmt7Test, SceneReadsBackEqualInEveryMode)
{
    BuildScene();
    for (const ModeCase& mode : kModes) {
        SCOPED_TRACE(mode.mName);
        const std::string path = Path(std::string("scene_") + mode.mName + ".qmt");
        ASSERT_TRUE(WriteFile(scene, path, mode.mMode)) << lastError;
        // A new scene for each mode, so nothing read from the previous file can make this
        // comparison succeed.
        VQmtScene* target = NewScene();
        ASSERT_TRUE(ReadFile(path, target)) << lastError;
        EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");

        // The same file is opened a second time by a bare reader, without reading a scene, to
        // check what is already known after FileOpen: the mode and the version.
        VQmtReaderQmt7 reader(*manager, nullptr);
        ASSERT_TRUE(reader.FileOpen(path.c_str()));
        EXPECT_EQ(reader.GetImportMode(), mode.mImportMode);
        int major = 0, minor = 0, revision = 0;
        reader.GetVersion(major, minor, revision);
        // Packs the three numbers into one comparison: version 7.0.0 gives 7 * 10000 + 0 * 100 + 0
        // = 70000, so a minor version or revision other than zero fails too.
        EXPECT_EQ(major * 10000 + minor * 100 + revision, 70000);
        VString camera, resolution;
        double width = 0.0, height = 0.0;
        // These files hold no default render resolution, which the reader reports by returning
        // false.
        EXPECT_FALSE(reader.GetDefaultRenderResolution(camera, resolution, width, height));
        reader.FileClose();
    }
}

TEST_F(WriterQmt7Test, ConnectionsOfTheFourKindsNameTheirEndsByIds)
{
    BuildScene();
    const std::string path = Path("connections.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    // The ids of the object records.
    std::map<std::string, std::string> ids;
    for (const auto& record : Records(path, "Objects", "Model"))
        ids[record.at(1)] = record.at(0);
    // The map is keyed by name, so two records of the same name would collapse into one entry and
    // fail here, as a missing record would.
    ASSERT_EQ(ids.size(), 3u);
    // "0" stands for the root node in the connection records below, so no model may use it as its
    // own id.
    for (const auto& entry : ids)
        EXPECT_NE(entry.second, "0") << entry.first;
    const auto connections = Records(path, "Connections", "C");
    // Compares whole records, number of fields included: an "OO" record with an extra property
    // name does not match a wanted one of three fields.
    const auto has = [&](const std::vector<std::string>& wanted) {
        for (const auto& record : connections) {
            if (record == wanted)
                return true;
        }
        return false;
    };
    // Names come back in their "::" form.
    const std::string h = ids["Model::Hips"];
    const std::string s = ids["Model::Spine"];
    const std::string d = ids["Model::Head"];
    // Indexing the map with a name it lacks yields an empty string. This stops the test here
    // instead of letting the searches below fail for a less obvious reason.
    ASSERT_FALSE(h.empty());
    // The source comes first and the destination second. Hips hangs under the root, hence "0" as
    // its destination.
    EXPECT_TRUE(has({"OO", h, "0"}));
    EXPECT_TRUE(has({"OO", s, h}));
    EXPECT_TRUE(has({"OO", d, s}));
    // A property name follows the id of the object that owns it. In "OP" it therefore stands last,
    // after the destination, in "PO" between the two ids, and in "PP" after each id.
    EXPECT_TRUE(has({"OP", s, h, "Target"}));
    EXPECT_TRUE(has({"PO", d, "Weight", s}));
    EXPECT_TRUE(has({"PP", h, "Ratio", d, "Ratio"}));
}

TEST_F(WriterQmt7Test, SameSceneTwiceGivesTheSameBytes)
{
    BuildScene();
    // Pins the time for both writes of every mode, so that a clock moving on between them cannot
    // make the bytes differ.
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    for (const ModeCase& mode : kModes) {
        SCOPED_TRACE(mode.mName);
        const std::string first = Path(std::string("first_") + mode.mName + ".qmt");
        const std::string second = Path(std::string("second_") + mode.mName + ".qmt");
        ASSERT_TRUE(WriteFile(scene, first, mode.mMode));
        ASSERT_TRUE(WriteFile(scene, second, mode.mMode));
        const std::vector<char> a = Bytes(first);
        const std::vector<char> b = Bytes(second);
        // The sizes must agree for encrypted files as well, although their bytes are compared only
        // indirectly below.
        ASSERT_EQ(a.size(), b.size());
        if (mode.mMode == VQmtWriterQmt7::eENCRYPTED) {
            // Each file has a key of its own; what it enciphers is the same.
            VQmtScene* one = NewScene();
            VQmtScene* two = NewScene();
            ASSERT_TRUE(ReadFile(first, one));
            ASSERT_TRUE(ReadFile(second, two));
            EXPECT_EQ(qmttest::CompareScenes(*one, *two), "");
        } else {
            EXPECT_TRUE(a == b);
        }
    }
    // The environment belongs to the whole process, so the variable is removed again for the tests
    // that run later.
    unsetenv("SOURCE_DATE_EPOCH");
}

TEST_F(WriterQmt7Test, WrongPasswordFailsAndLeavesTheTargetAsItWas)
{
    BuildScene();
    // Binary files carry the password record (ASCII files have none).
    for (const ModeCase& mode : {kModes[0], kModes[2]}) {
        SCOPED_TRACE(mode.mName);
        const std::string path = Path(std::string("protected_") + mode.mName + ".qmt");
        ASSERT_TRUE(WriteFile(scene, path, mode.mMode, "secret"));
        VQmtScene* target = NewScene();
        // Gives the target some content of its own. With an empty scene, a reader that cleared it
        // before checking the password would go unnoticed.
        AddNode("Existing", nullptr, target);
        // Taken as text before the failing read, since the same scene object is described again
        // afterwards and there is no second scene to compare it with.
        const std::vector<std::string> before = qmttest::DescribeScene(*target);
        EXPECT_FALSE(ReadFile(path, target, "wrong"));
        EXPECT_EQ(lastError, VQmtReader::eWrongPassword);
        EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*target)), "");
        // The same target then takes the right password, so the failed attempt must not have
        // spoilt it. Equality with the source also means that the read replaced "Existing", which
        // the source does not have.
        EXPECT_TRUE(ReadFile(path, target, "secret")) << lastError;
        EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
    }
}

TEST_F(WriterQmt7Test, DefaultPropertiesStayOutAndComeBackFromTheTemplates)
{
    // Two plain nodes: every property of theirs holds its class default,
    // but one value set on the second.
    VQmtNode* plain = AddNode("Plain");
    VQmtNode* moved = AddNode("Moved");
    const double translation[3] = {1.0, 2.0, 3.0};
    moved->FindProperty("Lcl Translation").Set(translation, eQmtDouble3);
    const std::string path = Path("templates.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));

    // The definitions: two models, one template of the node class.
    VQmt file;
    // Version 7 support is switched on before ProjectOpen, as in the other tests that walk the
    // records by hand.
    file.Qmt7Support(true);
    ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true));
    ASSERT_TRUE(file.FieldReadBegin("Definitions"));
    ASSERT_TRUE(file.FieldReadBlockBegin());
    std::map<std::string, int> counts;
    // The fallback of -1 keeps a missing "Count" apart from a count of zero.
    int total = file.FieldReadI("Count", -1);
    int templates = 0;
    // Without an index, each call moves on to the next "ObjectType" and returns false after the
    // last one, which ends the loop.
    while (file.FieldReadBegin("ObjectType")) {
        const std::string type = file.FieldReadC();
        ASSERT_TRUE(file.FieldReadBlockBegin());
        counts[type] = file.FieldReadI("Count", -1);
        // Has to be asked while the block of this type is open, because it counts the templates
        // inside that block.
        templates += file.FieldGetInstanceCount("PropertyTemplate");
        // The block is closed before its field, in the reverse order of opening, so that the next
        // search runs among the "ObjectType" fields again.
        file.FieldReadBlockEnd();
        file.FieldReadEnd();
    }
    file.FieldReadBlockEnd();
    file.FieldReadEnd();
    EXPECT_EQ(counts["Model"], 2);
    // The count at the head of the definitions is a number of objects, not of types: the two
    // models add 2 to it, not 1.
    int sum = 0;
    for (const auto& entry : counts)
        sum += entry.second;
    EXPECT_EQ(total, sum);
    EXPECT_GE(templates, 1);
    // The plain node's record holds none of its own values; the moved
    // one's only its translation.
    file.FieldReadResetPosition();
    ASSERT_TRUE(file.FieldReadBegin("Objects"));
    ASSERT_TRUE(file.FieldReadBlockBegin());
    int models = 0;
    while (file.FieldReadBegin("Model")) {
        // The values of a record are read in sequence. The id is not needed here, but it has to be
        // consumed to reach the name behind it.
        file.FieldReadLL();
        const std::string name = file.FieldReadC();
        ASSERT_TRUE(file.FieldReadBlockBegin());
        // Besides, every node carries its scaling limits' minimum, which
        // starts at 1 where the class default of its property is 0.
        const bool hasBlock = file.FieldReadBegin("Properties70");
        ASSERT_TRUE(hasBlock);
        ASSERT_TRUE(file.FieldReadBlockBegin());
        std::vector<std::string> names;
        // Reads the properties by index and keeps the file's order, so the comparisons below also
        // require "ScalingMin" to come before "Lcl Translation".
        for (int p = 0; p < file.FieldGetInstanceCount("P"); ++p) {
            ASSERT_TRUE(file.FieldReadBegin("P", p));
            names.push_back(file.FieldReadC());
            file.FieldReadEnd();
        }
        file.FieldReadBlockEnd();
        if (name == "Model::Plain")
            EXPECT_EQ(names, std::vector<std::string>({"ScalingMin"}));
        else
            EXPECT_EQ(names, std::vector<std::string>({"ScalingMin", "Lcl Translation"}));
        // The block of "Properties70" is closed already. What remains is its field, then the block
        // of the model, then the model's field, so that the loop can find the next "Model".
        file.FieldReadEnd();
        file.FieldReadBlockEnd();
        file.FieldReadEnd();
        ++models;
    }
    EXPECT_EQ(models, 2);
    file.ProjectClose();

    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target));
    // The values left out of the records must come back as the class defaults, or the scenes would
    // differ.
    EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
    (void)plain;
}

TEST_F(WriterQmt7Test, PropertyRecordsNameTheirTypesAndFlags)
{
    VQmtNode* node = AddNode("Typed");
    qmt6test::AddUserProperties(node, 1);
    const double translation[3] = {1.0, 2.0, 3.0};
    node->FindProperty("Lcl Translation").Set(translation, eQmtDouble3);
    const std::string path = Path("records.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    VQmt file;
    file.Qmt7Support(true);
    ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true));
    ASSERT_TRUE(file.FieldReadBegin("Objects"));
    ASSERT_TRUE(file.FieldReadBlockBegin());
    ASSERT_TRUE(file.FieldReadBegin("Model"));
    ASSERT_TRUE(file.FieldReadBlockBegin());
    ASSERT_TRUE(file.FieldReadBegin("Properties70"));
    ASSERT_TRUE(file.FieldReadBlockBegin());
    // name: type name, data type name, flags, number of values after them.
    std::map<std::string, std::vector<std::string>> records;
    std::map<std::string, int> valueCounts;
    // The four strings at the head of each record have to be read in this order: name, type, data
    // type, flags.
    while (file.FieldReadBegin("P")) {
        const std::string name = file.FieldReadC();
        const std::string type = file.FieldReadC();
        const std::string dataType = file.FieldReadC();
        const std::string flags = file.FieldReadC();
        records[name] = {type, dataType, flags};
        // The field's count includes the four strings just read. A translation has 4 + 3 = 7
        // values, which leaves 3.
        valueCounts[name] = file.FieldReadGetCount() - 4;
        file.FieldReadEnd();
    }
    // The checks below work on the copies in the two maps, so the file can be closed with its
    // blocks still open.
    file.ProjectClose();
    // The "U" flag appears on the user properties and is absent from "Lcl Translation", which
    // belongs to the node class. "Weight" has three values in the file although the property
    // itself has no minimum limit, as the last check shows. "Frame" writes its matrix out as 4 * 4
    // = 16 numbers.
    const struct
    {
        const char* mName;
        const char* mType;
        const char* mDataType;
        const char* mFlags;
        int mValues;
    } expected[] = {
        {"Lcl Translation", "Lcl Translation", "", "A+", 3},
        {"Label", "VString", "", "U", 1},
        {"Steps", "Integer", "", "AU", 3},
        {"Weight", "Number", "", "AU", 3},
        {"Mode", "enum", "", "U", 2},
        {"Payload", "Blob", "", "U", 1},
        {"Reach", "Distance", "", "U", 2},
        {"Frame", "matrix4x4", "Matrix", "U", 16},
    };
    for (const auto& entry : expected) {
        SCOPED_TRACE(entry.mName);
        // Checked first because indexing the map would add an empty record for a missing name.
        ASSERT_EQ(records.count(entry.mName), 1u);
        EXPECT_EQ(records[entry.mName], (std::vector<std::string>{entry.mType, entry.mDataType, entry.mFlags}));
        EXPECT_EQ(valueCounts[entry.mName], entry.mValues);
    }
    // Writing leaves the scene's properties as they were: no limits are
    // added to a user number that had none.
    EXPECT_FALSE(node->FindProperty("Weight").HasMinLimit());
}

TEST_F(WriterQmt7Test, DefinitionsCountNestedDocumentsIntoTheTopTypes)
{
    AddNode("Top");
    VQmtDocument* child = VQmtDocument::Create(scene, "Child");
    VQmtExposureControl::Create(child, "Inner");
    VQmtExposureControl::Create(scene, "Outer");
    VQmtExposureControl* hidden = VQmtExposureControl::Create(scene, "Hidden");
    // Three exposure controls exist, but only "Inner" and "Outer" are expected in the count: the
    // hidden one is left out, while the one in the nested document is included.
    hidden->SetObjectFlags(VQmtObject::eHidden, true);
    const std::string path = Path("nested.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    VQmt file;
    file.Qmt7Support(true);
    ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true));
    ASSERT_TRUE(file.FieldReadBegin("Definitions"));
    ASSERT_TRUE(file.FieldReadBlockBegin());
    const int total = file.FieldReadI("Count", -1);
    std::map<std::string, std::pair<int, int>> types;
    while (file.FieldReadBegin("ObjectType")) {
        const std::string type = file.FieldReadC();
        ASSERT_TRUE(file.FieldReadBlockBegin());
        // Values in a braced list are evaluated from left to right, so "Count" is read first and
        // the templates are counted after it, both within the open block.
        types[type] = {file.FieldReadI("Count", -1), file.FieldGetInstanceCount("PropertyTemplate")};
        file.FieldReadBlockEnd();
        file.FieldReadEnd();
    }
    file.ProjectClose();
    EXPECT_EQ(types["ExposureControl"].first, 2);
    EXPECT_EQ(types["Model"].first, 1);
    EXPECT_EQ(types["Model"].second, 1);
    // Uses count() because indexing would create the very entry whose absence is checked.
    EXPECT_EQ(types.count("Document"), 0u);
    // The scene's settings object is written, but is no kind of the
    // definitions.
    EXPECT_EQ(types.count("GlobalSettings"), 0u);
    int sum = 0;
    for (const auto& entry : types)
        sum += entry.second.first;
    EXPECT_EQ(total, sum);
}

TEST_F(WriterQmt7Test, ObjectIdsCountFromTheRootNodeInWriteOrder)
{
    AddNode("A");
    AddNode("B");
    const std::string path = Path("ids.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    std::vector<std::string> ids;
    for (const auto& record : Records(path, "Objects", "Model"))
        ids.push_back(record.at(0));
    ASSERT_EQ(ids.size(), 2u);
    // Numbers of this write: small, distinct, never the root's 0 or -1.
    for (const std::string& id : ids) {
        EXPECT_NE(id, "0");
        EXPECT_NE(id, "-1");
        // The limit is far above what two nodes need, yet far below a memory address, so an id
        // taken from a pointer would fail. An id that is not a number makes stoll throw, which
        // fails the test too.
        EXPECT_LT(std::stoll(id), 100);
    }
    EXPECT_NE(ids[0], ids[1]);
}

TEST_F(WriterQmt7Test, FailedWritesSayWhyAndKeepTheOldFile)
{
    BuildScene();
    const std::string path = Path("kept.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    // The bytes of a good file, against which the refused write below is compared.
    const std::vector<char> before = Bytes(path);

    // Options of another kind: false, the old file stays.
    {
        VQmtWriterQmt7 writer(*manager, nullptr, VQmtWriterQmt7::eBINARY);
        ASSERT_TRUE(writer.FileCreate(path.c_str()));
        EXPECT_FALSE(writer.Write(scene, nullptr));
        EXPECT_EQ(writer.GetLastErrorID(), VQmtWriter::eStreamOptionsNotSet);
        // Closing comes before the comparison, so neither the create, nor the refused write, nor
        // the close may have replaced the old file.
        writer.FileClose();
    }
    EXPECT_TRUE(Bytes(path) == before);

    // No document.
    {
        // No file is created first: the missing document has to be reported even so.
        VQmtWriterQmt7 writer(*manager, nullptr);
        EXPECT_FALSE(writer.Write(nullptr, nullptr));
        EXPECT_EQ(writer.GetLastErrorID(), VQmtWriter::eInvalidDocumentHandle);
    }

    // A folder that does not exist: the create fails, and so does Write.
    {
        VQmtWriterQmt7 writer(*manager, nullptr);
        EXPECT_FALSE(writer.FileCreate((folder + "/missing/file.qmt").c_str()));
        // Kept because Write must leave the error of the failed create in place instead of putting
        // one of its own over it.
        const int createError = writer.GetLastErrorID();
        EXPECT_GE(createError, 0);
        EXPECT_STRNE(writer.GetLastErrorString(), "");
        VQmtStreamOptions* options = writer.GetWriteOptions();
        EXPECT_FALSE(writer.Write(scene, options));
        EXPECT_EQ(writer.GetLastErrorID(), createError);
        // The options from GetWriteOptions are the caller's to destroy, here and in the tests
        // below.
        options->Destroy();
    }

    // Motion writer options write with the native defaults.
    {
        VQmtWriterQmt7 writer(*manager, nullptr);
        const std::string motion = Path("motion.qmt");
        ASSERT_TRUE(writer.FileCreate(motion.c_str()));
        VQmtStreamOptionsMotionWriter* options = VQmtStreamOptionsMotionWriter::Create(manager, "");
        EXPECT_TRUE(writer.Write(scene, options)) << writer.GetLastErrorString();
        // The file is read back only after a successful close.
        EXPECT_TRUE(writer.FileClose());
        options->Destroy();
        VQmtScene* target = NewScene();
        ASSERT_TRUE(ReadFile(motion, target));
        EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
    }
}

TEST_F(WriterQmt7Test, WriteOptionsHoldTheVersion7Defaults)
{
    VQmtWriterQmt7 writer(*manager, nullptr);
    VQmtStreamOptions* options = writer.GetWriteOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->Is(VQmtStreamOptionsQmtWriter::ClassId));
    // The fallback is false, so an option that is missing fails just like one that is switched
    // off.
    for (const char* name : {"COLLAPSE EXTERNALS", "COMPRESS ARRAYS", "EMBEDDED"})
        EXPECT_TRUE(options->GetBoolOption(name, false)) << name;
    options->Destroy();
}

TEST_F(WriterQmt7Test, RegistryEntriesMakeTheVersion7WriterAndReader)
{
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    ASSERT_NE(registry, nullptr);
    // CreateWriter takes an exporter besides the manager. This one serves all three writers and is
    // destroyed after the last of them.
    VQmtExporter* exporter = VQmtExporter::Create(manager, "");
    const char* const descriptions[] = {"QMT 7.0 binary (*.qmt)", "QMT 7.0 ascii (*.qmt)", "QMT 7.0 encrypted (*.qmt)"};
    BuildScene();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(descriptions[i]);
        const int id = registry->FindWriterIDByDescription(descriptions[i]);
        ASSERT_GE(id, 0);
        VQmtWriter* writer = registry->CreateWriter(*manager, *exporter, id);
        // A description could lead to a writer of another version that also succeeds, so the class
        // itself is checked.
        ASSERT_NE(dynamic_cast<VQmtWriterQmt7*>(writer), nullptr);
        const std::string path = Path("registry" + std::to_string(i) + ".qmt");
        ASSERT_TRUE(writer->FileCreate(path.c_str()));
        VQmtStreamOptions* options = writer->GetWriteOptions();
        EXPECT_TRUE(writer->Write(scene, options));
        EXPECT_TRUE(writer->FileClose());
        options->Destroy();
        // The writer from the registry belongs to the caller and is deleted directly, whereas the
        // options, the importer and the exporter end through Destroy.
        delete writer;

        // The native reader's probe picks the version-7 reader for it.
        VQmtImporter* importer = VQmtImporter::Create(manager, "");
        // The extension gives the same reader id for all three files, so the difference between
        // binary, ascii and encrypted has to be found from the file itself.
        importer->SetFileFormat(registry->FindReaderIDByExtension("qmt"));
        ASSERT_TRUE(importer->Initialize(path.c_str())) << importer->GetLastErrorString();
        int major = 0, minor = 0, revision = 0;
        importer->GetFileVersion(major, minor, revision);
        EXPECT_EQ(major, 7);
        VQmtScene* target = NewScene();
        EXPECT_TRUE(importer->Import(target, nullptr)) << importer->GetLastErrorString();
        EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
        importer->Destroy();
    }
    exporter->Destroy();
}

} // namespace
