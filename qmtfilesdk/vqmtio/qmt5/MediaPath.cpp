/*
 * Runs a path through the library's cleaner or full-path maker, then drops one slash when the
 * result starts with two: "//a/b" becomes "/a/b".
 */
#include "vqmtio/qmt5/MediaPath.h"

#include "base/files/PathFunctions.h"

namespace {
VString OneLeadingSlash(const VString& path)
{
    const char* text = path.Buffer();
    if (text == nullptr || text[0] != '/' || text[1] != '/')
        return path;
    return VString(text + 1);
}
} // namespace

VString CleanMediaPath(const char* path)
{
    return OneLeadingSlash(VCleanPath(path));
}

VString FullMediaPath(const char* path)
{
    return OneLeadingSlash(VFullPath(path));
}
