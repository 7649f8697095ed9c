// Version-7 files: the scene information of the header, nested documents
// with their root nodes and collections, instances across documents, the
// global settings, the summary's read options and the external objects a
// write copies into the file.
#include "Qmt7Fixture.h"

#include "base/diagnostics/AccumulatorEntry.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "base/math/VQmtSystemUnit.h"
#include "object/VQmtCollection.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtTakeInfo.h"
#include "scene/assets/VQmtLibrary.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "vqmtio/VQmtFileSummaryInfo.h"
#include "vqmtio/VQmtReader.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/VQmtWriter.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include <algorithm>

#include <csignal>
#include <sys/resource.h>

namespace {

// The tests build a small scene through the fixture, write it with the version-7 writer, read the
// file into a second scene of the same manager and compare the two. Where the writer cannot
// produce the wanted input, a test writes records by hand or patches bytes of a finished file.
// Written scene and target live side by side, so a reference resolved to the wrong one is a
// possible result that the checks have to tell apart. Helpers that assert leave just themselves on
// failure; the calling test goes on.
const VQmtWriterQmt7::EExportMode kQmt7Modes[] = {VQmtWriterQmt7::eBINARY, VQmtWriterQmt7::eASCII,
                                                  VQmtWriterQmt7::eENCRYPTED};

// Gives the directly connected objects as a copy in connection order. Comparing two such copies
// therefore shows a lost or moved object and also a changed order, which the external objects test
// relies on.
std::vector<VQmtObject*> MembersOf(VQmtDocument& document)
{
    std::vector<VQmtObject*> members;
    for (int i = 0; i < document.GetRootProperty().GetSrcObjectCount(); ++i)
        members.push_back(document.GetRootProperty().GetSrcObject(i));
    return members;
}

// Looks one level deep and returns the first match, or null when there is none. The cast passes
// over a node or other object that happens to carry the name, and a null result also serves tests
// as proof of absence.
VQmtDocument* ChildDocument(VQmtDocument& document, const char* name)
{
    for (VQmtObject* member : MembersOf(document)) {
        VQmtDocument* child = dynamic_cast<VQmtDocument*>(member);
        if (child != nullptr && child->GetNameOnly() == name)
            return child;
    }
    return nullptr;
}

} // namespace

// Test data is built on demand: a test calls the helpers it needs before its first write.
// GoogleTest makes a new fixture object for each test, so scenes and the thumbnail pointer never
// carry over.
class Qmt7DocumentsTest : public Qmt7Fixture
{
protected:
    // Title, author, keywords and a 64 by 64 thumbnail of known bytes.
    void DescribeScene()
    {
        VQmtDocumentInfo* info = VQmtDocumentInfo::Create(manager, "");
        info->mTitle = "The title";
        info->mSubject = "A subject";
        info->mAuthor = "An author";
        info->mKeywords = "one, two";
        info->mRevision = "7";
        // The embedded quotes have to come back unchanged in the ASCII form as well as in the
        // binary ones.
        info->mComment = "Said \"twice\"";
        thumbnail = VQmtThumbnail::Create(manager, "");
        thumbnail->SetDataFormat(VQmtThumbnail::eRGB_24);
        thumbnail->SetSize(VQmtThumbnail::e64x64);
        // Format and size must be set before this line, because the byte count follows from them:
        // 64 * 64 * 3 = 12,288.
        std::vector<unsigned char> image(thumbnail->GetSizeInBytes());
        // The pattern wraps at 256, so byte 36 is 252 and byte 37 is 3. Neighbouring bytes always
        // differ, which makes data shifted by one byte visible.
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<unsigned char>(i * 7);
        thumbnail->SetThumbnailImage(image.data());
        info->SetSceneThumbnail(thumbnail);
        scene->SetDocumentInfo(info);
    }

