#pragma once

// What a call printed on the standard error (the descriptor itself, so that
// what a library prints below the C++ streams is caught too).

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace qmttest {

inline std::string StandardErrorOf(const std::function<void()>& run)
{
    std::fflush(stderr);
    char path[] = "/tmp/qmtstderrXXXXXX";
    const int file = mkstemp(path);
    const int saved = dup(2);
    dup2(file, 2);
    run();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text(4096, '\0');
    const ssize_t count = pread(file, &text[0], text.size(), 0);
    close(file);
    unlink(path);
    text.resize(count > 0 ? static_cast<size_t>(count) : 0);
    return text;
}

} // namespace qmttest
