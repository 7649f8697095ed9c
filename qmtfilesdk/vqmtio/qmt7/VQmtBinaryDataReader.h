#pragma once

// A source of the bytes of a binary-data block: a 32-bit byte count, and
// the bytes handed out in chunks no longer than the stream's raw chunk
// limit, each written as one raw value of a "BinaryData" record.
class VQmtBinaryDataReader
{
public:
    virtual ~VQmtBinaryDataReader();

    // The byte count.
    virtual int GetSize() const = 0;
    // Hands out the next chunk of at most limit bytes: data points at it
    // and length holds its length; true when the chunk holds at least one
    // byte. A null data starts over from the first byte; every later call
    // passes back the pointer of the previous chunk.
    virtual bool GetNextChunk(const char*& data, int& length, int limit) = 0;
};