    // Two nested scenes, each with a root node child and a collection; a
    // node of the outer scene instances the inner one's node.
    void BuildNestedScenes()
    {
        AddNode("Outer");
        for (const char* name : {"InnerA", "InnerB"}) {
            // Created with the outer scene as its container, which is how ChildDocument finds it
            // again among the scene's members.
            VQmtScene* inner = VQmtScene::Create(scene, name);
            // With no parent given, the node goes below the root node of the inner scene, not of
            // the outer one.
            VQmtNode* node = AddNode((std::string(name) + "Node").c_str(), nullptr, inner);
            node->SetNodeAttribute(VQmtNull::Create(inner, (std::string(name) + "Null").c_str()));
            VQmtCollection* set = VQmtCollection::Create(inner, (std::string(name) + "Set").c_str());
            set->GetRootProperty().ConnectSrcObject(node);
        }
        // The cast needs no check because the loop above has just made a scene of this name.
        VQmtScene* inner = static_cast<VQmtScene*>(ChildDocument(*scene, "InnerA"));
        VQmtNode* original = inner->GetRootNode()->GetChild(0);
        // A reference clone keeps its link to the original. Cloning into the outer scene makes
        // that link cross from one document to another, which is the case the read has to restore.
        VQmtNode* instance = static_cast<VQmtNode*>(original->Clone(scene, VQmtObject::eReferenceClone));
        // A failure here ends this helper, not the test that called it.
        ASSERT_NE(instance, nullptr);
        // The reading test searches for the node by this name, so a change has to be made in both
        // places.
        instance->SetInitialName("Instance");
        instance->SetName("Instance");
        // Cloning into the scene does not place the node in the hierarchy; this makes it a child
        // of the root beside "Outer".
        ASSERT_TRUE(scene->GetRootNode()->AddChild(instance));
    }

    // Null until DescribeScene has run, so a test that compares thumbnails must call that first.
    VQmtThumbnail* thumbnail = nullptr;
};

TEST_F(Qmt7DocumentsTest, NestedDocumentsAndAnInstanceReadBackInEveryMode)
{
    DescribeScene();
    BuildNestedScenes();
    for (const VQmtWriterQmt7::EExportMode mode : kQmt7Modes) {
        SCOPED_TRACE(mode);
        const std::string path = Path("nested" + std::to_string(mode) + ".qmt");
        // No password is passed in any mode, so the encrypted file too is written and read with
        // the empty default.
        ASSERT_TRUE(WriteFile(scene, path, mode)) << lastError;
        // The target's name differs from the written scene's on purpose: with the default "Scene"
        // the name check below would pass even if the read never set it.
        VQmtScene* target = NewScene("Other");
        ASSERT_TRUE(ReadFile(path, target)) << lastError;
        // The top document takes the name its description holds.
        EXPECT_EQ(std::string(target->GetName()), "Scene");
        EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
        for (const char* name : {"InnerA", "InnerB"}) {
            SCOPED_TRACE(name);
            VQmtScene* expected = static_cast<VQmtScene*>(ChildDocument(*scene, name));
            // The written child is known to be a scene, but the read one has to prove it: a plain
            // document of that name gives null here.
            VQmtScene* read = dynamic_cast<VQmtScene*>(ChildDocument(*target, name));
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(qmttest::CompareScenes(*expected, *read), "");
            // Objects of a nested document lose its name as their prefix.
            ASSERT_EQ(read->GetRootNode()->GetChildCount(), 1);
            EXPECT_EQ(std::string(read->GetRootNode()->GetChild(0)->GetName()), std::string(name) + "Node");
        }
        // The instance names the inner node it instances.
        VQmtNode* instance = nullptr;
        // Searched by name because the root also has the child "Outer", and the order of children
        // is not what is tested here.
        for (int i = 0; i < target->GetRootNode()->GetChildCount(); ++i) {
            if (target->GetRootNode()->GetChild(i)->GetNameOnly() == "Instance")
                instance = target->GetRootNode()->GetChild(i);
        }
        ASSERT_NE(instance, nullptr);
        ASSERT_NE(instance->GetReferenceTo(), nullptr);
        // The written scene is still alive in the same manager and has an "InnerA" of its own. The
        // owner must be the target's, and the failure message says which scene was hit instead.
        const VQmtDocument* owner = instance->GetReferenceTo()->GetDocument();
        EXPECT_EQ(owner, ChildDocument(*target, "InnerA"))
            << (owner != nullptr ? owner->GetPathToRootDocument().Buffer() : "no document") << " "
            << (owner != nullptr && owner->GetRootDocument() == scene ? "the written scene" : "another");

        const VQmtDocumentInfo* info = target->GetDocumentInfo();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(std::string(info->mTitle.Buffer()), "The title");
        EXPECT_EQ(std::string(info->mAuthor.Buffer()), "An author");
        EXPECT_EQ(std::string(info->mKeywords.Buffer()), "one, two");
        EXPECT_EQ(std::string(info->mComment.Buffer()), "Said \"twice\"");
        ASSERT_NE(info->GetSceneThumbnail(), nullptr);
        // Equal sizes are asserted first, since the comparison below reads that many bytes from
        // both images.
        ASSERT_EQ(info->GetSceneThumbnail()->GetSizeInBytes(), thumbnail->GetSizeInBytes());
        EXPECT_EQ(0, std::memcmp(info->GetSceneThumbnail()->GetThumbnailImage(), thumbnail->GetThumbnailImage(),
                                 thumbnail->GetSizeInBytes()));

        // A file written here holds no render resolution in its header.
        VQmtReaderQmt7 reader(*manager, nullptr);
        // Opening the file is enough for this query; no scene is read with this reader.
        ASSERT_TRUE(reader.FileOpen(path.c_str()));
        VString camera, resolutionMode;
        // Start values other than zero show that a refused query leaves the width as it was.
        double width = 1.0, height = 1.0;
        EXPECT_FALSE(reader.GetDefaultRenderResolution(camera, resolutionMode, width, height));
        EXPECT_EQ(width, 1.0);
        reader.FileClose();
    }
}

