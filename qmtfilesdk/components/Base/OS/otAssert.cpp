/*
 * Flushes the message before aborting, since abort need not flush open streams.
 */
#include "otAssert.h"

#include <cstdio>
#include <cstdlib>

void otUtil::assertionFailed(const char* path, int line, const char* expression)
{
    std::fprintf(stderr, "%s:%d assertion failed (%s)\n", path, line, expression);
    std::fflush(stderr);
    std::abort();
}
