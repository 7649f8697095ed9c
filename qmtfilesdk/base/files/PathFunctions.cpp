#include "base/files/PathFunctions.h"

#include "base/files/FileSystem.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace {
inline bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

inline std::string Text(const char* path)
{
    return path != nullptr ? std::string(path) : std::string();
}

inline VString ToVString(const std::string& text)
{
    return VString(text.c_str(), static_cast<unsigned long>(text.size()));
}

// Index of the later of the last '/' and the last '\', or npos.
size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}

// Index of the last '/', or of the last '\' when there is no '/'.
size_t LastSlashElseBackslash(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash != std::string::npos ? slash : path.rfind('\\');
}

// Index of the next '/' at or after start, or of the next '\' when there is
// no further '/'.
size_t NextSlashElseBackslash(const std::string& path, size_t start)
{
    size_t slash = path.find('/', start);
    return slash != std::string::npos ? slash : path.find('\\', start);
}

// Index of the dot that starts the extension, or npos.
size_t ExtensionDot(const std::string& path)
{
    size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return dot;
    size_t separator = LastSeparator(path);
    if (separator != std::string::npos && separator > dot)
        return std::string::npos;
    return dot;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string PathFunctionsCurrentDirectory()
{
    const VString directory = VGetCurrentDirectory();
    return std::string(static_cast<const char*>(directory), directory.GetLen());
}

// Collapses ".", ".." and repeated separators. With slashOnly, only '/'
// separates names and a '\' stays a character of the name it is in.
std::string CleanPath(const std::string& path, bool slashOnly = false)
{
    const auto separates = [slashOnly](char c) { return slashOnly ? c == '/' : IsSeparator(c); };
    std::vector<std::string> names;
    size_t leading = 0;
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && separates(path[i]))
            ++i;
        size_t start = i;
        while (i < path.size() && !separates(path[i]))
            ++i;
        if (i == start)
            continue;
        std::string piece = path.substr(start, i - start);
        if (piece == ".")
            continue;
        if (piece == "..") {
            if (!names.empty())
                names.pop_back();
            else
                ++leading;
            continue;
        }
        names.push_back(piece);
    }

    std::string result;
    if (!path.empty() && path[0] == '/') {
        if (leading > 0)
            return std::string();
        // Exactly one leading slash: a doubled one would name a network
        // share to ExtractDrive, and POSIX leaves its meaning to the system.
        for (const std::string& name : names)
            result += "/" + name;
        return result.empty() ? std::string("/") : result;
    }
    for (size_t n = 0; n < leading; ++n) {
        if (!result.empty())
            result += '/';
        result += "..";
    }
    for (const std::string& name : names) {
        if (!result.empty())
            result += '/';
        result += name;
    }
    return result;
}

std::string FullPathNoClean(const std::string& directory, const std::string& name, bool slashOnly = false)
{
    if (!name.empty() && name[0] == '/')
        return name;
    // An empty directory adds nothing in front of the name.
    if (directory.empty())
        return name;
    std::string result = directory;
    if (slashOnly ? directory.back() != '/' : !IsSeparator(directory.back()))
        result += '/';
    result += name;
    return result;
}

std::string FileName(const std::string& path, bool withExtension)
{
    size_t separator = LastSeparator(path);
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    if (!withExtension) {
        size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name.erase(dot);
    }
    return name;
}

std::string Drive(const std::string& path)
{
    size_t colon = path.rfind(':');
    if (colon != std::string::npos)
        return Upper(path.substr(0, colon + 1));
    if (path.size() > 2 && ((path[0] == '/' && path[1] == '/') || (path[0] == '\\' && path[1] == '\\'))) {
        int count = 0;
        for (size_t i = 0; i < path.size(); ++i) {
            if (IsSeparator(path[i]) && ++count == 4)
                return Upper(path.substr(0, i));
        }
        if (count == 3)
            return Upper(path);
    }
    return std::string();
}

std::string FilePathNoDrive(const std::string& path)
{
    size_t separator = LastSlashElseBackslash(path);
    std::string folder;
    if (separator != std::string::npos && separator > 0)
        folder = path.substr(0, separator) + "/";
    else
        folder = PathFunctionsCurrentDirectory();
    size_t drive = Drive(path).size();
    return drive < folder.size() ? folder.substr(drive) : std::string();
}

