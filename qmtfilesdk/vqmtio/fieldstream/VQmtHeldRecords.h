#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The values of a binary block's records, copied into memory of the list's
// own as the block is parsed and walked there once, so that reading a
// record later needs neither the file nor a second walk over its values.
//
// Each record's values keep the file's layout but for filler bytes: a zero
// after each text, which is then handed out in place, terminated; and before
// an array, those that align its elements to 16 bytes, so that they are
// handed out without a copy. Where each value's data lies, and its length,
// is kept by record.
//
// Only a small block is held: from the record whose values, tables and
// entry would take the held bytes past kHeldBytes on, the records are not
// held and are read from the file when they are read. What is held stays
// valid until Release.
class VQmtHeldRecords
{
public:
    struct Record
    {
        // Where the record starts in the file.
        uint32_t mPosition;
        // Where its values start in the held bytes, and its offsets in the
        // table (its lengths follow them).
        uint32_t mValues;
        uint32_t mTable;
        int mValueCount;
        int mExtensionPosition;
    };

    enum class EHold : unsigned char { eHeld, eNotHeld, eDamaged };

    VQmtHeldRecords() = default;
    ~VQmtHeldRecords();

    VQmtHeldRecords(const VQmtHeldRecords&) = delete;
    VQmtHeldRecords& operator=(const VQmtHeldRecords&) = delete;

    // Starts holding the records of a block being parsed. A list parsed
    // again before Release keeps what it holds (values and texts handed out
    // from it live there) and holds no more.
    void Begin();
    // Whether the records parsed now are being held.
    bool IsOpen() const { return mOpen; }
    // Whether they are, and a record of that many values over that many
    // bytes fits in what is left.
    bool HasRoomFor(unsigned int valueCount, unsigned int valueBytes) const
    {
        const size_t wanted =
            HeldSize(valueCount, valueBytes) + 2 * sizeof(int) * static_cast<size_t>(valueCount) + sizeof(Record);
        const size_t held = HeldBytes();
        return mOpen && held <= kHeldBytes && wanted <= kHeldBytes - held;
    }
    // Walks the record's values (at `values`, null when they are not in
    // memory) as VQmtFieldInfo walks them and holds them. eDamaged when the
    // walk fails; eNotHeld when they are not in memory or there is no room
    // or no memory left, after which no more records are held.
    EHold Hold(uint32_t position, const char* values, unsigned int valueCount, unsigned int valueBytes,
               int extensionPosition, bool swap);
    // The record held that starts at the file position, null when none.
    // The record after the one found last is tried first.
    const Record* Find(uint32_t position);
    const char* Values(const Record& record) const { return mBytes + record.mValues; }
    const int* Offsets(const Record& record) const { return mTable.data() + record.mTable; }
    const int* Lengths(const Record& record) const { return Offsets(record) + record.mValueCount; }
    // Forgets the records held, keeping the memory for the next block.
    void Release();

    // The most one list holds: bytes of values and fillers, table and
    // entries together.
    static constexpr size_t kHeldBytes = 64 * 1024;

private:
    size_t HeldBytes() const
    {
        return mUsed + mTableUsed * sizeof(int) + mRecords.size() * sizeof(Record);
    }
    // The most bytes a record's values take held: a zero after each text,
    // up to 15 bytes before each array.
    static size_t HeldSize(unsigned int valueCount, unsigned int valueBytes)
    {
        return static_cast<size_t>(valueBytes) + 16 * static_cast<size_t>(valueCount);
    }
    // Room for `bytes` more bytes of values; false when no memory was left.
    bool Reserve(size_t bytes) { return mUsed + bytes <= mCapacity || Grow(mUsed + bytes); }
    // Grows the room to at least `needed` bytes; false when no memory was
    // left.
    bool Grow(size_t needed);

    char* mBytes = nullptr;
    size_t mCapacity = 0;
    size_t mUsed = 0;
    // The first mTableUsed entries are in use. The table keeps its size
    // from block to block: a record's entries cost no growth as a rule.
    std::vector<int> mTable;
    size_t mTableUsed = 0;
    // In the order of the file, as parsed.
    std::vector<Record> mRecords;
    size_t mNext = 0;
    bool mOpen = false;
};
