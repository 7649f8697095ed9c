#pragma once

// What a file query learns of a name: existence, access, kind, size,
// times (seconds since 1970) and, when asked, owner and group.

#include "otCString.h"

#include <cstdint>

namespace otOS {
class FileStatus
{
public:
    FileStatus() = default;
    void reset() { *this = FileStatus(); }

    FileStatus& setExists(bool v)
    {
        exists = v;
        return *this;
    }
    FileStatus& setIsReadable(bool v)
    {
        isReadable = v;
        return *this;
    }
    FileStatus& setIsWritable(bool v)
    {
        isWritable = v;
        return *this;
    }
    FileStatus& setIsDirectory(bool v)
    {
        isDirectory = v;
        return *this;
    }
    FileStatus& setIsFile(bool v)
    {
        isFile = v;
        return *this;
    }
    FileStatus& setIsRemote(bool v)
    {
        isRemote = v;
        return *this;
    }
    FileStatus& setIsCheckedout(bool v)
    {
        isCheckedout = v;
        return *this;
    }
    FileStatus& setSize(uint32_t v)
    {
        size = v;
        return *this;
    }
    FileStatus& setCreationDate(int32_t v)
    {
        creationDate = v;
        return *this;
    }
    FileStatus& setLastModification(int32_t v)
    {
        lastModification = v;
        return *this;
    }
    FileStatus& setOwner(const otString::CString& v)
    {
        owner = v;
        return *this;
    }
    FileStatus& setGroup(const otString::CString& v)
    {
        group = v;
        return *this;
    }

    bool exists = false;
    bool isReadable = false;
    bool isWritable = false;
    bool isDirectory = false;
    bool isFile = false;
    bool isRemote = false;
    bool isCheckedout = false;
    uint32_t size = 0;
    int32_t creationDate = 0;
    int32_t lastModification = 0;
    otString::CString owner;
    otString::CString group;
};
} // namespace otOS
