#pragma once

#include <cstddef>
#include <cstring>

// The value with its bytes in the opposite order (for values stored in the
// other byte order).
template <class T>
T ReverseBytes(T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (size_t i = 0; i < sizeof(T) / 2; ++i) {
        const unsigned char c = bytes[i];
        bytes[i] = bytes[sizeof(T) - 1 - i];
        bytes[sizeof(T) - 1 - i] = c;
    }
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}
