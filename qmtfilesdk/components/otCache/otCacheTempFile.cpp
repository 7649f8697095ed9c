/*
 * Commits a finished file by renaming it within its own directory; an incomplete file, or one
 * whose rename fails, is deleted.
 */
#include "components/otCache/otCacheTempFile.h"

#include <cstdio>

namespace otCacheTempFile {
std::string temporaryName(const std::string& path)
{
    return path + ".writing";
}

bool finish(const std::string& path, bool complete)
{
    const std::string temporary = temporaryName(path);
    if (complete && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}
} // namespace otCacheTempFile
