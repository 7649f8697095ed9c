#pragma once

#include <string>
#include <vector>

#include "base/core/VError.h"
#include "base/core/VString.h"

class VFile;
class VQmtAxisSystem;
class VQmtDocument;
class VQmtNode;
class VQmtSdkManager;
class VQmtStatistics;
class VQmtStreamOptions;
class VQmtSystemUnit;

// Base of every file-format reader. A reader is a plain heap object made by
// its format's create function for one importer, which deletes it. Failures
// are reported by result, the reason in the error object (ids below).
class VQmtReader
{
public:
    // Request codes of a reader plug-in's info function.
    typedef int VInfoRequest;
    enum
    {
        eInfoExtension = 0,
        eInfoDescriptions = 1,
        eInfoNative = 0xFBFB
    };

    // Bits of FileOpen(name, flags).
    enum EFileOpenSpecialFlags
    {
        eNoSpecialFlags = 0,
        eParseForGlobalSettings = 1,
        eParseForStatistics = 2
    };

    // Ids of the reader error table.
    enum EError
    {
        eFileCorrupted = 0,
        eFileVersionNotSupportedYet = 1,
        eFileVersionNotSupportedAnymore = 2,
        eFileNotOpened = 3,
        eFileNotCreated = 4,
        eWrongPassword = 5,
        eStreamOptionsNotSet = 6,
        eInvalidDocumentHandle = 7,
        eDocumentNotSupported = 8,
        eUnidentifiedError = 9,
        eErrorCount
    };

    explicit VQmtReader(VQmtSdkManager& manager);
    // Removes the temporary copy that FileOpen(VFile*) made, if any.
    virtual ~VQmtReader();

    VQmtReader(const VQmtReader&) = delete;
    VQmtReader& operator=(const VQmtReader&) = delete;

    // 0, 0, 0 unless the format knows better.
    virtual void GetVersion(int& major, int& minor, int& revision) const;
    virtual bool FileOpen(const char* fileName) = 0;
    // Opens the file the object stands for: by its name when that names a
    // file on disk (the object is closed), otherwise through a private copy
    // of its bytes in the temporary folder, removed when the reader goes
    // (the stream is left open at its start). The object stays its owner's.
    virtual bool FileOpen(VFile* file);
    virtual bool FileClose() = 0;
    virtual bool IsFileOpen() = 0;
    // A new options object of the reader's kind, the caller's to destroy;
    // with parseFileAsNeeded the reader may read the file to fill it.
    virtual VQmtStreamOptions* GetReadOptions(bool parseFileAsNeeded) = 0;
    virtual bool Read(VQmtDocument* document, VQmtStreamOptions* options) = 0;
    // False when two nodes under root share a name; each such name is then
    // appended once to list, on its own line indented by four blanks.
    virtual bool CheckDuplicateNodeNames(VQmtNode* root, VString& list);
    // Ignores the flags unless the format uses them.
    virtual bool FileOpen(const char* fileName, EFileOpenSpecialFlags flags);
    // False, nothing filled, unless the format knows.
    virtual bool GetAxisInfo(VQmtAxisSystem* axisSystem, VQmtSystemUnit* systemUnit);
    virtual bool GetStatistics(VQmtStatistics* statistics);
    // The form of the open scene file: 0 ASCII, 1 binary, 2 encrypted; -1
    // for a format without such forms.
    virtual int GetImportMode() const { return -1; }

    VQmtSdkManager& GetManager() const { return mManager; }
    VError* GetError() { return &mError; }
    int GetLastErrorID() const { return mError.GetLastErrorID(); }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }
    void GetMessage(VString& message) const { message = mMessage; }
    void ClearMessage() { mMessage.Empty(); }

    // Adds the warning that numbers that are not finite were kept as
    // written (note as a stream gives it) to the reader's message, as a
    // line "Warning: " note; nothing for an empty note.
    void AddNonFiniteWarning(const std::string& note);
    // The reason of a scene file whose main section cannot be opened: what
    // failed, and the stream's own reason after it when it gives one.
    static VString MainSectionError(const char* streamReason);

    // The name of the temporary copy of the last FileOpen(VFile*); empty
    // when there is none.
    const VString& GetTemporaryCopyName() const { return mTemporaryCopy; }

    // The files the read opened besides the file itself (material
    // libraries, skeletons, linked documents, caches, time-code files),
    // as full paths in the order opened, each once: they are inputs of
    // the scene as much as the file, and a write of the scene never
    // replaces one of them. Whatever opens such a file for the read
    // records it, also when what it held could not be used.
    const std::vector<std::string>& GetOpenedFiles() const { return mOpenedFiles; }
    void RecordOpenedFile(const std::string& path);

protected:
    // Removes the temporary copy, if any; a reader's FileClose may call it.
    void RemoveTemporaryCopy();
    // Problems that leave the file readable, for the user: each line of
    // lines (a line ends with a line feed; one is added to the last when it
    // lacks one) joins the reader's message, which the importer passes on
    // and qmtconvert prints, and becomes a detail of the entry "Reading or
    // writing file." of the manager's user notification, the plug-in's
    // import report, when the manager has one.
    void Notify(const std::string& lines);
    // One problem, as the line "Warning: " text.
    void Warn(const std::string& text);

    VQmtSdkManager& mManager;
    VError mError;
    VString mMessage;

private:
    VString mTemporaryCopy;
    std::vector<std::string> mOpenedFiles;
};
