// A Collada file that is cut, grows, is written or is replaced while the
// reader reads it: the read ends with "the file changed while it was read"
// or reads the document that was there, never with a crash (a mapped file
// that shrinks kills the process at the first page it lost). Each change
// is made from another thread at moments from the file's open through the
// read.

#include "ColladaFixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

namespace {

// How far this process has read the file at path (the offset of a
// descriptor it holds on it); -1 while none is open.
long long ReadOffset(const std::string& path)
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

class ColladaChangingFile : public ColladaFixture
{
protected:
    // Reads the file while another thread makes the change, the given
    // microseconds after the reader has opened the file (or once the read
    // ends, when it never saw the file open).
    bool ReadWhileChanged(const std::string& path, int after, const std::function<void()>& change)
    {
        std::atomic<bool> done{false};
        std::thread changer([&] {
            while (!done.load() && ReadOffset(path) < 0) {
            }
            if (!done.load())
                usleep(static_cast<useconds_t>(after));
            change();
        });
        const bool read = Read(path);
        done = true;
        changer.join();
        return read;
    }
};

} // namespace

TEST_F(ColladaChangingFile, AFileChangedWhileReadIsRefusedOrReadAsItWas)
{
    char real[PATH_MAX];
    ASSERT_NE(realpath(folder.c_str(), real), nullptr);
    const std::string path = std::string(real) + "/changing.dae";
    // 12 MB that the parser has to go through before the scene: a comment.
    const std::string whole =
        Document("<library_geometries>" + Triangle("tri") + "</library_geometries><!-- " +
                     std::string(12 << 20, 'x') + " -->",
                 "<node id=\"n\"><translate>1 2 3</translate><instance_geometry url=\"#tri\"/></node>");
    const off_t size = static_cast<off_t>(whole.size());
    const struct
    {
        const char* change;
        std::function<void()> make;
        bool mayFail; // false: the file read is the one that was there
    } cases[] = {
        {"cut to nothing", [&] { EXPECT_EQ(truncate(path.c_str(), 0), 0); }, true},
        {"cut to a quarter", [&] { EXPECT_EQ(truncate(path.c_str(), size / 4), 0); }, true},
        {"cut to half", [&] { EXPECT_EQ(truncate(path.c_str(), size / 2), 0); }, true},
        {"cut by one byte", [&] { EXPECT_EQ(truncate(path.c_str(), size - 1), 0); }, true},
        {"grown", [&] { EXPECT_EQ(truncate(path.c_str(), size + (1 << 20)), 0); }, true},
        {"written over in place",
         [&] {
             const int descriptor = open(path.c_str(), O_WRONLY);
             EXPECT_GE(descriptor, 0);
             EXPECT_EQ(pwrite(descriptor, "yyyy", 4, size - 64), 4);
             close(descriptor);
         },
         true},
        {"replaced under its name",
         [&] {
             const std::string other = path + ".new";
             std::ofstream(other, std::ios::binary) << "not a document";
             EXPECT_EQ(std::rename(other.c_str(), path.c_str()), 0);
         },
         false},
    };
    // The moments of the change, after the file is opened: before the
    // read begins, and at points through it.
    const int moments[] = {0, 2000, 10000, 40000, 100000};
    for (const auto& c : cases) {
        for (const int after : moments) {
            SCOPED_TRACE(std::string(c.change) + ", " + std::to_string(after) + " us after the open");
            {
                std::ofstream out(path, std::ios::binary | std::ios::trunc);
                out << whole;
            }
            scene->Clear();
            const bool read = ReadWhileChanged(path, after, c.make);
            if (read) {
                // What was there: the node in its place.
                ASSERT_NE(Find("n"), nullptr) << messages;
                EXPECT_NEAR(Find("n")->GetGlobalFromDefaultTake().GetT()[1], 2.0, 1e-6);
                continue;
            }
            EXPECT_TRUE(c.mayFail) << error << messages;
            // Changed under the read, or (changed before the read began)
            // read as the file it then was.
            const bool changed = error.find("the file changed while it was read") != std::string::npos;
            const bool cut = (error.find("not well-formed XML") != std::string::npos ||
                                       error.find("not an XML document") != std::string::npos ||
                                       error.find("The file is empty: it holds no XML document") != std::string::npos);
            EXPECT_TRUE(changed || cut) << error;
            EXPECT_NE(messages.find("ERROR: Unable to parse xml/dae file: "), std::string::npos) << messages;
        }
    }
}
