// Search lists, environment folders, temporary files, file-name extensions
// and the OS-error slot of the chunk-file library.

#include "flib.h"
#include "FLstate.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace flib {
// The local static is built on first call, so it is ready even during static initialisation
// elsewhere. Being recursive, it can be locked again by a thread that already holds it.
std::recursive_mutex& Mutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

int flerrno = 0;
uint32_t flflags = 0;
int fldelay = 0;
int floserror = 0;

// An over-long value counts as unset, so callers fall back to their defaults. The pointer belongs
// to the environment and may go stale when the variable changes.
const char* GetEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || std::strlen(value) > kMaxFolder)
        return nullptr;
    return value;
}
} // namespace flib

namespace {
FLpath* flpath = nullptr;
FLpath* flcmdpath = nullptr;
// Null means not worked out yet. TempDir, FLgetwork and SetFolder fill these on first use and keep
// them from then on.
std::string* fltmpdir = nullptr;
std::string* flwork = nullptr;
std::string* flproj = nullptr;
// The heap strings currently lent to the environment through putenv, kept so that SetFolder can
// free each one after replacing it.
char* flwork_es = nullptr;
char* flproj_es = nullptr;

// Lists flagged FLPATH_CALLER belong to whoever built them and are left alone; the others were
// made by FLsetpath.
void ReleaseIfOwned(FLpath* list)
{
    if (list && !(list->flags & FLPATH_CALLER))
        FLfreepath(list);
}

FLpath* NewPath(uint32_t flags)
{
    FLpath* path = static_cast<FLpath*>(std::malloc(sizeof(FLpath)));
    if (!path) {
        flib::flerrno = FL_ERR_NOMEM;
        return nullptr;
    }
    // The memory comes from malloc, so the list must be started before FLfreepath or ff_addpath
    // reads its head.
    FLinitlist(&path->list);
    path->flags = flags;
    return path;
}

// The first non-empty value of FLTMPDIR, TMPDIR and /tmp wins. The choice is cached, so later
// changes to those variables have no effect.
const std::string& TempDir()
{
    if (!fltmpdir) {
        const char* dir = flib::GetEnv("FLTMPDIR");
        if (!dir || !*dir)
            dir = flib::GetEnv("TMPDIR");
        if (!dir || !*dir)
            dir = "/tmp";
        fltmpdir = new std::string(dir);
    }
    return *fltmpdir;
}

// Makes a new file from the pattern folder/prefixXXXXXX; returns its
// descriptor (the name is left in the pattern) or -1.
int MakeTemp(std::string& pattern, const char* prefix)
{
    pattern = TempDir();
    if (pattern.empty() || pattern.back() != '/')
        pattern += '/';
    std::string clean;
    // Slashes are dropped so the prefix cannot lead into another folder, and at most 64 characters
    // are kept. With /tmp and the prefix a/b, the pattern is /tmp/abXXXXXX.
    for (const char* p = prefix ? prefix : ""; *p && clean.size() < 64; ++p)
        if (*p != '/')
            clean += *p;
    pattern += clean;
    pattern += "XXXXXX";
    // mkstemp replaces the six X characters in place and creates the file in the same step, so no
    // other process can take the name in between.
    return mkstemp(&pattern[0]);
}
} // namespace

FILE* flib::OpenScratchFile(const char* prefix)
{
    std::string name;
    const int fd = MakeTemp(name, prefix);
    if (fd < 0)
        return nullptr;
    // The name goes at once while the open descriptor keeps the data alive, so the space is
    // reclaimed when the stream is closed, even after a crash.
    unlink(name.c_str());
    FILE* file = fdopen(fd, "w+");
    if (!file)
        close(fd);
    return file;
}

