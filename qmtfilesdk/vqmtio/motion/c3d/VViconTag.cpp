/*
 * Fills in a word of a stream already written; the value is kept even when the seek or the write
 * fails.
 */
#include "vqmtio/motion/c3d/VViconTag.h"

int VViconTag::Resolve(FILE* stream, short value)
{
    mValue = value;
    if (stream == nullptr || std::fseek(stream, mOffset, SEEK_SET) != 0)
        return 0;
    const unsigned short bits = static_cast<unsigned short>(value);
    const unsigned char bytes[2] = {static_cast<unsigned char>(bits & 0xFF), static_cast<unsigned char>(bits >> 8)};
    return std::fwrite(bytes, 1, 2, stream) == 2 ? 1 : 0;
}
