#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/core/VNumberText.h"

class VQmtFieldList;

// The result of an array read: an element count and the elements (count 0
// and null when there is no array). The elements stay valid until the next
// read of the same instance that needs its scratch, or until the list that
// holds the values goes away.
template <class T>
struct VQmtFieldArray
{
    int mCount = 0;
    const T* mArray = nullptr;
};

// The values of one occurrence of a field: ASCII texts, or the raw value
// bytes of one binary record with the offset of each value. Values are kept
// exactly as they arrived and converted on request.
class VQmtFieldInfo
{
public:
    VQmtFieldInfo();
    ~VQmtFieldInfo();

    VQmtFieldInfo(const VQmtFieldInfo&) = delete;
    VQmtFieldInfo& operator=(const VQmtFieldInfo&) = delete;

    // Asks for the ASCII value texts and their offsets to be fetched into
    // the caches, for a record read soon.
    void FetchTexts() const
    {
        if (mTexts != nullptr)
            __builtin_prefetch(mTexts);
        if (mTextOffsets != nullptr)
            __builtin_prefetch(mTextOffsets);
    }

    // False when the value could not be kept (no memory left, or the texts
    // of one record past 2 GB); the record then lacks it.
    bool AddValue(const char* text);
    // The text of `length` bytes (terminated after them).
    bool AddValue(const char* text, size_t length);
    // The same, adding to `grown` the bytes this object came to hold more
    // (see HeldBytes): 0 while the texts fit the room kept. Inline: the
    // parse of an ASCII block adds every value through it, and a record
    // filled again mostly finds room for its values.
    bool AddValue(const char* text, size_t length, size_t& grown)
    {
        if (length < mTextCapacity - mTextSize && mTextCount < mOffsetCapacity && !mBlock && text &&
            mTextSize + length < static_cast<size_t>(INT_MAX)) {
            CopyShort(mTexts + mTextSize, text, length + 1);
            mTextOffsets[mTextCount++] = static_cast<int>(mTextSize);
            mTextSize += length + 1;
            return true;
        }
        return AddValueGrowing(text, length, grown);
    }
    // ASCII values: back to no values and no nested block, keeping the
    // memory of the texts for the values added next.
    void ClearTexts();
    // Binary values: walks the block, recording where each value's data
    // starts. Every value must lie whole inside the block's byte length; an
    // unknown type code, a value that runs past the end, or no memory for the
    // table gives false.
    bool SetBufferValues(int count, int byteLength, char* block, bool swap, bool owned);
    // Binary values walked already and held by the list that read them
    // (see VQmtHeldRecords): `count` values whose data start at `offsets`
    // from `block`, of `lengths` bytes, each text followed by a zero byte.
    // They live as long as the list holds them, not in this object.
    void SetHeldValues(int count, const char* block, const int* offsets, const int* lengths);
    // Walks `count` binary values over `byteLength` bytes, storing where each
    // one's data starts and its length; false as SetBufferValues fails.
    static bool WalkValues(int count, int byteLength, const char* block, bool swap, int* offsets, int* lengths);
    // The same walk, telling `visit` (index, code, data offset, length) of
    // each value as it is found whole in the bytes: a walk that fails later
    // has visited the values before the one that failed.
    template <class Visit>
    static bool WalkValues(int count, int byteLength, const char* block, bool swap, Visit&& visit);
    // The data length of a binary value of type `code`, from the `room`
    // bytes after its code (of which up to 12 are at `header`); -1 for an
    // unknown code or a header cut short. The length may exceed the room.
    // Inline: the walks over a record's values call it for each value.
    static long long ValueLength(char code, const unsigned char* header, long long room, bool swap)
    {
        switch (code) {
        case 'C':
            return 1;
        case 'I':
        case 'F':
            return 4;
        case 'D':
        case 'L':
            return 8;
        case 'S':
        case 'R':
            return room >= 4 ? 4 + static_cast<long long>(HeaderWord(header, swap)) : -1;
        default:
            return IsArrayCode(code) && room >= 12 ? 12 + static_cast<long long>(HeaderWord(header + 8, swap)) : -1;
        }
    }
    // An array's elements follow its code and its 12-byte header; they are
    // handed out in place when they lie at a multiple of kAlignment.
    static constexpr int kArrayHeaderBytes = 13;
    static constexpr int kAlignment = 16;
    // Whether a binary value of type `code` is an array (a count, an
    // encoding and a byte length before its elements).
    static bool IsArrayCode(char code)
    {
        return code == 'b' || code == 'c' || code == 'd' || code == 'f' || code == 'i' || code == 'l';
    }
    // The data length of the single numbers and bytes (the most common
    // values, checked first by the walks over a record), 0 for other codes.
    static int FixedValueLength(char code)
    {
        return code == 'D' || code == 'L' ? 8 : code == 'I' || code == 'F' ? 4 : code == 'C' ? 1 : 0;
    }
    // Copies `bytes` bytes. Most values and runs of values are a few bytes
    // long: moves of fixed sizes, which overlap to cover them, cost less
    // than a call; no byte outside either range is touched.
    static void CopyShort(char* to, const char* from, size_t bytes)
    {
        if (bytes > 64) {
            std::memcpy(to, from, bytes);
        } else if (bytes >= 16) {
            for (size_t at = 0; at + 16 < bytes; at += 16)
                std::memcpy(to + at, from + at, 16);
            std::memcpy(to + bytes - 16, from + bytes - 16, 16);
        } else if (bytes >= 8) {
            std::memcpy(to, from, 8);
            std::memcpy(to + bytes - 8, from + bytes - 8, 8);
        } else if (bytes >= 4) {
            std::memcpy(to, from, 4);
            std::memcpy(to + bytes - 4, from + bytes - 4, 4);
        } else {
            for (size_t at = 0; at < bytes; ++at)
                to[at] = from[at];
        }
    }
    // Room of this object's own for `bytes` bytes of values, to hand to
    // SetBufferValues (not owned); reused by later calls, so it holds one
    // record's values at a time. Null when no memory was left.
    char* ValueRoom(size_t bytes);
    // Binary texts read are copied to `list`'s text store (null: to this
    // object's scratch), where they stay until the list goes away.
    void SetTextStore(VQmtFieldList* list) { mTextStore = list; }
    // Whether a read handed out memory of this object's own (its values,
    // or an array copied, swapped or inflated), which must then live as
    // long as the object.
    bool LentMemory() const { return mLent || mScratch != nullptr; }
    // The bytes of room, scratch and texts this object holds.
    size_t HeldBytes() const
    {
        return mRoomSize + mScratchSize + mTextCapacity + mOffsetCapacity * sizeof(int);
    }

