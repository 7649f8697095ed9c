#pragma once

#include "base/core/VString.h"

// File-system queries and operations. Paths that cannot be examined give
// neutral results (false, 0, an empty string); nothing is logged.

// Whether the file can be opened for reading; false for a null or empty path.
bool FileExist(const char* path);
// Whether the owner-write permission is clear; false when the file cannot be
// examined.
bool FileIsReadOnly(const char* path);
// The file named two ways, as a full path: fileName taken against
// fileFolder and relativeName against relativeFolder (an absolute name is
// only cleaned, a name with a drive stays as it is, an empty folder leaves a
// name relative). The first that names a regular file wins, in that order;
// when neither does, the first name that is not empty; else the empty path.
// Nothing is opened, so a name of a pipe never blocks.
VString VFindFile(const char* fileName, const char* fileFolder, const char* relativeName, const char* relativeFolder);
// Copies source to destination (note the order); false when either cannot
// be opened, a read or write fails, or both name the same file.
bool VCopyFile(const char* destination, const char* source);

bool VDirectoryExist(const char* path);
bool VDirectoryRename(const char* from, const char* to);
// Removes the files of the directory, its subdirectories too when recursive
// is set, then the directory itself; symbolic links are removed, never
// followed. True when the directory is gone.
bool VDirectoryRemove(const char* path, bool recursive);
// Creates the folder of path (the text before its last '/') with every
// missing parent; true when the folder exists afterwards.
bool VEnsureDirectoryExistance(const char* path);

int VSetCurrentDirectory(const VString& path);
VString VGetCurrentDirectory();
VString VGetCurrentDirectoryWithHostName();

// File sizes and dates; 0 when the file cannot be examined.
long long GetFileSize(const char* path);
long GetFileLastDate(const char* path);
bool SetFileLastDate(const char* path, long time);
// "1023 bytes", "2 KB", "1.5 MB", "1.2 GB"; the byte count alone with
// asNumber set.
VString GetFileSizeString(const char* path, bool asNumber);
// The modification date in the short form "yy/MM/dd"; empty when the file
// cannot be examined.
VString GetFileLastDateString(const char* path);
// Dot-files are hidden.
bool IsPathHidden(const char* path);

// Creates a new empty file with a unique name in the directory (the folder
// for temporary files when none is given) and returns its name; empty when
// no file could be created. The prefix may not add folders: separators in it
// become '_'.
VString GetTempName(const char* directory, const char* prefix);
VString GetTempNameInDir(const char* directory, const char* prefix);
// Asks the system to put the entries of the folder that holds `path` on disk,
// as a file renamed into it needs to outlast a power loss; false when the
// folder could not be synced.
bool VSyncFolderOf(const char* path);

// Entry points used by the plug-in.
bool VQmtEnsureDirectoryExistance(const char* path);
VString VQmtGetApplicationDirectory();