// Splits at blanks, tabs and colons and appends in order, each folder ending in one slash:
// "/a:/b// c" adds /a/, /b/ and c/. At most 4095 characters of text are read.
void ff_addpath(FLpath* list, const char* text)
{
    FL_LOCK;
    if (!list || !text)
        return;
    std::string copy(text, strnlen(text, 4095));
    size_t i = 0;
    while (i < copy.size()) {
        const size_t start = copy.find_first_not_of(" \t:", i);
        if (start == std::string::npos)
            break;
        size_t stop = copy.find_first_of(" \t:", start);
        if (stop == std::string::npos)
            stop = copy.size();
        std::string folder = copy.substr(start, stop - start);
        i = stop;
        if (folder.size() > flib::kMaxFolder) {
            // A folder that is too long is reported and skipped, and the ones after it are still
            // added.
            FLsetoserror(ENAMETOOLONG);
            continue;
        }
        // The root folder is stripped to nothing here and gets its slash back from the next step.
        while (!folder.empty() && folder.back() == '/')
            folder.pop_back();
        folder += '/';
        if (_FLnode* node = FLnewnode(folder.c_str(), 0, sizeof(_FLnode)))
            FLtailnode(&list->list, node);
    }
}

// The caller owns the result and releases it with FLfreepath; making it current does not hand it
// over. Null text gives an empty list.
FLpath* FLbuildpath(const char* text)
{
    FL_LOCK;
    FLpath* path = NewPath(FLPATH_CALLER);
    if (path)
        ff_addpath(path, text);
    return path;
}

void FLsetpath(const char* text)
{
    FL_LOCK;
    // The old list goes before text is parsed, so text must not point into one of its folder
    // names.
    ReleaseIfOwned(flpath);
    flpath = NewPath(0);
    if (flpath)
        ff_addpath(flpath, text);
}

void FLaddpath(const char* text)
{
    FL_LOCK;
    if (!flpath)
        FLsetpath(text);
    else
        ff_addpath(flpath, text);
}

// Gives up the previous list for good if the library owns it. FLswappath frees nothing and returns
// the old list, for a temporary change.
void FLswitchpath(FLpath* list)
{
    FL_LOCK;
    if (list != flpath)
        ReleaseIfOwned(flpath);
    flpath = list;
}

FLpath* FLswappath(FLpath* list)
{
    FL_LOCK;
    FLpath* previous = flpath;
    flpath = list;
    return previous;
}

void FLfreepath(FLpath* list)
{
    FL_LOCK;
    if (!list)
        return;
    // Forgets the current list when it is the one being freed, so flpath does not dangle.
    if (list == flpath)
        flpath = nullptr;
    FLclearlist(&list->list);
    std::free(list);
}

FLpath* FLgetpath()
{
    FL_LOCK;
    return flpath;
}

const char* FLfindfile(const char* name, const char* mode)
{
    FL_LOCK;
    if (!name || !*name) {
        flib::flerrno = FL_ERR_NONAME;
        return nullptr;
    }
    if (!mode || mode[0] != 'r') {
        flib::flerrno = FL_ERR_MODE;
        return nullptr;
    }
    // Only the exact mode r+ asks for write permission as well as read.
    const int how = std::strcmp(mode, "r+") == 0 ? (R_OK | W_OK) : R_OK;
    struct stat st;
    if (access(name, how) == 0) {
        // access also succeeds for a folder, so stat is needed to turn folders down.
        if (stat(name, &st) == 0 && !S_ISDIR(st.st_mode)) {
            errno = 0;
            flib::floserror = 0;
            return "";
        }
        if (errno == 0 || S_ISDIR(st.st_mode))
            errno = EISDIR;
    }
    FLsetoserror(errno);
    return nullptr;
}

namespace {
// The file found in the current search list must also be executable.
const char* FindExecutable(const char* word)
{
    const char* prefix = FLfindfile(word, "r");
    if (!prefix)
        return nullptr;
    const std::string full = std::string(prefix) + word;
    return access(full.c_str(), X_OK) == 0 ? prefix : nullptr;
}
} // namespace

