#pragma once

// Where the bytes of a binary-data block go on reading: told the byte
// count first, then given the bytes chunk by chunk.
class VQmtBinaryTarget
{
public:
    virtual ~VQmtBinaryTarget();

    // Prepares the target for count bytes; false when it cannot take them.
    virtual bool Initialize(int count) = 0;
    // Stores the bytes after those already stored; false when they cannot
    // be stored.
    virtual bool AppendData(const char* data, int length) = 0;
};
