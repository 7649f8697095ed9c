// Scenes whose objects instance objects of other documents: the
// "References" section that the writer gives them, and the round trip
// through a file back to instances of the same objects.
#include "Qmt6ReadBack.h"
#include "Qmt6WriterFixture.h"

#include "object/VQmtDocument.h"
#include "object/VQmtDocumentInfo.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/assets/VQmtLibrary.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The fixture builds library objects, instances them in the fixture's scene and writes that scene
// to a file. The tests then look at the file twice: field by field through the helpers below, and
// as a whole by reading it into another scene. Objects have to go in a fixed order: instances
// leave the scene and are destroyed first, the libraries that own their originals afterwards.
class WriterQmt6ReferencesTest : public Qmt6WriterFixture
{
protected:
    // A library stored at the path, named name.
    VQmtLibrary* Library(const char* name, const std::string& path)
    {
        VQmtLibrary* library = VQmtLibrary::Create(manager, name);
        // SrcDocumentUrl lives in the document info, so an info object has to exist before the
        // path can be set; one that is already there is kept.
        if (library->GetDocumentInfo() == nullptr)
            library->SetDocumentInfo(VQmtDocumentInfo::Create(manager, ""));
        library->GetDocumentInfo()->SrcDocumentUrl.Set(VString(path.c_str()));
        libraries.push_back(library);
        return library;
    }

    // An instance of the object as a member of the scene, named name.
    template <class T>
    T* Instance(T* object, const char* name)
    {
        // A reference clone stays tied to its original, which GetReferenceTo returns; values not
        // set on the clone are taken from the original.
        T* instance = object->TypedClone(nullptr, VQmtObject::eReferenceClone);
        // EXPECT with an explicit return, because gtest's ASSERT macros need a function returning
        // void. The caller therefore has to test the result for null.
        EXPECT_NE(instance, nullptr);
        if (instance == nullptr)
            return nullptr;
        EXPECT_EQ(instance->GetReferenceTo(), object);
        instance->SetInitialName(name);
        instance->SetName(name);
        // Connecting to the root property makes the instance a member of the scene but not a part
        // of the node tree; for nodes the tests call AddChild as well.
        scene->GetRootProperty().ConnectSrcObject(instance);
        return instance;
    }

    std::string WriteScene(VQmtWriterQmt6::EExportMode mode, const char* name)
    {
        const std::string path = Path(name);
        // An empty string stands for a failed write, so callers check the path before they read
        // from it.
        return WriteFile(scene, path, mode) ? path : std::string();
    }

    std::vector<VQmtLibrary*> libraries;
};

// One record of the "References" section as the file holds it.
struct ReferenceRecord
{
    // Position in the section as text, "Reference_1" for the first entry.
    std::string mName;
    // "External" for an object of another document, "Internal" for one of the written scene
    // itself.
    std::string mKind;
    std::string mObject;
    // Names of the enclosing documents, outermost first: {"Shelf", "Tools"} for an object of
    // Tools, which lies in Shelf.
    std::vector<std::string> mPath;
    bool operator==(const ReferenceRecord& other) const
    {
        return mName == other.mName && mKind == other.mKind && mObject == other.mObject && mPath == other.mPath;
    }
};

// Gives readable failure messages, such as "Reference_1 External Model::Hammer in Shelf Tools".
std::ostream& operator<<(std::ostream& out, const ReferenceRecord& record)
{
    out << record.mName << " " << record.mKind << " " << record.mObject << " in";
    for (const std::string& name : record.mPath)
        out << " " << name;
    return out;
}

// The nested "Document" names of a path.
std::vector<std::string> DocumentPath(VQmt& file)
{
    std::vector<std::string> names;
    // Counts the fields left open on the way down. Each "Document" lies in the block of the one
    // before, so none can be closed until the innermost is reached.
    int opened = 0;
    while (file.FieldReadBegin("Document")) {
        names.push_back(file.FieldReadC());
        // A "Document" without a block has nothing nested in it. It is closed at once and not
        // counted, though its name stays in the path.
        if (!file.FieldReadBlockBegin()) {
            file.FieldReadEnd();
            break;
        }
        ++opened;
    }
    // Unwinds from the innermost outwards, block before field, so that the reader is back at the
    // level where the caller started and the caller's own FieldReadBlockEnd closes the right
    // block.
    for (; opened > 0; --opened) {
        file.FieldReadBlockEnd();
        file.FieldReadEnd();
    }
    return names;
}

