#pragma once

// Small helpers of the scene file tests: a temporary folder removed at the
// end of the test, whole-file reads and writes, the entries of a folder, and
// a body run in a child process, the bytes of a file written in memory.

#include "base/core/QmtSdkMemory.h"
#include "vqmtio/fieldstream/VQmt.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <sys/stat.h>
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

// The bytes of a file written in memory, closed.
inline std::vector<char> CloseToBytes(VQmt& file)
{
    void* buffer = nullptr;
    unsigned long size = 0;
    EXPECT_TRUE(file.ProjectClose(&buffer, &size));
    std::vector<char> bytes(static_cast<char*>(buffer), static_cast<char*>(buffer) + size);
    QmtSdkFree(buffer);
    return bytes;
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

// The files of a folder by name, hidden ones included, with their bytes;
// anything else (a folder, a FIFO, a link when links are not followed)
// stands as "<not a regular file>".
typedef std::map<std::string, std::string> FolderState;

inline FolderState StateOf(const std::string& folder, bool followLinks = true)
{
    FolderState state;
    for (const std::string& name : FolderEntries(folder)) {
        const std::string path = folder + "/" + name;
        struct stat info;
        if ((followLinks ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) == 0 && S_ISREG(info.st_mode))
            state[name] = ReadAll(path);
        else
            state[name] = "<not a regular file>";
    }
    return state;
}

// The names of a folder state, each with its size in brackets when asked.
inline std::string NamesOf(const FolderState& state, bool withSizes = false)
{
    std::string names;
    for (const auto& entry : state) {
        names += (names.empty() ? "" : ", ") + entry.first;
        if (withSizes)
            names += " (" + std::to_string(entry.second.size()) + ")";
    }
    return names;
}

// A writer killed after a new file got its hidden name and before that name
// was renamed into place leaves the whole file behind, under "." + its
// target's name + "." + the writer's process id + "."; a writer of several
// files may leave one per file. Each such file of the killed writer must be
// whole, as whole(target name, hidden file's path) judges it (a test failure
// otherwise); it is removed, as the next export of the target would. Whether
// any was left.
template <class Whole>
bool RemoveWholeHiddenFiles(const std::string& folder, pid_t writer, const FolderState& written,
                            const std::string& context, Whole whole)
{
    bool left = false;
    for (const std::string& name : FolderEntries(folder)) {
        for (const auto& file : written) {
            const std::string hidden = "." + file.first + "." + std::to_string(writer) + ".";
            if (name.rfind(hidden, 0) != 0)
                continue;
            left = true;
            EXPECT_TRUE(whole(file.first, folder + "/" + name)) << context << ": " << name << " is not whole";
            unlink((folder + "/" + name).c_str());
            break;
        }
    }
    return left;
}

// The same where a whole file holds exactly the bytes the export writes.
inline bool RemoveWholeHiddenFiles(const std::string& folder, pid_t writer, const FolderState& written,
                                   const std::string& context)
{
    return RemoveWholeHiddenFiles(folder, writer, written, context,
                                  [&written](const std::string& target, const std::string& path) {
                                      return ReadAll(path) == written.at(target);
                                  });
}

// A test case's name from a writer's description: its letters and digits
// before the bracket of its extensions.
inline std::string WriterCaseName(const char* description)
{
    std::string name;
    for (const char* c = description; *c != '\0' && *c != '('; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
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
// When to kill a writer: at random within about twice the time one write
// took. A child may run much slower or faster than the write timed (a loaded
// machine, a cold cache), so the window widens every ten trials while no
// child finished and narrows while none was stopped early, until both ends
// were seen.
class KillSchedule
{
public:
    KillSchedule(long writeMicroseconds, unsigned seed, long widest)
        : mLimit(writeMicroseconds * 2 + 1), mWidest(widest), mRandom(seed)
    {
    }
    // Whether to run trial `trial`: at least `fewest`, and on to `most`
    // while one of the ends was not seen.
    bool Continue(int trial, int fewest, int most) const
    {
        return trial < fewest || ((mOldSeen == 0 || mNewSeen == 0) && trial < most);
    }
    // The delay before the kill of trial `trial`, in microseconds.
    useconds_t Delay(int trial)
    {
        if (trial % 10 == 9 && mNewSeen == 0)
            mLimit = std::min(mLimit * 2, mWidest);
        else if (trial % 10 == 9 && mOldSeen == 0 && mLimit > 1)
            mLimit /= 2;
        return static_cast<useconds_t>(std::uniform_int_distribution<long>(0, mLimit)(mRandom));
    }
    void Saw(bool newFile) { ++(newFile ? mNewSeen : mOldSeen); }
    int OldSeen() const { return mOldSeen; }
    int NewSeen() const { return mNewSeen; }

private:
    long mLimit;
    long mWidest;
    std::mt19937 mRandom;
    int mOldSeen = 0;
    int mNewSeen = 0;
};
} // namespace qmttest
