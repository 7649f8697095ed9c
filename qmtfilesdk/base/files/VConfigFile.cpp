/*
 * Reads and rewrites INI-style text in one of two ways, chosen by whether mSections is null.
 * Without a table, Get scans the file from its start and Set copies it with one entry changed.
 * With a table, an outer set maps section names to inner sets, which map keys to heap strings;
 * both levels keep their pointers as integers, so VirtualFileClear has to free them by hand. The
 * parsing helpers serve both ways, and FileSet and VirtualFileDump each hand ReplaceFile a writer
 * that fills the new file.
 */
#include "base/files/VConfigFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/containers/VCharPtrSet.h"
#include "base/core/QmtSdkMemory.h"
#include "base/core/VLibEnvironment.h"
#include "base/files/FileSystem.h"

namespace {
// Lines are read in pieces of at most this many characters.
const int kLineBuffer = 4096;

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative, pass as <=
// 32 and be trimmed away.
inline bool ConfigFileIsBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

std::string TrimRight(const std::string& text)
{
    size_t end = text.size();
    while (end > 0 && ConfigFileIsBlank(text[end - 1]))
        --end;
    return text.substr(0, end);
}

// The text before the first ';'.
std::string WithoutComment(const char* line)
{
    const char* semicolon = strchr(line, ';');
    return semicolon != nullptr ? std::string(line, semicolon - line) : std::string(line);
}

// Whether the line is a section header, and its name.
bool SectionName(const std::string& line, std::string& name)
{
    // The brackets may stand anywhere in the line. Callers test for a header before they look for
    // an entry, so a line with both brackets is not read as an entry.
    size_t open = line.find('[');
    size_t close = line.find(']');
    if (open == std::string::npos || close == std::string::npos)
        return false;
    // For "[Main]" open is 0 and close is 5, so 4 characters from position 1 are taken. With ']'
    // before '[' the line still counts as a header, of an empty name.
    name = close > open ? line.substr(open + 1, close - open - 1) : std::string();
    return true;
}

// The key of an entry line: the text before '=' without blanks around it.
bool EntryKey(const std::string& line, std::string& key)
{
    size_t equal = line.find('=');
    if (equal == std::string::npos)
        return false;
    size_t start = 0;
    while (start < equal && ConfigFileIsBlank(line[start]))
        ++start;
    key = TrimRight(line.substr(start, equal - start));
    return true;
}

// The value of an entry line: after '=', without leading blanks or '=' and
// without trailing blanks.
std::string EntryValue(const std::string& line)
{
    size_t position = line.find('=');
    if (position == std::string::npos)
        return std::string();
    // Skips further '=' signs too, so "Port == 80" gives "80". The line feed left by fgets counts
    // as a blank and goes with TrimRight.
    while (position < line.size() && (ConfigFileIsBlank(line[position]) || line[position] == '='))
        ++position;
    return TrimRight(line.substr(position));
}

bool SameName(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b != nullptr ? b : "") == 0;
}

inline const char* ConfigFileText(const char* text)
{
    return text != nullptr ? text : "";
}

// Writes a new file beside path with the writer and renames it over path.
// The original stays untouched unless the new file was written completely.
bool ReplaceFile(const VString& path, const VString& backupPrefix, const std::function<bool(FILE*)>& writer)
{
    // A new file of a unique name, created exclusively.
    static unsigned int sCounter = 0;
    std::string name;
    int descriptor = -1;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        name = std::string(static_cast<const char*>(backupPrefix)) + "." + std::to_string(getpid()) + "." +
               std::to_string(++sCounter);
        descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        // Only a name that is already taken is worth another try with the next counter; other
        // errors would come back for each name.
        if (descriptor < 0 && errno != EEXIST)
            return false;
    }
    if (descriptor < 0)
        return false;
    struct stat info;
    // The new file takes over the permission bits of the old one: 0100640 & 07777 leaves 0640,
    // without the file type. With no old file the bits stay 0666 less the umask.
    if (stat(path, &info) == 0)
        fchmod(descriptor, info.st_mode & 07777);
    FILE* file = fdopen(descriptor, "w");
    if (file == nullptr) {
        close(descriptor);
        unlink(name.c_str());
        return false;
    }
    bool good = writer(file);
    // The data reaches the disk before the rename, and the folder entry
    // after it, so a power loss leaves the old file or the whole new one.
    if (fflush(file) != 0 || ferror(file) || fsync(fileno(file)) != 0)
        good = false;
    // Closed even after a failure, to release the stream. Its result counts because it can report
    // a late write error.
    if (fclose(file) != 0)
        good = false;
    // A failed writer skips the rename by short circuit. Both names lie in one folder, since
    // mBackupPath is mFilePath with a suffix, so the rename can swap the files in a single step.
    if (!good || rename(name.c_str(), path) != 0) {
        unlink(name.c_str());
        return false;
    }
    VSyncFolderOf(path);
    return true;
}

