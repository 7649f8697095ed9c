/*
 * Writes a file's new content through a C stream on a descriptor that the replacement object
 * opens, and hands it over only at the end. Begin drops unfinished work and clears the old error,
 * the caller writes to the stream, and Commit flushes, closes, checks and then commits the
 * replacement. Destruction without Commit discards the content.
 */
#include "vqmtio/motion/common/VMotionOutputStream.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "base/core/QmtSdkMemory.h"

VMotionOutputStream::~VMotionOutputStream()
{
    Discard();
}

void VMotionOutputStream::SetError(const char* what, const std::string& reason)
{
    // Later failures are often consequences of the first, so only the first is kept; with no
    // reason given and errno 0, the text is that of EIO.
    if (mError.empty())
        mError = std::string(what) + " " + VFileReplacement::NameForUser(mTarget) + ": " +
                 (reason.empty() ? std::strerror(errno != 0 ? errno : EIO) : reason);
}

FILE* VMotionOutputStream::Begin(const char* target, bool binary)
{
    Discard();
    mError.clear();
    mFailuresAtBegin = QmtSdkAllocationFailures();
    mTarget = target != nullptr ? target : "";
    if (mTarget.empty()) {
        mError = "no file name";
        return nullptr;
    }
    const int descriptor = mReplacement.Begin(mTarget.c_str(), VFileReplacement::NewFileMode(mTarget.c_str()));
    if (descriptor < 0) {
        SetError("could not create", mReplacement.GetReason());
        return nullptr;
    }
    mStream = fdopen(descriptor, binary ? "w+b" : "w+");
    if (mStream == nullptr) {
        // Set before the descriptor is closed, since closing may change the errno that the message
        // reads.
        SetError("could not create");
        ::close(descriptor);
        mReplacement.Discard();
    }
    return mStream;
}

bool VMotionOutputStream::Commit()
{
    if (mStream == nullptr) {
        if (mError.empty())
            mError = "the file \"" + mTarget + "\" was not created";
        return false;
    }
    // Cleared so that an error flagged by an earlier write is not reported with an unrelated,
    // stale errno.
    errno = 0;
    bool good = std::fflush(mStream) == 0 && std::ferror(mStream) == 0;
    if (!good)
        SetError("could not write");
    // Runs even after a failed flush, because fclose releases the stream either way; the pointer
    // must not be used again.
    if (std::fclose(mStream) != 0 && good) {
        SetError("could not close");
        good = false;
    }
    mStream = nullptr;
    if (good && QmtSdkAllocationFailures() != mFailuresAtBegin) {
        SetError("could not write", "out of memory");
        good = false;
    }
    // A device or FIFO takes the content only at the commit: what fails
    // there is the write, nothing is put in place.
    const bool stream = mReplacement.IsStream();
    if (good && !mReplacement.Commit()) {
        SetError(stream ? "could not write" : "could not put in place", mReplacement.GetReason());
        good = false;
    }
    if (!good)
        mReplacement.Discard();
    return good;
}

void VMotionOutputStream::Discard()
{
    if (mStream != nullptr)
        std::fclose(mStream);
    mStream = nullptr;
    if (mReplacement.IsActive())
        mReplacement.Discard();
}
