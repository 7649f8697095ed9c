#pragma once

#include "base/core/QmtSdkMemory.h"
#include "base/core/VError.h"
#include "base/core/VString.h"

#include <set>
#include <string>
#include <vector>

class VQmtDocument;
class VQmtNode;
class VQmtScene;
class VQmtSdkManager;
class VQmtStreamOptions;

// Base of every file-format writer. A writer is a plain heap object made by
// its format's create function for one exporter, which deletes it after the
// export. Failures are reported by result, the reason in the error object.
class VQmtWriter
{
public:
    // Request codes of a writer plug-in's info function.
    typedef int VInfoRequest;
    enum
    {
        eInfoExtension = 0,
        eInfoDescriptions = 1,
        eInfoVersions = 2,
        eInfoNative = 0xFBFB
    };

    // Ids of the writer error table.
    enum EError
    {
        eFileCorrupted = 0,
        eFileNotOpened = 1,
        eFileNotCreated = 2,
        eOutOfDiskSpace = 3,
        eStreamOptionsNotSet = 4,
        eOutOfMemoryForEmbedding = 5,
        eInvalidDocumentHandle = 6,
        eUnsupportedDocumentType = 7,
        eUnidentifiedError = 8,
        eErrorCount
    };

    explicit VQmtWriter(VQmtSdkManager& manager);
    virtual ~VQmtWriter();

    VQmtWriter(const VQmtWriter&) = delete;
    VQmtWriter& operator=(const VQmtWriter&) = delete;

    virtual bool FileCreate(const char* fileName) = 0;
    virtual bool FileClose() = 0;
    virtual bool IsFileOpen() = 0;
    // A new options object of the writer's kind, the caller's to destroy.
    virtual VQmtStreamOptions* GetWriteOptions() = 0;
    // Runs PreprocessScene and PostprocessScene itself around the writing.
    virtual bool Write(VQmtDocument* document, VQmtStreamOptions* options) = 0;
    virtual bool PreprocessScene(VQmtScene& scene) = 0;
    virtual bool PostprocessScene(VQmtScene& scene) = 0;
    // Walking down the single-child chain below the scene's root, the first
    // selected node; none when the chain forks or ends first.
    virtual VQmtNode* FindRootNode(VQmtScene& scene);
    // False when a name in the tree under node holds a blank, a tab or a line
    // feed; every such name is appended to list on its own line indented by
    // four blanks, parents before children.
    virtual bool CheckSpaceInNodeNameRecursive(VQmtNode* node, VString& list);
    // Drops the file being written, which then never takes the target's
    // place: the exporter gives a write up this way when it stopped half-way
    // or ran short of memory. By default nothing: a writer whose file is put
    // in place only by FileClose drops it when it is deleted unclosed.
    virtual void AbandonFile() {}

    VQmtSdkManager& GetManager() const { return mManager; }
    VError* GetError() { return &mError; }
    int GetLastErrorID() const { return mError.GetLastErrorID(); }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }
    void GetMessage(VString& message) const { message = mMessage; }
    void ClearMessage() { mMessage.Empty(); }
    // What the write lost or changed of the scene (a kind of object the
    // format does not keep, a value written differently): the write goes on
    // and the exporter hands these to its caller. An empty text or one given
    // already is not added again.
    void AddWarning(const char* text);
    const std::vector<std::string>& GetWarnings() const { return mWarnings; }
    // One warning for the names a format cannot hold as they are (text
    // beyond ASCII, a length limit): how many were changed, and the first
    // as it was and as written. Nothing when count is 0.
    void WarnChangedNames(long count, const std::string& first, const std::string& written, const char* format);
    // Whether text holds a byte beyond ASCII.
    static bool BeyondAscii(const std::string& text);
    // Notes a name that the write changes because it is not UTF-8 (a byte
    // beyond ASCII that is no part of a character), as it was and as it is
    // written; a name noted again counts once. WarnInvalidUtf8Names gives
    // one warning of the names noted, as WarnChangedNames does, and starts
    // the count anew.
    void NoteInvalidUtf8Name(const std::string& name, const std::string& written);
    // One warning for the textures of the scene's layers that a format
    // cannot carry: it holds diffuse textures of standard use on the first
    // diffuseLayers UV sets, and leaves out those of other channels, of
    // further sets and of other uses. How many, and the first with its
    // channel and node. A texture that names no file shows nothing and is
    // not counted.
    void WarnUncarriedTextures(VQmtScene& scene, int diffuseLayers, const char* format);
    void WarnInvalidUtf8Names(const char* format);

    // Whether the writer writes a text file (an ASCII scene file), which
    // carries no password: the exporter refuses a password asked of it.
    // The format's create function says so; false by default.
    void SetWritesText(bool text) { mWritesText = text; }
    bool WritesText() const { return mWritesText; }

    // The version name to write; true.
    bool SetFileExportVersion(VString version);
    const VString& GetFileExportVersion() const { return mExportVersion; }
    void SetResamplingRate(double framesPerSecond) { mResamplingRate = framesPerSecond; }
    double GetResamplingRate() const { return mResamplingRate; }
    // A renaming mode of the scene renamer.
    void SetRenamingMode(int mode) { mRenamingMode = mode; }
    int GetRenamingMode() const { return mRenamingMode; }

protected:
    // A writer that puts its file in place itself notes when it begins the
    // file, and asks before it puts it there whether an allocation failed
    // since: a file made while memory ran short may lack what could not be
    // held, and never replaces the target (the exporter gives the reason).
    void NoteFileBegun() { mFailuresAtBegin = QmtSdkAllocationFailures(); }
    bool RanShortSinceFileBegun() const { return QmtSdkAllocationFailures() != mFailuresAtBegin; }

    VQmtSdkManager& mManager;
    VError mError;
    VString mMessage;
    VString mExportVersion;
    double mResamplingRate;
    int mRenamingMode;

private:
    unsigned long mFailuresAtBegin = 0;
    std::vector<std::string> mWarnings;
    // The names noted by NoteInvalidUtf8Name, and the first as written.
    std::set<std::string> mInvalidUtf8Names;
    std::string mFirstInvalidUtf8Name;
    std::string mFirstInvalidUtf8Written;
    bool mWritesText = false;
};
