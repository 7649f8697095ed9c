#pragma once

// The scratch folder of a fuzz target whose reader takes only paths: made
// once per run in memory (/dev/shm where there is one, else the temporary
// folder), so that the inputs written there never reach a disk, and removed
// with its files when the program ends.

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline const std::string& FuzzScratchFolder()
{
    static const std::string folder = [] {
        std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/qmtfuzzXXXXXX" : "/tmp/qmtfuzzXXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr)
            return std::string("/tmp/");
        static std::string made = pattern;
        std::atexit([] {
            if (DIR* dir = opendir(made.c_str())) {
                while (dirent* entry = readdir(dir))
                    if (entry->d_name[0] != '.')
                        std::remove((made + "/" + entry->d_name).c_str());
                closedir(dir);
            }
            rmdir(made.c_str());
        });
        return pattern + "/";
    }();
    return folder;
}

inline bool FuzzScratchWrite(const std::string& path, const unsigned char* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}