TEST_F(Qmt7DocumentsTest, TheDocumentsSectionDescribesEveryDocumentOnce)
{
    BuildNestedScenes();
    const std::string path = Path("documents.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eASCII));
    const auto documents = Records(path, "Documents", "Document");
    // The outer scene and its two inner ones, in the order top document first, then the children
    // as they were created.
    ASSERT_EQ(documents.size(), 3u);
    EXPECT_EQ(documents[0][1], "Scene");
    EXPECT_EQ(documents[1][1], "InnerA");
    EXPECT_EQ(documents[2][1], "InnerB");
    for (const auto& document : documents)
        EXPECT_EQ(document[2], "Scene");

    // A scene alone: one description whose root node is 0.
    VQmtScene* alone = NewScene("Alone");
    const std::string single = Path("single.qmt");
    ASSERT_TRUE(WriteFile(alone, single, VQmtWriterQmt7::eBINARY));
    VQmt file;
    file.Qmt7Support(true);
    ASSERT_TRUE(file.ProjectOpen(single.c_str(), false, true));
    ASSERT_TRUE(file.FieldReadBegin("Documents"));
    ASSERT_TRUE(file.FieldReadBlockBegin());
    // The fallback of 0 differs from the expected 1, so a missing "Count" cannot pass.
    EXPECT_EQ(file.FieldReadI("Count", 0), 1);
    ASSERT_TRUE(file.FieldReadBegin("Document"));
    ASSERT_TRUE(file.FieldReadBlockBegin());
    // The expected value is 0 itself, so the fallback is -1 to tell a missing root node from a
    // root node of 0.
    EXPECT_EQ(file.FieldReadLL("RootNode", -1), 0);
    // Asked while the "Document" block is still open, so it counts records inside the description,
    // not those of the file header.
    EXPECT_EQ(file.FieldGetInstanceCount("SceneInfo"), 0);
    file.ProjectClose();
}

TEST_F(Qmt7DocumentsTest, AxisSystemAndUnitSurviveForEveryPredefinedSystem)
{
    AddNode("Node");
    const VQmtAxisSystem* const systems[] = {&VQmtAxisSystem::HoxaZUp,    &VQmtAxisSystem::HoxaYUp,
                                             &VQmtAxisSystem::Solvane,    &VQmtAxisSystem::Poseturner,
                                             &VQmtAxisSystem::OpenGL,     &VQmtAxisSystem::DirectX,
                                             &VQmtAxisSystem::Lightwave};
    // Paired with the systems by index, and the loop runs over the number of systems: a system
    // added above needs a unit here.
    const VQmtSystemUnit* const units[] = {&VQmtSystemUnit::mm, &VQmtSystemUnit::m, &VQmtSystemUnit::Inch,
                                           &VQmtSystemUnit::cm, &VQmtSystemUnit::km, &VQmtSystemUnit::Foot,
                                           &VQmtSystemUnit::Mile};
    for (size_t i = 0; i < sizeof(systems) / sizeof(systems[0]); ++i) {
        SCOPED_TRACE(i);
        scene->GetGlobalSettings()->SetAxisSystem(*systems[i]);
        scene->GetGlobalSettings()->SetSystemUnit(*units[i]);
        // The modes rotate instead of multiplying the passes: pass 4 writes OpenGL with kilometres
        // as ASCII (4 % 3 = 1), pass 5 DirectX with feet encrypted.
        const VQmtWriterQmt7::EExportMode mode = kQmt7Modes[i % 3];
        const std::string path = Path("axes" + std::to_string(i) + ".qmt");
        ASSERT_TRUE(WriteFile(scene, path, mode)) << lastError;
        // Known before the read, from FileOpen with its flag.
        VQmtReaderQmt7 reader(*manager, nullptr);
        ASSERT_TRUE(reader.FileOpen(path.c_str(), VQmtReader::eParseForGlobalSettings));
        // These start values are to be overwritten. In pass 1 the axes already match, and there
        // the unit, metres against centimetres, shows that the call filled its outputs.
        VQmtAxisSystem axes(VQmtAxisSystem::eHoxaYUp);
        VQmtSystemUnit unit(VQmtSystemUnit::cm);
        ASSERT_TRUE(reader.GetAxisInfo(&axes, &unit));
        EXPECT_TRUE(axes == *systems[i]);
        EXPECT_TRUE(unit == *units[i]);
        reader.FileClose();
        VQmtScene* target = NewScene();
        ASSERT_TRUE(ReadFile(path, target)) << lastError;
        EXPECT_TRUE(target->GetGlobalSettings()->GetAxisSystem() == *systems[i]);
        EXPECT_TRUE(target->GetGlobalSettings()->GetSystemUnit() == *units[i]);
    }
}

TEST_F(Qmt7DocumentsTest, TheSummaryGivesTheReadOptions)
{
    // This name is the one template mark the test sets; the TEMPLATE option is expected from it on
    // the writing and on the reading side.
    AddNode("Template:~qmtexport~");
    AddNode("Other");
    for (const char* name : {"Run", "Walk", "Hidden"}) {
        std::string take(name);
        // The call gets a writable, null-terminated buffer, which the pointer to the literal would
        // not be; hence the string copy.
        scene->GetRootNode()->CreateTakeNode(&take[0]);
        VQmtTakeInfo info;
        info.mName = name;
        info.mDescription = std::string(name) == "Walk" ? "slow" : "";
        // "Hidden" is the one take not selected, so three takes are made but the summary below
        // must list two.
        info.mSelect = std::string(name) != "Hidden";
        info.mLocalTimeSpan = VTimeSpan(VTime(0), VTime(1000));
        // Chosen unlike the local span, so a reader or writer that mixed up the two would give
        // 1000 instead of 2000 as the reference stop.
        info.mReferenceTimeSpan = VTimeSpan(VTime(10), VTime(2000));
        scene->SetTakeInfo(info);
    }
    std::string current("Walk");
    scene->SetCurrentTake(&current[0]);
    const std::string path = Path("summary.qmt");
    // The fixture's WriteFile destroys its options before it returns, but this test looks at them
    // after the write, so it drives the writer itself.
    VQmtWriterQmt7 writer(*manager, nullptr, VQmtWriterQmt7::eBINARY);
    ASSERT_TRUE(writer.FileCreate(path.c_str()));
    VQmtStreamOptions* written = writer.GetWriteOptions();
    ASSERT_TRUE(writer.Write(scene, written));
    ASSERT_TRUE(writer.FileClose());
    // The writer tells its caller that the scene is a template.
    EXPECT_TRUE(written->GetBoolOption("TEMPLATE", false));
    written->Destroy();

    VQmtReaderQmt7 reader(*manager, nullptr);
    ASSERT_TRUE(reader.FileOpen(path.c_str()));
    VQmtStreamOptions* options = reader.GetReadOptions(false);
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->GetBoolOption("TEMPLATE", false));
    // The fallbacks here are the opposite of what is expected, so an option that is missing fails
    // the check.
    EXPECT_FALSE(options->GetBoolOption("PASSWORD ENABLE", true));
    int models = 0;
    options->GetOption("MODEL COUNT").Get(&models, eQmtInteger);
    // "Template:~qmtexport~" and "Other"; the root node is not counted.
    EXPECT_EQ(models, 2);
    EXPECT_EQ(std::string(options->GetStringOption("CURRENT TAKE NAME").Buffer()), "Walk");
    // The reference points into the options object, so the summary must not be used after the
    // options are destroyed.
    const VQmtFileSummaryInfo& summary = static_cast<VQmtStreamOptionsQmtReader*>(options)->GetSummaryInfo();
    ASSERT_EQ(summary.GetTakeInfoCount(), 2);
    EXPECT_EQ(std::string(summary.GetTakeInfo(0)->mName.Buffer()), "Run");
    EXPECT_EQ(std::string(summary.GetTakeInfo(1)->mDescription.Buffer()), "slow");
    EXPECT_EQ(summary.GetTakeInfo(1)->mReferenceTimeSpan.GetStop().Get(), 2000);
    options->Destroy();
    reader.FileClose();
}