struct ReferenceSection
{
    // url, type and path of every "FilePathUrl".
    std::vector<std::vector<std::string>> mDocuments;
    // In file order, which the tests rely on when they check the numbering.
    std::vector<ReferenceRecord> mReferences;
};

ReferenceSection ReadReferenceSection(const std::string& path)
{
    // If the file or the section can't be opened, this is returned empty, and the size checks in
    // the tests then fail.
    ReferenceSection section;
    VQmt file;
    if (!file.ProjectOpen(path.c_str(), false, true) || !file.FieldReadBegin("References") ||
        !file.FieldReadBlockBegin())
        return section;
    while (file.FieldReadBegin("FilePathUrl")) {
        std::vector<std::string> entry = {file.FieldReadC()};
        if (file.FieldReadBlockBegin()) {
            // The fallback "(none)" keeps the columns in place: a missing type shows up as a
            // mismatch instead of moving the path names forward by one.
            entry.push_back(file.FieldReadC("ObjectType", "(none)"));
            for (const std::string& name : DocumentPath(file))
                entry.push_back(name);
            file.FieldReadBlockEnd();
        }
        file.FieldReadEnd();
        section.mDocuments.push_back(entry);
    }
    while (file.FieldReadBegin("Reference")) {
        ReferenceRecord record;
        // Successive FieldReadC calls step through the values of the field's header, so the name
        // has to be read before the kind.
        record.mName = file.FieldReadC();
        record.mKind = file.FieldReadC();
        if (file.FieldReadBlockBegin()) {
            record.mObject = file.FieldReadC("Object", "(none)");
            record.mPath = DocumentPath(file);
            file.FieldReadBlockEnd();
        }
        file.FieldReadEnd();
        section.mReferences.push_back(record);
    }
    return section;
}

// The fourth value of the header of the object record, "" when it has none.
std::string ReferenceOfRecord(const std::string& path, const char* recordName, const char* objectName)
{
    VQmt file;
    if (!file.ProjectOpen(path.c_str(), false, true) || !file.FieldReadBegin("Objects") ||
        !file.FieldReadBlockBegin())
        return "(no objects)";
    while (file.FieldReadBegin(recordName)) {
        if (std::string(file.FieldReadC()) == objectName) {
            // Steps over the second header value to reach the third, which tells whether a
            // reference name follows.
            file.FieldReadC();
            const std::string third = file.FieldReadC();
            return third == "ReferenceTo" ? file.FieldReadC() : "";
        }
        file.FieldReadEnd();
    }
    // Differs from "" so that a failure tells a record that is absent from one that is there but
    // references nothing.
    return "(no record)";
}

