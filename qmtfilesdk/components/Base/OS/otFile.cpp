#include "otFile.h"

namespace otOS {
using otString::IString;
using otUtil::Error;

const char* const File::ErrMsgs[20] = {
    "",
    "Not Implemented",
    "File Exists",
    "End Of File",
    "An I/O problem has occurred",
    "No write permission",
    "No read permission",
    "No Overwrite permission",
    "File is not open",
    "File is open",
    "Resource is not a directory",
    "Resource is not a file",
    "The path is too long",
    "The directory is not empty",
    "ErrSyscall",
    "The URL is invalid",
    "Permission Denied",
    "Authentication Failed",
    "File does not exist",
    "Cannot become the parent of a root directory",
};

Error File::getError(int code)
{
    if (code < 0 || code >= 20)
        return Error(code, "");
    return Error(code, ErrMsgs[code]);
}

namespace {
class FileFactoryImpl : public FileFactory
{
public:
    FileFactoryImpl() { LocalFileTransportFactory::s_forceTransportLoad(); }

    File* getFile(const char* name) override { return getFile(IString(name ? name : "", otString::kUTF8)); }
    File* getFile(const otString::CString& name) override { return getFile(IString(name, otString::kUTF8)); }
    File* getFile(const IString& name) override
    {
        FileTransport* transport = getFileFactory()->getFileTransport(name);
        return transport ? new File(transport) : nullptr;
    }
    FileTransport* getFileTransport(const char* name) override
    {
        return getFileTransport(IString(name ? name : "", otString::kUTF8));
    }
    FileTransport* getFileTransport(const otString::CString& name) override
    {
        return getFileTransport(IString(name, otString::kUTF8));
    }
    FileTransport* getFileTransport(const IString& name) override
    {
        for (FileTransportFactory* factory : fFactories)
            if (FileTransport* transport = factory->create(name))
                return transport;
        return fLocal.create(name);
    }
    void registerTransport(FileTransportFactory* factory) override
    {
        if (factory)
            fFactories.push_back(factory);
    }

private:
    ot::vector<FileTransportFactory*> fFactories;
    LocalFileTransportFactory fLocal;
};
} // namespace

FileFactory* FileFactory::getFileFactory()
{
    static FileFactoryImpl factory;
    return &factory;
}

File::File(FileTransport* transport) : fTransport(transport) {}
File::File(const IString& name) : fTransport(FileFactory::getFileFactory()->getFileTransport(name)) {}
File::File(const otString::CString& name) : File(IString(name, otString::kMultibyte)) {}
File::File(const char* name) : File(IString(name ? name : "", otString::kMultibyte)) {}

File::~File()
{
    delete fTransport;
}

Error File::read(void* buffer, unsigned long count, unsigned long* done)
{
    return fTransport->read(buffer, count, done);
}
Error File::write(const void* buffer, unsigned long count, unsigned long* done)
{
    return fTransport->write(buffer, count, done);
}
bool File::isOpen() const
{
    return fTransport->isOpen();
}
bool File::isDirectory() const
{
    return fTransport->isDirectory();
}
IString File::getFullName() const
{
    return fTransport->getFullName();
}
IString File::getNameTitle() const
{
    return fTransport->getNameTitle();
}
IString File::getNameBase() const
{
    return fTransport->getNameBase();
}
wchar_t File::getSeparator() const
{
    return fTransport->getSeparator();
}
IString File::transportId() const
{
    return fTransport->transportId();
}

Error File::open(int flags)
{
    if (fTransport->isOpen())
        return getError(kFileOpen);
    return fTransport->open(flags);
}

Error File::close()
{
    if (!fTransport->isOpen())
        return getError(kFileNotOpen);
    return fTransport->close();
}

Error File::readDir(ot::vector<IString>& names, bool fullPaths)
{
    if (!fTransport->isDirectory())
        return getError(kNotADirectory);
    names.clear();
    return fTransport->readDir(names, fullPaths);
}

Error File::copyTo(File& target)
{
    if (fTransport->isOpen())
        return getError(kFileOpen);
    return fTransport->copyTo(*target.fTransport);
}

Error File::moveTo(File& target)
{
    if (fTransport->isOpen())
        return getError(kFileOpen);
    return fTransport->moveTo(*target.fTransport);
}

Error File::deleteSelf(int flags)
{
    if (fTransport->isOpen())
        return getError(kFileOpen);
    if (!fTransport->isDirectory() || (flags & kDeleteEntryOnly))
        return fTransport->deleteSelf();
    return fTransport->recursiveDeleteSelf();
}

Error File::makeDirectory()
{
    if (fTransport->isOpen())
        return getError(kFileOpen);
    return fTransport->makeDirectory();
}

Error File::makeDirectoryAll()
{
    if (fTransport->isOpen())
        return getError(kFileOpen);
    return fTransport->makeDirectoryAll();
}

Error File::query(FileStatus& status, bool withOwnerGroup)
{
    status.reset();
    Error result = fTransport->query(status);
    if (result.fCode == 0 && withOwnerGroup)
        result = fTransport->queryOwnerGroup(status);
    return result;
}

Error File::query(const IString& name, FileStatus& status)
{
    File file(FileFactory::getFileFactory()->getFileTransport(name));
    if (!file.isValid())
        return getError(kNotImplemented);
    return file.query(status, false);
}

Error File::query(const Filename& name, FileStatus& status)
{
    return query(name.name(), status);
}

bool doesFileExist(const Filename& name)
{
    FileStatus status;
    return File::query(name, status).fCode == 0 && status.exists;
}

bool isFileWritable(const Filename& name)
{
    FileStatus status;
    return File::query(name, status).fCode == 0 && status.isWritable;
}
} // namespace otOS