TEST_F(Qmt7DocumentsTest, CollapsedExternalObjectsGoBackAlsoWhenTheWriteFails)
{
    // A node of a library that a node of the scene instances.
    VQmtLibrary* library = VQmtLibrary::Create(manager, "Props");
    VQmtNode* lamp = VQmtNode::Create(library, "Lamp");
    // Nothing instances this node. It is there to show that a neighbour of the instanced one also
    // keeps its document and its place in the library.
    VQmtNode* chair = VQmtNode::Create(library, "Chair");
    VQmtNode* instance = static_cast<VQmtNode*>(lamp->Clone(scene, VQmtObject::eReferenceClone));
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(scene->GetRootNode()->AddChild(instance));
    // Taken after the instance is in place, so that the write is the only thing that can make a
    // difference.
    const std::vector<VQmtObject*> libraryBefore = MembersOf(*library);
    const std::vector<VQmtObject*> sceneBefore = MembersOf(*scene);
    const std::vector<std::string> described = qmttest::DescribeScene(*scene);
    // Used after the successful write and again after the failed one. It checks the members from
    // the container's side and the document from the object's side, since either link could be
    // restored without the other.
    const auto unchanged = [&]() {
        EXPECT_TRUE(MembersOf(*library) == libraryBefore);
        EXPECT_TRUE(MembersOf(*scene) == sceneBefore);
        EXPECT_EQ(lamp->GetDocument(), library);
        EXPECT_EQ(chair->GetDocument(), library);
        EXPECT_EQ(ChildDocument(*scene, "Externals"), nullptr);
        EXPECT_EQ(qmttest::CompareDescriptions(described, qmttest::DescribeScene(*scene)), "");
    };

    const std::string path = Path("collapsed.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eASCII)) << lastError;
    unchanged();
    // The file holds the library node below "Externals" and the instance
    // names it as an internal reference.
    const auto documents = Records(path, "Documents", "Document");
    // The scene, "Externals" and the library below it: two more than the scene has in memory.
    ASSERT_EQ(documents.size(), 3u);
    EXPECT_EQ(documents[1][1], "Externals");
    EXPECT_EQ(documents[2][1], "Props");
    const auto references = Records(path, "References", "Reference");
    ASSERT_EQ(references.size(), 1u);
    EXPECT_EQ(references[0][1], "Internal");
    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target)) << lastError;
    // With any other number of children the pointer stays null and the next assertion reports it,
    // instead of a wrong child being used.
    VQmtNode* read = target->GetRootNode()->GetChildCount() == 1 ? target->GetRootNode()->GetChild(0) : nullptr;
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetReferenceTo(), nullptr);
    EXPECT_EQ(read->GetReferenceTo()->GetNameOnly(), "Lamp");

    // A write that fails part of the way (the file size limit acts as a
    // full disk) puts every object back too.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Just the soft limit of the copy is lowered. The hard limit stays as it was, so the process
    // may raise the soft one again without special rights.
    rlimit small = previous;
    // Past this size the system refuses to extend a file. With the signal ignored, which would
    // otherwise end the process, the write call returns an error instead. The limit must stay
    // below the size of the whole file, or nothing fails.
    small.rlim_cur = 1500;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit is back, because the limit holds for the
    // whole process. WriteFile also returns false when just the closing fails, so an error that
    // shows up late counts too.
    const bool written = WriteFile(scene, Path("full.qmt"), VQmtWriterQmt7::eASCII);
    setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_FALSE(written);
    unchanged();
    // The library is not in the fixture's list of scenes, so the test destroys it, after the last
    // check that uses its nodes.
    library->Destroy();
}

