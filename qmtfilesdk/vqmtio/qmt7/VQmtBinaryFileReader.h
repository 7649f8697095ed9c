#pragma once

#include "vqmtio/qmt7/VQmtBinaryDataReader.h"

#include <vector>

class VFile;

// The bytes of an open file (borrowed, positioned at its start), read
// through one reused buffer of about 512 KiB that is refilled in whole
// multiples of the chunk limit, so that no file is held in memory whole and
// no chunk straddles two refills.
class VQmtBinaryFileReader : public VQmtBinaryDataReader
{
public:
    // The buffer's size.
    static const int kBufferSize = 0x80000;

    // Measures the file's length, leaving its position as it was.
    explicit VQmtBinaryFileReader(VFile& file);

    // The file's length as a byte count; 0 for a file too long for it.
    int GetSize() const override;
    bool GetNextChunk(const char*& data, int& length, int limit) override;
    // The file's length: a 32-bit count holds no more than 2 GiB - 1.
    long long GetLength() const { return mLength; }
    bool FitsByteCount() const;

private:
    VFile& mFile;
    long long mLength;
    std::vector<char> mBuffer;
    long long mBufferStart;
    long long mHanded;
};