    // The bytes that hold the values (their texts, or the binary values
    // with their type codes), how many bytes and values, and where each
    // value starts in them (null when the bytes alone place them); held:
    // the values are those of a list (see SetHeldValues), laid out as it
    // holds them.
    void GetValueBytes(const char*& bytes, size_t& length, const int*& offsets, int& count, bool& held) const
    {
        held = mHeld && mBlock;
        if (!mBlock) {
            bytes = mTexts;
            length = mTextSize;
            offsets = mTextOffsets;
            count = static_cast<int>(mTextCount);
            return;
        }
        bytes = mBlock;
        count = mValueCount;
        if (mUniformStride > 0 || count <= 0) {
            length = static_cast<size_t>(count > 0 ? count : 0) * static_cast<size_t>(mUniformStride);
            offsets = nullptr;
            return;
        }
        length = static_cast<size_t>(mValueOffsets[count - 1]) + static_cast<size_t>(mValueLengths[count - 1]);
        offsets = mValueOffsets;
    }
    bool IsBinary() const { return mBlock != nullptr; }
    int GetValueCount() const;
    char GetValueType(int index) const;
    unsigned char GetValueCH(int index, bool swap) const;
    int GetValueI(int index, bool swap) const;
    long long GetValueLL(int index, bool swap) const;
    float GetValueF(int index, bool swap) const;
    double GetValueD(int index, bool swap) const;
    // The values from first on, up to count of them, while they are single
    // numbers (an array value ends the run): integers as their values,
    // anything else as GetValueD gives it. Returns how many were stored.
    int GetNumbers(int first, int count, bool swap, double* values) const;
    const char* GetValueC(int index, bool swap);
    const void* GetValueR(int index, bool swap, int* size);

    VQmtFieldArray<double> GetValueArrayD(int index, bool swap, VQmtFieldList* list);
    VQmtFieldArray<float> GetValueArrayF(int index, bool swap, VQmtFieldList* list);
    VQmtFieldArray<int> GetValueArrayI(int index, bool swap, VQmtFieldList* list);
    VQmtFieldArray<long long> GetValueArrayLL(int index, bool swap, VQmtFieldList* list);
    VQmtFieldArray<bool> GetValueArrayB(int index, bool swap, VQmtFieldList* list);
    VQmtFieldArray<unsigned char> GetValueArrayBytes(int index, bool swap, VQmtFieldList* list);

    // ASCII values: whether value `index` is a number as a whole that a
    // double holds, an infinity or NaN included (binary values and missing
    // ones always are: their reads need no text).
    bool IsNumber(int index) const;
    // What an ASCII value's whole text is as a number (white space before
    // it and blanks after it aside); a missing text counts as finite.
    static VNumberText::EKind TextKind(const char* text);

    // Where the record's text begins in the file (ASCII), -1 when unknown.
    void SetPosition(long position) { mPosition = position; }
    long GetPosition() const { return mPosition; }

    void SetExtensionPosition(int position) { mExtensionPosition = position; }
    int GetExtensionPosition() const { return mExtensionPosition; }

