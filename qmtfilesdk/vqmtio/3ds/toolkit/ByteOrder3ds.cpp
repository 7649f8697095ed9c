/*
 * Copies values of 2, 4 or 8 bytes between file data and host variables, unchanged in both
 * directions because the two share a byte order.
 */
#include "vqmtio/3ds/toolkit/ByteOrder3ds.h"

#include <cstring>

// Turns a build for a big-endian host into a compile error, since the plain copies below would
// give reversed values there.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "3DS files are read on little-endian hosts only");

// memcpy lets either address be unaligned, as values inside file data often are; the two ranges
// must not overlap.
void N2IShort3ds(const void* source, void* destination)
{
    std::memcpy(destination, source, 2);
}

void I2NShort3ds(const void* source, void* destination)
{
    std::memcpy(destination, source, 2);
}

// Moves 4 bytes whatever the host's long is, so the destination should be a 32-bit type.
void N2ILong3ds(const void* source, void* destination)
{
    std::memcpy(destination, source, 4);
}

void I2NLong3ds(const void* source, void* destination)
{
    std::memcpy(destination, source, 4);
}

void N2IFloat3ds(const void* source, void* destination)
{
    std::memcpy(destination, source, 4);
}

void I2NFloat3ds(const void* source, void* destination)
{
    std::memcpy(destination, source, 4);
}

void N2IDouble3ds(const void* source, void* destination)
{
    std::memcpy(destination, source, 8);
}

void I2NDouble3ds(const void* source, void* destination)
{
    std::memcpy(destination, source, 8);
}
