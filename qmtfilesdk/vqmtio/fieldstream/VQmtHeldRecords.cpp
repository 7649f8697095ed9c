#include "vqmtio/fieldstream/VQmtHeldRecords.h"

#include "base/core/QmtSdkMemory.h"
#include "vqmtio/fieldstream/VQmtFieldInfo.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
// An array's elements follow its code and its 12-byte header.
constexpr size_t kArrayHeadBytes = 13;
constexpr size_t kHeldAlignment = 16;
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
    mTable.clear();
    mUsed = 0;
    mNext = 0;
    mOpen = false;
}

bool VQmtHeldRecords::Reserve(size_t bytes)
{
    const size_t needed = mUsed + bytes;
    if (needed <= mCapacity)
        return true;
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

void VQmtHeldRecords::Copy(const char* values, unsigned int valueBytes, int count, int* offsets, const int* lengths)
{
    char* out = mBytes + mUsed;
    size_t written = 0;
    // The bytes from `from` on are not copied yet: a run of values is
    // copied whole up to a value that needs a filler.
    size_t from = 0;
    for (int i = 0; i < count; ++i) {
        const size_t data = static_cast<size_t>(offsets[i]);
        const char code = values[data - 1];
        if (VQmtFieldInfo::IsArrayCode(code)) {
            const size_t at = mUsed + written + (data - 1 - from) + kArrayHeadBytes;
            const size_t filler = (kHeldAlignment - at % kHeldAlignment) % kHeldAlignment;
            if (filler > 0) {
                std::memcpy(out + written, values + from, data - 1 - from);
                written += data - 1 - from;
                std::memset(out + written, 0, filler);
                written += filler;
                from = data - 1;
            }
        }
        offsets[i] = static_cast<int>(written + (data - from));
        if (code == 'S') {
            const size_t end = data + static_cast<size_t>(lengths[i]);
            std::memcpy(out + written, values + from, end - from);
            written += end - from;
            out[written++] = 0;
            from = end;
        }
    }
    if (from < valueBytes) {
        std::memcpy(out + written, values + from, valueBytes - from);
        written += valueBytes - from;
    }
    mUsed += written;
}

VQmtHeldRecords::EHold VQmtHeldRecords::Hold(uint32_t position, const char* values, unsigned int valueCount,
                                             unsigned int valueBytes, int extensionPosition, bool swap)
{
    if (!HasRoomFor(valueCount, valueBytes))
        return EHold::eNotHeld;
    const int count = static_cast<int>(valueCount);
    const size_t table = mTable.size();
    try {
        mTable.resize(table + 2 * static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        QmtSdkNoteAllocationFailure();
        mTable.resize(table);
        mOpen = false;
        return EHold::eNotHeld;
    }
    int* offsets = mTable.data() + table;
    int* lengths = offsets + count;
    if (!VQmtFieldInfo::WalkValues(count, static_cast<int>(valueBytes), values, swap, offsets, lengths)) {
        mTable.resize(table);
        return EHold::eDamaged;
    }
    const size_t start = mUsed;
    if (count > 0) {
        if (!Reserve(HeldSize(valueCount, valueBytes))) {
            mTable.resize(table);
            mOpen = false;
            return EHold::eNotHeld;
        }
        Copy(values, valueBytes, count, offsets, lengths);
    }
    try {
        mRecords.push_back({position, static_cast<uint32_t>(start), static_cast<uint32_t>(table), count,
                            extensionPosition});
    } catch (const std::bad_alloc&) {
        QmtSdkNoteAllocationFailure();
        mTable.resize(table);
        mUsed = start;
        mOpen = false;
        return EHold::eNotHeld;
    }
    return EHold::eHeld;
}

const VQmtHeldRecords::Record* VQmtHeldRecords::Find(uint32_t position)
{
    if (mNext < mRecords.size() && mRecords[mNext].mPosition == position)
        return &mRecords[mNext++];
    const auto at = std::lower_bound(mRecords.begin(), mRecords.end(), position,
                                     [](const Record& record, uint32_t key) { return record.mPosition < key; });
    if (at == mRecords.end() || at->mPosition != position)
        return nullptr;
    mNext = static_cast<size_t>(at - mRecords.begin()) + 1;
    return &*at;
}
