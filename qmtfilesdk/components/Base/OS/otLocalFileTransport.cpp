// The local file transport: files and folders of the local file system
// through stdio and POSIX calls, named by the UTF-8 form of their names.

#include "otFile.h"
#include "otFileTransport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace otOS {
using otString::IString;
using otUtil::Error;

namespace {
// Holds a name and at most one stdio stream, which it owns. A null fStream means closed, and
// read() and write() then answer kIOProblem.
class LocalFileTransport : public FileTransport
{
public:
    explicit LocalFileTransport(const IString& name) : fName(name) {}
    ~LocalFileTransport() override
    {
        if (fStream)
            std::fclose(fStream);
    }

    // The count goes to done before a result is chosen, so a short read still tells how much
    // arrived. With 10 bytes left, a request for 16 sets done to 10 and returns kEndOfFile. A
    // request for exactly 10 succeeds, and the next one gives 0 bytes and kEndOfFile.
    Error read(void* buffer, unsigned long count, unsigned long* done) override
    {
        if (!fStream)
            return File::getError(File::kIOProblem);
        const size_t n = std::fread(buffer, 1, count, fStream);
        if (done)
            *done = n;
        // Tested before the short count, since the end of the file also gives n < count and would
        // otherwise be reported as kIOProblem.
        if (std::feof(fStream))
            return File::getError(File::kEndOfFile);
        if (n < count)
            return File::getError(File::kIOProblem);
        return Error();
    }

    Error write(const void* buffer, unsigned long count, unsigned long* done) override
    {
        if (!fStream)
            return File::getError(File::kIOProblem);
        const size_t n = std::fwrite(buffer, 1, count, fStream);
        if (done)
            *done = n;
        return n < count ? File::getError(File::kIOProblem) : Error();
    }

    // Turns the flags into a stdio mode string. Read and write together build "rwb", which becomes
    // "r+b": the file must exist and keeps its content. Write alone gives "wb", which creates the
    // file or empties it. Append replaces the letters gathered before it.
    Error open(int flags) override
    {
        std::string mode;
        if (flags & kOpenRead)
            mode = "r";
        if (flags & kOpenWrite)
            mode += "w";
        if (flags & kOpenAppend)
            mode = "a+";
        if ((flags & kOpenBinary) || !(flags & kOpenText))
            mode += "b";
        // The old stream ends before the mode is checked, so a failed open leaves the transport
        // closed.
        if (fStream) {
            std::fclose(fStream);
            fStream = nullptr;
        }
        if (mode.empty() || mode == "b")
            return File::getError(File::kIOProblem);
        if (mode[0] == 'r' && mode.size() > 1 && mode[1] == 'w')
            mode = "r+" + mode.substr(2);
        fStream = std::fopen(fName.asUTF8(), mode.c_str());
        if (fStream)
            return Error();
        if (errno == ENOENT)
            return File::getError(File::kDoesNotExist);
        if (errno == EEXIST)
            return File::getError(File::kFileExists);
        return File::getError(File::kIOProblem);
    }

    Error close() override
    {
        if (fStream) {
            // fclose ends the stream even when it fails, so the pointer is cleared in both cases
            // and a second close() succeeds with nothing to do.
            const bool ok = std::fclose(fStream) == 0;
            fStream = nullptr;
            if (!ok)
                return File::getError(File::kIOProblem);
        }
        return Error();
    }

    Error makeDirectory() override
    {
        if (mkdir(fName.asUTF8(), 0777) == 0)
            return Error();
        return File::getError(errno == EEXIST ? File::kFileExists : File::kIOProblem);
    }

    // Climbs to the nearest ancestor that is a directory, then creates downwards as the recursion
    // returns. For "/a/b/c" with only "/a" present, "/a/b" is made first. The test slash > 0 ends
    // the climb at names such as "/a", whose parent is the root.
    Error makeDirectoryAll() override
    {
        if (isDirectory())
            return Error();
        const std::wstring& text = fName.text();
        const size_t slash = text.rfind(getSeparator());
        if (slash != std::wstring::npos && slash > 0) {
            LocalFileTransport parent(IString(text.c_str(), static_cast<int>(slash)));
            const Error made = parent.makeDirectoryAll();
            if (made.fCode != 0)
                return made;
        }
        return makeDirectory();
    }

    // Entries come as readdir delivers them, unsorted and with "." and ".." among them. With
    // fullPaths, "/tmp" and an entry "a" give "/tmp/a". A directory that cannot be opened gives an
    // empty list and no error.
    Error readDir(ot::vector<IString>& names, bool fullPaths) override
    {
        names.clear();
        IString dir(fName);
        if (!dir.isEmpty() && dir[dir.length() - 1] != getSeparator())
            dir.append(getSeparator());
        DIR* handle = opendir(dir.asUTF8());
        if (!handle)
            return Error();
        while (dirent* entry = readdir(handle)) {
            IString name(entry->d_name, otString::kUTF8);
            if (fullPaths)
                name.prepend(dir);
            names.push_back(name);
        }
        closedir(handle);
        return Error();
    }

