#include "base/files/FileSystem.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

#include "base/core/QmtSdkMemory.h"
#include "base/files/FileServices.h"
#include "base/files/PathFunctions.h"
#include "base/files/TempPath.h"
#include "base/files/VFile.h"
#include "base/files/VFileReplacement.h"

namespace {
const size_t kCopyChunk = 1048576;

std::string CurrentDirectory()
{
    std::vector<char> buffer(1048);
    while (buffer.size() <= (1u << 20)) {
        if (getcwd(buffer.data(), buffer.size()) != nullptr)
            return std::string(buffer.data());
        if (errno != ERANGE)
            break;
        buffer.resize(buffer.size() * 2);
    }
    return std::string();
}

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool RemoveDirectory(const std::string& path, bool recursive)
{
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const char* name = entry->d_name;
            std::string full = path + "/" + name;
            struct stat info;
            if (lstat(full.c_str(), &info) != 0)
                continue;
            if (!S_ISDIR(info.st_mode))
                remove(full.c_str());
            else if (recursive && strcmp(name, ".") != 0 && strcmp(name, "..") != 0)
                RemoveDirectory(full, true);
        }
        closedir(dir);
    }
    return rmdir(path.c_str()) == 0;
}

// The size of a file from its catalog information; 0 when it has none.
unsigned long long CatalogSize(const char* path)
{
    FSRef ref;
    FileCatalogInfo info;
    if (!FileServices::MakeRef(path, ref) || !FileServices::GetCatalogInfo(ref, info))
        return 0;
    return info.mDataForkSize + info.mResourceForkSize;
}
} // namespace

bool FileExist(const char* path)
{
    if (path == nullptr || *path == 0)
        return false;
    // Opened without waiting: a FIFO without a writer answers at once.
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    close(descriptor);
    return true;
}