// The directory names of a path: the pieces after each separator but the
// last, as SplitDirs lists them.
std::vector<std::string> DirectoryNames(const std::string& path)
{
    std::vector<std::string> names;
    size_t separator = path.find_first_of("/\\");
    while (separator != std::string::npos) {
        size_t next = path.find_first_of("/\\", separator + 1);
        if (next == std::string::npos)
            break;
        names.push_back(path.substr(separator + 1, next - separator - 1));
        separator = next;
    }
    return names;
}

std::string RelativePath(const std::string& from, const std::string& to)
{
    if (Drive(from) != Drive(to))
        return to;
    std::vector<std::string> fromNames = DirectoryNames(FilePathNoDrive(from));
    std::vector<std::string> toNames = DirectoryNames(FilePathNoDrive(to));
    size_t shared = 0;
    while (shared < fromNames.size() && shared < toNames.size() &&
           strcasecmp(fromNames[shared].c_str(), toNames[shared].c_str()) == 0)
        ++shared;
    std::string result;
    for (size_t i = shared; i < fromNames.size(); ++i)
        result += "../";
    for (size_t i = shared; i < toNames.size(); ++i)
        result += toNames[i] + "/";
    result += FileName(to, true);
    return result;
}
} // namespace

VString ExtractFileName(const char* path, bool withExtension)
{
    return ToVString(FileName(Text(path), withExtension));
}

VString ExtractFileExtension(const char* path)
{
    std::string text = Text(path);
    size_t dot = ExtensionDot(text);
    return dot == std::string::npos ? VString() : ToVString(text.substr(dot + 1));
}

VString ChangeFileExtension(const char* path, const char* extension)
{
    std::string text = Text(path);
    size_t dot = ExtensionDot(text);
    if (dot != std::string::npos)
        text.erase(dot);
    text += Text(extension);
    return ToVString(text);
}

bool TestFileExtension(const char* path, const char* extension)
{
    VString found = ExtractFileExtension(path);
    return strcasecmp(static_cast<const char*>(found), extension != nullptr ? extension : "") == 0;
}

bool TestPLFileExtension(const char* path)
{
    return TestFileExtension(path, "qmt");
}

void GetNameAndIndex(VString& full, VString& name, int& index)
{
    std::string text = Text(static_cast<const char*>(full));
    name = full;
    index = 0;
    if (text.empty() || text.back() != ')')
        return;
    size_t open = text.rfind('(');
    if (open == std::string::npos)
        return;
    index = atoi(text.substr(open + 1, text.size() - open - 2).c_str());
    name = ToVString(text.substr(0, open));
}

VString ExtractDirectory(const char* path)
{
    std::string text = Text(path);
    size_t separator = LastSlashElseBackslash(text);
    return separator == std::string::npos ? ToVString(text) : ToVString(text.substr(0, separator));
}

VString ExtractDirectoryFromFilePath(const char* path)
{
    std::string text = Text(path);
    size_t separator = LastSlashElseBackslash(text);
    return separator == std::string::npos ? VString() : ToVString(text.substr(0, separator));
}

VString ExtractParentDirectory(const char* path, int level)
{
    std::string text = Text(path);
    if (level == -1)
        return ExtractDirectory(text.c_str());
    if (level < 0) {
        size_t separator = text.find('/');
        if (separator == std::string::npos)
            separator = text.find('\\');
        return separator == std::string::npos ? ToVString(text) : ToVString(text.substr(0, separator));
    }

    const VString failure(static_cast<const char*>(nullptr));
    size_t position = 0;
    int steps = level + 1;
    if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') {
        // \\server\share\ is passed in one step.
        size_t server = text.find('\\', 2);
        if (server == std::string::npos)
            return failure;
        size_t share = text.find('\\', server + 1);
        if (share == std::string::npos)
            return failure;
        position = share + 1;
        --steps;
    }
    for (; steps > 0; --steps) {
        size_t separator = NextSlashElseBackslash(text, position);
        if (separator == std::string::npos)
            return failure;
        position = separator + 1;
    }
    size_t end = NextSlashElseBackslash(text, position);
    return ToVString(end == std::string::npos ? text.substr(position) : text.substr(position, end - position));
}

VString ExtractDrive(const char* path)
{
    return ToVString(Drive(Text(path)));
}

VString ExtractFilePathNoDrive(const char* path)
{
    return ToVString(FilePathNoDrive(Text(path)));
}

