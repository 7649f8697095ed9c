#pragma once

#include "base/core/VString.h"

// The cleaned form of a media file's path (separators made "/", "." and
// ".." parts resolved) with a single leading "/" for an absolute path: the
// path cleaner of the library starts an absolute path with "//", which
// names the same file but is not the name the user gave.
VString CleanMediaPath(const char* path);
// The same for a path taken from the current folder when it is relative.
VString FullMediaPath(const char* path);
