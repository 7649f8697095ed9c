#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

// Formats into a fixed buffer for the file objects' Format. Answers the
// length of the text the buffer holds (longer output is cut to size - 1
// bytes), or -1 when the format fails.
inline int FormatText(char* text, size_t size, const char* format, va_list arguments)
    __attribute__((format(printf, 3, 0)));

inline int FormatText(char* text, size_t size, const char* format, va_list arguments)
{
    const int n = std::vsnprintf(text, size, format, arguments);
    if (n < 0)
        return -1;
    return static_cast<size_t>(n) < size ? n : static_cast<int>(size - 1);
}
