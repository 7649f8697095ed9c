#pragma once

#include <cstdio>
#include <string>

#include "base/files/VFileReplacement.h"

// The C stream a motion-capture file is written through: a temporary file
// beside the target that replaces the target only on Commit, when every
// write, the flush and the close succeeded and no allocation of the thread
// failed since Begin (a value or a line the writer could not hold may be
// missing from the file, even where the writer went on). Until then, and
// after a failure, the target is as it was. Shared by the text files and the
// binary files.
class VMotionOutputStream
{
public:
    VMotionOutputStream() = default;
    ~VMotionOutputStream();

    VMotionOutputStream(const VMotionOutputStream&) = delete;
    VMotionOutputStream& operator=(const VMotionOutputStream&) = delete;

    // The stream of the new content of target ("w" text, "wb" binary; it
    // can also be read and seeked), or null with the reason in GetError.
    FILE* Begin(const char* target, bool binary);
    FILE* GetStream() const { return mStream; }
    bool IsActive() const { return mStream != nullptr; }

    // Flushes and closes the stream and puts the file in place; false with
    // the reason in GetError (the target then stays as it was), "out of
    // memory" when an allocation failed while the file was written.
    bool Commit();
    // Drops the new content.
    void Discard();

    const std::string& GetError() const { return mError; }

private:
    // Sets the first error: what failed, and the reason given or else the
    // system's.
    void SetError(const char* what, const std::string& reason = std::string());

    VFileReplacement mReplacement;
    FILE* mStream = nullptr;
    std::string mTarget;
    std::string mError;
    // The thread's failed allocations when Begin made the stream.
    unsigned long mFailuresAtBegin = 0;
};
