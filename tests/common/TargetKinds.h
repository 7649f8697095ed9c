#pragma once

// Targets of a write that are no regular file, made in a test's folder:
// what stands at a path, a character device that discards what it is given,
// and a reader of a FIFO.

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace targetkinds {

// The names in a folder, "." and ".." left out.
inline std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        closedir(dir);
    }
    return names;
}

// The kind of what stands at path, its links followed.
inline std::string KindOf(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return "nothing";
    if (S_ISREG(info.st_mode))
        return "file";
    if (S_ISDIR(info.st_mode))
        return "folder";
    if (S_ISFIFO(info.st_mode))
        return "FIFO";
    if (S_ISCHR(info.st_mode))
        return "character device";
    return "other";
}

// Makes a character device that discards what is written into it (the
// system's null device); false when the process may not make device nodes
// (only the administrator may).
inline bool MakeNullDevice(const std::string& path)
{
    return geteuid() == 0 && mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// Reads in a thread all that writers put into a FIFO, from before they open
// it: a writer that opens the FIFO finds a reader at once. The end is seen
// once Finish was called and every writer has closed the FIFO.
class FifoReader
{
public:
    explicit FifoReader(const std::string& path)
    {
        mRead = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (mRead < 0)
            return;
        // Held open until Finish, so that the reader sees no end before.
        mHold = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        fcntl(mRead, F_SETFL, fcntl(mRead, F_GETFL) & ~O_NONBLOCK);
        mThread = std::thread([this] {
            char block[1 << 16];
            for (;;) {
                const ssize_t got = read(mRead, block, sizeof(block));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    break;
                mBytes.append(block, static_cast<size_t>(got));
            }
        });
    }
    ~FifoReader() { Finish(); }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    bool IsOpen() const { return mRead >= 0 && mHold >= 0; }
    // All that was written, once the writers have closed the FIFO.
    std::string Finish()
    {
        if (mHold >= 0)
            close(mHold);
        mHold = -1;
        if (mThread.joinable())
            mThread.join();
        if (mRead >= 0)
            close(mRead);
        mRead = -1;
        return mBytes;
    }

private:
    int mRead = -1;
    int mHold = -1;
    std::thread mThread;
    std::string mBytes;
};

} // namespace targetkinds