bool Write(FILE* file, const std::string& text)
{
    return text.empty() || fwrite(text.data(), 1, text.size(), file) == text.size();
}

VCharPtrSet* SectionAt(VCharPtrSet* sections, int index)
{
    return reinterpret_cast<VCharPtrSet*>(sections->GetFromIndex(index));
}
} // namespace

VConfigFile::VConfigFile(const char* name, const char* directory) : mSections(nullptr), mChanged(false)
{
    MakePaths(name, directory);
}

VConfigFile::VConfigFile(const char* name, bool inMemory) : mSections(nullptr), mChanged(false)
{
    // The paths come first because VirtualFileLoad opens mFilePath. A missing file just leaves the
    // table empty.
    MakePaths(name, nullptr);
    if (inMemory) {
        mSections = new VCharPtrSet(20);
        VirtualFileLoad(mSections);
    }
}

VConfigFile::~VConfigFile()
{
    if (mSections != nullptr) {
        // The dump reads the strings that VirtualFileClear frees, so it has to come first.
        if (mChanged)
            VirtualFileDump(mSections);
        VirtualFileClear(mSections);
        delete mSections;
        mSections = nullptr;
    }
}

void VConfigFile::MakePaths(const char* name, const char* directory)
{
    std::string folder = ConfigFileText(directory != nullptr ? directory : VLib_GetConfigDirectory());
    std::string file = ConfigFileText(name);
    if (!file.empty() && file[0] == '@') {
        char host[256] = {0};
        VLib_GetComputerName(host, sizeof(host));
        host[sizeof(host) - 1] = 0;
        file = std::string(host) + "." + file.substr(1);
    }
    std::string path = folder + "/" + file;
    mFilePath = path.c_str();
    // Every file has backups of its own name.
    mBackupPath = (path + ".backupfile").c_str();
}

const char* VConfigFile::Get(const char* section, const char* key, const char* defaultValue)
{
    // This pointer leads into the table itself: rely on it only until the entry is set again or
    // the table is cleared.
    if (mSections != nullptr)
        return VirtualFileGet(mSections, section, key, defaultValue);
    return FileGet(section, key, defaultValue);
}

bool VConfigFile::Set(const char* section, const char* key, const char* value, const char* comment)
{
    if (mSections != nullptr) {
        if (!VirtualFileSet(mSections, section, key, value))
            return false;
        mChanged = true;
        return true;
    }
    return FileSet(section, key, value, comment);
}

bool VConfigFile::GetOrSet(const char* section, const char* key, const char* value, const char* comment)
{
    // With a null default, null means that no entry was found; an entry with an empty value comes
    // back as "" and is kept.
    if (Get(section, key, nullptr) != nullptr)
        return true;
    return Set(section, key, value, comment);
}

void VConfigFile::ClearFile()
{
    if (mSections != nullptr) {
        VirtualFileClear(mSections);
        mChanged = true;
        return;
    }
    remove(mFilePath);
    if (FILE* file = fopen(mFilePath, "w+"))
        fclose(file);
}

const char* VConfigFile::FileGet(const char* section, const char* key, const char* defaultValue)
{
    mValue = ConfigFileText(defaultValue);
    FILE* file = fopen(mFilePath, "r");
    if (file == nullptr)
        return defaultValue != nullptr ? mValue.c_str() : nullptr;

    bool found = false;
    bool inSection = false;
    char line[kLineBuffer];
    while (!found && fgets(line, sizeof(line), file) != nullptr) {
        std::string text = WithoutComment(line);
        std::string name;
        if (SectionName(text, name)) {
            // A header of another name ends the section and a later one of the same name opens it
            // again, so the first match in file order wins. Lines above the first header match
            // nothing.
            inSection = SameName(name, section);
            continue;
        }
        if (!inSection)
            continue;
        std::string entry;
        if (EntryKey(text, entry) && SameName(entry, key)) {
            mValue = EntryValue(text);
            found = true;
        }
    }
    fclose(file);
    // Groups as (found || defaultValue != nullptr), so null comes back only without an entry and
    // without a default.
    return found || defaultValue != nullptr ? mValue.c_str() : nullptr;
}

