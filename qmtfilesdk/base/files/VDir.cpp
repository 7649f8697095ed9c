/*
 * Walks a directory with readdir, holding one entry at a time: Open fetches the first, the
 * accessors look at it, and Next moves on until it returns false. The entry belongs to the handle,
 * so Close clears both together. Delete runs its walk on this object and ends one in progress,
 * while IsEmpty uses a walker of its own.
 */
#include "base/files/VDir.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {
// The path without its volume prefix: the text after the first ':', "/"
// when nothing follows it.
std::string WithoutVolume(const char* path)
{
    if (path == nullptr)
        return std::string();
    const char* colon = strchr(path, ':');
    if (colon == nullptr)
        return std::string(path);
    return colon[1] != 0 ? std::string(colon + 1) : std::string("/");
}

char sEmptyName[1] = {0};
} // namespace

VDir::VDir() : mHandle(nullptr), mEntry(nullptr) {}

VDir::~VDir()
{
    if (mHandle != nullptr)
        Close();
}

bool VDir::Open(const char* path)
{
    if (path == nullptr || mHandle != nullptr)
        return false;
    std::string directory = WithoutVolume(path);
    mPath = directory.c_str();
    mEntry = nullptr;
    mHandle = opendir(directory.c_str());
    if (mHandle == nullptr)
        return false;
    mEntry = readdir(mHandle);
    // With no first entry this returns false but leaves the handle open, so another Open fails
    // until Close; Delete checks the handle for that case.
    return mEntry != nullptr;
}

bool VDir::Next()
{
    if (mHandle == nullptr) {
        mEntry = nullptr;
        return false;
    }
    mEntry = readdir(mHandle);
    return mEntry != nullptr;
}

char* VDir::Name()
{
    return mEntry != nullptr ? mEntry->d_name : sEmptyName;
}

char* VDir::GetExt()
{
    char* name = Name();
    char* dot = strrchr(name, '.');
    // "a.tar.gz" gives "gz"; a name without a dot gives a pointer to its own terminator, an empty
    // string.
    return dot != nullptr ? dot + 1 : name + strlen(name);
}

bool VDir::GetType()
{
    if (mEntry == nullptr)
        return false;
    std::string full = std::string(static_cast<const char*>(mPath)) + "/" + mEntry->d_name;
    struct stat info;
    // stat follows links, so a link to a directory counts as a directory here.
    return stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool VDir::Create(const char* path)
{
    if (path == nullptr)
        return false;
    mkdir(WithoutVolume(path).c_str(), 0770);
    return Open(path);
}

int VDir::Close()
{
    if (mHandle == nullptr)
        return -1;
    int result = closedir(mHandle);
    mHandle = nullptr;
    mEntry = nullptr;
    return result;
}

int VDir::Delete(const char* path)
{
    if (path == nullptr)
        return -1;
    if (mHandle != nullptr)
        Close();
    if (Open(path) || mHandle != nullptr) {
        for (bool more = mEntry != nullptr; more; more = Next()) {
            std::string full = std::string(path) + "/" + mEntry->d_name;
            // Links are removed themselves, never followed.
            struct stat info;
            // Subdirectories, like "." and "..", are passed over by this test; one that remains
            // makes rmdir fail and the call return -1.
            if (lstat(full.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
                remove(full.c_str());
        }
        Close();
    }
    return rmdir(path);
}

bool VDir::IsEmpty(const char* path)
{
    VDir local;
    if (!local.Open(path))
        return true;
    // Every entry counts, the first one included.
    for (bool more = true; more; more = local.Next()) {
        const char* name = local.Name();
        if (strcmp(name, ".") != 0 && strcmp(name, "..") != 0)
            return false;
    }
    return true;
}
