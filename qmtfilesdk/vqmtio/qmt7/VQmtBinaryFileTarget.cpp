/*
 * Writes a block's bytes through a POSIX descriptor into a uniquely named file that mkstemp
 * creates in the given folder. Close keeps the path, so a caller can move the finished file before
 * the destructor unlinks the temporary name.
 */
#include "vqmtio/qmt7/VQmtBinaryFileTarget.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

VQmtBinaryFileTarget::VQmtBinaryFileTarget(const std::string& folder) : mFolder(folder), mDescriptor(-1) {}

VQmtBinaryFileTarget::~VQmtBinaryFileTarget()
{
    Remove();
}

void VQmtBinaryFileTarget::Remove()
{
    Close();
    if (!mPath.empty())
        unlink(mPath.c_str());
    mPath.clear();
}

bool VQmtBinaryFileTarget::Initialize(int count)
{
    // A target used again first drops the file of its previous block, even when the new count is
    // then refused.
    Remove();
    if (count < 0)
        return false;
    const std::string pattern = mFolder + "/.qmt-extract-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkstemp replaces the X's in place, so it needs a writable, null-terminated copy of the
    // pattern.
    name.push_back('\0');
    mDescriptor = mkstemp(name.data());
    if (mDescriptor < 0)
        return false;
    mPath = name.data();
    return true;
}

bool VQmtBinaryFileTarget::AppendData(const char* data, int length)
{
    if (mDescriptor < 0 || length < 0)
        return false;
    // write may take fewer bytes than asked for, so the loop goes on from the first byte not yet
    // written.
    for (int done = 0; done < length;) {
        const ssize_t put = write(mDescriptor, data + done, static_cast<size_t>(length - done));
        if (put <= 0)
            return false;
        done += static_cast<int>(put);
    }
    return true;
}

bool VQmtBinaryFileTarget::Close()
{
    if (mDescriptor < 0)
        return false;
    const bool closed = close(mDescriptor) == 0;
    mDescriptor = -1;
    return closed;
}
