#pragma once

#include "base/core/VString.h"
#include "qmtimage/TiffLibrary.h"

// One libtiff handle, opened for reading a file or for writing a new one,
// closed by the destructor. The TIFF library is opened with the first
// handle; when it cannot be loaded, opening fails with its reason as the
// message. libtiff's errors on this handle are kept (the
// first one) instead of being printed, and its warnings are dropped; no
// single allocation of libtiff for this handle may exceed kMaxAllocation.
//
// A file opened for writing is created under a temporary name beside the
// target; Commit moves it onto the target once it is complete, and a handle
// closed without Commit removes it, so a failed write never leaves a partial
// file nor touches the target.
class VQmtTiffFile
{
public:
    static const tmsize_t kMaxAllocation = 256 * 1024 * 1024;

    VQmtTiffFile();
    ~VQmtTiffFile();

    bool OpenRead(const char* path);
    bool OpenWrite(const char* path);

    // Closes a file opened for writing and moves it onto the target: over an
    // existing file when replace is set, else only when no file has the
    // target's name (false then, and the target is untouched).
    bool Commit(bool replace);
    // Closes the handle; a file being written is discarded.
    void Close();

    TIFF* Get() const { return mTiff; }
    // The TIFF library's functions; only while a file is open.
    const TiffLibrary& Library() const { return *mLibrary; }
    // The first error libtiff reported on this handle, empty when none.
    const VString& GetMessage() const { return mMessage; }

    VQmtTiffFile(const VQmtTiffFile&) = delete;
    VQmtTiffFile& operator=(const VQmtTiffFile&) = delete;

private:
    bool Open(const char* path, const char* mode);
    static int OnError(TIFF* tiff, void* user, const char* module, const char* format, va_list arguments);
    static int OnWarning(TIFF* tiff, void* user, const char* module, const char* format, va_list arguments);

    const TiffLibrary* mLibrary;
    TIFF* mTiff;
    VString mTemporary; // the file being written, empty when reading
    VString mTarget;
    VString mMessage;
};
