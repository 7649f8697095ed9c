/*
 * Stores the size and modification time of an open file and later compares them with a fresh
 * fstat, so a reader takes the stamp before its first read and checks it after its last.
 */
#include "base/files/VFileStamp.h"

#include <sys/stat.h>

const char VFileStamp::kChangedWhileRead[] = "the file changed while it was read";

bool VFileStamp::Take(int descriptor)
{
    struct stat status;
    mTaken = descriptor >= 0 && fstat(descriptor, &status) == 0;
    if (!mTaken)
        return false;
    mSize = static_cast<long long>(status.st_size);
    mSeconds = status.st_mtim.tv_sec;
    mNanoseconds = status.st_mtim.tv_nsec;
    return true;
}

bool VFileStamp::Changed(int descriptor) const
{
    struct stat status;
    if (!mTaken || descriptor < 0 || fstat(descriptor, &status) != 0)
        return false;
    // Nanoseconds reveal a same-size rewrite within one second.
    return static_cast<long long>(status.st_size) != mSize || status.st_mtim.tv_sec != mSeconds ||
           status.st_mtim.tv_nsec != mNanoseconds;
}
