#pragma once

#include <cstdio>

// A 16-bit word of a C3D file being written whose value is known only
// later: its file offset and value. Resolve writes the final value there.
class VViconTag
{
public:
    VViconTag(long offset, short value) : mOffset(offset), mValue(value) {}

    // Seeks to the word, writes value (little-endian) and leaves the stream
    // just after it; 0 when the seek or the write failed.
    int Resolve(FILE* stream, short value);

    long GetOffset() const { return mOffset; }
    short GetValue() const { return mValue; }

private:
    long mOffset;
    short mValue;
};
