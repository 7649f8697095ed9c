#pragma once

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace qmttest {

// How far this process has read the file at path (the offset of a
// descriptor it holds on it); -1 while none is open.
inline long long ReadOffset(const std::string& path)
{
    long long offset = -1;
    DIR* descriptors = opendir("/proc/self/fd");
    if (descriptors == nullptr)
        return offset;
    while (dirent* entry = readdir(descriptors)) {
        char target[PATH_MAX];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t length = readlink(link.c_str(), target, sizeof(target) - 1);
        if (length <= 0 || std::string(target, static_cast<size_t>(length)) != path)
            continue;
        FILE* info = std::fopen((std::string("/proc/self/fdinfo/") + entry->d_name).c_str(), "r");
        long long position = -1;
        if (info != nullptr) {
            if (std::fscanf(info, "pos: %lld", &position) == 1 && position > offset)
                offset = position;
            std::fclose(info);
        }
    }
    closedir(descriptors);
    return offset;
}

// Runs read() (a read of the file at path, true when it succeeded) while
// another thread makes the change, the given microseconds after the read
// has opened the file (or once the read ends, when it never saw the file
// open); what read() answered.
inline bool ReadWhileChanged(const std::string& path, int after, const std::function<void()>& change,
                             const std::function<bool()>& read)
{
    std::atomic<bool> done{false};
    std::thread changer([&] {
        while (!done.load() && ReadOffset(path) < 0) {
        }
        if (!done.load())
            usleep(static_cast<useconds_t>(after));
        change();
    });
    const bool answer = read();
    done = true;
    changer.join();
    return answer;
}

} // namespace qmttest
