/*
 * Gives tests a scratch directory tied to an object's lifetime, a reader that returns a whole file
 * as one string, and a check of the fixed time stamp layout.
 */
#pragma once

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A fresh directory under /tmp, removed with its files at the end.
class DiagScratchDir
{
public:
    DiagScratchDir()
    {
        char pattern[] = "/tmp/qmtdiag-XXXXXX";
        const char* made = mkdtemp(pattern);
        mPath = made != nullptr ? made : "";
    }
    ~DiagScratchDir()
    {
        // unlink takes files only, so a subdirectory would stay and make the rmdir below fail;
        // tests must keep this directory flat.
        if (DIR* dir = opendir(mPath.c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    unlink((mPath + "/" + name).c_str());
            }
            closedir(dir);
        }
        rmdir(mPath.c_str());
    }
    const std::string& Path() const { return mPath; }
    std::string operator/(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

inline std::string ReadText(const std::string& path)
{
    std::string text;
    if (FILE* file = fopen(path.c_str(), "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, file)) > 0)
            text.append(chunk, n);
        fclose(file);
    }
    return text;
}

// "YYYY-MM-DD HH:MM:SS"
inline bool IsTimeStampText(const std::string& text)
{
    // Each d stands for one digit and other characters must match themselves: "2024-01-02
    // 03:04:05" passes, a T instead of the space fails. Ranges are not checked.
    const std::string shape = "dddd-dd-dd dd:dd:dd";
    if (text.size() != shape.size())
        return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != shape[i])
            return false;
    }
    return true;
}
