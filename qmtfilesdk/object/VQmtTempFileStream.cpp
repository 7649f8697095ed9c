#include "object/VQmtTempFileStream.h"

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/files/TempPath.h"
#include "base/files/VFile.h"

VQmtTempFileStream::VQmtTempFileStream() : mFile(nullptr), mOpen(false), mEmptied(false) {}

VQmtTempFileStream::~VQmtTempFileStream()
{
    Discard();
}

int VQmtTempFileStream::State()
{
    if (mOpen) {
        return eOpen;
    }
    return mEmptied ? eEmptied : eClosed;
}

bool VQmtTempFileStream::Open()
{
    if (mOpen) {
        return true;
    }
    char folder[256];
    if (GetTempPath(sizeof(folder), folder, 0) == 0) {
        return false;
    }
    // The file is created exclusively under a fresh unique name, so nothing
    // already in the shared folder is ever opened or emptied.
    std::string pattern = std::string(folder) + "tolpXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        return false;
    }
    FILE* file = fdopen(descriptor, "wb+");
    if (file == nullptr) {
        close(descriptor);
        unlink(name.data());
        return false;
    }
    mFile = file;
    mPath = VString(name.data());
    mOpen = true;
    mEmptied = false;
    return true;
}

bool VQmtTempFileStream::Close()
{
    if (mOpen && mFile != nullptr) {
        fclose(mFile);
    }
    mFile = nullptr;
    mOpen = false;
    return true;
}

bool VQmtTempFileStream::Flush()
{
    if (!mOpen || mFile == nullptr) {
        return false;
    }
    return fflush(mFile) == 0;
}

int VQmtTempFileStream::Write(const void* data, int size)
{
    if (!mOpen || mFile == nullptr || data == nullptr || size <= 0) {
        return 0;
    }
    return static_cast<int>(fwrite(data, 1, static_cast<size_t>(size), mFile));
}

int VQmtTempFileStream::Read(void* buffer, int size) const
{
    if (!mOpen || mFile == nullptr || buffer == nullptr || size <= 0) {
        return 0;
    }
    return static_cast<int>(fread(buffer, 1, static_cast<size_t>(size), mFile));
}

void VQmtTempFileStream::Discard()
{
    const bool hadFile = mOpen || !mPath.IsEmpty();
    Close();
    if (!mPath.IsEmpty()) {
        VFile::Remove(mPath);
    }
    mPath = VString("");
    if (hadFile) {
        mEmptied = true;
    }
}

bool VQmtTempFileStream::Seek(long offset, int whence)
{
    if (!mOpen || mFile == nullptr) {
        return false;
    }
    return fseek(mFile, offset, whence) == 0;
}

long VQmtTempFileStream::Tell() const
{
    if (!mOpen || mFile == nullptr) {
        return -1;
    }
    return ftell(mFile);
}
