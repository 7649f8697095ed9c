#pragma once

#include "base/core/VProgress.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtReader.h"
#include "vqmtio/VQmtWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class VQmtNode;
class VQmtScene;

// A reader and a writer whose behaviour a test scripts, registered as
// plug-ins of a manager's registry, and a progress object that records.

struct FakeReaderScript
{
    bool openSucceeds = true;
    int openErrorId = -1;
    int major = 6;
    int minor = 1;
    int revision = 0;
    bool readSucceeds = true;
    int readErrorId = -1;
    // When not empty, the read's failure text (with readErrorId).
    std::string readErrorText;
    bool givesOptions = true;
    // When true, the reader's options are scene-file reader options whose
    // summary holds these takes, this current take and, when the text is
    // not empty, scene information with that "DocumentUrl".
    bool nativeOptions = false;
    std::vector<std::string> takes;
    std::string currentTake;
    std::string sceneUrl;
    // What the readers saw.
    int liveReaders = 0;
    int opens = 0;
    int optionsMade = 0;
    std::string lastOpenedName;
    std::string lastOpenedContent;
    // Whether the last read was given scene-file reader options.
    bool lastReadNativeOptions = false;
    // The take names the last read's scene-file reader options carried.
    std::vector<std::string> lastReadTakes;
    // The last read's "REFERENCENODE" option (-1 without it).
    int lastReferenceNode = -1;
};

struct FakeWriterScript
{
    bool writeSucceeds = true;
    int writeErrorId = -1;
    // Added with AddWarning by each write.
    std::vector<std::string> warnings;
    // When not empty, the write's message instead of "write message".
    std::string message;
    int liveWriters = 0;
    int writersMade = 0;
    int lastRenamingMode = -1;
    double lastResamplingRate = -1.0;
    std::string lastExportVersion;
    // What the last write's options said: "TRIANGULATE" (-1 without it),
    // and the "DocumentEmbeddedUrl" of a scene-file summary's scene
    // information ("none" without one).
    int lastTriangulate = -1;
    std::string lastSummaryEmbeddedUrl;
};

extern FakeReaderScript gReaderScript;
extern FakeWriterScript gWriterScript;

class FakeReader : public VQmtReader
{
public:
    explicit FakeReader(VQmtSdkManager& manager, bool objOptions = false);
    ~FakeReader() override;
    using VQmtReader::FileOpen;
    void GetVersion(int& major, int& minor, int& revision) const override;
    bool FileOpen(const char* fileName) override;
    bool FileClose() override;
    bool IsFileOpen() override { return mOpen; }
    VQmtStreamOptions* GetReadOptions(bool parseFileAsNeeded) override;
    bool Read(VQmtDocument* document, VQmtStreamOptions* options) override;
    bool GetAxisInfo(VQmtAxisSystem* axisSystem, VQmtSystemUnit* systemUnit) override;

private:
    bool mOpen = false;
    bool mObjOptions;
};

class FakeWriter : public VQmtWriter
{
public:
    explicit FakeWriter(VQmtSdkManager& manager, bool objOptions = false);
    ~FakeWriter() override;
    bool FileCreate(const char* fileName) override;
    bool FileClose() override;
    bool IsFileOpen() override { return mFile != nullptr; }
    VQmtStreamOptions* GetWriteOptions() override;
    bool Write(VQmtDocument* document, VQmtStreamOptions* options) override;
    bool PreprocessScene(VQmtScene&) override { return true; }
    bool PostprocessScene(VQmtScene&) override { return true; }

private:
    void* mFile = nullptr;
    bool mObjOptions;
};

// Registers the fake formats ("fake" read and written; "fakeqmt" read, as
// a native format) and answers their ids.
struct FakeFormatIds
{
    int reader = -1;
    int nativeReader = -1;
    int writer = -1;
    // "obj" read with OBJ reader options.
    int objReader = -1;
    // "fakeqmt" written as a native format; "obj" written with OBJ writer
    // options.
    int nativeWriter = -1;
    int objWriter = -1;
};
FakeFormatIds RegisterFakeFormats(VQmtIOPluginRegistry& registry);

// Records every percentage handed to the library's progress object while
// it is installed.
class RecordingProgress : public VProgress
{
public:
    RecordingProgress();
    ~RecordingProgress() override;
    bool SetProgressInfo(const char* title, const char* value, int percent) override;
    std::vector<int> percents;
};

// Writes a small file and answers its path; the caller removes it.
std::string WriteTemporaryFile(const char* suffix, const std::string& content);

// Adds a new node of that name below parent and answers it.
VQmtNode* AddChildNode(VQmtSdkManager* manager, VQmtNode* parent, const char* name);

// A manager with one scene, for the tests that build node trees.
class SceneFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Adds a child of that name below parent (the scene's root by default).
    VQmtNode* Add(const char* name, VQmtNode* parent = nullptr);

    VQmtSdkManager* manager = nullptr;
    VQmtScene* scene = nullptr;
};
