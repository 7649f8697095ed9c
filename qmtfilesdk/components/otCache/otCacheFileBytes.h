#pragma once

// Byte-level helpers shared by the readers of channel-cache data files:
// positioned reads that leave the descriptor's offset alone, and the
// big-endian values of the files turned into the machine's order in place.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/types.h>
#include <type_traits>
#include <unistd.h>

namespace otCacheFileBytes {

// Reads exactly `count` bytes at `offset`; false on a short file or an error.
inline bool readAt(int descriptor, void* to, size_t count, int64_t offset)
{
    unsigned char* bytes = static_cast<unsigned char*>(to);
    while (count > 0) {
        const ssize_t n = pread(descriptor, bytes, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        count -= size_t(n);
        offset += n;
    }
    return true;
}

inline uint32_t bigEndian32(const unsigned char* from)
{
    return (uint32_t(from[0]) << 24) | (uint32_t(from[1]) << 16) | (uint32_t(from[2]) << 8) | uint32_t(from[3]);
}

// `count` big-endian 4- or 8-byte values turned into the machine's
// (little-endian) order where they are.
template <typename T>
void swapInPlace(T* data, size_t count)
{
    using Word = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
    static_assert(sizeof(T) == sizeof(Word), "4- or 8-byte values");
    unsigned char* bytes = reinterpret_cast<unsigned char*>(data);
    for (size_t i = 0; i < count; ++i) {
        Word w;
        std::memcpy(&w, bytes + i * sizeof(Word), sizeof(Word));
        if constexpr (sizeof(Word) == 8)
            w = __builtin_bswap64(w);
        else
            w = __builtin_bswap32(w);
        std::memcpy(bytes + i * sizeof(Word), &w, sizeof(Word));
    }
}

} // namespace otCacheFileBytes