namespace {
bool Query(const otString::IString& name, otOS::FileStatus& status)
{
    return otOS::File::query(name, status).fCode == 0;
}

otString::IString Multibyte(const char* name)
{
    return otString::IString(name ? name : "", otString::kMultibyte);
}
} // namespace

bool otOS_DoesFileExistW(const wchar_t* name)
{
    otOS::FileStatus status;
    return Query(otString::IString(name), status) && status.exists;
}

bool otOS_IsFileWriteableW(const wchar_t* name)
{
    otOS::FileStatus status;
    return Query(otString::IString(name), status) && status.isWritable;
}

bool otOS_DoesFileExist(const char* name)
{
    return otOS_DoesFileExistW(Multibyte(name).asWChar());
}

bool otOS_IsFileWriteable(const char* name)
{
    return otOS_IsFileWriteableW(Multibyte(name).asWChar());
}

bool otOS_DoesDirectoryExist(const char* name)
{
    const otOS::Filename filename(Multibyte(name));
    otOS::FileStatus status;
    return Query(filename.name(), status) && status.exists && status.isDirectory;
}

int otOS_ReadHeaderFromFileW(const wchar_t* name, char* buffer, int count)
{
    if (!buffer || count < 0)
        return -1;
    if (count == 0)
        return 0;
    otOS::FileFactory* factory = otOS::FileFactory::getFileFactory();
    otOS::File* file = factory ? factory->getFile(otString::IString(name)) : nullptr;
    if (!file)
        return -1;
    int result = -1;
    if (file->open(otOS::kOpenRead).fCode == 0) {
        unsigned long done = 0;
        if (file->read(buffer, static_cast<unsigned long>(count), &done).fCode == 0)
            result = static_cast<int>(done);
    }
    delete file;
    return result;
}

int otOS_ReadHeaderFromFile(const char* name, char* buffer, int count)
{
    return otOS_ReadHeaderFromFileW(Multibyte(name).asWChar(), buffer, count);
}

int otOS_CopyFileToW(const wchar_t* from, const wchar_t* to)
{
    otOS::FileFactory* factory = otOS::FileFactory::getFileFactory();
    otOS::File* source = factory->getFile(otString::IString(from));
    otOS::File* target = factory->getFile(otString::IString(to));
    int copied = 0;
    if (source && target)
        copied = source->copyTo(*target).fCode == 0 ? 1 : 0;
    delete source;
    delete target;
    return copied;
}

int otOS_CopyFileTo(const char* from, const char* to)
{
    return otOS_CopyFileToW(Multibyte(from).asWChar(), Multibyte(to).asWChar());
}
