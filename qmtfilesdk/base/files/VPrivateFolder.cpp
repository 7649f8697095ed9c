#include "base/files/VPrivateFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/files/PathFunctions.h"

namespace {

// What a try of one name gives.
enum ENameTry
{
    eNameTaken, // try the next name
    eNameGot,
    eNameStop // no name will do
};

// The most names of a sequence that are tried.
const int kMaxNameAttempts = 100000;

// No file, folder or link (dangling or not) has the name.
bool IsFreeName(const VString& path)
{
    struct stat status;
    return lstat(path, &status) != 0 && errno == ENOENT;
}

// Gives the written file the name unless something has it.
ENameTry LinkExclusively(const VString& written, const VString& path)
{
    if (link(written, path) == 0)
        return eNameGot;
    if (errno == EEXIST)
        return eNameTaken;
    if (renameat2(AT_FDCWD, written, AT_FDCWD, path, RENAME_NOREPLACE) == 0)
        return eNameGot;
    return errno == EEXIST ? eNameTaken : eNameStop;
}

// The first name of the sequence of `target` that the try takes; empty when
// none.
template <class Try>
VString FirstName(const VString& target, Try take)
{
    const VString name = ExtractFileName(target, true);
    const std::string text(target.Buffer() != nullptr ? target.Buffer() : "");
    if (name.IsEmpty() || text.size() < name.GetLen())
        return VString();
    // Everything before the name, its separator included.
    const VString directory(text.substr(0, text.size() - name.GetLen()).c_str());
    VString candidate = directory + name;
    ENameTry result = take(candidate);
    const VString stem = ExtractFileName(target, false);
    const VString extension = ExtractFileExtension(target);
    for (int i = 1; result == eNameTaken && i < kMaxNameAttempts; ++i) {
        candidate = directory + stem;
        candidate += "_";
        candidate += i;
        if (!extension.IsEmpty()) {
            candidate += ".";
            candidate += extension;
        }
        result = take(candidate);
    }
    return result == eNameGot ? candidate : VString();
}

} // namespace

VPrivateFolder::VPrivateFolder(const VString& folder)
{
    std::string pattern = (folder.IsEmpty() ? std::string(".") : std::string(folder.Buffer())) + "/.qmtnewXXXXXX";
    if (mkdtemp(&pattern[0]) != nullptr)
        mPath = pattern;
}

VPrivateFolder::~VPrivateFolder()
{
    if (mPath.empty())
        return;
    if (DIR* listing = opendir(mPath.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                unlink((mPath + "/" + entry->d_name).c_str());
        }
        closedir(listing);
    }
    rmdir(mPath.c_str());
}

VString VPrivateFolder::PathOf(const char* name) const
{
    const VString last = ExtractFileName(name, true);
    if (mPath.empty() || last.IsEmpty())
        return VString();
    return VString(mPath.c_str()) + "/" + last;
}

bool VPrivateFolder::Holds(const char* path) const
{
    if (mPath.empty() || path == nullptr)
        return false;
    const VString directory = ExtractDirectoryFromFilePath(path);
    return std::strcmp(directory.Buffer(), mPath.c_str()) == 0 && !ExtractFileName(path, true).IsEmpty();
}

VString VPrivateFolder::Place(const VString& written, const VString& target) const
{
    if (!Holds(written))
        return VString();
    return FirstName(target, [&written](const VString& path) { return LinkExclusively(written, path); });
}

VString VPrivateFolder::FreeName(const VString& target)
{
    return FirstName(target, [](const VString& path) { return IsFreeName(path) ? eNameGot : eNameTaken; });
}