TEST_F(Qmt7DocumentsTest, ThumbnailDataShorterOrLongerThanItsImage)
{
    // "ImageData" of 10 bytes for a 64 by 64 RGB image: the rest is zero;
    // 20,000 bytes: cut to the image.
    for (const int count : {10, 20000}) {
        SCOPED_TRACE(count);
        const std::string path = Path("thumb" + std::to_string(count) + ".qmt");
        {
            // The scope ends the writing object before the same path is opened for reading.
            VQmt file;
            file.Qmt7Support(true);
            ASSERT_TRUE(file.ProjectCreateEmpty(path.c_str(), 7000, false, false));
            VQmtFileHeaderInfo info;
            info.mFileVersion = 7000;
            ASSERT_TRUE(file.ProjectWrite_BeginFileHeader());
            ASSERT_TRUE(file.ProjectWrite_BeginExtendedHeader());
            ASSERT_TRUE(file.ProjectWrite_WriteExtendedHeader(&info));
            // Written while the extended header is still open, so the record lands inside it,
            // where the reader looks for the scene information.
            file.FieldWriteBegin("SceneInfo");
            file.FieldWriteC("SceneInfo::GlobalInfo");
            file.FieldWriteC("UserData");
            file.FieldWriteBlockBegin();
            file.FieldWriteC("Type", "userdata");
            file.FieldWriteBegin("Thumbnail");
            file.FieldWriteBlockBegin();
            // The image size follows from these fields, not from the length of the data: 12,288
            // bytes, which lies between the two counts tested.
            file.FieldWriteI("Format", 0);
            file.FieldWriteI("Size", 64);
            file.FieldWriteI("ImageEncoding", 0);
            // A value other than zero, so copied bytes can be told from filled ones.
            std::vector<unsigned char> bytes(static_cast<size_t>(count), 0xAB);
            file.FieldWriteBegin("ImageData");
            file.FieldWriteArrayBytes(count, bytes.data());
            file.FieldWriteEnd();
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
            ASSERT_TRUE(file.ProjectWrite_EndExtendedHeader());
            ASSERT_TRUE(file.ProjectWrite_EndFileHeader());
            file.FieldWriteBegin("Connections");
            file.FieldWriteEnd();
            ASSERT_TRUE(file.ProjectCloseSection());
            ASSERT_TRUE(file.ProjectClose());
        }
        VQmtScene* target = NewScene();
        ASSERT_TRUE(ReadFile(path, target)) << lastError;
        const VQmtDocumentInfo* info = target->GetDocumentInfo();
        ASSERT_NE(info, nullptr);
        const VQmtThumbnail* read = info->GetSceneThumbnail();
        ASSERT_NE(read, nullptr);
        const size_t size = read->GetSizeInBytes();
        ASSERT_EQ(size, 64u * 64u * 3u);
        const unsigned char* image = read->GetThumbnailImage();
        for (size_t i = 0; i < size; ++i) {
            // For 10 bytes, indexes 0 to 9 must hold 0xAB and 10 to 12,287 zero. For 20,000 the
            // condition holds for each index, so the whole image is 0xAB.
            if (image[i] != (i < static_cast<size_t>(count) ? 0xAB : 0)) {
                ADD_FAILURE() << "byte " << i;
                // One report is enough; a wrong fill could otherwise give thousands.
                break;
            }
        }
    }
}

