/*
 * Test doubles for the import and export plug-ins: readers and writers that parse and produce no
 * real format, but follow two global scripts and record in them what they were handed. A test sets
 * the script, registers the formats, and lets an importer or exporter drive the objects through
 * the registry's create functions. Since the library makes those objects itself, the globals are
 * the channel between test and plug-in. The rest supports such tests: a progress object that
 * records percentages, temporary files, and a fixture that builds a manager with one scene.
 */
#include "FakeFormats.h"

#include "object/VQmtTakeInfo.h"
#include "object/VQmtSdkManager.h"
#include "object/properties/VQmtProperty.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "base/math/VQmtSystemUnit.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtStreamOptionsObjReader.h"
#include "vqmtio/VQmtStreamOptionsObjWriter.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"
#include "vqmtio/VQmtXRefManager.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

// Nothing here resets the scripts, so settings and counters carry over from one test to the next
// unless a test assigns a fresh script. Do that while no reader or writer is alive: a reader that
// outlives the reset takes liveReaders from 0 to -1.
FakeReaderScript gReaderScript;
FakeWriterScript gWriterScript;

FakeReader::FakeReader(VQmtSdkManager& manager, bool objOptions) : VQmtReader(manager), mObjOptions(objOptions)
{
    ++gReaderScript.liveReaders;
}

FakeReader::~FakeReader()
{
    --gReaderScript.liveReaders;
}

void FakeReader::GetVersion(int& major, int& minor, int& revision) const
{
    major = gReaderScript.major;
    minor = gReaderScript.minor;
    revision = gReaderScript.revision;
}

// The name and content are recorded before the scripted failure is looked at, so a test can check
// them after a failed open too. A null name is recorded as empty text, and a file that cannot be
// opened leaves empty content without failing the call: only openSucceeds decides the result.
bool FakeReader::FileOpen(const char* fileName)
{
    ++gReaderScript.opens;
    gReaderScript.lastOpenedName = fileName != nullptr ? fileName : "";
    std::ifstream in(gReaderScript.lastOpenedName, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    gReaderScript.lastOpenedContent = content.str();
    if (!gReaderScript.openSucceeds) {
        mError.SetLastErrorID(gReaderScript.openErrorId);
        return false;
    }
    mOpen = true;
    return true;
}

bool FakeReader::FileClose()
{
    mOpen = false;
    return true;
}

// Picks the options by precedence: none at all, then OBJ options for a reader made with
// objOptions, then plain options, and scene-file options only when nativeOptions is set. A reader
// of the native format therefore still gives plain options by default. optionsMade counts only the
// calls that get past the first check.
VQmtStreamOptions* FakeReader::GetReadOptions(bool)
{
    if (!gReaderScript.givesOptions)
        return nullptr;
    ++gReaderScript.optionsMade;
    if (mObjOptions)
        return VQmtStreamOptionsObjReader::Create(&mManager, "");
    if (!gReaderScript.nativeOptions)
        return VQmtStreamOptions::Create(&mManager, "");
    VQmtStreamOptionsQmtReader* options = VQmtStreamOptionsQmtReader::Create(&mManager, "");
    VQmtFileSummaryInfo& summary = options->GetSummaryInfo();
    for (const std::string& name : gReaderScript.takes) {
        VQmtTakeInfo* take = new VQmtTakeInfo();
        take->mName = name.c_str();
        summary.AddTakeInfo(take);
    }
    // Without a URL the summary gets no scene information at all, which differs from scene
    // information with an empty URL.
    if (!gReaderScript.sceneUrl.empty()) {
        VQmtDocumentInfo* info = VQmtDocumentInfo::Create(&mManager, "");
        XRefSetDocumentInfoUrl(info, kDocumentUrlProperty, gReaderScript.sceneUrl.c_str());
        summary.SetSceneInfo(info);
    }
    VString current(gReaderScript.currentTake.c_str());
    options->GetOption("CURRENT TAKE NAME").Set(&current, eQmtString);
    return options;
}

bool FakeReader::Read(VQmtDocument*, VQmtStreamOptions* options)
{
    // This check also guards the static_cast below: options of another class, or null, leave
    // lastReadTakes empty.
    gReaderScript.lastReadNativeOptions = options != nullptr && options->Is(VQmtStreamOptionsQmtReader::ClassId);
    gReaderScript.lastReadTakes.clear();
    // Three states: -1 when there are no options or the value cannot be fetched, otherwise 0 or 1.
    // Clearing the records first keeps an earlier read's values from showing up in this one.
    gReaderScript.lastReferenceNode = -1;
    bool referenceNode = false;
    if (options != nullptr && options->GetOption("REFERENCENODE").Get(&referenceNode, eQmtBool))
        gReaderScript.lastReferenceNode = referenceNode ? 1 : 0;
    if (gReaderScript.lastReadNativeOptions) {
        const VQmtFileSummaryInfo& summary = static_cast<VQmtStreamOptionsQmtReader*>(options)->GetSummaryInfo();
        for (int i = 0; i < summary.GetTakeInfoCount(); ++i)
            gReaderScript.lastReadTakes.push_back(static_cast<const char*>(summary.GetTakeInfo(i)->mName));
    }
    mMessage = "read message";
    // A scripted text goes in together with the id; without one only the id is set. Everything
    // above is already recorded by then, so a failed read can be inspected like a successful one.
    if (!gReaderScript.readSucceeds) {
        if (gReaderScript.readErrorText.empty())
            mError.SetLastErrorID(gReaderScript.readErrorId);
        else
            mError.SetLastError(gReaderScript.readErrorId, gReaderScript.readErrorText.c_str());
        return false;
    }
    return true;
}

bool FakeReader::GetAxisInfo(VQmtAxisSystem* axisSystem, VQmtSystemUnit* systemUnit)
{
    *axisSystem = VQmtAxisSystem(VQmtAxisSystem::eOpenGL);
    *systemUnit = VQmtSystemUnit(2.54);
    return true;
}

FakeWriter::FakeWriter(VQmtSdkManager& manager, bool objOptions) : VQmtWriter(manager), mObjOptions(objOptions)
{
    ++gWriterScript.liveWriters;
    ++gWriterScript.writersMade;
}

// Closes a file that the caller left open. FileClose clears mFile, so closing earlier and again
// here does not close the same handle twice.
FakeWriter::~FakeWriter()
{
    FileClose();
    --gWriterScript.liveWriters;
}

bool FakeWriter::FileCreate(const char* fileName)
{
    mFile = fopen(fileName, "wb");
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotCreated);
        return false;
    }
    return true;
}

