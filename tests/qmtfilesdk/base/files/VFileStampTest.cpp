/*
 * Checks that a stamp taken of a ten-byte file reports a later change made through the same open
 * descriptor, and stays quiet when nothing was done. A table pairs each change with the expected
 * answer, and each round writes the file anew, takes the stamp, applies the change and then asks.
 */
#include "base/files/VFileStamp.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

// A stamp tells a file open on a descriptor that changed since: cut, grown,
// or written in place at the same size (its modification time moved).
TEST(VFileStamp, TellsACutAGrownAndAWrittenFileFromAnUntouchedOne)
{
    char folder[] = "/tmp/filestampXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/file";
    const struct
    {
        const char* name;
        std::function<void(int)> change;
        bool changed;
    } cases[] = {
        {"untouched", [](int) {}, false},
        {"cut", [](int descriptor) { EXPECT_EQ(ftruncate(descriptor, 3), 0); }, true},
        {"grown", [](int descriptor) { EXPECT_EQ(pwrite(descriptor, "more", 4, 10), 4); }, true},
        {"written at the same size",
         [](int descriptor) {
             // The access time is left as it is and the modification time is set to a fixed moment
             // long past, so the result doesn't depend on the clock having ticked between two
             // quick writes.
             const timespec times[2] = {{0, UTIME_OMIT}, {1234567, 89}};
             EXPECT_EQ(pwrite(descriptor, "X", 1, 2), 1);
             EXPECT_EQ(futimens(descriptor, times), 0);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(write(descriptor, "0123456789", 10), 10);
        VFileStamp stamp;
        EXPECT_FALSE(stamp.Changed(descriptor)) << "no stamp taken";
        ASSERT_TRUE(stamp.Take(descriptor));
        EXPECT_EQ(stamp.Size(), 10);
        // The size is ten: a reader that got 9 bytes stopped before the stamped end, one that got
        // 10 did not.
        EXPECT_TRUE(stamp.EndsShort(9));
        EXPECT_FALSE(stamp.EndsShort(10));
        c.change(descriptor);
        EXPECT_EQ(stamp.Changed(descriptor), c.changed);
        close(descriptor);
    }
    VFileStamp stamp;
    EXPECT_FALSE(stamp.Take(-1));
    unlink(path.c_str());
    rmdir(folder);
}
