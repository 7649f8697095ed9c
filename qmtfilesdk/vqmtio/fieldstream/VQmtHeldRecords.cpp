#include "vqmtio/fieldstream/VQmtHeldRecords.h"

#include "base/core/QmtSdkMemory.h"
#include "vqmtio/fieldstream/VQmtFieldInfo.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
constexpr size_t kArrayHeadBytes = VQmtFieldInfo::kArrayHeaderBytes;
constexpr size_t kHeldAlignment = VQmtFieldInfo::kAlignment;

// Copies the bytes of a run of values. Runs are short (a text and the
// numbers before it) and of every length: while both sides have `room`
// bytes, a run of up to 32 bytes is copied as 32 (the bytes past the run
// are written over later, or lie past what is held), with no branch on its
// length. Otherwise moves of fixed sizes, which overlap to cover the run,
// cost less than a call; neither side is touched outside the run.
inline void CopyRun(char* to, const char* from, size_t bytes, size_t room)
{
    if (bytes <= 32 && room >= 32) {
        std::memcpy(to, from, 32);
    } else if (bytes > 64) {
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
} // namespace

VQmtHeldRecords::~VQmtHeldRecords()
{
    QmtSdkFree(mBytes);
}

void VQmtHeldRecords::Begin()
{
    mOpen = mRecords.empty() && mUsed == 0;
    mNext = 0;
}

void VQmtHeldRecords::Release()
{
    mRecords.clear();
    mTableUsed = 0;
    mUsed = 0;
    mNext = 0;
    mOpen = false;
}

bool VQmtHeldRecords::Grow(size_t needed)
{
    size_t capacity = mCapacity > 0 ? mCapacity : 4096;
    while (capacity < needed)
        capacity *= 2;
    capacity = std::min(capacity, std::max(needed, kHeldBytes));
    char* grown = static_cast<char*>(QmtSdkRealloc(mBytes, capacity));
    if (!grown)
        return false;
    mBytes = grown;
    mCapacity = capacity;
    return true;
}

VQmtHeldRecords::EHold VQmtHeldRecords::Hold(uint32_t position, const char* values, unsigned int valueCount,
                                             unsigned int valueBytes, int extensionPosition, bool swap)
{
    // A block is held up to its first record that does not fit, or whose
    // values the file does not hold in memory: the records after it are
    // read from the file, and cost no look for room.
    if (!HasRoomFor(valueCount, valueBytes) || (!values && valueCount > 0)) {
        mOpen = false;
        return EHold::eNotHeld;
    }
    const int count = static_cast<int>(valueCount);
    const size_t table = mTableUsed;
    const size_t tableEnd = table + 2 * static_cast<size_t>(count);
    if (tableEnd > mTable.size()) {
        try {
            mTable.resize(std::max(tableEnd, 2 * mTable.size()));
        } catch (const std::bad_alloc&) {
            QmtSdkNoteAllocationFailure();
            mOpen = false;
            return EHold::eNotHeld;
        }
    }
    const size_t reserved = HeldSize(valueCount, valueBytes);
    if (count > 0 && !Reserve(reserved)) {
        mOpen = false;
        return EHold::eNotHeld;
    }
    int* offsets = mTable.data() + table;
    int* lengths = offsets + count;
    // The values are walked as VQmtFieldInfo::WalkValues walks them (every
    // value whole in the bytes, at least two bytes each) and copied as they
    // are, a run of them at a time up to a value that needs a filler: the
    // bytes from `from` on are not copied yet. Texts, the most common values
    // with the single numbers, are told first. The room a run's copy may use
    // is that of the values left: the room reserved past what is written
    // always holds them, as fewer than 16 filler bytes a value are written.
    if (count > static_cast<int>(valueBytes) / 2)
        return EHold::eDamaged;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(values);
    char* out = mBytes + mUsed;
    size_t written = 0;
    size_t from = 0;
    size_t at = 0;
    for (int index = 0; index < count; ++index) {
        if (at >= valueBytes)
            return EHold::eDamaged;
        const char code = static_cast<char>(bytes[at]);
        const size_t data = at + 1;
        const size_t room = valueBytes - data;
        if (code == 'S') {
            uint32_t word = 0;
            if (room < sizeof(word))
                return EHold::eDamaged;
            std::memcpy(&word, bytes + data, sizeof(word));
            const size_t length = sizeof(word) + (swap ? __builtin_bswap32(word) : word);
            if (length > room)
                return EHold::eDamaged;
            offsets[index] = static_cast<int>(written + (data - from));
            lengths[index] = static_cast<int>(length);
            const size_t end = data + length;
            CopyRun(out + written, values + from, end - from, valueBytes - from);
            written += end - from;
            out[written++] = 0;
            from = end;
            at = end;
            continue;
        }
        const int fixed = VQmtFieldInfo::FixedValueLength(code);
        const long long length =
            fixed > 0 ? fixed : VQmtFieldInfo::ValueLength(code, bytes + data, static_cast<long long>(room), swap);
        if (length < 0 || length > static_cast<long long>(room))
            return EHold::eDamaged;
        if (fixed == 0 && VQmtFieldInfo::IsArrayCode(code)) {
            const size_t elements = mUsed + written + (at - from) + kArrayHeadBytes;
            const size_t filler = (kHeldAlignment - elements % kHeldAlignment) % kHeldAlignment;
            if (filler > 0) {
                CopyRun(out + written, values + from, at - from, valueBytes - from);
                written += at - from;
                std::memset(out + written, 0, filler);
                written += filler;
                from = at;
            }
        }
        offsets[index] = static_cast<int>(written + (data - from));
        lengths[index] = static_cast<int>(length);
        at = data + static_cast<size_t>(length);
    }
    if (count > 0 && from < valueBytes) {
        CopyRun(out + written, values + from, valueBytes - from, valueBytes - from);
        written += valueBytes - from;
    }
    try {
        mRecords.emplace_back();
    } catch (const std::bad_alloc&) {
        QmtSdkNoteAllocationFailure();
        mOpen = false;
        return EHold::eNotHeld;
    }
    Record& record = mRecords.back();
    record.mPosition = position;
    record.mValues = static_cast<uint32_t>(mUsed);
    record.mTable = static_cast<uint32_t>(table);
    record.mValueCount = count;
    record.mExtensionPosition = extensionPosition;
    mUsed += written;
    mTableUsed = tableEnd;
    return EHold::eHeld;
}

const VQmtHeldRecords::Record* VQmtHeldRecords::Find(uint32_t position)
{
    if (mNext < mRecords.size() && mRecords[mNext].mPosition == position)
        return &mRecords[mNext++];
    // The records of a block past the limit that are not held lie after
    // those held as a rule: they are told apart without a search.
    if (mRecords.empty() || position < mRecords.front().mPosition || position > mRecords.back().mPosition)
        return nullptr;
    const auto at = std::lower_bound(mRecords.begin(), mRecords.end(), position,
                                     [](const Record& record, uint32_t key) { return record.mPosition < key; });
    if (at == mRecords.end() || at->mPosition != position)
        return nullptr;
    mNext = static_cast<size_t>(at - mRecords.begin()) + 1;
    return &*at;
}
