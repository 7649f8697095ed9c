#pragma once

// Helpers of the cache tests: a scratch folder, UTF-8 toolkit strings and
// accessors released at the end of a scope.

#include "components/otCache/otCacheFileAccessor.h"
#include "components/otCache/otCacheFileIffIO.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

inline otString::IString U(const std::string& text)
{
    return otString::IString(text.c_str(), otString::kUTF8);
}

struct AccessorRelease
{
    void operator()(otCacheFileAccessor* accessor) const { accessor->unref(); }
};
using Accessor = std::unique_ptr<otCacheFileAccessor, AccessorRelease>;

// Reads the description folder + base + ".xml" and, for a one-file cache,
// opens its data file.
inline Accessor OpenCache(const std::string& folder, const std::string& base)
{
    Accessor cache(otCacheFileAccessor::createOtCacheFileAccessor());
    auto* io = new otCacheFileIffIO(otCacheFileIO::kRead);
    cache->setFileAccessor(io);
    if (!cache->readDescriptionFile(U(base), U(folder)))
        return nullptr;
    if (cache->fDistribution == otCacheFileAccessor::kOneFile &&
        !io->openFile(cache->constructDataFilePathForOneFile()))
        return nullptr;
    return cache;
}

// A fresh folder under the system's temporary folder, removed with its
// files at the end of a test. Path() ends with '/'.
class CacheTestFolder
{
public:
    CacheTestFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/qmtcacheXXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) != nullptr)
            mPath = std::string(name.data()) + "/";
    }
    CacheTestFolder(const CacheTestFolder&) = delete;
    CacheTestFolder& operator=(const CacheTestFolder&) = delete;
    ~CacheTestFolder()
    {
        for (const std::string& name : Names())
            std::remove((mPath + name).c_str());
        rmdir(mPath.c_str());
    }

    const std::string& Path() const { return mPath; }
    std::string File(const std::string& name) const { return mPath + name; }

    // Entry names of the folder, without "." and "..".
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        if (DIR* dir = opendir(mPath.c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    names.push_back(name);
            }
            closedir(dir);
        }
        return names;
    }

    void Write(const std::string& name, const std::string& bytes) const
    {
        if (FILE* f = std::fopen(File(name).c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }

private:
    std::string mPath;
};