const char* FLfindcmd(const char* command)
{
    FL_LOCK;
    if (!command)
        return nullptr;
    const std::string text(command);
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return nullptr;
    // Takes the first word. For " ls -l" start is 1 and the next blank is at 3, so the length is 2
    // and the word is ls. With no later blank the length is huge and substr stops at the end.
    const std::string word = text.substr(start, text.find_first_of(" \t", start) - start);
    if (!flcmdpath) {
        // Built once and kept, so later changes to PATH are not seen. The list carries
        // FLPATH_CALLER, so FLswitchpath and FLsetpath will not free it.
        flcmdpath = FLbuildpath(flib::GetEnv("PATH"));
        if (!flcmdpath)
            return nullptr;
    }
    FLpath* previous = FLswappath(flcmdpath);
    const char* found = FindExecutable(word.c_str());
    // The caller's list is put back whether or not the command was found.
    FLswappath(previous);
    return found;
}

const char* FLfinddriver(const char* name)
{
    FL_LOCK;
    if (!name)
        return nullptr;
    std::string text(8 * 1024 + 16, '\0');
    if (FLmakepath(&text[0], text.size(), "drivers") != 0)
        return nullptr;
    // The blanks between the folders written by FLmakepath are separators to ff_addpath, so the
    // text parses directly into a list. A folder name containing a blank would be split.
    FLpath* drivers = FLbuildpath(text.c_str());
    FLpath* previous = FLswappath(drivers);
    const char* found = FindExecutable(name);
    FLswappath(previous);
    FLfreepath(drivers);
    return found;
}

int FLmakepath(char* buffer, size_t size, const char* name)
{
    FL_LOCK;
    if (!buffer || size == 0)
        return -1;
    buffer[0] = '\0';
    if (!name)
        name = "";
    const char* home = flib::GetEnv("HOME");
    const char* flibDir = flib::GetEnv("FLIB");
    const char* quenv = flib::GetEnv("QUENV");
    home = home ? home : "";
    flibDir = flibDir ? flibDir : "";
    quenv = quenv ? quenv : "";
    const char* work = FLgetwork(nullptr);
    const int n = std::snprintf(buffer, size,
                                ". %s/.flib/%s %s/.quenv/%s %s/flib/%s %s/quenv/%s %s/%s %s/%s /usr/lib/flib/%s "
                                "/usr/lib/quenv/%s /usr/local/quenv/lib/%s /usr/local/oxb/lib/%s",
                                home, name, home, name, work, name, work, name, flibDir, name, quenv, name, name, name,
                                name, name);
    // snprintf returns the length without the terminator, so a result equal to size was already
    // cut. The buffer is emptied rather than left holding half a folder.
    if (n < 0 || static_cast<size_t>(n) >= size) {
        buffer[0] = '\0';
        return -1;
    }
    return 0;
}

// Both pointers refer to cached strings and hold only until FLsetwork changes them. PROJ is looked
// up only when the caller asks for project.
const char* FLgetwork(const char** project)
{
    FL_LOCK;
    if (!flwork) {
        const char* graph = flib::GetEnv("GRAPH");
        flwork = new std::string(graph ? graph : "/usr/users/graph");
    }
    if (project) {
        if (!flproj) {
            const char* proj = flib::GetEnv("PROJ");
            flproj = new std::string(proj ? proj : ".");
        }
        *project = flproj->c_str();
    }
    return flwork->c_str();
}

namespace {
void SetFolder(std::string*& kept, char*& entry, const char* variable, const char* value)
{
    if (!kept)
        kept = new std::string;
    *kept = value;
    const std::string text = std::string(variable) + "=" + value;
    char* fresh = static_cast<char*>(std::malloc(text.size() + 1));
    if (!fresh)
        return;
    std::memcpy(fresh, text.c_str(), text.size() + 1);
    // putenv keeps the pointer itself instead of copying, so fresh must stay allocated while it is
    // in the environment. That is why the previous entry is freed only after this call.
    putenv(fresh);
    std::free(entry); // the environment now points at the new entry
    entry = fresh;
}
} // namespace

void FLsetwork(const char* work, const char* project)
{
    FL_LOCK;
    if (work)
        SetFolder(flwork, flwork_es, "GRAPH", work);
    if (project)
        SetFolder(flproj, flproj_es, "PROJ", project);
}

