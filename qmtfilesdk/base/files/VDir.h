#pragma once

#include <dirent.h>

#include "base/core/VString.h"

// Walks the entries of one directory and offers the directory operations the
// library needs around it. Entries come in the platform's order, "." and
// ".." included. The iterator owns its handle and closes it at destruction.
class VDir
{
public:
    VDir();
    ~VDir();

    // Opens the directory (a volume prefix up to the first ':' is dropped)
    // and reads its first entry; true when both succeed. A handle that is
    // already open is not closed: use a fresh iterator or Close first.
    bool Open(const char* path);
    bool Next();
    char* Name();
    char* GetExt();
    // Whether the current entry is a directory.
    bool GetType();
    // Creates the directory (mode 0770; an existing one is fine) and opens it.
    bool Create(const char* path);
    int Close();
    // Removes every file directly inside the directory, then the directory;
    // the platform's result, 0 on success.
    int Delete(const char* path);
    // Whether the directory holds nothing but "." and ".."; a directory that
    // cannot be opened counts as empty.
    bool IsEmpty(const char* path);

    VDir(const VDir&) = delete;
    VDir& operator=(const VDir&) = delete;

private:
    VString mPath;
    DIR* mHandle;
    dirent* mEntry;
};
