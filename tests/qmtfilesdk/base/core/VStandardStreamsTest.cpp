#include "base/core/VStandardStreams.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In a child started with standard output and error closed, the program's
// first files would take descriptors 1 and 2, and its messages would land
// in them. Once held, each closed one is taken, writing to it fails as on
// the closed stream, the open one (standard input) is left as it was, and
// a file opened next gets a descriptor past them.
TEST(VStandardStreams, ClosedOnesAreHeldAndStillFailToWrite)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int input = fcntl(0, F_GETFL);
        close(1);
        close(2);
        const unsigned closed = VStandardStreamsHold();
        int failures = 0;
        failures += closed != ((1u << 1) | (1u << 2)) ? 1 : 0;
        for (int fd = 1; fd <= 2; ++fd) {
            struct stat info;
            failures += fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode) ? 1 : 0;
            errno = 0;
            failures += write(fd, "x", 1) != -1 || errno != EBADF ? 1 : 0;
        }
        failures += fcntl(0, F_GETFL) != input ? 1 : 0;
        const int next = open("/dev/null", O_RDONLY);
        failures += next <= 2 ? 1 : 0;
        // Nothing open is held: a second call finds none closed.
        failures += VStandardStreamsHold() != 0 ? 1 : 0;
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "checks that failed in the child";
}

} // namespace
