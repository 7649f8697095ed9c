#pragma once

// The toolkit's error value: a code (0: no error) and an optional message.
// File, string and thread helpers return it; the semaphores throw it.

#include "otCString.h"
#include "otIString.h"

#include <cstdarg>

namespace otUtil {
class Error
{
public:
    Error() = default;
    Error(int code, const char* fmt, ...);
    Error(int code, const wchar_t* fmt, ...);
    Error(int code, const char* fmt, va_list args);
    Error(int code, const wchar_t* fmt, va_list args);
    Error(const Error& other);
    Error& operator=(const Error& other);
    virtual ~Error();

    void swap(Error& other);
    // The message in the multibyte encoding; empty without one.
    otString::CString message() const;
    // Formats a new message; a missing or empty format removes it.
    void setMsg(const char* fmt, va_list args);
    void setMsg(const wchar_t* fmt, va_list args);

    bool operator==(const Error& other) const;
    bool operator!=(const Error& other) const { return !(*this == other); }

    int fCode = 0;
    otString::IString* fMessage = nullptr;
};
} // namespace otUtil