TEST_F(Qmt7DocumentsTest, ADocumentsSectionThatCountsNoDocumentIsDamage)
{
    const std::string path = Path("nodocuments.qmt");
    {
        VQmt file;
        file.Qmt7Support(true);
        ASSERT_TRUE(file.ProjectCreateEmpty(path.c_str(), 7000, false, false));
        VQmtFileHeaderInfo info;
        info.mFileVersion = 7000;
        ASSERT_TRUE(file.ProjectWrite_BeginFileHeader());
        ASSERT_TRUE(file.ProjectWrite_BeginExtendedHeader());
        ASSERT_TRUE(file.ProjectWrite_WriteExtendedHeader(&info));
        ASSERT_TRUE(file.ProjectWrite_EndExtendedHeader());
        ASSERT_TRUE(file.ProjectWrite_EndFileHeader());
        file.FieldWriteBegin("Documents");
        file.FieldWriteBlockBegin();
        // The section is present but empty. The thumbnail test's file has no such section at all
        // and reads, so it is the zero count that makes the difference.
        file.FieldWriteI("Count", 0);
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.FieldWriteBegin("Connections");
        file.FieldWriteEnd();
        ASSERT_TRUE(file.ProjectCloseSection());
        ASSERT_TRUE(file.ProjectClose());
    }
    EXPECT_FALSE(ReadFile(path, NewScene()));
    // The fixture stores -1 after a successful read, so this also confirms that the failure came
    // with the right error.
    EXPECT_EQ(lastError, VQmtReader::eFileCorrupted);
}

