#pragma once

// The one place where test code reaches the leak checker. Its hooks are
// used only in a build that has the checker: a header of the sanitizer
// interface can be included whether or not the program is built with a
// sanitizer, but its functions exist only in the sanitizer's runtime, so a
// build without one must not call them. There the macros do nothing, as if
// leak checking did not exist.
//
// QMT_LEAKS_IGNORED_BEGIN() / QMT_LEAKS_IGNORED_END(): what the calling
// thread allocates in between is not reported as leaked (a run stopped on
// purpose halfway may leave its allocations behind).

#if defined(__SANITIZE_ADDRESS__)
#define QMT_TEST_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define QMT_TEST_LEAK_CHECKER 1
#endif
#endif

#if defined(QMT_TEST_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#define QMT_LEAKS_IGNORED_BEGIN() __lsan_disable()
#define QMT_LEAKS_IGNORED_END() __lsan_enable()
#else
#define QMT_LEAKS_IGNORED_BEGIN() ((void)0)
#define QMT_LEAKS_IGNORED_END() ((void)0)
#endif
