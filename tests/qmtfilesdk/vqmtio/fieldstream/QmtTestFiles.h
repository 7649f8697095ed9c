#pragma once

// Small helpers of the scene file tests: a temporary folder removed at the
// end of the test, whole-file reads and writes, the entries of a folder, and
// a body run in a child process.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qmttest {
class TempDir
{
public:
    TempDir()
    {
        char pattern[] = "/tmp/qmtfileXXXXXX";
        const char* made = mkdtemp(pattern);
        mPath = made ? made : "";
    }
    ~TempDir()
    {
        const std::string command = "rm -rf '" + mPath + "'";
        if (mPath.empty() || std::system(command.c_str()) != 0)
            ADD_FAILURE() << "could not remove " << mPath;
    }
    std::string File(const std::string& name) const { return mPath + "/" + name; }
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// The names in a folder, "." and ".." left out, in the order the system
// lists them.
inline std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    return names;
}

// Runs `body` in a child process and returns its exit code (-1 when it did
// not exit normally).
template <class Body>
int RunInChild(Body body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
} // namespace qmttest