bool VConfigFile::FileSet(const char* section, const char* key, const char* value, const char* comment)
{
    // A key "Port", value "80" and comment "tcp" build "Port = 80 ; tcp". The old line is replaced
    // whole, so a null comment drops the one that stood there.
    std::string entry = std::string(ConfigFileText(key)) + " = " + ConfigFileText(value);
    if (comment != nullptr)
        entry += std::string(" ; ") + comment;
    entry += "\n";
    const std::string header = std::string("[") + ConfigFileText(section) + "]\n";

    FILE* in = fopen(mFilePath, "r");
    if (in == nullptr) {
        // Only a missing file is created; an unreadable one is left alone.
        if (errno != ENOENT)
            return false;
        FILE* out = fopen(mFilePath, "w");
        if (out == nullptr)
            return false;
        bool good = Write(out, header) && Write(out, entry) && Write(out, "\n");
        if (fclose(out) != 0)
            good = false;
        return good;
    }

    // Copies the old file while tracking where the entry belongs. Setting z = 3 in [A], where [A]
    // holds x = 1 and [B] follows, copies [A] and x, meets [B] with the entry still unwritten,
    // writes z = 3 and an empty line, then copies [B] and the rest.
    bool copied = ReplaceFile(mFilePath, mBackupPath, [&](FILE* out) {
        bool good = true;
        bool inSection = false;
        bool sectionFound = false;
        bool written = false;
        int lines = 0;
        char line[kLineBuffer];
        while (good && fgets(line, sizeof(line), in) != nullptr) {
            std::string text = WithoutComment(line);
            std::string original(line);
            if (original.back() != '\n')
                original += '\n'; // a last line without its line feed
            std::string name;
            if (SectionName(text, name)) {
                if (SameName(name, section)) {
                    inSection = true;
                    sectionFound = true;
                } else {
                    if (inSection && !written) {
                        good = good && Write(out, entry);
                        written = true;
                    }
                    inSection = false;
                }
                // A header gets an empty line before it unless it is the first line. Old empty
                // lines are dropped further down, so repeated calls do not pile them up.
                if (lines > 0)
                    good = good && Write(out, "\n");
                good = good && Write(out, original);
                ++lines;
                continue;
            }
            ++lines;
            std::string existing;
            // Once written is set, a further line with the same key is copied unchanged; FileGet
            // stops at the first, so it reads the new value.
            if (inSection && !written && EntryKey(text, existing) && SameName(existing, key)) {
                good = good && Write(out, entry);
                written = true;
                continue;
            }
            if (original == "\n" || original == "\r\n")
                continue; // the writer adds its own empty lines
            good = good && Write(out, original);
        }
        // fgets returns null for a read error as it does at the end; without this test a copy cut
        // short would replace the file.
        if (ferror(in))
            good = false;
        // An unknown section is added at the end with its entry. If the section came last and
        // lacked the key, no header followed to trigger the write, so the entry goes in here.
        if (!sectionFound) {
            if (lines > 0)
                good = good && Write(out, "\n");
            good = good && Write(out, header) && Write(out, entry);
        } else if (!written) {
            good = good && Write(out, entry);
        }
        return good;
    });
    fclose(in);
    return copied;
}

void VConfigFile::VirtualFileLoad(VCharPtrSet* sections)
{
    if (sections == nullptr)
        return;
    if (FILE* file = fopen(mFilePath, "r")) {
        LoadSections(sections, file);
        fclose(file);
    }
}

void VConfigFile::VirtualFileLoadText(VCharPtrSet* sections, const char* text, size_t size)
{
    if (sections == nullptr || text == nullptr || size == 0)
        return;
    // Opened for reading only: the text is not written.
    if (FILE* file = fmemopen(const_cast<char*>(text), size, "r")) {
        LoadSections(sections, file);
        fclose(file);
    }
}

void VConfigFile::LoadSections(VCharPtrSet* sections, FILE* file)
{
    VCharPtrSet* current = nullptr;
    char line[kLineBuffer];
    while (fgets(line, sizeof(line), file) != nullptr) {
        std::string text = WithoutComment(line);
        if (text.find_first_not_of(" \t\r\n") == std::string::npos)
            continue;
        std::string name;
        if (SectionName(text, name)) {
            current = new VCharPtrSet(20);
            // Once added, the section belongs to the table and VirtualFileClear frees it; if Add
            // fails, it has to be deleted here.
            if (!sections->Add(name.c_str(), reinterpret_cast<uintptr_t>(current))) {
                delete current;
                current = nullptr;
                break;
            }
            continue;
        }
        size_t equal = text.find('=');
        if (current == nullptr || equal == std::string::npos)
            continue;
        size_t start = 0;
        while (start < equal && (ConfigFileIsBlank(text[start]) || text[start] == '='))
            ++start;
        std::string key = TrimRight(text.substr(start, equal - start));
        std::string value = EntryValue(text);
        // The string has to come from this allocator, because VirtualFileSet resizes it with
        // QmtSdkRealloc and VirtualFileClear releases it with QmtSdkFree.
        char* stored = static_cast<char*>(QmtSdkMalloc(value.size() + 1));
        if (stored == nullptr)
            break;
        memcpy(stored, value.c_str(), value.size() + 1);
        if (!current->Add(key.c_str(), reinterpret_cast<uintptr_t>(stored))) {
            QmtSdkFree(stored);
            break;
        }
    }
}

