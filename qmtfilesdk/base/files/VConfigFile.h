#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "base/core/VString.h"

class VCharPtrSet;

// Small INI-style text files of sections ("[name]") and entries
// ("key = value ; comment"). In file mode every Get reads the file and every
// Set rewrites it; in memory mode the file is loaded once at construction,
// reads and writes touch only memory, and the destructor writes the file back
// when something changed (sorted, without comments).
//
// Sections and keys match exactly, ignoring case. The file is always
// replaced through a new file written beside it and renamed over it, so a
// failure never loses the original.
//
// A name that starts with '@' is a per-machine file: "@Application.txt" is
// "<host>.Application.txt" in the directory.
class VConfigFile
{
public:
    // File mode, in the given directory (the configuration directory when
    // directory is null).
    VConfigFile(const char* name, const char* directory);
    // In the configuration directory; memory mode when inMemory is set.
    VConfigFile(const char* name, bool inMemory);
    ~VConfigFile();

    // The value of the entry, else defaultValue (null when there is neither).
    // In file mode the text stays valid until the next Get.
    const char* Get(const char* section, const char* key, const char* defaultValue);
    // Writes the entry; the comment may be null and is dropped in memory mode.
    bool Set(const char* section, const char* key, const char* value, const char* comment);
    // True without writing when the key exists; otherwise Set.
    bool GetOrSet(const char* section, const char* key, const char* value, const char* comment);
    // Empties the file (in memory mode, the in-memory copy, which is then
    // written back at destruction).
    void ClearFile();

    const VString& GetFilePath() const { return mFilePath; }
    const VString& GetBackupPath() const { return mBackupPath; }

    // Memory-mode halves of loading, Get, Set, writing back and freeing.
    void VirtualFileLoad(VCharPtrSet* sections);
    // Loads the sections from the bytes of a file in memory, which are only
    // read (a zero byte ends a line's text).
    void VirtualFileLoadText(VCharPtrSet* sections, const char* text, size_t size);
    const char* VirtualFileGet(VCharPtrSet* sections, const char* section, const char* key, const char* defaultValue);
    bool VirtualFileSet(VCharPtrSet* sections, const char* section, const char* key, const char* value);
    bool VirtualFileDump(VCharPtrSet* sections);
    void VirtualFileClear(VCharPtrSet* sections);

    VConfigFile(const VConfigFile&) = delete;
    VConfigFile& operator=(const VConfigFile&) = delete;

private:
    void MakePaths(const char* name, const char* directory);
    void LoadSections(VCharPtrSet* sections, FILE* file);
    bool FileSet(const char* section, const char* key, const char* value, const char* comment);
    const char* FileGet(const char* section, const char* key, const char* defaultValue);

    VString mFilePath;
    // Prefix of the files written beside the configuration file before they
    // replace it.
    VString mBackupPath;
    std::string mValue;
    VCharPtrSet* mSections;
    bool mChanged;
};
