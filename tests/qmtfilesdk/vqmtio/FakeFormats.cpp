#include "FakeFormats.h"

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "base/math/VQmtSystemUnit.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

FakeReaderScript gReaderScript;
FakeWriterScript gWriterScript;

FakeReader::FakeReader(VQmtSdkManager& manager)
    : VQmtReader(manager)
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

bool FakeReader::FileOpen(const char* fileName)
{
    ++gReaderScript.opens;
    gReaderScript.lastOpenedName = fileName != nullptr ? fileName : "";
    std::ifstream in(gReaderScript.lastOpenedName, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    gReaderScript.lastOpenedContent = content.str();
    if (!gReaderScript.openSucceeds)
    {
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

VQmtStreamOptions* FakeReader::GetReadOptions(bool)
{
    if (!gReaderScript.givesOptions)
        return nullptr;
    ++gReaderScript.optionsMade;
    return VQmtStreamOptions::Create(&mManager, "");
}

bool FakeReader::Read(VQmtDocument*, VQmtStreamOptions* options)
{
    gReaderScript.lastReadNativeOptions = options != nullptr && options->Is(VQmtStreamOptionsQmtReader::ClassId);
    mMessage = "read message";
    if (!gReaderScript.readSucceeds)
    {
        mError.SetLastErrorID(gReaderScript.readErrorId);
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

FakeWriter::FakeWriter(VQmtSdkManager& manager)
    : VQmtWriter(manager)
{
    ++gWriterScript.liveWriters;
    ++gWriterScript.writersMade;
}

FakeWriter::~FakeWriter()
{
    FileClose();
    --gWriterScript.liveWriters;
}

bool FakeWriter::FileCreate(const char* fileName)
{
    mFile = fopen(fileName, "wb");
    if (mFile == nullptr)
    {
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
    return VQmtStreamOptions::Create(&mManager, "");
}

bool FakeWriter::Write(VQmtDocument*, VQmtStreamOptions*)
{
    gWriterScript.lastRenamingMode = GetRenamingMode();
    gWriterScript.lastResamplingRate = GetResamplingRate();
    gWriterScript.lastExportVersion = static_cast<const char*>(GetFileExportVersion());
    mMessage = "write message";
    if (!gWriterScript.writeSucceeds)
    {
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

VQmtWriter* CreateFakeWriter(VQmtSdkManager& manager, VQmtExporter&, int)
{
    return new FakeWriter(manager);
}

const char* const kFakeExtensions[] = {"fake", nullptr};
const char* const kFakeDescriptions[] = {"Fake (*.fake)", nullptr};
const char* const kNativeExtensions[] = {"fakeqmt", nullptr};
const char* const kNativeDescriptions[] = {"Fake native (*.fakeqmt)", nullptr};
int gNative = 1;

void* FakeInfo(int request, int)
{
    if (request == 0)
        return const_cast<char**>(kFakeExtensions);
    if (request == 1)
        return const_cast<char**>(kFakeDescriptions);
    return nullptr;
}

void* NativeInfo(int request, int)
{
    if (request == 0)
        return const_cast<char**>(kNativeExtensions);
    if (request == 1)
        return const_cast<char**>(kNativeDescriptions);
    if (request == 0xFBFB)
        return &gNative;
    return nullptr;
}

} // namespace

FakeFormatIds RegisterFakeFormats(VQmtIOPluginRegistry& registry)
{
    FakeFormatIds ids;
    int count = 0;
    registry.RegisterReader(CreateFakeReader, FakeInfo, ids.reader, count, nullptr);
    registry.RegisterReader(CreateFakeReader, NativeInfo, ids.nativeReader, count, nullptr);
    registry.RegisterWriter(CreateFakeWriter, FakeInfo, ids.writer, count, nullptr);
    return ids;
}

RecordingProgress::RecordingProgress()
{
    gGlobalProgress = this;
}

RecordingProgress::~RecordingProgress() = default;

bool RecordingProgress::SetProgressInfo(const char* title, const char* value, int percent)
{
    percents.push_back(percent);
    return VProgress::SetProgressInfo(title, value, percent);
}

std::string WriteTemporaryFile(const char* suffix, const std::string& content)
{
    std::string pattern = std::string("/tmp/qmtiotestXXXXXX") + suffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    const int descriptor = mkstemps(name.data(), static_cast<int>(std::string(suffix).size()));
    if (descriptor < 0)
        return std::string();
    if (write(descriptor, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
    {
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
    scene->Destroy();
    manager->Destroy();
}

VQmtNode* SceneFixture::Add(const char* name, VQmtNode* parent)
{
    return AddChildNode(manager, parent != nullptr ? parent : scene->GetRootNode(), name);
}