// Four instances of three objects in one library: the crate is instanced twice to show that its
// entry is shared, and material and texture cover the object kinds other than nodes.
TEST_F(WriterQmt6ReferencesTest, InstancesOfLibraryObjectsWriteAndReadBackAsInstances)
{
    VQmtLibrary* library = Library("Props", folder + "/lib/props.qmt");
    VQmtNode* crate = VQmtNode::Create(library, "Crate");
    // CrateA sets neither translation nor scaling and so shows what is inherited, while CrateB
    // replaces the translation with (5, 0, 0).
    crate->LclTranslation.Set(qmtVectorTemplate3<double>(1.0, 2.0, 3.0));
    crate->LclScaling.Set(qmtVectorTemplate3<double>(2.0, 2.0, 2.0));
    VQmtSurfacePhong* paint = VQmtSurfacePhong::Create(library, "Paint");
    const double red[3] = {1.0, 0.0, 0.0};
    paint->FindProperty("DiffuseColor").Set(red, eQmtDouble3);
    VQmtTexture* grain = VQmtTexture::Create(library, "Grain");
    grain->SetFileName("/maps/grain.png");
    grain->SetRelativeFileName("maps/grain.png");
    grain->SetUVScaling(VQmtVector2(2.0, 4.0));

    // Two instances of the crate, one moved; a material and a texture
    // instance that override one value each.
    VQmtNode* first = Instance(crate, "CrateA");
    VQmtNode* second = Instance(crate, "CrateB");
    ASSERT_TRUE(first != nullptr && second != nullptr);
    scene->GetRootNode()->AddChild(first);
    scene->GetRootNode()->AddChild(second);
    second->LclTranslation.Set(qmtVectorTemplate3<double>(5.0, 0.0, 0.0));
    VQmtSurfacePhong* glossy = Instance(paint, "Glossy");
    ASSERT_NE(glossy, nullptr);
    const double shininess = 40.0;
    glossy->FindProperty("ShininessExponent").Set(&shininess, eQmtDouble);
    first->AddMaterial(glossy);
    VQmtTexture* stained = Instance(grain, "Stained");
    ASSERT_NE(stained, nullptr);
    stained->SetUVTranslation(VQmtVector2(0.5, 0.25));

    qmt6test::ExpectRoundTrip(
        *manager, *scene,
        [&](VQmtWriterQmt6::EExportMode mode, const char* name) {
            const std::string path = WriteScene(mode, name);
            EXPECT_FALSE(path.empty()) << "writer error " << lastError;
            return path;
        },
        [&](VQmtScene& target) {
            VQmtNode* readFirst = target.FindNodeByName("CrateA");
            ASSERT_NE(readFirst, nullptr);
            // Compares with the library's own crate, not a copy. The library has to stay alive
            // until all reading is done, since the reference is bound to the object that exists in
            // the manager.
            EXPECT_EQ(readFirst->GetReferenceTo(), crate);
            const qmtVectorTemplate3<double> scaling = readFirst->LclScaling.Get();
            EXPECT_EQ(scaling[0], 2.0) << "inherited from the library's crate";

            // The scene read writes back with its references and reads
            // back equal again.
            const std::string again = Path("again.qmt");
            ASSERT_TRUE(WriteFile(&target, again, VQmtWriterQmt6::eBINARY)) << "writer error " << lastError;
            // Three entries for four instances, as CrateA and CrateB share the one for Crate.
            EXPECT_EQ(ReadReferenceSection(again).mReferences.size(), 3u);
            VQmtScene* reread = VQmtScene::Create(manager, "Scene");
            EXPECT_TRUE(qmt6test::ReadQmt6File(*manager, again, reread));
            EXPECT_EQ(qmttest::CompareScenes(target, *reread), "");
            reread->Destroy();
        });

    // The section names the library once and each instanced object once.
    const std::string path = WriteScene(VQmtWriterQmt6::eASCII, "section.qmt");
    ASSERT_FALSE(path.empty());
    const ReferenceSection section = ReadReferenceSection(path);
    const std::vector<std::vector<std::string>> documents = {{"lib/props.qmt", "Library", "Props"}};
    EXPECT_EQ(section.mDocuments, documents);
    ASSERT_EQ(section.mReferences.size(), 3u);
    std::vector<std::string> objects;
    for (size_t i = 0; i < section.mReferences.size(); ++i) {
        const ReferenceRecord& record = section.mReferences[i];
        EXPECT_EQ(record.mName, "Reference_" + std::to_string(i + 1));
        EXPECT_EQ(record.mKind, "External");
        EXPECT_EQ(record.mPath, std::vector<std::string>{"Props"});
        objects.push_back(record.mObject);
    }
    // The numbering has been checked in file order by now; sorting lets the set of objects be
    // compared without fixing which of them comes first.
    std::sort(objects.begin(), objects.end());
    EXPECT_EQ(objects, (std::vector<std::string>{"Material::Paint", "Model::Crate", "Texture::Grain"}));
    // Looks up the entry name by object, as the numbers aren't known beforehand. Its "(none)"
    // matches no failure value of ReferenceOfRecord, so two missing items can't pass as equal.
    const auto entryOf = [&](const char* object) {
        for (const ReferenceRecord& record : section.mReferences) {
            if (record.mObject == object)
                return record.mName;
        }
        return std::string("(none)");
    };
    // Ties the two places in the file together: if Crate is listed as Reference_1, the headers of
    // both CrateA and CrateB must hold "Reference_1".
    EXPECT_EQ(ReferenceOfRecord(path, "Model", "Model::CrateA"), entryOf("Model::Crate"));
    EXPECT_EQ(ReferenceOfRecord(path, "Model", "Model::CrateB"), entryOf("Model::Crate"));
    EXPECT_EQ(ReferenceOfRecord(path, "Material", "Material::Glossy"), entryOf("Material::Paint"));
    EXPECT_EQ(ReferenceOfRecord(path, "Texture", "Texture::Stained"), entryOf("Texture::Grain"));

    // Instances go before the library, because they still refer to its objects.
    for (VQmtObject* object : std::vector<VQmtObject*>{first, second, glossy, stained}) {
        scene->GetRootProperty().DisconnectSrcObject(object);
        object->Destroy();
    }
    library->Destroy();
}