bool FakeWriter::FileClose()
{
    if (mFile != nullptr)
        fclose(static_cast<FILE*>(mFile));
    mFile = nullptr;
    return true;
}

VQmtStreamOptions* FakeWriter::GetWriteOptions()
{
    if (mObjOptions)
        return VQmtStreamOptionsObjWriter::Create(&mManager, "");
    return VQmtStreamOptions::Create(&mManager, "");
}

// A successful write needs a file from FileCreate, as the text goes straight to mFile. The
// options, settings, message and warnings are handled before the scripted failure, so a failing
// write reports them as well; it leaves the created file without the "fake" text.
bool FakeWriter::Write(VQmtDocument*, VQmtStreamOptions* options)
{
    gWriterScript.lastTriangulate = -1;
    gWriterScript.lastSummaryEmbeddedUrl = "none";
    if (options != nullptr) {
        bool triangulate = false;
        VQmtProperty option = options->GetOption("TRIANGULATE");
        if (option.IsValid() && option.Get(&triangulate, eQmtBool))
            gWriterScript.lastTriangulate = triangulate ? 1 : 0;
        // Only scene-file writer options have a summary to look into; with other options, or a
        // summary without scene information, the record stays "none".
        if (options->Is(VQmtStreamOptionsQmtWriter::ClassId)) {
            const VQmtDocumentInfo* info =
                static_cast<VQmtStreamOptionsQmtWriter*>(options)->GetSummaryInfo().GetSceneInfo();
            if (info != nullptr)
                gWriterScript.lastSummaryEmbeddedUrl =
                    static_cast<const char*>(XRefGetDocumentInfoUrl(info, kDocumentEmbeddedUrlProperty));
        }
    }
    gWriterScript.lastRenamingMode = GetRenamingMode();
    gWriterScript.lastResamplingRate = GetResamplingRate();
    gWriterScript.lastExportVersion = static_cast<const char*>(GetFileExportVersion());
    mMessage = gWriterScript.message.empty() ? "write message" : gWriterScript.message.c_str();
    for (const std::string& warning : gWriterScript.warnings)
        AddWarning(warning.c_str());
    if (!gWriterScript.writeSucceeds) {
        mError.SetLastErrorID(gWriterScript.writeErrorId);
        return false;
    }
    fputs("fake", static_cast<FILE*>(mFile));
    return true;
}

