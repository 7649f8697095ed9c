// The generic operations of a file transport: copy, move, recursive folder
// copy and delete, built on the transport's own operations.

#include "otFile.h"
#include "otFileTransport.h"

namespace otOS {
using otString::IString;
using otUtil::Error;

namespace {
bool Failed(const Error& e)
{
    return e.fCode != 0;
}

IString WithSeparator(const IString& name, wchar_t separator)
{
    IString result(name);
    if (result.isEmpty() || result[result.length() - 1] != separator)
        result.append(separator);
    return result;
}
} // namespace

Error FileTransport::makeDirectoryAll()
{
    return Error(-1, "This function is not implemented.");
}

Error FileTransport::queryOwnerGroup(FileStatus& status)
{
    status.setOwner("Unknown").setGroup("Unknown");
    return Error(-1, "This function still not supported.");
}

Error FileTransport::copyTo(FileTransport& target)
{
    if (isOpen() || target.isOpen())
        return File::getError(File::kFileOpen);
    if (getFullName().compare(target.getFullName()) == 0)
        return File::getError(File::kNoOverwritePermission);
    if (isDirectory()) {
        const Error made = target.makeDirectory();
        if (!Failed(made) || made.fCode == File::kFileExists)
            return recreateDirStructure(target, false);
        return made;
    }
    if (Failed(target.open(kOpenWrite | kOpenCopyTarget)))
        return File::getError(File::kIOProblem);
    Error result = open(kOpenRead | kOpenBinary);
    const bool opened = !Failed(result);
    if (opened) {
        char buffer[4096];
        for (;;) {
            unsigned long done = 0;
            const Error got = read(buffer, sizeof buffer, &done);
            const bool end = got.fCode == File::kEndOfFile;
            if (Failed(got) && !end) {
                result = got;
                break;
            }
            if (done > 0) {
                const Error put = target.write(buffer, done, nullptr);
                if (Failed(put)) {
                    result = put;
                    break;
                }
            }
            if (end)
                break;
        }
    }
    const Error closedSource = opened ? close() : Error();
    const Error closedTarget = target.close();
    if (Failed(result))
        return result;
    return Failed(closedSource) ? closedSource : closedTarget;
}

Error FileTransport::moveTo(FileTransport& target)
{
    if (isOpen())
        return File::getError(File::kFileOpen);
    if (getFullName().compare(target.getFullName()) == 0)
        return File::getError(File::kNoOverwritePermission);
    const Error copied = copyTo(target);
    if (Failed(copied))
        return copied;
    return deleteSelf();
}

Error FileTransport::recreateDirStructure(FileTransport& target, bool deleteSource)
{
    if (!isDirectory() || !target.isDirectory())
        return File::getError(File::kNotADirectory);
    ot::vector<IString> names;
    const Error listed = readDir(names, false);
    if (Failed(listed))
        return listed;
    const wchar_t mine = getSeparator(), theirs = target.getSeparator();
    Error first;
    for (const IString& entry : names) {
        if (entry.text() == L"." || entry.text() == L"..")
            continue;
        IString sourcePath = WithSeparator(getFullName(), mine);
        sourcePath.append(entry);
        IString targetPath = WithSeparator(target.getFullName(), theirs);
        targetPath.append(entry);
        if (mine != theirs && !targetPath.isEmpty() && targetPath[targetPath.length() - 1] == mine)
            targetPath[targetPath.length() - 1] = theirs;
        File source(sourcePath);
        File copy(targetPath);
        Error result = source.isValid() && copy.isValid() ? source.copyTo(copy) : File::getError(File::kNotImplemented);
        if (!Failed(result) && deleteSource)
            result = source.deleteSelf(kDeleteEntryOnly);
        if (Failed(result) && !Failed(first))
            first = result;
    }
    return first;
}

Error FileTransport::recursiveDeleteSelf()
{
    const IString dir = WithSeparator(getFullName(), getSeparator());
    ot::vector<IString> names;
    const Error listed = readDir(names, false);
    if (Failed(listed))
        return listed;
    for (const IString& entry : names) {
        if (entry.text() == L"." || entry.text() == L"..")
            continue;
        IString path(dir);
        path.append(entry);
        File file(path);
        if (file.isValid())
            file.deleteSelf(kDeleteRecursive);
    }
    return deleteSelf();
}
} // namespace otOS
