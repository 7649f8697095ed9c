/*
 * Converts between blank-padded fixed-width text and terminated strings.
 */
#include "vqmtio/motion/c3d/VViconStrings.h"

#include <cstring>

#include "vqmtio/motion/c3d/VViconArray.h"

char* VViconStrings::Strip(char* dst, const char* src, int n)
{
    int last = n - 1;
    while (last >= 0 && src[last] == ' ')
        --last;
    for (int i = 0; i <= last; ++i)
        dst[i] = src[i];
    // "AB" and two blanks with n = 4 leave last at 1, so the end goes to dst[2]; all blanks leave
    // it at -1 and give an empty string.
    dst[last + 1 > 0 ? last + 1 : 0] = '\0';
    return dst;
}

char* VViconStrings::RemovePrefix(char* dst, const char* src)
{
    const char* colon = std::strchr(src, ':');
    // Only the first colon counts: "a:b:c" gives "b:c". The two buffers must not overlap.
    std::strcpy(dst, colon != nullptr ? colon + 1 : src);
    return dst;
}

void VViconStrings::ReplaceChar(char* s, char from, char to)
{
    for (; s != nullptr && *s != '\0'; ++s) {
        if (*s == from)
            *s = to;
    }
}

void VViconStrings::StrNCpy(VViconArray row, const char* text, int n)
{
    char* data = row;
    if (data == nullptr)
        return;
    const long room = row.GetElementCount();
    if (n > room)
        n = static_cast<int>(room);
    int i = 0;
    for (; i < n && text != nullptr && static_cast<signed char>(text[i]) > 1; ++i)
        data[i] = text[i];
    for (; i < n; ++i)
        data[i] = ' ';
}
