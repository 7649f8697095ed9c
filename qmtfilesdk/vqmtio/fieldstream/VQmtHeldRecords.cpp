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
// length; otherwise neither side is touched outside the run.
inline void CopyRun(char* to, const char* from, size_t bytes, size_t room)
{
    if (bytes <= 32 && room >= 32)
        std::memcpy(to, from, 32);
    else
        VQmtFieldInfo::CopyShort(to, from, bytes);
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
    if (count > 0 && !Reserve(HeldSize(valueCount, valueBytes))) {
        mOpen = false;
        return EHold::eNotHeld;
    }
    int* offsets = mTable.data() + table;
    int* lengths = offsets + count;
    // The values are copied as they are walked, a run of them at a time up
    // to a value that needs a filler: the bytes from `from` on are not
    // copied yet. The room a run's copy may use is that of the values left:
    // the room reserved past what is written always holds them, as fewer
    // than 16 filler bytes a value are written.
    char* out = mBytes + mUsed;
    size_t written = 0;
    size_t from = 0;
    const auto hold = [&](int index, char code, int dataAt, int length) {
        const size_t data = static_cast<size_t>(dataAt);
        const size_t at = data - 1;
        if (VQmtFieldInfo::IsArrayCode(code)) {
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
        lengths[index] = length;
        if (code == 'S') {
            const size_t end = data + static_cast<size_t>(length);
            CopyRun(out + written, values + from, end - from, valueBytes - from);
            written += end - from;
            out[written++] = 0;
            from = end;
        }
    };
    if (!VQmtFieldInfo::WalkValues(count, static_cast<int>(valueBytes), values, swap, hold))
        return EHold::eDamaged;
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
