#pragma once

#include "base/core/VError.h"
#include "base/core/VString.h"
#include "object/VQmtObject.h"

#include <string>
#include <vector>

class VQmt;
class VQmtIOPluginRegistry;
class VQmtReader;
class VQmtStreamOptions;

// Base of the importer and the exporter: the file name, the error object
// over the IO error table and the message the last reader or writer left.
class VQmtIO : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtIO, VQmtObject)

public:
    // Ids of the IO error table.
    enum EError
    {
        eFileCorrupted = 0,
        eFileVersionNotSupportedYet = 1,
        eFileVersionNotSupportedAnymore = 2,
        eFileNotOpened = 3,
        eFileNotCreated = 4,
        eOutOfDiskSpace = 5,
        eUninitializedFilename = 6,
        eUnidentifiedError = 7,
        eIndexOutOfRange = 8,
        ePasswordError = 9,
        eStreamOptionsNotSet = 10,
        eEmbeddedMediaError = 11,
        eErrorCount
    };

    // Always 0 after the base comparison.
    int Compare(VQmtObject* other, eQmtCompare mode) override;

    // Stores the name; true.
    virtual bool Initialize(const char* fileName);
    virtual VString GetFileName() const;
    // Hands a transfer's progress to the library's progress object; the
    // percentage is kept within 0 to 100.
    virtual void ProgressUpdate(const char* title, const char* message, const char* detail, float percentage);

    // The version this library writes natively, as major, minor, revision.
    void GetCurrentVersion(int& major, int& minor, int& revision) const;

    VError* GetError() { return &mError; }
    int GetLastErrorID() const { return mError.GetLastErrorID(); }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }
    void GetMessage(VString& message) const { message = mMessage; }
    // The lines of a reader's or writer's message that say something, each
    // without a leading "Warning: ".
    static std::vector<std::string> MessageLines(const VString& message);

protected:
    VQmtIO(VQmtSdkManager& manager, const char* name);

    // A scene nested in an open scene-file stream moves with options into
    // the stream: false with error 10 without options, 4 without stream.
    bool CheckNestedScene(const VQmtStreamOptions* options, const VQmt* stream);
    // Copies the user's settings of the shared option tree, when it exists,
    // into options that a reader or writer of the format with that file
    // extension has just made.
    static void CopyIOSettingsTo(VQmtStreamOptions* options, const char* extension);
    // Takes a reader's failure as this object's: the reader's id in the IO
    // error table (an id the table lacks becomes "Unidentified error") and
    // the reader's own text, so that its reason reaches the caller whole.
    void TakeReaderError(const VQmtReader& reader);
    // After a read that succeeded with options that give a password while
    // the file said it has none: the message says that the password was not
    // used, so that the read does not pass for a check of it, and why the
    // file has none by its form (the reader's import mode: an ASCII file
    // carries none, a binary one was written without one).
    void NoteUnusedPassword(const VQmtStreamOptions* options, int importMode);
    ~VQmtIO() override;

    VError mError;
    VString mFileName;
    VString mMessage;
};