namespace {

VQmtReader* CreateFakeReader(VQmtSdkManager& manager, VQmtImporter&, int)
{
    return new FakeReader(manager);
}

VQmtReader* CreateObjTestReader(VQmtSdkManager& manager, VQmtImporter&, int)
{
    return new FakeReader(manager, true);
}

VQmtWriter* CreateFakeWriter(VQmtSdkManager& manager, VQmtExporter&, int)
{
    return new FakeWriter(manager);
}

VQmtWriter* CreateObjTestWriter(VQmtSdkManager& manager, VQmtExporter&, int)
{
    return new FakeWriter(manager, true);
}

const char* const kFakeExtensions[] = {"fake", nullptr};
const char* const kFakeDescriptions[] = {"Fake (*.fake)", nullptr};
const char* const kNativeExtensions[] = {"fakeqmt", nullptr};
const char* const kNativeDescriptions[] = {"Fake native (*.fakeqmt)", nullptr};
// Not const, because ListInfo hands out its address as a plain void pointer.
int gNative = 1;
const char* const kObjExtensions[] = {"obj", nullptr};
const char* const kObjDescriptions[] = {"Test OBJ (*.obj)", nullptr};

// The answer of a one-format info function from its lists; native formats
// also answer the native-flag request.
void* ListInfo(int request, const char* const* extensions, const char* const* descriptions, bool native)
{
    // The lists end with a null entry, which marks their end for whoever walks them. The casts
    // only fit the void return type: the arrays are constant and must not be written through the
    // result.
    if (request == 0)
        return const_cast<char**>(extensions);
    if (request == 1)
        return const_cast<char**>(descriptions);
    if (request == 0xFBFB && native)
        return &gNative;
    return nullptr;
}

void* FakeInfo(int request, int)
{
    return ListInfo(request, kFakeExtensions, kFakeDescriptions, false);
}

void* NativeInfo(int request, int)
{
    return ListInfo(request, kNativeExtensions, kNativeDescriptions, true);
}

void* ObjInfo(int request, int)
{
    return ListInfo(request, kObjExtensions, kObjDescriptions, false);
}

} // namespace

FakeFormatIds RegisterFakeFormats(VQmtIOPluginRegistry& registry)
{
    FakeFormatIds ids;
    int count = 0;
    // The plain and the native format share their create functions and differ only in the info
    // function, which answers the native-flag request for the latter. An id that registration does
    // not set stays -1.
    registry.RegisterReader(CreateFakeReader, FakeInfo, ids.reader, count, nullptr);
    registry.RegisterReader(CreateFakeReader, NativeInfo, ids.nativeReader, count, nullptr);
    registry.RegisterReader(CreateObjTestReader, ObjInfo, ids.objReader, count, nullptr);
    registry.RegisterWriter(CreateFakeWriter, FakeInfo, ids.writer, count, nullptr);
    registry.RegisterWriter(CreateFakeWriter, NativeInfo, ids.nativeWriter, count, nullptr);
    registry.RegisterWriter(CreateObjTestWriter, ObjInfo, ids.objWriter, count, nullptr);
    return ids;
}

RecordingProgress::RecordingProgress()
{
    // The newest instance takes over as the library's progress object.
    gGlobalProgress = this;
}

RecordingProgress::~RecordingProgress() = default;

bool RecordingProgress::SetProgressInfo(const char* title, const char* value, int percent)
{
    percents.push_back(percent);
    return VProgress::SetProgressInfo(title, value, percent);
}

// Answers an empty string when the file cannot be made or not all of the content is written. The
// suffix must not be null; pass "" for none.
std::string WriteTemporaryFile(const char* suffix, const std::string& content)
{
    std::string pattern = std::string("/tmp/qmtiotestXXXXXX") + suffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    // mkstemps replaces the six X's in place, so it needs a writable, null-terminated buffer, and
    // the suffix length to find them: for ".obj" it skips the last 4 characters.
    const int descriptor = mkstemps(name.data(), static_cast<int>(std::string(suffix).size()));
    if (descriptor < 0)
        return std::string();
    if (write(descriptor, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
        close(descriptor);
        return std::string();
    }
    close(descriptor);
    return std::string(name.data());
}

VQmtNode* AddChildNode(VQmtSdkManager* manager, VQmtNode* parent, const char* name)
{
    VQmtNode* node = VQmtNode::Create(manager, name);
    parent->AddChild(node);
    return node;
}

void SceneFixture::SetUp()
{
    manager = VQmtSdkManager::Create();
    scene = VQmtScene::Create(manager, "Scene");
}

void SceneFixture::TearDown()
{
    // The scene was created from the manager, so it goes first, while the manager still exists.
    scene->Destroy();
    manager->Destroy();
}

VQmtNode* SceneFixture::Add(const char* name, VQmtNode* parent)
{
    return AddChildNode(manager, parent != nullptr ? parent : scene->GetRootNode(), name);
}
