#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The bytes of a nested block that a reader read, kept so that a block read
// later can be told to hold the same records without being parsed.
//
// Binary: the block's records, up to and with the head of its end mark.
// Each record's end offset is a file position: it is kept relative to the
// block's start, and compared so with a block elsewhere in the file; every
// other byte is compared as it is. Only a block of records without nested
// blocks is kept, and only when it lies whole in the memory it is kept
// from. ASCII: the text of the block as its list reads it (without a
// nested block).
class VQmtKeptBlock
{
public:
    // Keeps the binary block that starts at file position `start`, whose
    // bytes from there on are the `length` bytes at `bytes`, read in the
    // byte order that `swap` tells. Its records must end within `limit` and
    // hold no nested block. False, keeping nothing, when the block is not
    // whole in the bytes, a record does not fit, holds a block or ends out
    // of order, or no memory was left.
    bool KeepBinary(const char* bytes, unsigned long length, long start, long limit, bool swap);
    // Whether the bytes at `bytes` (`length` of them, from file position
    // `start` on) hold the binary block kept, its records ending within
    // `limit`, in the same byte order.
    bool SameBinary(const char* bytes, unsigned long length, long start, long limit, bool swap) const;
    // Keeps an ASCII block's text; false, keeping nothing, for a text that
    // holds a nested block ('@' marks one) or when no memory was left.
    bool KeepText(const char* text, size_t length);
    // Whether the text is the ASCII block's text kept.
    bool SameText(const char* text, size_t length) const;
    // Keeps nothing.
    void Clear();

private:
    enum class EForm : unsigned char
    {
        eNone,
        eBinary,
        eSwappedBinary,
        eText
    };
    EForm mForm = EForm::eNone;
    std::string mBytes;
    // Binary: where each record's end offset lies in mBytes, and the offset
    // relative to the block's start.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> mEnds;
};
