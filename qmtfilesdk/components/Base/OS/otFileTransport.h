#pragma once

// A transport does the work behind an otOS::File for one named file or
// folder. The base implements the generic operations (copy by reading and
// writing, move by copy and delete, recursive folder copy and delete) on
// top of the others. Results are otUtil::Error values with the codes of
// otOS::File (otFile.h); -1 for errors that are not file errors.

#include "otFileStatus.h"
#include "otIOStream.h"
#include "otIString.h"
#include "otVector.h"

namespace otOS {
// Open flags of File::open and FileTransport::open.
enum : int
{
    kOpenText = 0x1,
    kOpenBinary = 0x2,
    kOpenRead = 0x4,
    kOpenWrite = 0x8,
    kOpenAppend = 0x10,
    kOpenCopyTarget = 0x20
};
// Delete flags of File::deleteSelf.
enum : int
{
    kDeleteEntryOnly = 0x40,
    kDeleteRecursive = 0x80
};

class FileTransport : public IOStream
{
public:
    virtual otUtil::Error open(int flags) = 0;
    virtual otUtil::Error close() = 0;
    virtual otUtil::Error makeDirectory() = 0;
    virtual otUtil::Error makeDirectoryAll();
    virtual otUtil::Error readDir(ot::vector<otString::IString>& names, bool fullPaths) = 0;
    virtual otUtil::Error copyTo(FileTransport& target);
    virtual otUtil::Error moveTo(FileTransport& target);
    virtual otUtil::Error deleteSelf() = 0;
    virtual bool isDirectory() const = 0;
    virtual bool isOpen() const = 0;
    virtual otString::IString getFullName() const = 0;
    virtual otString::IString getNameTitle() const = 0;
    virtual otString::IString getNameBase() const = 0;
    virtual wchar_t getSeparator() const = 0;
    virtual otString::IString transportId() const = 0;
    virtual otUtil::Error query(FileStatus& status) const = 0;
    virtual otUtil::Error queryOwnerGroup(FileStatus& status);

    otUtil::Error recreateDirStructure(FileTransport& target, bool deleteSource);
    otUtil::Error recursiveDeleteSelf();
};

class FileTransportFactory
{
public:
    virtual ~FileTransportFactory() = default;
    // A new transport for name that the caller owns, or null.
    virtual FileTransport* create(const otString::IString& name) = 0;
};

// Makes a local transport for any name; "file:" names lose the scheme and
// their leading separators but one.
class LocalFileTransportFactory : public FileTransportFactory
{
public:
    FileTransport* create(const otString::IString& name) override;
    static bool s_forceTransportLoad() { return true; }
};
} // namespace otOS
