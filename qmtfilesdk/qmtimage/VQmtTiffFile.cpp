/*
 * Opens libtiff handles with their own error handlers and memory limit, and gives written files
 * their final name only on Commit. A non-empty mTemporary marks an unfinished file, which Close
 * deletes; Commit empties it once the handle is closed, and from then on removes the file itself
 * if needed.
 */
#include "qmtimage/VQmtTiffFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/VFile.h"

VQmtTiffFile::VQmtTiffFile() : mLibrary(nullptr), mTiff(nullptr) {}

VQmtTiffFile::~VQmtTiffFile()
{
    Close();
}

int VQmtTiffFile::OnError(TIFF*, void* user, const char* module, const char* format, va_list arguments)
{
    VQmtTiffFile* self = static_cast<VQmtTiffFile*>(user);
    // Later errors are often consequences of the first, so an existing message is kept.
    if (self != nullptr && self->mMessage.IsEmpty()) {
        char text[512];
        std::vsnprintf(text, sizeof(text), format, arguments);
        VString message(module != nullptr ? module : "TIFF");
        message += ": ";
        message += text;
        self->mMessage = message;
    }
    return 1;
}

int VQmtTiffFile::OnWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

bool VQmtTiffFile::Open(const char* path, const char* mode)
{
    std::string reason;
    mLibrary = TiffLibrary::Get(reason);
    if (mLibrary == nullptr) {
        mMessage = reason.c_str();
        return false;
    }
    const TiffLibrary& lib = *mLibrary;
    TIFFOpenOptions* options = lib.openOptionsAlloc();
    if (options == nullptr)
        return false;
    lib.openOptionsSetMaxSingleMemAlloc(options, kMaxAllocation);
    // The handlers are passed with the open call, so that errors during opening reach mMessage
    // too.
    lib.openOptionsSetErrorHandlerExtR(options, &VQmtTiffFile::OnError, this);
    lib.openOptionsSetWarningHandlerExtR(options, &VQmtTiffFile::OnWarning, this);
    mTiff = lib.openExt(path, mode, options);
    lib.openOptionsFree(options);
    return mTiff != nullptr;
}

bool VQmtTiffFile::OpenRead(const char* path)
{
    Close();
    mMessage.Empty();
    if (path == nullptr || *path == 0)
        return false;
    return Open(path, "r");
}

bool VQmtTiffFile::OpenWrite(const char* path)
{
    Close();
    mMessage.Empty();
    if (path == nullptr || *path == 0)
        return false;
    // The temporary file lies in the target's own folder, because a rename works only within one
    // file system.
    VString folder = ExtractDirectoryFromFilePath(path);
    if (folder.IsEmpty())
        folder = ".";
    VString prefix = ".";
    prefix += ExtractFileName(path, true);
    prefix += ".";
    mTemporary = GetTempName(folder, prefix);
    if (mTemporary.IsEmpty())
        return false;
    mTarget = path;
    if (!Open(mTemporary, "w")) {
        VFile::Remove(mTemporary);
        mTemporary.Empty();
        return false;
    }
    return true;
}

bool VQmtTiffFile::Commit(bool replace)
{
    if (mTiff == nullptr || mTemporary.IsEmpty())
        return false;
    // Flushed separately because closing a libtiff handle returns no result, and a full disk would
    // go unnoticed.
    if (!mLibrary->flush(mTiff)) {
        Close();
        return false;
    }
    mLibrary->close(mTiff);
    mTiff = nullptr;
    const VString temporary = mTemporary;
    mTemporary.Empty();
    // The temporary file was made private; give it the permissions a new
    // file gets.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives the
    // file mode 0644.
    umask(mask);
    chmod(temporary, 0666 & ~mask);
    bool moved = false;
    if (replace) {
        moved = std::rename(temporary, mTarget) == 0;
    } else {
        // Neither a hard link nor a rename told not to replace ever takes
        // an existing name; the second serves where links are not made.
        moved = link(temporary, mTarget) == 0;
        if (!moved && errno != EEXIST)
            moved = renameat2(AT_FDCWD, temporary, AT_FDCWD, mTarget, RENAME_NOREPLACE) == 0;
    }
    // After a successful link the file has two names, and the temporary one is removed here; after
    // a rename it is already gone.
    if (!moved || (!replace && FileExist(temporary)))
        VFile::Remove(temporary);
    return moved;
}

void VQmtTiffFile::Close()
{
    if (mTiff != nullptr) {
        mLibrary->close(mTiff);
        mTiff = nullptr;
    }
    if (!mTemporary.IsEmpty()) {
        // Removed after the handle is closed, since closing may still write to the file.
        VFile::Remove(mTemporary);
        mTemporary.Empty();
    }
}
