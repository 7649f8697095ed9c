#include "base/files/TempPath.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
unsigned long WriteFolder(unsigned long size, char* buffer, const char* fallback)
{
    if (buffer == nullptr)
        return 0;
    std::string folder;
    const char* value = getenv("TMPDIR");
    if (value != nullptr && *value != 0) {
        folder = value;
        if (folder.back() != '/')
            folder += '/';
    } else {
        folder = fallback;
    }
    if (folder.size() >= size)
        return 0;
    memcpy(buffer, folder.c_str(), folder.size() + 1);
    return folder.size();
}
} // namespace

unsigned long GetTempPath(unsigned long size, char* buffer, char)
{
    return WriteFolder(size, buffer, "/tmp/");
}

VString kGetTempPath()
{
    char buffer[1024];
    unsigned long length = GetTempPath(sizeof(buffer), buffer, 0);
    return length == 0 ? VString() : VString(buffer, length);
}

unsigned long GetDevPath(unsigned long size, char* buffer)
{
    return WriteFolder(size, buffer, "/");
}