int SplitDirs(VString& path, char** pieces, int capacity)
{
    // The string owns its buffer alone; the separators are cut in place.
    char* text = const_cast<char*>(static_cast<const char*>(path));
    int stored = 0;
    for (char* p = text; *p != 0; ++p) {
        if (!IsSeparator(*p))
            continue;
        *p = 0;
        if (pieces != nullptr && (capacity < 0 || stored < capacity))
            pieces[stored++] = p + 1;
    }
    return stored - 1;
}

int SplitDirs(VString& path, char** pieces)
{
    return SplitDirs(path, pieces, -1);
}

VString VCleanPath(const char* path)
{
    return ToVString(CleanPath(Text(path)));
}

VString MakeFullPathNoClean(const char* directory, const char* name)
{
    return ToVString(FullPathNoClean(Text(directory), Text(name)));
}

VString MakeFullPath(const char* directory, const char* name)
{
    return ToVString(CleanPath(FullPathNoClean(Text(directory), Text(name))));
}

VString MakeFullPathPosix(const char* directory, const char* name)
{
    return ToVString(CleanPath(FullPathNoClean(Text(directory), Text(name), true), true));
}

namespace {
std::string FullPath(const char* path, bool slashOnly)
{
    std::string text(path);
    if (text.empty() || text[0] != '/') {
        // Without a readable current directory the path stays relative.
        std::string directory = PathFunctionsCurrentDirectory();
        if (!directory.empty())
            text = FullPathNoClean(directory, text, slashOnly);
    }
    return CleanPath(text, slashOnly);
}
} // namespace

VString VFullPath(const char* path)
{
    return path != nullptr ? ToVString(FullPath(path, false)) : VString();
}

VString VFullPathPosix(const char* path)
{
    return path != nullptr ? ToVString(FullPath(path, true)) : VString();
}

bool GetIsRelativePath(const char* path)
{
    return path != nullptr && path[0] != '/';
}

VString GetRelativePath(const char* from, const char* to)
{
    return ToVString(RelativePath(Text(from), Text(to)));
}

VString GetRelativeFilePath(const char* from, const char* to)
{
    std::string target = Text(to);
    size_t separator = LastSlashElseBackslash(target);
    std::string folder;
    if (separator != std::string::npos && separator > 0) {
        folder = target.substr(0, separator) + "/";
    } else {
        // A name without its own folder is in the current folder, whose last
        // name is a folder of the path, not its file.
        folder = PathFunctionsCurrentDirectory();
        if (!folder.empty() && folder.back() != '/')
            folder += "/";
    }
    std::string relative = RelativePath(Text(from), folder);
    return ToVString(CleanPath(FullPathNoClean(relative, FileName(target, true))));
}

bool VTranslateSubPath(char* destination, size_t destinationSize, const char* source, const char* oldBase,
                       const char* newBase)
{
    if (destination == nullptr || source == nullptr || oldBase == nullptr || newBase == nullptr || *source == 0 ||
        *oldBase == 0 || *newBase == 0)
        return false;

    std::string from(source);
    std::string base(oldBase);
    std::string target(newBase);

    size_t shared = 0;
    while (shared < from.size() && shared < base.size() && from[shared] == base[shared])
        ++shared;

    std::string tail = from;
    if (shared > 0) {
        if (shared < from.size() && from[shared] == '/') {
            tail = from.substr(shared + 1);
        } else {
            size_t slash = from.rfind('/', shared - 1);
            if (slash != std::string::npos && slash > 0)
                tail = from.substr(slash + 1);
        }
    }

    size_t lastSlash = target.rfind('/');
    bool translated = lastSlash != std::string::npos && lastSlash + 1 != target.size();
    std::string result = translated ? target.substr(0, lastSlash + 1) + tail : from;
    if (result.size() + 1 > destinationSize)
        return false;
    memcpy(destination, result.c_str(), result.size() + 1);
    return translated;
}

bool VTranslateSubPath(char* destination, char* source, char* oldBase, char* newBase)
{
    if (source == nullptr || newBase == nullptr)
        return false;
    return VTranslateSubPath(destination, strlen(source) + strlen(newBase) + 1, source, oldBase, newBase);
}

VString VQmtFullPath(const char* path)
{
    return VFullPath(path);
}

VString VQmtExtractDirectory(const char* path)
{
    return ExtractDirectory(path);
}

VString VQmtExtractFileName(const char* path, bool withExtension)
{
    return ExtractFileName(path, withExtension);
}

VString VQmtCleanPath(const char* path)
{
    return VCleanPath(path);
}

VString VQmtGetRelativeFilePath(const char* from, const char* to)
{
    return GetRelativeFilePath(from, to);
}