const char* VConfigFile::VirtualFileGet(VCharPtrSet* sections, const char* section, const char* key,
                                        const char* defaultValue)
{
    if (sections == nullptr)
        return defaultValue;
    VCharPtrSet* found = reinterpret_cast<VCharPtrSet*>(sections->Get(ConfigFileText(section)));
    if (found == nullptr)
        return defaultValue;
    const char* value = reinterpret_cast<const char*>(found->Get(ConfigFileText(key)));
    return value != nullptr ? value : defaultValue;
}

bool VConfigFile::VirtualFileSet(VCharPtrSet* sections, const char* section, const char* key, const char* value)
{
    if (sections == nullptr)
        return false;
    const char* text = ConfigFileText(value);
    const size_t length = strlen(text);
    VCharPtrSet* target = reinterpret_cast<VCharPtrSet*>(sections->Get(ConfigFileText(section)));
    if (target == nullptr) {
        target = new VCharPtrSet(20);
        if (!sections->Add(ConfigFileText(section), reinterpret_cast<uintptr_t>(target))) {
            delete target;
            return false;
        }
    }
    // The index, not the pointer, decides whether the key exists: 0 or more is taken as its
    // position.
    int index = -1;
    char* stored = reinterpret_cast<char*>(target->Get(ConfigFileText(key), &index));
    if (index >= 0) {
        // A value of the same length reuses its buffer: "80" and "81" both need 3 bytes. Any other
        // length goes through a realloc that may move the string, so the slot gets the new
        // address.
        if (stored == nullptr || strlen(stored) != length) {
            char* resized = static_cast<char*>(QmtSdkRealloc(stored, length + 1));
            if (resized == nullptr)
                return false;
            stored = resized;
            (*target)[index] = reinterpret_cast<uintptr_t>(stored);
        }
    } else {
        stored = static_cast<char*>(QmtSdkMalloc(length + 1));
        if (stored == nullptr)
            return false;
        if (!target->Add(ConfigFileText(key), reinterpret_cast<uintptr_t>(stored))) {
            QmtSdkFree(stored);
            return false;
        }
    }
    // Each path to this point leaves stored with room for length + 1 bytes, terminator included.
    memcpy(stored, text, length + 1);
    return true;
}

bool VConfigFile::VirtualFileDump(VCharPtrSet* sections)
{
    if (sections == nullptr)
        return false;
    return ReplaceFile(mFilePath, mBackupPath, [&](FILE* out) {
        bool good = true;
        for (int s = 0; s < sections->GetCount() && good; ++s) {
            const char* name = nullptr;
            VCharPtrSet* entries = reinterpret_cast<VCharPtrSet*>(sections->GetFromIndex(s, &name));
            if (s > 0)
                good = Write(out, "\n");
            // A section comes out as "[Net]" followed by lines such as "Port = 80". After a failed
            // write good stops both loops and ReplaceFile discards the new file.
            good = good && Write(out, std::string("[") + ConfigFileText(name) + "]\n");
            for (int e = 0; entries != nullptr && e < entries->GetCount() && good; ++e) {
                const char* key = nullptr;
                const char* value = reinterpret_cast<const char*>(entries->GetFromIndex(e, &key));
                good = Write(out, std::string(ConfigFileText(key)) + " = " + ConfigFileText(value) + "\n");
            }
        }
        return good;
    });
}

void VConfigFile::VirtualFileClear(VCharPtrSet* sections)
{
    if (sections == nullptr)
        return;
    for (int s = 0; s < sections->GetCount(); ++s) {
        VCharPtrSet* entries = SectionAt(sections, s);
        if (entries == nullptr)
            continue;
        // The strings go before the set that lists them, as the set holds the addresses needed to
        // free them.
        for (int e = 0; e < entries->GetCount(); ++e)
            QmtSdkFree(reinterpret_cast<void*>(entries->GetFromIndex(e)));
        entries->Clear();
        delete entries;
    }
    // Leaves the table empty but usable, which ClearFile relies on; without this the deleted
    // sections would still be listed.
    sections->Clear();
}
