#pragma once

// A 2 x 2 uncompressed BMP image: a texture file that every format and
// every image check recognises, small enough to write in any test.

#include <string>

namespace qmttest {
inline std::string TinyBitmap()
{
    std::string bytes = "BM";
    auto put32 = [&bytes](unsigned value) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    auto put16 = [&bytes](unsigned value) {
        bytes += static_cast<char>(value & 0xff);
        bytes += static_cast<char>((value >> 8) & 0xff);
    };
    put32(54 + 16);
    put32(0);
    put32(54);
    put32(40);
    put32(2);
    put32(2);
    put16(1);
    put16(24);
    put32(0);
    put32(16);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int row = 0; row < 2; ++row) {
        bytes += std::string("\x10\x20\x30\xf0\xe0\xd0", 6);
        bytes += std::string(2, '\0');
    }
    return bytes;
}

} // namespace qmttest
