#pragma once

#include <sys/types.h>

// The size and modification time of an open file at one moment, to tell
// once a read of it ends whether the file was cut, grown or written under
// the read: what such a read went through is no document the file held at
// any one time. A file replaced under its name is not the one open, whose
// bytes stay as they were.
class VFileStamp
{
public:
    // The reason a read gives for a file that changed under it.
    static const char kChangedWhileRead[];

    // Takes the stamp of the file open on the descriptor; false (errno set)
    // when the file cannot be examined.
    bool Take(int descriptor);
    bool Taken() const { return mTaken; }
    // The file's size when the stamp was taken (0 before).
    long long Size() const { return mSize; }
    // Whether the file open on the descriptor no longer has the size and
    // modification time of the stamp; false when no stamp was taken or the
    // file cannot be examined now.
    bool Changed(int descriptor) const;
    // Whether a read that met the end of the file after `bytes` bytes ended
    // before the size of the stamp: the file was cut under it.
    bool EndsShort(long long bytes) const { return mTaken && bytes < mSize; }

private:
    bool mTaken = false;
    long long mSize = 0;
    time_t mSeconds = 0;
    long mNanoseconds = 0;
};
