#include "core/QmtHoxaPluginFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kDefaultPluginPath[] = "/Users/Shared/Orvel/hoxa/8.5/plug-ins";
const char kRegistryFileName[] = "qmtplugins2009.1registry.txt";

bool IsPluginBundle(const char* entry)
{
    const size_t length = strlen(entry);
    return length >= 7 && strncasecmp(entry, "qmthoxa", 7) == 0 && strcasecmp(entry + length - 6, "bundle") == 0;
}

bool FolderHoldsBundle(const char* folder)
{
    DIR* directory = opendir(folder);
    if (directory == nullptr)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(directory)) {
        if (IsPluginBundle(entry->d_name)) {
            found = true;
            break;
        }
    }
    closedir(directory);
    return found;
}

// A folder of ours: made with owner-only rights when missing; an existing
// one must be a real folder (no link) owned by us and closed to others.
bool PrivateFolder(const std::string& folder)
{
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    return (info.st_mode & 0077) == 0 || chmod(folder.c_str(), 0700) == 0;
}

} // namespace

VString GetPrivatePluginFolder()
{
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        std::string folder = home;
        if (folder.back() != '/')
            folder += '/';
        folder += ".qmthoxa";
        if (PrivateFolder(folder))
            return VString((folder + "/").c_str());
    }
    const std::string folder = "/tmp/qmthoxa-" + std::to_string(static_cast<unsigned long>(geteuid()));
    if (PrivateFolder(folder))
        return VString((folder + "/").c_str());
    return VString("");
}

VString DetermineMasterDirectory()
{
    const char* variable = getenv("HOXA_PLUG_IN_PATH");
    const VString path((variable != nullptr && variable[0] != '\0') ? variable : kDefaultPluginPath);
    const int count = path.GetTokenCount(":");
    for (int i = 0; i < count; ++i) {
        VString folder = path.GetToken(i, ":");
        if (folder.IsEmpty() || !FolderHoldsBundle(folder.Buffer()))
            continue;
        if (folder.Buffer()[folder.GetLen() - 1] != '/')
            folder += "/";
        return folder;
    }
    return GetPrivatePluginFolder();
}

const char* GetRegistryFileName()
{
    return kRegistryFileName;
}

VString GetRegistryPath()
{
    // The configuration files put the library's configuration directory,
    // the plug-in's folder, before the name.
    return VString(kRegistryFileName);
}
