#pragma once

#include <cstddef>

#include "base/core/VString.h"

// Path and file-name functions. Both '/' and '\' separate path components
// unless a function says otherwise; a path is absolute when it starts with
// '/'. A cleaned absolute path starts with exactly one slash, so it has no
// drive (see ExtractDrive). The functions work on paths of
// any length; a null path counts as the empty path. Apart from reading the
// current directory to complete relative paths they never touch the file
// system.

// Names and extensions.
VString ExtractFileName(const char* path, bool withExtension);
VString ExtractFileExtension(const char* path);
VString ChangeFileExtension(const char* path, const char* extension);
bool TestFileExtension(const char* path, const char* extension);
bool TestPLFileExtension(const char* path);
void GetNameAndIndex(VString& full, VString& name, int& index);

// Directory parts.
VString ExtractDirectory(const char* path);
VString ExtractDirectoryFromFilePath(const char* path);
VString ExtractParentDirectory(const char* path, int level);
VString ExtractDrive(const char* path);
VString ExtractFilePathNoDrive(const char* path);

// Cuts the string's buffer at every separator and stores a pointer to the
// text after each separator in pieces; returns the number of pointers stored
// minus one. The caller's array holds one pointer per separator; the second
// form stores at most capacity pointers.
int SplitDirs(VString& path, char** pieces);
int SplitDirs(VString& path, char** pieces, int capacity);

// Building and normalising paths.
VString VCleanPath(const char* path);
VString MakeFullPathNoClean(const char* directory, const char* name);
VString MakeFullPath(const char* directory, const char* name);
VString VFullPath(const char* path);
// As MakeFullPath and VFullPath, but only '/' separates names: a '\' is a
// character of a name, as the system takes it. For the names of files that
// the user gives to be written or read here.
VString MakeFullPathPosix(const char* directory, const char* name);
VString VFullPathPosix(const char* path);
bool GetIsRelativePath(const char* path);
VString GetRelativePath(const char* from, const char* to);
VString GetRelativeFilePath(const char* from, const char* to);

// Moves source from below the folder of oldBase to below the folder of
// newBase. The destination must hold strlen(source) + strlen(newBase) + 1
// bytes; the sized form never writes more than destinationSize bytes and
// fails when the result does not fit.
bool VTranslateSubPath(char* destination, char* source, char* oldBase, char* newBase);
bool VTranslateSubPath(char* destination, size_t destinationSize, const char* source, const char* oldBase,
                       const char* newBase);

// Entry points used by the plug-in.
VString VQmtFullPath(const char* path);
VString VQmtExtractDirectory(const char* path);
VString VQmtExtractFileName(const char* path, bool withExtension);
VString VQmtCleanPath(const char* path);
VString VQmtGetRelativeFilePath(const char* from, const char* to);