    Error moveTo(FileTransport& target) override
    {
        FileStatus mine, theirs;
        const Error queried = query(mine);
        target.query(theirs);
        if (queried.fCode != 0)
            return queried;
        if (!mine.exists)
            return File::getError(File::kDoesNotExist);
        // rename() needs both names in the local file system and, where the target exists, both of
        // the same kind. If it fails, for instance across two file systems, control falls through
        // to the base class's move.
        if (target.transportId().compare(transportId()) == 0 &&
            (!theirs.exists || theirs.isDirectory == mine.isDirectory)) {
            const IString to = target.getFullName();
            if (std::rename(fName.asUTF8(), to.asUTF8()) == 0)
                return Error();
        }
        return FileTransport::moveTo(target);
    }

    Error deleteSelf() override
    {
        if (isDirectory()) {
            if (rmdir(fName.asUTF8()) == 0)
                return Error();
            return File::getError(errno == EEXIST || errno == ENOTEMPTY ? File::kDirectoryNotEmpty : File::kIOProblem);
        }
        return unlink(fName.asUTF8()) == 0 ? Error() : File::getError(File::kIOProblem);
    }

    // Only a successful stat is remembered, so a name that is missing now is looked up again next
    // time and noticed once it has been created.
    bool isDirectory() const override
    {
        if (fDirectoryKnown)
            return fIsDirectory;
        IString name(fName);
        // A trailing separator makes stat fail on a regular file, so it is dropped: "/tmp/"
        // becomes "/tmp". The root "/" is kept, as it would become empty.
        if (!(name.length() == 1 && name[0] == getSeparator()) && !name.isEmpty() &&
            name[name.length() - 1] == getSeparator())
            name.erase(name.length() - 1, 1);
        struct stat st;
        if (stat(name.asUTF8(), &st) != 0)
            return false;
        fIsDirectory = S_ISDIR(st.st_mode);
        fDirectoryKnown = true;
        return fIsDirectory;
    }

    bool isOpen() const override { return fStream != nullptr; }
    IString getFullName() const override { return fName; }
    IString getNameTitle() const override
    {
        const unsigned int at = fName.rfind(getSeparator());
        return at == IString::npos ? IString() : fName.substr(0, at + 1);
    }
    IString getNameBase() const override
    {
        const unsigned int at = fName.rfind(getSeparator());
        return at == IString::npos ? IString() : fName.substr(at + 1);
    }
    wchar_t getSeparator() const override { return Filename::separator(); }
    IString transportId() const override { return IString(L"LocalFileTransport"); }

    Error query(FileStatus& status) const override
    {
        struct stat st;
        if (stat(fName.asUTF8(), &st) != 0) {
            // A missing name is an answer, not an error: status stays untouched, and callers must
            // look at exists.
            if (errno == ENOENT)
                return Error();
            const char* text = std::strerror(errno);
            return Error(File::kIOProblem, "%s", text && *text ? text : "unknown error");
        }
        status.setIsDirectory(S_ISDIR(st.st_mode));
        status.setIsFile(S_ISREG(st.st_mode));
        // Devices, sockets and pipes are neither, so they count as not existing and their access
        // rights are not queried.
        status.setExists(status.isDirectory || status.isFile);
        status.setSize(static_cast<uint32_t>(st.st_size));
        status.setLastModification(static_cast<int32_t>(st.st_mtime));
        status.setCreationDate(static_cast<int32_t>(st.st_ctime));
        status.setIsRemote(false);
        if (status.exists) {
            status.setIsReadable(access(fName.asUTF8(), R_OK) == 0);
            status.setIsWritable(access(fName.asUTF8(), W_OK) == 0);
        }
        return Error();
    }

    Error queryOwnerGroup(FileStatus& status) override
    {
        status.setOwner("Unknown").setGroup("Unknown");
        return Error();
    }

private:
    IString fName;
    FILE* fStream = nullptr;
    mutable bool fDirectoryKnown = false;
    mutable bool fIsDirectory = false;
};
} // namespace

FileTransport* LocalFileTransportFactory::create(const IString& name)
{
    const unsigned int colon = name.find(L':');
    if (colon != IString::npos && name.substr(0, colon).text() == L"file") {
        IString path = name.substr(colon + 1);
        path.strip(L'/');
        path.prepend(L'/');
        return new LocalFileTransport(path);
    }
    return new LocalFileTransport(name);
}
} // namespace otOS
