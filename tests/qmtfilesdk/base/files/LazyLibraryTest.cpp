#include "base/files/LazyLibrary.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// The table of a test library: what the binder saw of the load it bound.
struct TestFunctions
{
    void* handle = nullptr;
    int binding = 0; // the binder's count when it bound this load
    const void* symbol = nullptr;
};

std::atomic<int> gBindings{0};

bool BindTest(const LazyLibrary<TestFunctions>& library, void* handle, TestFunctions& f, std::string& reason)
{
    f.handle = handle;
    f.binding = ++gBindings;
    return library.Find(handle, "cos", f.symbol, reason) || library.Find(handle, "malloc", f.symbol, reason);
}

bool BindNothing(const LazyLibrary<TestFunctions>& library, void* handle, TestFunctions& f, std::string& reason)
{
    return library.Find(handle, "qmt_no_such_function", f.symbol, reason);
}

// A table handed out stays as it was handed out whatever the library loads
// next, and the file that loads again serves its own table again, without
// binding anew.
TEST(LazyLibrary, ATableHandedOutNeverChanges)
{
    LazyLibrary<TestFunctions> library("the test library", "libm.so.6", &BindTest);
    std::string reason;
    const TestFunctions* first = library.Get(reason);
    ASSERT_NE(first, nullptr) << reason;
    const TestFunctions seen = *first;
    EXPECT_EQ(library.Get(reason), first);

    library.UseFile("libc.so.6");
    const TestFunctions* second = library.Get(reason);
    ASSERT_NE(second, nullptr) << reason;
    EXPECT_NE(second, first);
    EXPECT_NE(second->handle, seen.handle);
    EXPECT_EQ(first->handle, seen.handle);
    EXPECT_EQ(first->binding, seen.binding);
    EXPECT_EQ(first->symbol, seen.symbol);

    library.UseFile("libqmt-no-such-test-library.so.0");
    EXPECT_EQ(library.Get(reason), nullptr);
    EXPECT_EQ(reason.rfind("the test library libqmt-no-such-test-library.so.0 could not be loaded: ", 0), 0u)
        << reason;
    EXPECT_EQ(reason.find("out of memory"), std::string::npos) << reason;
    EXPECT_EQ(first->handle, seen.handle);

    const int bindings = gBindings;
    library.UseFile(nullptr);
    EXPECT_EQ(library.Get(reason), first);
    EXPECT_EQ(gBindings, bindings) << "the library loaded again was bound again";
    EXPECT_EQ(first->binding, seen.binding);
}

// A library that lacks a function is given up with its reason, on every
// try, and gives nothing out.
TEST(LazyLibrary, ALibraryThatCannotBeBoundIsGivenUpEachTime)
{
    LazyLibrary<TestFunctions> library("the test library", "libm.so.6", &BindNothing);
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string reason;
        EXPECT_EQ(library.Get(reason), nullptr);
        EXPECT_EQ(reason, "the test library libm.so.6 has no function qmt_no_such_function") << attempt;
    }
}

// Threads asking for the table while the file changes under them each get
// a table that stays whole: the one of the file they loaded.
TEST(LazyLibrary, ThreadsSeeWholeTablesWhileTheFileChanges)
{
    LazyLibrary<TestFunctions> library("the test library", "libm.so.6", &BindTest);
    std::string reason;
    const TestFunctions* m = library.Get(reason);
    ASSERT_NE(m, nullptr) << reason;
    library.UseFile("libc.so.6");
    const TestFunctions* c = library.Get(reason);
    ASSERT_NE(c, nullptr) << reason;
    const TestFunctions mSeen = *m;
    const TestFunctions cSeen = *c;

    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&]() {
            std::string why;
            for (int i = 0; i < 2000 && !stop; ++i) {
                if (const TestFunctions* f = library.Get(why)) {
                    const TestFunctions& expected = f == m ? mSeen : cSeen;
                    if ((f != m && f != c) || f->handle != expected.handle || f->binding != expected.binding)
                        ++torn;
                }
            }
        });
    }
    for (int i = 0; i < 200; ++i)
        library.UseFile(i % 2 == 0 ? nullptr : "libc.so.6");
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(torn, 0);
}

// The reason a child process gave for a load under an address-space limit
// just above what it has mapped ("" when it loaded).
std::string LoadWithoutRoom(const char* file)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        LazyLibrary<TestFunctions> library("the test library", file, &BindTest);
        std::string reason;
        reason.reserve(4096);
        long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (64u << 10);
        const rlimit room{limit, limit};
        if (pages == 0 || setrlimit(RLIMIT_AS, &room) != 0) {
            reason = "no limit";
        } else if (library.Get(reason) != nullptr) {
            reason.clear();
        }
        const ssize_t written = write(pipeEnds[1], reason.data(), reason.size());
        _exit(written == static_cast<ssize_t>(reason.size()) ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string reason;
    char chunk[512];
    for (ssize_t got; (got = read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        reason.append(chunk, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child did not end cleanly: " + reason;
    return reason;
}

// A library that cannot be mapped for want of address space says so: "out
// of memory", with the loader's own words after it.
TEST(LazyLibrary, ALibraryWithoutAddressSpaceToMapItSaysOutOfMemory)
{
    // A library that this program has not loaded (the HTTP library brings
    // the cipher library), so that the loader must map it.
    const char* file = nullptr;
    for (const char* candidate : {"libtiff.so.6", "libnettle.so.8", "libcurl.so.4"}) {
        if (dlopen(candidate, RTLD_NOW | RTLD_NOLOAD) == nullptr) {
            file = candidate;
            break;
        }
    }
    ASSERT_NE(file, nullptr) << "every library the test could map is loaded already";
    const std::string reason = LoadWithoutRoom(file);
    EXPECT_EQ(reason.rfind(std::string("the test library ") + file + " could not be loaded: out of memory (", 0), 0u)
        << reason;
}

} // namespace
