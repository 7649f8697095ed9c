#pragma once

// Toolkit assertions: a violated one writes "path:line assertion failed
// (expression)" to the standard error stream and stops the process.

namespace otUtil {
[[noreturn]] void assertionFailed(const char* path, int line, const char* expression);
}

#define OT_ASSERT_AT(path, expression)                                                                                 \
    ((expression) ? static_cast<void>(0) : otUtil::assertionFailed(path, __LINE__, #expression))
