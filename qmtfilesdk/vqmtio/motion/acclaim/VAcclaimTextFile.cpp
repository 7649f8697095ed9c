/*
 * Gives Acclaim readers their error reporting and their steps through the text: the first line is
 * checked, then reading moves from one ":" keyword to the next.
 */
#include "vqmtio/motion/acclaim/VAcclaimTextFile.h"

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
    if (length > 0 && text[length - 1] == '\n')
        text[length - 1] = '\0';
    // The text goes through "%s" because the expanded message may itself hold a percent sign.
    Error("%s\n", text);
    return FailRead(text);
}

bool VAcclaimTextFile::StartsAsAcclaim(bool frameNumber)
{
    if (!FirstLine())
        return Fail("not an %s file: the file is empty\n", mType);
    if (IsText() && AtSection())
        return true;
    if (IsText() && frameNumber) {
        // The number is only tried, and the position goes back so it can be read again. "12" alone
        // passes, "12 7" does not.
        char* position = GetPosition();
        int number = 0;
        const bool alone = GetInteger(number) && AtLineEnd();
        SetPosition(position);
        if (alone)
            return true;
    }
    return Fail(frameNumber ? "not an %s file: the first line is neither a keyword (\":...\") nor a frame number\n"
                            : "not an %s file: the first line is no keyword (\":...\")\n",
                mType);
}

bool VAcclaimTextFile::SkipToSection()
{
    // The line advances before the test, so a keyword on the current line is passed over.
    for (;;) {
        if (!NextLine())
            return false;
        if (AtSection())
            return true;
    }
}