// On success the empty file stays on disk, closed, and the caller has to remove it.
int FLtmpname(char* buffer, size_t size, const char* prefix)
{
    FL_LOCK;
    if (!buffer || size == 0)
        return -1;
    buffer[0] = '\0';
    std::string name;
    const int fd = MakeTemp(name, prefix);
    if (fd < 0) {
        FLsetoserror(errno);
        return -1;
    }
    close(fd);
    // The terminator needs a byte too: a name of 20 characters takes a buffer of 21. If it does
    // not fit, the file is removed, as the caller could not learn its name.
    if (name.size() >= size) {
        unlink(name.c_str());
        return -1;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return 0;
}

// The extension is given without its dot and must end at the end of the name, a dot or a comma.
// For iff, a.iff and a.iff.3 match but a.iffx does not. Pipes never match.
int FLcheckext(const char* name, const char* extension)
{
    if (!name || !extension || name[0] == '|' || std::strncmp(name, "pipe:", 5) == 0)
        return 0;
    const std::string needle = std::string(".") + extension;
    for (const char* p = std::strstr(name, needle.c_str()); p; p = std::strstr(p + 1, needle.c_str())) {
        const char after = p[needle.size()];
        if (after == '\0' || after == '.' || after == ',')
            return 1;
    }
    return 0;
}

namespace {
// The dot must be followed by a digit, or by a comma or minus and then a digit: .3, .,3 and .-1
// qualify, .rat does not.
bool StartsVersion(const std::string& text, size_t dot)
{
    const auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    if (digit(dot + 1))
        return true;
    return dot + 1 < text.size() && (text[dot + 1] == ',' || text[dot + 1] == '-') && digit(dot + 2);
}
} // namespace

// Each non-null output needs room for strlen(path) + 1 bytes. The outputs are cleared before path
// is read, so none may share its buffer.
void FLgetext(const char* path, char* base, char* extension, char* version)
{
    if (base)
        base[0] = '\0';
    if (extension)
        extension[0] = '\0';
    if (version)
        version[0] = '\0';
    if (!path)
        return;
    const char* slash = std::strrchr(path, '/');
    std::string name = slash ? slash + 1 : path;
    // Cut version parts off the end; the first cut one is the version.
    std::string versionText;
    for (;;) {
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos || dot == 0 || !StartsVersion(name, dot))
            break;
        // Overwritten on each round: for a.rat.2.5 it is first 5, then 2. The loop stops at .rat,
        // giving base a, extension rat and version 2.
        versionText = name.substr(dot + 1);
        name.erase(dot);
    }
    std::string extensionText;
    const size_t dot = name.rfind('.');
    // A dot in first place belongs to the name, so .cshrc is all base with no extension.
    if (dot != std::string::npos && dot > 0) {
        extensionText = name.substr(dot + 1);
        name.erase(dot);
    }
    // Outputs are never longer than path.
    if (base)
        std::memcpy(base, name.c_str(), name.size() + 1);
    if (extension)
        std::memcpy(extension, extensionText.c_str(), extensionText.size() + 1);
    if (version)
        std::memcpy(version, versionText.c_str(), versionText.size() + 1);
}

int FLoserror()
{
    return errno;
}

void FLsetoserror(int number)
{
    FL_LOCK;
    errno = number;
    flib::floserror = number;
    // Setting 0 also clears the library error, whatever it was.
    flib::flerrno = number ? FL_ERR_OS : 0;
}

// There is one slot, not a stack: a second push, or FLsetoserror, overwrites the saved number
// before FLpoposerror can restore it.
void FLpushoserror()
{
    FL_LOCK;
    flib::floserror = errno;
    errno = 0;
}

void FLpoposerror()
{
    FL_LOCK;
    errno = flib::floserror;
}

int FLwait(int seconds)
{
    return seconds;
}

void FLsetdelay(int count)
{
    FL_LOCK;
    flib::fldelay = count < 0 ? 0 : count;
}

// Changes only the lowest bit and keeps the others: switching off turns 0x5 into 0x4.
void FLsetreorder(int on)
{
    FL_LOCK;
    if (on)
        flib::flflags |= 0x1;
    else
        flib::flflags &= ~0x1u;
}