namespace {
VString FullNameIn(const char* name, const char* folder)
{
    if (name == nullptr || *name == 0)
        return VString();
    // A name with a drive is another system's and stays as it is; a leading
    // "//" is the local root here.
    if (std::strchr(name, ':') != nullptr)
        return VString(name);
    return MakeFullPath(folder, name);
}

bool IsRegularFile(const VString& path)
{
    struct stat info;
    return !path.IsEmpty() && stat(path.Buffer(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

VString VFindFile(const char* fileName, const char* fileFolder, const char* relativeName, const char* relativeFolder)
{
    const VString full = FullNameIn(fileName, fileFolder);
    const VString fullRelative = FullNameIn(relativeName, relativeFolder);
    if (IsRegularFile(full))
        return full;
    if (IsRegularFile(fullRelative))
        return fullRelative;
    return full.IsEmpty() ? fullRelative : full;
}

bool FileIsReadOnly(const char* path)
{
    struct stat info;
    if (path == nullptr || stat(path, &info) != 0)
        return false;
    return (info.st_mode & S_IWUSR) == 0;
}

bool VCopyFile(const char* destination, const char* source)
{
    if (destination == nullptr || source == nullptr)
        return false;
    FILE* in = fopen(source, "rb");
    if (in == nullptr)
        return false;
    // Opening the source itself for writing would empty it.
    struct stat sourceInfo;
    struct stat destinationInfo;
    if (fstat(fileno(in), &sourceInfo) == 0 && stat(destination, &destinationInfo) == 0 &&
        sourceInfo.st_dev == destinationInfo.st_dev && sourceInfo.st_ino == destinationInfo.st_ino) {
        fclose(in);
        return false;
    }
    FILE* out = fopen(destination, "wb");
    if (out == nullptr) {
        fclose(in);
        return false;
    }
    char* buffer = static_cast<char*>(QmtSdkMalloc(kCopyChunk));
    if (buffer == nullptr) {
        fclose(in);
        fclose(out);
        return false;
    }
    bool good = true;
    size_t count;
    while ((count = fread(buffer, 1, kCopyChunk, in)) > 0) {
        if (fwrite(buffer, 1, count, out) != count) {
            good = false;
            break;
        }
    }
    if (ferror(in))
        good = false;
    QmtSdkFree(buffer);
    fclose(in);
    if (fclose(out) != 0)
        good = false;
    return good;
}

bool VDirectoryExist(const char* path)
{
    if (path == nullptr)
        return false;
    if (*path == 0)
        return true;
    DIR* dir = opendir(path);
    if (dir == nullptr)
        return false;
    closedir(dir);
    return true;
}

bool VDirectoryRename(const char* from, const char* to)
{
    return from != nullptr && to != nullptr && rename(from, to) == 0;
}

bool VDirectoryRemove(const char* path, bool recursive)
{
    return path != nullptr && *path != 0 && RemoveDirectory(path, recursive);
}

bool VEnsureDirectoryExistance(const char* path)
{
    if (path == nullptr)
        return true;
    std::string text(path);
    size_t slash = text.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return true;
    std::string folder = text.substr(0, slash);
    if (IsDirectory(folder))
        return true;
    // Create every missing folder from the top down.
    for (size_t next = folder.find('/', 1);; next = folder.find('/', next + 1)) {
        std::string part = folder.substr(0, next);
        if (!part.empty() && part.back() != '/' && !IsDirectory(part))
            mkdir(part.c_str(), 0777);
        if (next == std::string::npos)
            break;
    }
    return IsDirectory(folder);
}

int VSetCurrentDirectory(const VString& path)
{
    return chdir(path);
}

VString VGetCurrentDirectory()
{
    std::string directory = CurrentDirectory();
    return VString(directory.c_str(), directory.size());
}

VString VGetCurrentDirectoryWithHostName()
{
    char host[1047];
    VString result;
    if (gethostname(host, sizeof(host)) == 0) {
        host[sizeof(host) - 1] = 0;
        result = host;
    } else {
        result = "?";
    }
    result += ":";
    result += VGetCurrentDirectory();
    return result;
}

long long GetFileSize(const char* path)
{
    struct stat info;
    if (path == nullptr || stat(path, &info) != 0)
        return 0;
    return static_cast<long long>(info.st_size);
}

long GetFileLastDate(const char* path)
{
    struct stat info;
    if (path == nullptr || stat(path, &info) != 0)
        return 0;
    return static_cast<long>(info.st_mtime);
}

bool SetFileLastDate(const char* path, long time)
{
    if (path == nullptr)
        return false;
    VString full = VFullPath(path);
    struct utimbuf times;
    times.actime = static_cast<time_t>(time);
    times.modtime = static_cast<time_t>(time);
    return utime(full, &times) == 0;
}

VString GetFileSizeString(const char* path, bool asNumber)
{
    unsigned long long bytes = path != nullptr ? CatalogSize(path) : 0;
    char text[64];
    if (asNumber) {
        snprintf(text, sizeof(text), "%llu", bytes);
        return VString(text);
    }
    const double size = static_cast<double>(bytes);
    if (bytes < 1024ULL)
        snprintf(text, sizeof(text), "%llu bytes", bytes);
    else if (bytes < 1048576ULL)
        snprintf(text, sizeof(text), "%d KB", static_cast<int>(std::ceil(size / 1024.0)));
    else if (bytes < 1073741824ULL)
        snprintf(text, sizeof(text), "%.1f MB", size / 1048576.0);
    else
        snprintf(text, sizeof(text), "%.1f GB", size / 1073741824.0);
    return VString(text);
}

VString GetFileLastDateString(const char* path)
{
    FSRef ref;
    FileCatalogInfo info;
    if (path == nullptr || !FileServices::MakeRef(path, ref) || !FileServices::GetCatalogInfo(ref, info))
        return VString();
    time_t when = static_cast<time_t>(info.mContentModificationDate);
    struct tm local;
    if (localtime_r(&when, &local) == nullptr)
        return VString();
    char text[32];
    strftime(text, sizeof(text), "%y/%m/%d", &local);
    return VString(text);
}

bool IsPathHidden(const char* path)
{
    VString name = ExtractFileName(path, false);
    if (name.IsEmpty() || name[0] == '.')
        return true;
    FSRef ref;
    FileCatalogInfo info;
    if (path == nullptr || !FileServices::MakeRef(path, ref) || !FileServices::GetCatalogInfo(ref, info))
        return false;
    return (info.mFileFlags & kFileFlagInvisible) != 0;
}

VString GetTempName(const char* directory, const char* prefix)
{
    std::string folder = directory != nullptr && *directory != 0
                             ? std::string(directory)
                             : std::string(static_cast<const char*>(kGetTempPath()));
    if (folder.empty())
        folder = "/tmp/";
    if (folder.back() != '/')
        folder += '/';
    std::string name = prefix != nullptr ? prefix : "";
    for (char& c : name) {
        if (c == '/' || c == '\\')
            c = '_';
    }
    std::string pattern = folder + name + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    int descriptor = mkstemp(buffer.data());
    if (descriptor < 0)
        return VString();
    close(descriptor);
    return VString(buffer.data());
}

VString GetTempNameInDir(const char* directory, const char* prefix)
{
    return GetTempName(directory, prefix);
}

bool VSyncFolderOf(const char* path)
{
    return path != nullptr && VFileReplacement::SyncFolderOf(path);
}

bool VQmtEnsureDirectoryExistance(const char* path)
{
    return VEnsureDirectoryExistance(path);
}

VString VQmtGetApplicationDirectory()
{
    return VGetCurrentDirectory();
}