TEST_F(Qmt7DocumentsTest, ADamagedSummaryGivesTheDefaultOptionsWithAWarning)
{
    AddNode("Node");
    const std::string path = Path("summary_damaged.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    std::vector<char> bytes = Bytes(path);
    // The type code of the "Template" record's value: made a code no
    // record has.
    const std::string name = "Template";
    // Takes the last place where the word occurs; earlier ones stay untouched. In the binary form
    // the type code follows the record's name directly, so it is the byte right after the match.
    const auto at = std::find_end(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    *(at + static_cast<std::ptrdiff_t>(name.size())) = 'Q';
    // One byte is replaced and the length stays the same, so no position stored in the file
    // shifts.
    SaveBytes(path, bytes);

    // The base fixture makes no notification, and the warning checked below needs one to go to, so
    // it has to exist before the file is opened.
    VQmtUserNotification::Create(manager, "", "");
    VQmtReaderQmt7 reader(*manager, nullptr);
    ASSERT_TRUE(reader.FileOpen(path.c_str()));
    VQmtStreamOptions* options = reader.GetReadOptions(true);
    ASSERT_NE(options, nullptr) << reader.GetLastErrorString();
    // The fallback is true, so this passes only if the options really hold the default false.
    EXPECT_FALSE(options->GetBoolOption("TEMPLATE", true));
    VQmtUserNotification* notification = manager->GetUserNotification();
    ASSERT_NE(notification, nullptr);
    const AccumulatorEntry* entry = notification->GetEntry(VQmtReaderQmt7Impl::eDamagedSummaryEntry);
    ASSERT_NE(entry, nullptr);
    // The damage is to be reported once, not for each value that could not be read.
    EXPECT_EQ(entry->GetDetailsCount(), 1);
    // The scene itself reads.
    EXPECT_TRUE(reader.Read(NewScene(), options)) << reader.GetLastErrorString();
    // The read above still uses these options, so they go after it.
    options->Destroy();
    reader.FileClose();
}

// Seeds of the fuzz target with nested documents, references and a
// summary; QMT_WRITE_SEEDS set in the environment writes them again.
TEST_F(Qmt7DocumentsTest, DocumentSeedsReadBack)
{
    // The seeds lie in the test data folder and do not go through Path, so TearDown does not
    // remove them.
    const std::string seeds = std::string(QMT_TEST_DATA_DIR) + "/seeds/";
    if (getenv("QMT_WRITE_SEEDS") != nullptr) {
        DescribeScene();
        BuildNestedScenes();
        // The usual variable for a fixed build time, set around the two writes so that the seeds
        // need not change with the hour they are written.
        setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
        ASSERT_TRUE(WriteFile(scene, seeds + "documents_binary.qmt", VQmtWriterQmt7::eBINARY));
        ASSERT_TRUE(WriteFile(scene, seeds + "documents_ascii.qmt", VQmtWriterQmt7::eASCII));
        unsetenv("SOURCE_DATE_EPOCH");
    }
    for (const char* name : {"documents_binary.qmt", "documents_ascii.qmt"}) {
        SCOPED_TRACE(name);
        VQmtScene* target = NewScene();
        // A failure does not stop the loop, so the second seed is tried as well.
        EXPECT_TRUE(ReadFile(seeds + name, target)) << lastError;
        EXPECT_NE(ChildDocument(*target, "InnerA"), nullptr);
    }
}