TEST_F(WriterQmt6ReferencesTest, SectionNumbersEntriesOverDocumentsAndTellsInternalFromExternal)
{
    // A library inside another document, one without a stored place, and
    // an object of the scene itself that another one instances.
    VQmtDocument* shelf = VQmtDocument::Create(manager, "Shelf");
    VQmtLibrary* nested = Library("Tools", folder + "/tools.qmt");
    // Puts the library inside Shelf, which is why its path has two names.
    nested->SetDocument(shelf);
    VQmtNode* hammer = VQmtNode::Create(nested, "Hammer");
    VQmtNode* saw = VQmtNode::Create(nested, "Saw");
    // Created directly and not through Library(), so that no SrcDocumentUrl is set. Its object
    // still gets an "External" entry, found by the document name alone.
    VQmtLibrary* loose = VQmtLibrary::Create(manager, "Loose");
    VQmtNode* rope = VQmtNode::Create(loose, "Rope");
    VQmtNode* post = AddNode("Post");

    std::vector<VQmtNode*> instances;
    // Five instances of four objects. Hammer returns after Saw, so HammerB has to reuse the first
    // entry and not add a fifth.
    for (const auto& [object, name] : std::vector<std::pair<VQmtNode*, const char*>>{
             {hammer, "HammerA"}, {saw, "SawA"}, {hammer, "HammerB"}, {rope, "RopeA"}, {post, "PostCopy"}}) {
        VQmtNode* instance = Instance(object, name);
        ASSERT_NE(instance, nullptr);
        scene->GetRootNode()->AddChild(instance);
        instances.push_back(instance);
    }

    const std::string path = WriteScene(VQmtWriterQmt6::eBINARY, "numbered.qmt");
    ASSERT_FALSE(path.empty()) << "writer error " << lastError;
    const ReferenceSection section = ReadReferenceSection(path);
    // Only the library that has a stored place gets a "FilePathUrl".
    const std::vector<std::vector<std::string>> documents = {{"tools.qmt", "Library", "Shelf", "Tools"}};
    EXPECT_EQ(section.mDocuments, documents);

    // Documents in the order first met, their objects each once.
    std::vector<ReferenceRecord> expected = {
        {"", "External", "Model::Hammer", {"Shelf", "Tools"}},
        {"", "External", "Model::Saw", {"Shelf", "Tools"}},
        {"", "External", "Model::Rope", {"Loose"}},
        {"", "Internal", "Model::Post", {"Scene"}},
    };
    ASSERT_EQ(section.mReferences.size(), expected.size());
    // The order of the documents follows the scene's members; compare
    // each record with the expected one of its object.
    for (size_t i = 0; i < section.mReferences.size(); ++i) {
        // A copy whose name is cleared below, since the equality operator compares names too and
        // the expected records leave theirs empty.
        ReferenceRecord record = section.mReferences[i];
        EXPECT_EQ(record.mName, "Reference_" + std::to_string(i + 1));
        record.mName.clear();
        EXPECT_NE(std::find(expected.begin(), expected.end(), record), expected.end()) << record;
    }
    EXPECT_EQ(section.mReferences[0].mObject, "Model::Hammer") << "the first instance's object comes first";
    EXPECT_EQ(section.mReferences[1].mObject, "Model::Saw") << "same document, next object";

    // The file reads back with each instance bound to its object; the
    // internal one to the scene's own node as read (the written scene no
    // longer goes by the name the file gives, so that it does not answer).
    scene->SetName("Written");
    // Bears the name "Scene" that the path of the internal record gives, so the search for Post
    // ends in this scene.
    VQmtScene* target = VQmtScene::Create(manager, "Scene");
    EXPECT_TRUE(qmt6test::ReadQmt6File(*manager, path, target));
    for (const auto& [name, object] : std::vector<std::pair<const char*, VQmtObject*>>{
             {"HammerA", hammer}, {"HammerB", hammer}, {"SawA", saw}, {"RopeA", rope}}) {
        VQmtNode* read = target->FindNodeByName(name);
        ASSERT_NE(read, nullptr) << name;
        EXPECT_EQ(read->GetReferenceTo(), object) << name;
    }
    VQmtNode* copy = target->FindNodeByName("PostCopy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetReferenceTo(), target->FindNodeByName("Post"));
    // Needed beside the check above, which would also hold if Post weren't found and the copy had
    // no reference, both sides then being null.
    EXPECT_NE(copy->GetReferenceTo(), nullptr);
    target->Destroy();

    // The same order as in the first test: instances, then the libraries with their originals, and
    // last the document that encloses one of them.
    for (VQmtNode* instance : instances) {
        scene->GetRootProperty().DisconnectSrcObject(instance);
        instance->Destroy();
    }
    loose->Destroy();
    nested->Destroy();
    shelf->Destroy();
}

} // namespace
