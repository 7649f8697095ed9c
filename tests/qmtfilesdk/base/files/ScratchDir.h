/*
 * Gives a test its own folder on disk, with static helpers to write, read and find files in it.
 * The constructor makes the folder and the destructor deletes the whole tree, so a test has to
 * close or leave what it uses there first.
 */
#pragma once

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A fresh directory under /tmp, removed with everything in it at the end.
class ScratchDir
{
public:
    ScratchDir()
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array.
        // On failure the path stays empty, and the destructor then removes nothing.
        char pattern[] = "/tmp/qmtfiles-XXXXXX";
        const char* made = mkdtemp(pattern);
        mPath = made != nullptr ? made : "";
    }
    ~ScratchDir()
    {
        if (!mPath.empty())
            RemoveTree(mPath);
    }
    const std::string& Path() const { return mPath; }
    std::string operator/(const std::string& name) const { return mPath + "/" + name; }

    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        FILE* file = fopen(path.c_str(), "wb");
        if (file == nullptr)
            return;
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    // A file that cannot be opened reads as empty text; use Exists to tell the two apart.
    static std::string ReadFile(const std::string& path)
    {
        std::string bytes;
        FILE* file = fopen(path.c_str(), "rb");
        if (file == nullptr)
            return bytes;
        char chunk[4096];
        size_t n;
        while ((n = fread(chunk, 1, sizeof(chunk), file)) > 0)
            bytes.append(chunk, n);
        fclose(file);
        return bytes;
    }
    static bool Exists(const std::string& path)
    {
        struct stat info;
        return lstat(path.c_str(), &info) == 0;
    }

private:
    static void RemoveTree(const std::string& path)
    {
        struct stat info;
        // lstat does not follow links, so a link to a folder is unlinked and its target survives.
        if (lstat(path.c_str(), &info) != 0)
            return;
        if (S_ISDIR(info.st_mode)) {
            // A test may have taken away the permissions needed to list and empty the folder.
            chmod(path.c_str(), 0700);
            if (DIR* dir = opendir(path.c_str())) {
                while (dirent* entry = readdir(dir)) {
                    std::string name = entry->d_name;
                    if (name != "." && name != "..")
                        RemoveTree(path + "/" + name);
                }
                closedir(dir);
            }
            rmdir(path.c_str());
        } else {
            unlink(path.c_str());
        }
    }

    std::string mPath;
};
