/*
 * Gives readers of this text format one way to fail and one way to move between sections. A
 * failure is reported at once, and the first one is also kept, with its line number, as the read's
 * error.
 */
#include "vqmtio/motion/VAcclaimTextFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

VAcclaimTextFile::VAcclaimTextFile(const char* type, bool messages)
    : VTextFile(type, " \t, ()\r\n", "#", true, messages)
{
}

bool VAcclaimTextFile::Fail(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    const size_t length = std::strlen(text);
    // The message's own line end is dropped because Error adds one and the line number has to
    // follow on the same line.
    if (length > 0 && text[length - 1] == '\n')
        text[length - 1] = '\0';
    Error("%s\n", text);
    // Only the first failure is kept; later ones are reported but do not replace it.
    if (mReadError.GetLen() == 0) {
        char line[600];
        std::snprintf(line, sizeof(line), "%s (line %d)", text, GetLineNumber());
        mReadError = line;
    }
    return false;
}

bool VAcclaimTextFile::SkipToSection()
{
    // The line is advanced before the test, so a call made while at a section goes on to the next
    // one.
    for (;;) {
        if (!NextLine())
            return false;
        if (AtSection())
            return true;
    }
}
