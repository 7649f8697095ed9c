#pragma once

// A handle on one named file or folder, owning the transport that does
// the work, and the process-wide factory that chooses transports.

#include "otFileTransport.h"
#include "otFilename.h"

namespace otOS {
class File : public IOStream
{
public:
    // Error codes of the file layer.
    enum Code
    {
        kNoError = 0,
        kNotImplemented = 1,
        kFileExists = 2,
        kEndOfFile = 3,
        kIOProblem = 4,
        kNoWritePermission = 5,
        kNoReadPermission = 6,
        kNoOverwritePermission = 7,
        kFileNotOpen = 8,
        kFileOpen = 9,
        kNotADirectory = 10,
        kNotAFile = 11,
        kPathTooLong = 12,
        kDirectoryNotEmpty = 13,
        kSyscall = 14,
        kInvalidUrl = 15,
        kPermissionDenied = 16,
        kAuthenticationFailed = 17,
        kDoesNotExist = 18,
        kRootHasNoParent = 19
    };
    static const char* const ErrMsgs[20];
    static otUtil::Error getError(int code);

    explicit File(FileTransport* transport);
    explicit File(const otString::IString& name);
    explicit File(const otString::CString& name);
    explicit File(const char* name);
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() override;

    bool isValid() const { return fTransport != nullptr; }
    FileTransport* getTransport() { return fTransport; }
    const FileTransport* getTransport() const { return fTransport; }

    otUtil::Error read(void* buffer, unsigned long count, unsigned long* done) override;
    otUtil::Error write(const void* buffer, unsigned long count, unsigned long* done) override;
    bool isOpen() const;
    bool isDirectory() const;
    otString::IString getFullName() const;
    otString::IString getNameTitle() const;
    otString::IString getNameBase() const;
    wchar_t getSeparator() const;
    otString::IString transportId() const;

    otUtil::Error open(int flags);
    otUtil::Error close();
    otUtil::Error readDir(ot::vector<otString::IString>& names, bool fullPaths);
    otUtil::Error copyTo(File& target);
    otUtil::Error moveTo(File& target);
    otUtil::Error deleteSelf(int flags);
    otUtil::Error makeDirectory();
    otUtil::Error makeDirectoryAll();
    otUtil::Error query(FileStatus& status, bool withOwnerGroup);
    static otUtil::Error query(const otString::IString& name, FileStatus& status);
    static otUtil::Error query(const Filename& name, FileStatus& status);

private:
    FileTransport* fTransport;
};

class FileFactory
{
public:
    virtual ~FileFactory() = default;
    virtual File* getFile(const char* name) = 0;
    virtual File* getFile(const otString::CString& name) = 0;
    virtual File* getFile(const otString::IString& name) = 0;
    virtual FileTransport* getFileTransport(const char* name) = 0;
    virtual FileTransport* getFileTransport(const otString::CString& name) = 0;
    virtual FileTransport* getFileTransport(const otString::IString& name) = 0;
    // Registered factories are asked before the built-in local one, in
    // registration order; they are not owned. Register before other
    // threads use the factory.
    virtual void registerTransport(FileTransportFactory* factory) = 0;

    static FileFactory* getFileFactory();
};

bool doesFileExist(const Filename& name);
bool isFileWritable(const Filename& name);
} // namespace otOS

bool otOS_DoesFileExistW(const wchar_t* name);
bool otOS_IsFileWriteableW(const wchar_t* name);
bool otOS_DoesFileExist(const char* name);
bool otOS_IsFileWriteable(const char* name);
// True only for an existing folder.
bool otOS_DoesDirectoryExist(const char* name);
// The number of bytes read (count), or -1 when the file cannot be opened
// or holds fewer than count bytes.
int otOS_ReadHeaderFromFileW(const wchar_t* name, char* buffer, int count);
int otOS_ReadHeaderFromFile(const char* name, char* buffer, int count);
// 1 when the copy succeeded, 0 when it failed.
int otOS_CopyFileToW(const wchar_t* from, const wchar_t* to);
int otOS_CopyFileTo(const char* from, const char* to);