    // Inflates `compressedBytes` bytes into a fresh scratch of exactly
    // `expectedBytes`; null unless the stream ends exactly at the end of the
    // input and fills the scratch exactly.
    void* DecompressArray(const void* data, int compressedBytes, int expectedBytes);
    // Stores, in a fresh scratch, each item as false when 0 and true otherwise.
    bool* ConvertStoredItemArray(const bool* items, int count, bool swap);

private:
    // The 32-bit word of a value's header (a length or count) at `at`.
    static uint32_t HeaderWord(const unsigned char* at, bool swap)
    {
        uint32_t word;
        std::memcpy(&word, at, sizeof(word));
        return swap ? __builtin_bswap32(word) : word;
    }
    template <class T>
    VQmtFieldArray<T> GetArrayValue(int index, bool swap, VQmtFieldList* list);
    template <class T>
    VQmtFieldArray<T> GetBinaryArrayValue(int index, bool swap);
    template <class T>
    VQmtFieldArray<T> GetASCIIArrayValue(int index, VQmtFieldList* list);

    // The bytes each value takes (code and data) when every one of the
    // `count` values over `byteLength` bytes has the same fixed-length code,
    // else 0.
    static int UniformStride(int count, int byteLength, const char* block);
    const char* GetText(int index) const;
    // AddValue when the texts or their offsets may need more room.
    bool AddValueGrowing(const char* text, size_t length, size_t& grown);
    // Data bytes of binary value `index` and their number; null when out of range.
    const unsigned char* GetData(int index, int* length) const;
    unsigned char* NewScratch(size_t bytes);
    // The scratch for a text read from the block: the one in place when it
    // is long enough (its former content is no longer needed).
    unsigned char* TextScratch(size_t bytes);
    void FreeScratch();

    // Members go widest first: an ASCII record is one of these, and a file
    // may hold millions.
    // ASCII values: their texts one after the other, each with its NUL, and
    // where each starts (mTextCount of them). Both grow as a vector does
    // (to the size plus the larger of the size and what is added), so that
    // what a record holds, and the limits counted of it, stay those of a
    // vector's growth; they start with room for a few short values, so that
    // a record of a few (most records) costs one allocation each.
    static constexpr size_t kFirstTextBytes = 64;
    static constexpr size_t kFirstTextCount = 4;
    char* mTexts = nullptr;
    size_t mTextSize = 0;
    size_t mTextCapacity = 0;
    int* mTextOffsets = nullptr;
    size_t mTextCount = 0;
    size_t mOffsetCapacity = 0;
    char* mBlock;
    // Where each binary value's data starts and how long it is: in the
    // inline table for a few values, else in mHeapTable (offsets first,
    // lengths from its capacity on), or in the table of the list that holds
    // the values. mSpareTable is the other heap table, kept for the next
    // large record.
    const int* mValueOffsets;
    const int* mValueLengths;
    int* mHeapTable;
    int* mSpareTable;
    unsigned char* mScratch;
    size_t mScratchSize;
    VQmtFieldList* mTextStore;
    // See ValueRoom.
    char* mRoom;
    size_t mRoomSize;
    long mPosition;
    int mValueCount;
    // When not 0, every value has the same fixed-length code and takes this
    // many bytes: value i's data starts at i * mUniformStride + 1, and no
    // table is kept (a large array written value by value needs none).
    int mUniformStride;
    int mHeapCapacity;
    int mSpareCapacity;
    int mExtensionPosition;
    static constexpr int kInlineValues = 4;
    int mInlineTable[2 * kInlineValues];
    bool mOwnsBlock;
    bool mLent;
    // The values are held by their list (see SetHeldValues).
    bool mHeld;
};

template <class Visit>
bool VQmtFieldInfo::WalkValues(int count, int byteLength, const char* block, bool swap, Visit&& visit)
{
    if (count < 0 || byteLength < 0 || (count > 0 && !block))
        return false;
    // Every value takes at least two bytes (its type code and one data byte).
    if (count > byteLength / 2)
        return false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(block);
    long long position = 0;
    for (int i = 0; i < count; ++i) {
        if (position >= byteLength)
            return false;
        const long long data = position + 1;
        const long long room = byteLength - data;
        const char code = static_cast<char>(bytes[position]);
        // Texts, with the single numbers the most common values, are told
        // first.
        const int fixed = code == 'S' ? 0 : FixedValueLength(code);
        const long long length = fixed > 0 ? fixed : ValueLength(code, bytes + data, room, swap);
        if (length < 0 || length > room)
            return false;
        visit(i, code, static_cast<int>(data), static_cast<int>(length));
        position = data + length;
    }
    return true;
}

// Typed reads of one value without byte swapping, one per element type.
class VQmtFieldInstance;
void get_array_value(VQmtFieldInstance& instance, int index, long long* out);
void get_array_value(VQmtFieldInstance& instance, int index, unsigned char* out);
void get_array_value(VQmtFieldInstance& instance, int index, float* out);
void get_array_value(VQmtFieldInstance& instance, int index, double* out);
void get_array_value(VQmtFieldInstance& instance, int index, bool* out);
void get_array_value(VQmtFieldInstance& instance, int index, int* out);
