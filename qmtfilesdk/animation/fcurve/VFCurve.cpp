#include "animation/fcurve/VFCurve.h"

#include "base/core/QmtSdkMemory.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

int gRecordingMemory = 0;
VTime gsTimeEpsilon(0);

namespace {
constexpr unsigned long kBlockBytes = kVFCURVE_BLOCK_BYTES;
// The block table is counted as 256 bytes per 2048 keys of capacity.
constexpr int kTableBytesPerStep = 256;
// Larger key counts are refused: the block arithmetic stays within int.
constexpr int kMaxKeyCapacity = 1 << 28;

// The keys a curve's first block holds while the curve needs no second one,
// when it grows key by key: the keys asked for, rounded up to a power of two
// from 4. Most curves of a scene hold a few keys, and a whole block each
// would be mostly unused memory, allocated from the slow path of the system
// allocator. A caller that gives the key count ahead gets that many exactly.
int FirstBlockKeys(int count)
{
    int keys = 4;
    while (keys < count && keys < kVFCURVE_BLOCK_KEYS)
        keys *= 2;
    return keys;
}

int RoundUpToTableStep(int n)
{
    return ((n + kVFCURVE_TABLE_STEP - 1) / kVFCURVE_TABLE_STEP) * kVFCURVE_TABLE_STEP;
}

int TableBytes(int capacity)
{
    return capacity / kVFCURVE_TABLE_STEP * kTableBytesPerStep;
}

// Blocks made together, when a curve is sized for many keys at once: one
// slab holds the count of its blocks still in use and the pool it was cut
// from (null for a slab allocated alone), then the blocks. Each block stays
// where it is while it exists, as a block of its own would; the slab goes
// when its last block does.
struct KeyPool;
struct KeySlab
{
    int mLive;
    KeyPool* mPool;
};
constexpr size_t kSlabHeadBytes = 64;
static_assert(sizeof(KeySlab) <= kSlabHeadBytes, "the slab head fits before the first block");

// A slab of a large block or more comes alone, in large pages (see
// QmtSdkMallocLargePages); smaller ones are cut in turn from shared pools,
// each in large pages from its first byte to its last, so that the first
// write of many curves' keys costs one fault per large page instead of one
// per small page. A pool counts its slabs still in use and
// goes with its last one, unless slabs are still being cut from it: that
// pool is then cut again from its start, so that a scene read after
// another writes to memory already in place. A slab that does not fit what
// is left of that pool starts a new one. Curves are made and freed on any
// thread: the pools are changed under one lock, taken once per slab.
struct KeyPool
{
    size_t mCut;
    int mLiveSlabs;
};
constexpr size_t kPoolHeadBytes = 64;
static_assert(sizeof(KeyPool) <= kPoolHeadBytes, "the pool head fits before the first slab");
constexpr size_t kPoolBytes = size_t(8) << 20;
constexpr size_t kPooledSlabLimit = size_t(2) << 20;
static_assert(kPooledSlabLimit <= kPoolBytes - kPoolHeadBytes, "every pooled slab fits an empty pool");

// The pool slabs are cut from; given back at exit when no slab is left in
// it (one still in use goes with its last slab).
struct KeyPools
{
    std::mutex mLock;
    KeyPool* mCutting = nullptr;
    ~KeyPools()
    {
        KeyPool* unused = nullptr;
        {
            std::lock_guard<std::mutex> lock(mLock);
            if (mCutting != nullptr && mCutting->mLiveSlabs == 0)
                unused = mCutting;
            mCutting = nullptr;
        }
        kFreeAligned(unused);
    }
};
KeyPools gKeyPools;

// Memory for a slab of `bytes`, its head not yet made; null when memory runs
// short.
char* NewSlab(size_t bytes, KeyPool*& pool)
{
    if (bytes >= kPooledSlabLimit) {
        pool = nullptr;
        return static_cast<char*>(QmtSdkMallocLargePages(bytes));
    }
    std::lock_guard<std::mutex> lock(gKeyPools.mLock);
    KeyPool*& cutting = gKeyPools.mCutting;
    if (cutting == nullptr || kPoolBytes - cutting->mCut < bytes) {
        // The pool left behind holds slabs still in use (an empty one is
        // cut again from its start, so any pooled slab fits it) and goes
        // with its last.
        void* memory = QmtSdkMallocLargePages(kPoolBytes);
        if (memory == nullptr)
            return nullptr;
        cutting = new (memory) KeyPool{kPoolHeadBytes, 0};
    }
    pool = cutting;
    char* slab = reinterpret_cast<char*>(pool) + pool->mCut;
    pool->mCut += bytes;
    ++pool->mLiveSlabs;
    return slab;
}

void FreeSlab(KeySlab* slab)
{
    KeyPool* pool = slab->mPool;
    if (pool == nullptr) {
        kFreeAligned(slab);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(gKeyPools.mLock);
        if (--pool->mLiveSlabs > 0)
            return;
        if (pool == gKeyPools.mCutting) {
            pool->mCut = kPoolHeadBytes;
            return;
        }
    }
    kFreeAligned(pool);
}

// A block table of its own (more than one entry) holds the block pointers,
// then as many slab entries: the allocation that holds each block with
// others, null for a block allocated alone. A table inside the curve holds
// the first block only, which is never in a slab.
VFCurveKeyCore*& SlabOf(VFCurveKeyCore** table, int tableBlocks, int block)
{
    return table[tableBlocks + block];
}

// Makes blocks first to last of a table of its own, in one allocation when
// there are several; false, and none made, when memory runs short.
bool MakeBlocks(VFCurveKeyCore** table, int tableBlocks, int first, int last)
{
    const int count = last - first + 1;
    if (count == 1) {
        auto* block = static_cast<VFCurveKeyCore*>(QmtSdkMalloc(kBlockBytes));
        if (block == nullptr)
            return false;
        table[first] = block;
        SlabOf(table, tableBlocks, first) = nullptr;
        return true;
    }
    // Keys sized ahead (a reader that knows its frame count) come in one
    // allocation: made a block at a time, a long curve paid for each one.
    KeyPool* pool = nullptr;
    char* memory = NewSlab(kSlabHeadBytes + size_t(count) * kBlockBytes, pool);
    if (memory == nullptr)
        return false;
    new (memory) KeySlab{count, pool};
    for (int b = first; b <= last; ++b) {
        table[b] = reinterpret_cast<VFCurveKeyCore*>(memory + kSlabHeadBytes + size_t(b - first) * kBlockBytes);
        SlabOf(table, tableBlocks, b) = reinterpret_cast<VFCurveKeyCore*>(memory);
    }
    return true;
}

// Frees a block (the table entry becomes null), and the allocation it came
// in with its last block.
void FreeBlock(VFCurveKeyCore** table, int tableBlocks, int block)
{
    VFCurveKeyCore* keys = table[block];
    if (keys == nullptr)
        return;
    table[block] = nullptr;
    gRecordingMemory -= static_cast<int>(kBlockBytes);
    // A table inside the curve (one entry) has no slab entries.
    if (tableBlocks < 2 || SlabOf(table, tableBlocks, block) == nullptr) {
        QmtSdkFree(keys);
        return;
    }
    auto* slab = reinterpret_cast<KeySlab*>(SlabOf(table, tableBlocks, block));
    SlabOf(table, tableBlocks, block) = nullptr;
    if (--slab->mLive == 0)
        FreeSlab(slab);
}
} // namespace

// ---- Life -------------------------------------------------------------------

VFCurve* VFCurveCreate()
{
    return new VFCurve();
}

VFCurve::VFCurve()
    : mBlocks(nullptr), mFirstBlockSlot(nullptr), mExtras(nullptr), mCandidateTime(kVFCURVE_OPEN_STOP), mValue(0.0f),
      mUpdateId(0), mKeyModifyNesting(0), mKeyCount(0), mKeyCapacity(0), mLastBlock(-1), mFirstBlockKeys(0),
      mTableBlocks(0), mExtraTableLength(0), mExtraBlockCount(0), mPreExtrapolation(kVFCURVE_EXTRAPOLATION_CONST),
      mPreExtrapolationCount(0), mPostExtrapolation(kVFCURVE_EXTRAPOLATION_CONST), mPostExtrapolationCount(0),
      mWasData(0), mLastSearchIndex(0), mPendingFrom(-1), mCandidateValue(0.0f), mCallbackEnabled(true)
{
    mColor[0] = mColor[1] = mColor[2] = 1.0f;
    gsTimeEpsilon.SetSecondDouble(0.00001);
}

VFCurve::~VFCurve()
{
    KeyClear();
    mCallbackEnabled = true;
    CallbackAddEvent(kVFCURVEEVENT_DESTROY, -1);
    mCallbackFunctions.Clear();
    mCallbackData.Clear();
}

void VFCurve::Destroy(int /*local*/)
{
    delete this;
}

// ---- Curve fields -------------------------------------------------------------

void VFCurve::SetValue(float value)
{
    mValue = value;
    CallbackAddEvent(kVFCURVEEVENT_DEFAULT_VALUE, -1);
}

void VFCurve::SetColor(const float* color)
{
    if (color == nullptr)
        return;
    mColor[0] = color[0];
    mColor[1] = color[1];
    mColor[2] = color[2];
}

void VFCurve::SetPreExtrapolation(unsigned int type)
{
    mPreExtrapolation = type;
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_DATA, -1);
}

void VFCurve::SetPreExtrapolationCount(unsigned long count)
{
    mPreExtrapolationCount = static_cast<unsigned int>(count);
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_DATA, -1);
}

void VFCurve::SetPostExtrapolation(unsigned int type)
{
    mPostExtrapolation = type;
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_DATA, -1);
}

void VFCurve::SetPostExtrapolationCount(unsigned long count)
{
    mPostExtrapolationCount = static_cast<unsigned int>(count);
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_DATA, -1);
}

bool VFCurve::CheckCurve() const
{
    if (mBlocks == nullptr)
        return mLastBlock == -1 && mKeyCount == 0;
    if (mLastBlock == -1)
        return false;
    const int usedBlock = (mKeyCount - 1) / kVFCURVE_BLOCK_KEYS;
    for (int i = 0; i < mKeyCapacity / kVFCURVE_BLOCK_KEYS; ++i) {
        const bool needed = i <= usedBlock || i <= mLastBlock;
        if (needed != (i < mTableBlocks && mBlocks[i] != nullptr))
            return false;
    }
    return true;
}

// ---- Key storage ----------------------------------------------------------------

void* VFCurve::WatchMalloc(unsigned long size)
{
    void* block = QmtSdkCalloc(1, size);
    if (block != nullptr)
        gRecordingMemory += static_cast<int>(size);
    return block;
}

void VFCurve::WatchFree(void* pointer, unsigned long size)
{
    if (pointer == nullptr)
        return;
    QmtSdkFree(pointer);
    gRecordingMemory -= static_cast<int>(size);
}

int VFCurve::GetRecordingMemory()
{
    return gRecordingMemory;
}

void VFCurve::InitBuffers(int count)
{
    ReserveKeys(count, true);
}

void VFCurve::ReserveKeys(int count, bool exact)
{
    if (count > 0 && count <= kMaxKeyCapacity) {
        // The capacity grows in steps of 2048 keys and is what the block
        // table counts; the table itself has entries for the blocks made.
        const int lastNeeded = (count - 1) / kVFCURVE_BLOCK_KEYS;
        if (GrowTable(lastNeeded + 1)) {
            if (mKeyCapacity < count) {
                const int capacity = RoundUpToTableStep(count);
                gRecordingMemory += TableBytes(capacity) - TableBytes(mKeyCapacity);
                mKeyCapacity = capacity;
            }
            // Every key written is set whole before it is read (gaps are
            // cleared where they open), so the blocks are not cleared here.
            if (mLastBlock < 0 && lastNeeded > 0) {
                // A curve sized ahead for several blocks before it has any
                // makes its first block with the others, in one allocation.
                if (MakeBlocks(mBlocks, mTableBlocks, 0, lastNeeded)) {
                    gRecordingMemory += static_cast<int>(kBlockBytes) * (lastNeeded + 1);
                    mFirstBlockKeys = kVFCURVE_BLOCK_KEYS;
                    mLastBlock = lastNeeded;
                }
            } else {
                const int first = std::max(mLastBlock + 1, 1);
                if (GrowFirstBlock(lastNeeded > 0 ? kVFCURVE_BLOCK_KEYS : count, !exact) && first <= lastNeeded &&
                    MakeBlocks(mBlocks, mTableBlocks, first, lastNeeded)) {
                    gRecordingMemory += static_cast<int>(kBlockBytes) * (lastNeeded - first + 1);
                    mLastBlock = lastNeeded;
                }
            }
        }
    }
    ResetCandidateTime();
}

bool VFCurve::GrowTable(int blocks)
{
    if (blocks <= mTableBlocks)
        return true;
    if (mTableBlocks == 0 && blocks == 1) {
        // A curve of one block, as most are, keeps its table inside itself.
        mFirstBlockSlot = nullptr;
        mBlocks = &mFirstBlockSlot;
        mTableBlocks = 1;
        return true;
    }
    const int length = std::max(blocks, std::min(2 * mTableBlocks, kMaxKeyCapacity / kVFCURVE_BLOCK_KEYS));
    // The block pointers, then as many slab entries.
    auto** table = static_cast<VFCurveKeyCore**>(QmtSdkMalloc(2 * sizeof(VFCurveKeyCore*) * size_t(length)));
    if (table == nullptr)
        return false;
    const bool ownTable = mBlocks != &mFirstBlockSlot;
    for (int b = 0; b < length; ++b) {
        table[b] = b < mTableBlocks ? mBlocks[b] : nullptr;
        table[length + b] = b < mTableBlocks && ownTable ? mBlocks[mTableBlocks + b] : nullptr;
    }
    if (ownTable)
        QmtSdkFree(mBlocks);
    mBlocks = table;
    mTableBlocks = length;
    return true;
}

bool VFCurve::GrowFirstBlock(int keys, bool roundUp)
{
    if (mLastBlock >= 0 && mFirstBlockKeys >= keys)
        return true;
    if (roundUp)
        keys = FirstBlockKeys(keys);
    const size_t bytes = sizeof(VFCurveKeyCore) * size_t(keys);
    void* block = mLastBlock < 0 ? QmtSdkMalloc(bytes) : QmtSdkRealloc(mBlocks[0], bytes);
    if (block == nullptr)
        return false;
    // The first block counts as a whole block whatever it holds.
    if (mLastBlock < 0)
        gRecordingMemory += static_cast<int>(kBlockBytes);
    mBlocks[0] = static_cast<VFCurveKeyCore*>(block);
    mFirstBlockKeys = keys;
    mLastBlock = std::max(mLastBlock, 0);
    return true;
}

int VFCurve::KeyRoom() const
{
    if (mLastBlock < 0)
        return 0;
    return mLastBlock == 0 ? mFirstBlockKeys : (mLastBlock + 1) * kVFCURVE_BLOCK_KEYS;
}

void VFCurve::KeyShrink()
{
    SortPendingKeys();
    if (mKeyCount > 0) {
        const int used = (mKeyCount - 1) / kVFCURVE_BLOCK_KEYS;
        for (int b = mLastBlock; b > used; --b) {
            FreeBlock(mBlocks, mTableBlocks, b);
            FreeExtraBlock(b);
        }
        SettleExtras(0);
        mLastBlock = used;
        // A first block made with others keeps their slab while it lives:
        // left alone, it moves to a block of its own (when memory allows).
        if (used == 0 && mTableBlocks > 1 && SlabOf(mBlocks, mTableBlocks, 0) != nullptr) {
            if (auto* alone = static_cast<VFCurveKeyCore*>(QmtSdkMalloc(kBlockBytes))) {
                std::memcpy(static_cast<void*>(alone), mBlocks[0], sizeof(VFCurveKeyCore) * size_t(mKeyCount));
                FreeBlock(mBlocks, mTableBlocks, 0);
                gRecordingMemory += static_cast<int>(kBlockBytes);
                mBlocks[0] = alone;
            }
        }
        if (mKeyCount / kVFCURVE_TABLE_STEP + 1 < mKeyCapacity / kVFCURVE_TABLE_STEP) {
            // The table keeps its entries (those past the blocks in use are
            // null): a few bytes per block, against a copy at every shrink.
            const int capacity = RoundUpToTableStep(mKeyCount);
            gRecordingMemory += TableBytes(capacity) - TableBytes(mKeyCapacity);
            mKeyCapacity = capacity;
        }
    } else if (mKeyCapacity > 0) {
        FreeStorage();
    }
}

void VFCurve::FreeStorage()
{
    FreeExtras();
    if (mBlocks != nullptr) {
        for (int b = mTableBlocks - 1; b >= 0; --b)
            FreeBlock(mBlocks, mTableBlocks, b);
        if (mBlocks != &mFirstBlockSlot)
            QmtSdkFree(mBlocks);
        gRecordingMemory -= TableBytes(mKeyCapacity);
    }
    mBlocks = nullptr;
    mKeyCount = 0;
    mKeyCapacity = 0;
    mLastBlock = -1;
    mFirstBlockKeys = 0;
    mTableBlocks = 0;
    mPendingFrom = -1;
}

void VFCurve::SwapKeyStorage(VFCurve& other)
{
    SortPendingKeys();
    other.SortPendingKeys();
    // A curve of one block keeps its table inside itself.
    const bool ownSlot = mBlocks == &mFirstBlockSlot;
    const bool otherSlot = other.mBlocks == &other.mFirstBlockSlot;
    std::swap(mBlocks, other.mBlocks);
    std::swap(mFirstBlockSlot, other.mFirstBlockSlot);
    if (otherSlot)
        mBlocks = &mFirstBlockSlot;
    if (ownSlot)
        other.mBlocks = &other.mFirstBlockSlot;
    std::swap(mKeyCount, other.mKeyCount);
    std::swap(mKeyCapacity, other.mKeyCapacity);
    std::swap(mLastBlock, other.mLastBlock);
    std::swap(mFirstBlockKeys, other.mFirstBlockKeys);
    std::swap(mTableBlocks, other.mTableBlocks);
    std::swap(mExtras, other.mExtras);
    std::swap(mExtraTableLength, other.mExtraTableLength);
    std::swap(mExtraBlockCount, other.mExtraBlockCount);
    mBlockIndex.reset();
    other.mBlockIndex.reset();
    mLastSearchIndex = 0;
    other.mLastSearchIndex = 0;
}

void VFCurve::KeyClear()
{
    const int oldCount = mKeyCount;
    ResetCandidateTime();
    FreeStorage();
    KeyModifyBegin();
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_REMOVED, 0);
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_REMOVED, oldCount);
    KeyModifyEnd();
}

// ---- Data words of the keys that are not plain ----------------------------------

void VFCurve::StoreExtra(int index, const VFCurveKeyExtra& extra)
{
    const int block = index / kVFCURVE_BLOCK_KEYS;
    VFCurveKeyExtra* extras = ExtraBlock(block);
    if (VFCurveKeyExtraIsPlain(extra)) {
        if (extras != nullptr) {
            extras[index % kVFCURVE_BLOCK_KEYS] = extra;
            FreeExtraBlockIfPlain(block);
        }
        return;
    }
    if (extras == nullptr)
        extras = MakeExtraBlock(block);
    extras[index % kVFCURVE_BLOCK_KEYS] = extra;
}

VFCurveKeyExtra* VFCurve::MakeExtraBlock(int block)
{
    if (VFCurveKeyExtra* extras = ExtraBlock(block))
        return extras;
    if (block >= mExtraTableLength) {
        const int length = std::max({block + 1, mTableBlocks, 2 * mExtraTableLength});
        auto** table =
            static_cast<VFCurveKeyExtra**>(QmtSdkRealloc(mExtras, sizeof(VFCurveKeyExtra*) * size_t(length)));
        if (table == nullptr)
            throw std::bad_alloc();
        for (int b = mExtraTableLength; b < length; ++b)
            table[b] = nullptr;
        mExtras = table;
        mExtraTableLength = length;
    }
    auto* extras = static_cast<VFCurveKeyExtra*>(QmtSdkMalloc(size_t(kVFCURVE_EXTRA_BLOCK_BYTES)));
    if (extras == nullptr)
        throw std::bad_alloc();
    std::fill(extras, extras + kVFCURVE_BLOCK_KEYS, kVFCURVE_PLAIN_EXTRA);
    mExtras[block] = extras;
    ++mExtraBlockCount;
    gRecordingMemory += kVFCURVE_EXTRA_BLOCK_BYTES;
    return extras;
}

void VFCurve::FreeExtraBlock(int block)
{
    VFCurveKeyExtra* extras = ExtraBlock(block);
    if (extras == nullptr)
        return;
    QmtSdkFree(extras);
    mExtras[block] = nullptr;
    gRecordingMemory -= kVFCURVE_EXTRA_BLOCK_BYTES;
    if (--mExtraBlockCount == 0) {
        QmtSdkFree(mExtras);
        mExtras = nullptr;
        mExtraTableLength = 0;
    }
}

void VFCurve::FreeExtraBlockIfPlain(int block)
{
    const VFCurveKeyExtra* extras = ExtraBlock(block);
    if (extras == nullptr)
        return;
    for (int k = 0; k < kVFCURVE_BLOCK_KEYS; ++k)
        if (!VFCurveKeyExtraIsPlain(extras[k]))
            return;
    FreeExtraBlock(block);
}

void VFCurve::ReserveExtraMove(int to, int from, int n)
{
    if (mExtraBlockCount == 0)
        return;
    for (int t = to; t < to + n;) {
        const int block = t / kVFCURVE_BLOCK_KEYS;
        const int end = std::min((block + 1) * kVFCURVE_BLOCK_KEYS, to + n);
        if (ExtraBlock(block) == nullptr) {
            for (int k = t; k < end; ++k) {
                const VFCurveKeyExtra* extra = ExtraOf(from + (k - to));
                if (extra != nullptr && !VFCurveKeyExtraIsPlain(*extra)) {
                    MakeExtraBlock(block);
                    break;
                }
            }
        }
        t = end;
    }
}

// Blocks are not freed here: keys moved out of place (a removal that keeps
// the keys it takes out, to put them back) come back without allocating.
void VFCurve::MoveExtraRun(int to, int from, int n)
{
    if (mExtraBlockCount == 0)
        return;
    const VFCurveKeyExtra* source = ExtraBlock(from / kVFCURVE_BLOCK_KEYS);
    VFCurveKeyExtra* target = ExtraBlock(to / kVFCURVE_BLOCK_KEYS);
    if (source == nullptr && target == nullptr)
        return;
    if (source == nullptr) {
        std::fill(target + to % kVFCURVE_BLOCK_KEYS, target + to % kVFCURVE_BLOCK_KEYS + n, kVFCURVE_PLAIN_EXTRA);
        return;
    }
    source += from % kVFCURVE_BLOCK_KEYS;
    if (target == nullptr) {
        if (std::all_of(source, source + n, VFCurveKeyExtraIsPlain))
            return;
        target = MakeExtraBlock(to / kVFCURVE_BLOCK_KEYS);
    }
    memmove(target + to % kVFCURVE_BLOCK_KEYS, source, sizeof(VFCurveKeyExtra) * size_t(n));
}

void VFCurve::SettleExtras(int from)
{
    for (int b = mExtraTableLength - 1; b >= from / kVFCURVE_BLOCK_KEYS && mExtraBlockCount > 0; --b) {
        VFCurveKeyExtra* extras = mExtras[b];
        if (extras == nullptr)
            continue;
        const int first = std::max(mKeyCount - b * kVFCURVE_BLOCK_KEYS, 0);
        if (first < kVFCURVE_BLOCK_KEYS)
            std::fill(extras + first, extras + kVFCURVE_BLOCK_KEYS, kVFCURVE_PLAIN_EXTRA);
        FreeExtraBlockIfPlain(b);
    }
}

void VFCurve::FreeExtras()
{
    for (int b = mExtraTableLength - 1; b >= 0 && mExtraBlockCount > 0; --b)
        FreeExtraBlock(b);
    // A table left without blocks (its first block found no memory).
    QmtSdkFree(mExtras);
    mExtras = nullptr;
    mExtraTableLength = 0;
}

// Keys move as memory, in runs that stay inside one storage block on both
// sides.
void VFCurve::ShiftKeysUp(int from)
{
    ReserveExtraMove(from + 1, from, mKeyCount - from);
    for (int last = mKeyCount; last > from;) {
        const int run = std::min({last % kVFCURVE_BLOCK_KEYS + 1, (last - 1) % kVFCURVE_BLOCK_KEYS + 1, last - from});
        memmove(&Core(last - run + 1), &Core(last - run), sizeof(VFCurveKeyCore) * size_t(run));
        MoveExtraRun(last - run + 1, last - run, run);
        last -= run;
    }
}

void VFCurve::MoveKeysDown(int to, int from, int n)
{
    ReserveExtraMove(to, from, n);
    for (int done = 0; done < n;) {
        const int a = to + done;
        const int b = from + done;
        const int run = std::min({kVFCURVE_BLOCK_KEYS - a % kVFCURVE_BLOCK_KEYS, kVFCURVE_BLOCK_KEYS - b % kVFCURVE_BLOCK_KEYS,
                                  n - done});
        memmove(&Core(a), &Core(b), sizeof(VFCurveKeyCore) * size_t(run));
        MoveExtraRun(a, b, run);
        done += run;
    }
}

void VFCurve::MoveKeysUp(int to, int from, int n)
{
    ReserveExtraMove(to, from, n);
    // From the last key down, so that no key is written over before it moves.
    for (int left = n; left > 0;) {
        const int a = to + left - 1;
        const int b = from + left - 1;
        const int run = std::min({a % kVFCURVE_BLOCK_KEYS + 1, b % kVFCURVE_BLOCK_KEYS + 1, left});
        memmove(&Core(a - run + 1), &Core(b - run + 1), sizeof(VFCurveKeyCore) * size_t(run));
        MoveExtraRun(a - run + 1, b - run + 1, run);
        left -= run;
    }
}

// ---- Whole keys ---------------------------------------------------------------------

bool VFCurve::MakeRoomToAppend()
{
    ReserveKeys(mKeyCount + 1, false);
    return mKeyCount + 1 <= KeyRoom();
}

template <class Write>
bool VFCurve::WriteKeyAt(int index, bool clearNew, Write write)
{
    if (index >= mKeyCount) {
        // A key appended within the blocks made needs no storage call.
        if (index < KeyRoom())
            ResetCandidateTime();
        else
            ReserveKeys(index + 1, false);
        if (index >= KeyRoom())
            return false;
        // Keys skipped over read as cleared keys.
        for (int gap = mKeyCount; gap < index; ++gap)
            KeyStore(gap, VFCurveKey{});
        VFCurveKey key = clearNew ? VFCurveKey{} : KeyGet(index);
        write(key);
        KeyStore(index, key);
        const int oldCount = mKeyCount;
        mKeyCount = index + 1;
        CallbackAddEvent(kVFCURVEEVENT_EDITKEY_ADDED, oldCount);
        CallbackAddEvent(kVFCURVEEVENT_EDITKEY_ADDED, index);
    } else {
        KeyChange(index, write);
        CallbackAddEvent(kVFCURVEEVENT_EDITKEY_ALL, index);
    }
    return true;
}

bool VFCurve::KeySet(int index, VFCurveKey& key)
{
    ResetCandidateTime();
    if (index < 0)
        return false;
    const VTime time = key.GetTime();
    if (index >= 1 && index - 1 < mKeyCount && !(KeyGetTime(index - 1) < time))
        return false;
    if (index + 1 < mKeyCount && !(time < KeyGetTime(index + 1)))
        return false;
    return WriteKeyAt(index, false, [&key](VFCurveKey& target) { target.Set(key); });
}

bool VFCurve::KeySet(int index, VFCurve* source, int sourceIndex)
{
    VFCurveKey key = source->KeyGet(sourceIndex);
    return KeySet(index, key);
}

void VFCurve::KeySet(int index, VTime time, float value, unsigned int interpolation, unsigned int tangentMode,
                     float data0, float data1, unsigned int weightMode, float rightWeight, float nextLeftWeight,
                     float rightVelocity, float nextLeftVelocity)
{
    if (index < 0)
        return;
    WriteKeyAt(index, true, [&](VFCurveKey& key) {
        key.Set(time, value, interpolation, tangentMode, data0, data1, weightMode, rightWeight, nextLeftWeight,
                rightVelocity, nextLeftVelocity);
    });
}

void VFCurve::KeySetTCB(int index, VTime time, float value, float tension, float continuity, float bias)
{
    if (index < 0)
        return;
    WriteKeyAt(index, true, [&](VFCurveKey& key) { key.SetTCB(time, value, tension, continuity, bias); });
}

int VFCurve::KeyAdd(VTime time, VFCurveKey& key, int* last)
{
    const bool outOfOrder = mKeyCount > 0 && (mPendingFrom >= 0 || time < KeyGetTime(mKeyCount - 1));
    if (mKeyModifyNesting == 0 || !outOfOrder)
        return InsertKey(time, key, last);
    // Set aside after the keys; sorted once the batch ends.
    VFCurveKey copy;
    copy.Set(key);
    copy.SetTime(time);
    if (!MakeRoomToAppend())
        return -1;
    ResetCandidateTime();
    const int index = mKeyCount;
    if (mPendingFrom < 0)
        mPendingFrom = index;
    KeyStore(index, copy);
    ++mKeyCount;
    if (last != nullptr)
        *last = index;
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_ADDED, index);
    return index;
}

int VFCurve::SortedKeyBound(VTime time, int from, int to, bool after)
{
    if (to - from > 4 * kVFCURVE_BLOCK_KEYS) {
        const int bound = KeyBoundByBlock(time, after);
        if (bound >= 0)
            return std::min(std::max(bound, from), to);
    }
    return KeyBound(time, from, to, after);
}

int VFCurve::KeyBound(VTime time, int from, int to, bool after) const
{
    while (from < to) {
        const int mid = from + (to - from) / 2;
        const VTime t = KeyGetTime(mid);
        if (after ? !(time < t) : t < time)
            from = mid + 1;
        else
            to = mid;
    }
    return from;
}

int VFCurve::KeyBoundByBlock(VTime time, bool after)
{
    const int blocks = (mKeyCount + kVFCURVE_BLOCK_KEYS - 1) / kVFCURVE_BLOCK_KEYS;
    if (!mBlockIndex)
        mBlockIndex = std::make_unique<BlockIndex>();
    BlockIndex& index = *mBlockIndex;
    std::vector<int64_t>& times = index.mTimes;
    if (index.mKeyCount != mKeyCount || index.mUpdateId != mUpdateId) {
        times.resize(static_cast<size_t>(blocks));
        for (int b = 0; b < blocks; ++b)
            times[static_cast<size_t>(b)] = mBlocks[b][0].mTime;
        index.mKeyCount = mKeyCount;
        index.mUpdateId = mUpdateId;
    }
    // Keys before the bound: the times before it (or up to it, after).
    const int64_t t = time.Get();
    auto before = [t, after](int64_t keyTime) { return after ? keyTime <= t : keyTime < t; };
    const auto end = times.begin() + blocks;
    const int block =
        static_cast<int>((after ? std::upper_bound(times.begin(), end, t) : std::lower_bound(times.begin(), end, t)) -
                         times.begin()) -
        1;
    // The index may be out of date: the keys themselves decide. The bound
    // lies in the block when its first key is before it and its last one
    // is not; right after the block when the next block's first key is not.
    if (block < 0)
        return before(KeyGetTime(0).Get()) ? -1 : 0;
    const int first = block * kVFCURVE_BLOCK_KEYS;
    const int last = std::min(first + kVFCURVE_BLOCK_KEYS, mKeyCount) - 1;
    if (!before(KeyGetTime(first).Get()))
        return -1;
    if (before(KeyGetTime(last).Get())) {
        if (last + 1 < mKeyCount && before(KeyGetTime(last + 1).Get()))
            return -1;
        return last + 1;
    }
    int from = first + 1;
    int to = last;
    while (from < to) {
        const int mid = from + (to - from) / 2;
        if (before(KeyGetTime(mid).Get()))
            from = mid + 1;
        else
            to = mid;
    }
    return from;
}

void VFCurve::MergePendingKeys()
{
    const int from = mPendingFrom;
    mPendingFrom = -1;
    if (from >= mKeyCount)
        return;
    CountAnimationChange();
    std::vector<VFCurveKey> pending;
    pending.reserve(static_cast<size_t>(mKeyCount - from));
    for (int i = from; i < mKeyCount; ++i)
        pending.push_back(KeyGet(i));
    auto earlier = [](const VFCurveKey& a, const VFCurveKey& b) { return a.GetTime() < b.GetTime(); };
    std::stable_sort(pending.begin(), pending.end(), earlier);
    // Of the keys added at one time, the last one added stays.
    size_t kept = 0;
    for (size_t i = 0; i < pending.size(); ++i) {
        if (i + 1 < pending.size() && pending[i + 1].GetTime() == pending[i].GetTime())
            continue;
        pending[kept++] = pending[i];
    }
    pending.resize(kept);
    bool replaced = kept < static_cast<size_t>(mKeyCount - from);

    // Merged with the sorted keys from where the first one set aside goes; a
    // key set aside replaces a sorted key at its time.
    const int start = KeyBound(pending.front().GetTime(), 0, from, false);
    std::vector<VFCurveKey> merged;
    merged.reserve(static_cast<size_t>(from - start) + pending.size());
    int i = start;
    size_t j = 0;
    while (i < from || j < pending.size()) {
        if (j == pending.size() || (i < from && KeyGetTime(i) < pending[j].GetTime())) {
            merged.push_back(KeyGet(i++));
            continue;
        }
        if (i < from && KeyGetTime(i) == pending[j].GetTime()) {
            ++i;
            replaced = true;
        }
        merged.push_back(pending[j++]);
    }
    for (size_t k = 0; k < merged.size(); ++k)
        KeyStore(start + static_cast<int>(k), merged[k]);
    mKeyCount = start + static_cast<int>(merged.size());

    // The batch's merged event covers the keys that moved.
    if (mEvent.mEventCount == 0) {
        CallbackAddEvent(kVFCURVEEVENT_EDITKEY_ADDED, start);
    } else if (mEvent.mKeyIndexStart != -1 && start < mEvent.mKeyIndexStart) {
        mEvent.mKeyIndexStart = start;
    }
    if (replaced)
        mEvent.mEventType |= kVFCURVEEVENT_EDITKEY_ALL;
}

void VFCurve::MergeKeys(const std::vector<VFCurveKey>& keys, int* firstIndex, int* lastIndex)
{
    SortPendingKeys();
    if (keys.empty())
        return;
    const int from = mKeyCount;
    const int wanted = static_cast<int>(std::min(keys.size(), size_t(kMaxKeyCapacity)));
    ReserveKeys(from + wanted, false);
    const int n = std::min(wanted, KeyRoom() - from);
    if (n <= 0)
        return;
    ResetCandidateTime();
    // Set aside after the keys and sorted into place, as a batch does.
    for (int k = 0; k < n; ++k)
        KeyStore(from + k, keys[static_cast<size_t>(k)]);
    mKeyCount = from + n;
    mPendingFrom = from;
    MergePendingKeys();
    if (firstIndex != nullptr)
        *firstIndex = KeyBound(keys.front().GetTime(), 0, mKeyCount, false);
    if (lastIndex != nullptr)
        *lastIndex = KeyBound(keys[static_cast<size_t>(n - 1)].GetTime(), 0, mKeyCount, false);
}

int VFCurve::InsertKey(VTime time, VFCurveKey& key, int* last)
{
    SortPendingKeys();
    VFCurveKey copy;
    copy.Set(key);
    if (!MakeRoomToAppend())
        return -1;
    ResetCandidateTime();
    copy.SetTime(time);

    int index = 0;
    if (mKeyCount > 0) {
        const double f = KeyFind(time, last);
        const double whole = std::floor(f);
        if (f == whole && f >= 0.0) {
            index = static_cast<int>(f);
            KeySet(index, copy);
            return index;
        }
        index = static_cast<int>(std::ceil(f));
    }
    if (index < mKeyCount)
        ShiftKeysUp(index);
    ++mKeyCount;
    KeyStore(index, copy);
    if (last != nullptr)
        *last = index;
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_ADDED, index);
    return index;
}

int VFCurve::KeyAdd(VTime time, VFCurve* source, int sourceIndex, int* last)
{
    VFCurveKey key = source->KeyGet(sourceIndex);
    return KeyAdd(time, key, last);
}

int VFCurve::KeyAdd(VTime time, int* last)
{
    VFCurveKey key{};
    key.Set(time, Evaluate(time, last), kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f,
            kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
    return InsertKey(time, key, last);
}

int VFCurve::KeyAppend(VTime time, VFCurve* source, int sourceIndex)
{
    VFCurveKey key = source->KeyGet(sourceIndex);
    key.SetTime(time);
    if (!MakeRoomToAppend())
        return -1;
    const int index = mKeyCount;
    KeyStore(index, key);
    ++mKeyCount;
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_ADDED, index);
    return index;
}

int VFCurve::KeyAppendFast(VTime time, float value)
{
    if (!MakeRoomToAppend())
        return -1;
    const int index = mKeyCount;
    VFCurveKey key{};
    key.Set(time, value, kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f, kVFCURVE_WEIGHTED_NONE,
            kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
    KeyStore(index, key);
    ++mKeyCount;
    mUpdateId = (mUpdateId & 0xFFFF0000u) | ((mUpdateId + 1) & 0xFFFFu);
    CountAnimationChange();
    return index;
}

// ---- Per-key fields -------------------------------------------------------------

void VFCurve::KeySetValue(int index, float value)
{
    Core(index).mValue = value;
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_VALUE, index);
}

void VFCurve::KeyIncValue(int index, float delta)
{
    KeyChange(index, [&](VFCurveKey& key) { key.IncValue(delta); });
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_VALUE, index);
}

void VFCurve::KeyMultValue(int index, float factor)
{
    KeyChange(index, [&](VFCurveKey& key) { key.MultValue(factor); });
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_VALUE, index);
}

void VFCurve::KeySetTime(int index, VTime time)
{
    Core(index).mTime = time.Get();
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_TIME, index);
}

void VFCurve::KeyIncTime(int index, VTime delta)
{
    KeyChange(index, [&](VFCurveKey& key) { key.IncTime(delta); });
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_TIME, index);
}

void VFCurve::KeySetInterpolation(int index, unsigned int interpolation)
{
    KeyChange(index, [&](VFCurveKey& key) { key.SetInterpolation(interpolation); });
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_DATA, index);
}

void VFCurve::KeySetConstantMode(int index, unsigned int mode)
{
    KeyChange(index, [&](VFCurveKey& key) { key.SetConstantMode(mode); });
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_DATA, index);
}

void VFCurve::KeySetTangeantMode(int index, unsigned int mode)
{
    KeyChange(index, [&](VFCurveKey& key) { key.SetTangeantMode(mode); });
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_DATA, index);
}

void VFCurve::KeySetTangeantWeightMode(int index, unsigned int mode, unsigned int mask)
{
    KeyChange(index, [&](VFCurveKey& key) { key.SetTangeantWeightMode(mode, mask); });
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_DATA, index);
}

void VFCurve::KeySetTangeantVelocityMode(int index, unsigned int mode, unsigned int mask)
{
    KeyChange(index, [&](VFCurveKey& key) { key.SetTangeantVelocityMode(mode, mask); });
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_DATA, index);
}

void VFCurve::KeySetDataDouble(int index, EVFCurveDataIndex dataIndex, float value)
{
    KeyChange(index, [&](VFCurveKey& key) { key.SetDataDouble(dataIndex, value); });
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_DATA, index);
}

void VFCurve::KeySetDataFloat(int index, EVFCurveDataIndex dataIndex, float value)
{
    KeyChange(index, [&](VFCurveKey& key) { key.SetDataFloat(dataIndex, value); });
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_DATA, index);
}

void VFCurve::KeyMultTangeant(int index, float factor)
{
    KeyChange(index, [&](VFCurveKey& key) { key.MultTangeant(factor); });
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_DATA, index);
}

void VFCurve::KeySetBreak(int index, bool isBreak)
{
    KeyChange(index, [&](VFCurveKey& key) { key.SetBreak(isBreak); });
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_DATA, index);
}

void VFCurve::KeySetSelected(int index, bool selected)
{
    KeyChange(index, [&](VFCurveKey& key) { key.SetSelected(selected); });
    CallbackAddEvent(kVFCURVEEVENT_SELECTION, index);
}

void VFCurve::KeySetMarkedForManipulation(int index, bool marked)
{
    KeyChange(index, [&](VFCurveKey& key) { key.SetMarkedForManipulation(marked); });
}

void VFCurve::KeySetTangeantVisibility(int index, unsigned int visibility)
{
    KeyChange(index, [&](VFCurveKey& key) { key.SetTangeantVisibility(visibility); });
    CallbackAddEvent(kVFCURVEEVENT_SELECTION, index);
}

void VFCurve::SetKeyFlagBits(int index, unsigned int mask, bool on)
{
    KeyChange(index, [&](VFCurveKey& key) { key.SetFlags(on ? (key.GetFlags() | mask) : (key.GetFlags() & ~mask)); });
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_DATA, index);
}

// ---- Several keys -------------------------------------------------------------------

int VFCurve::KeyGetSelectionCount() const
{
    int n = 0;
    for (int i = 0; i < mKeyCount; ++i)
        if (KeyGetSelected(i))
            ++n;
    return n;
}

template <class Needs, class Change>
void VFCurve::ChangeKeysSignallingSelection(Needs needs, Change change)
{
    KeyModifyBegin();
    for (int i = mKeyCount - 1; i >= 0; --i) {
        if (needs(KeyGet(i))) {
            KeyChange(i, change);
            CallbackAddEvent(kVFCURVEEVENT_SELECTION, i);
        }
    }
    KeyModifyEnd();
}

template <class Apply>
void VFCurve::ForEachKey(bool selectedOnly, Apply apply)
{
    for (int i = 0; i < mKeyCount; ++i) {
        if (selectedOnly && !KeyGetSelected(i))
            continue;
        apply(i);
    }
}

void VFCurve::KeySelectAll()
{
    ChangeKeysSignallingSelection(
        [](const VFCurveKey& key) { return (key.GetFlags() & kVFCURVE_SELECT_ALL) != kVFCURVE_SELECT_POINT; },
        [](VFCurveKey& key) { key.SetSelected(true); });
}

void VFCurve::KeyUnselectAll()
{
    ChangeKeysSignallingSelection([](const VFCurveKey& key) { return (key.GetFlags() & kVFCURVE_SELECT_ALL) != 0; },
                                  [](VFCurveKey& key) { key.SetSelected(false); });
}

void VFCurve::KeyTangeantHide()
{
    ChangeKeysSignallingSelection([](const VFCurveKey& key) { return key.GetTangeantVisibility() != 0; },
                                  [](VFCurveKey& key) { key.SetTangeantVisibility(0); });
}

bool VFCurve::KeyScaleValue(bool selectedOnly, float factor)
{
    return ScaleKeys(selectedOnly, factor, false);
}

bool VFCurve::KeyScaleValueAndTangeant(bool selectedOnly, float factor)
{
    return ScaleKeys(selectedOnly, factor, true);
}

bool VFCurve::ScaleKeys(bool selectedOnly, float factor, bool tangents)
{
    KeyModifyBegin();
    ResetCandidateTime();
    if (!selectedOnly) {
        mValue *= factor;
        CallbackAddEvent(kVFCURVEEVENT_DEFAULT_VALUE, -1);
    }
    ForEachKey(selectedOnly, [&](int i) {
        KeyMultValue(i, factor);
        if (tangents)
            KeyMultTangeant(i, factor);
    });
    KeyModifyEnd();
    return true;
}

bool VFCurve::KeyScaleTangeant(bool selectedOnly, float factor)
{
    KeyModifyBegin();
    ResetCandidateTime();
    if (mKeyCount > 0) {
        if (!selectedOnly) {
            mValue *= factor;
            CallbackAddEvent(kVFCURVEEVENT_DEFAULT_VALUE, -1);
        }
        ForEachKey(selectedOnly, [&](int i) { KeyMultTangeant(i, factor); });
    }
    KeyModifyEnd();
    return true;
}

bool VFCurve::KeyMoveValueTo(bool selectedOnly, float value)
{
    KeyModifyBegin();
    ResetCandidateTime();
    if (mKeyCount > 0) {
        ForEachKey(selectedOnly, [&](int i) { KeySetValue(i, value); });
    } else if (!selectedOnly) {
        mValue = value;
        CallbackAddEvent(kVFCURVEEVENT_DEFAULT_VALUE, -1);
    }
    KeyModifyEnd();
    return true;
}

// ---- Batching and callbacks ---------------------------------------------------------

void VFCurve::KeyModifyBegin()
{
    ++mKeyModifyNesting;
    CallbackEnable(false);
}

void VFCurve::KeyModifyEnd()
{
    if (mKeyModifyNesting > 0)
        --mKeyModifyNesting;
    if (mKeyModifyNesting == 0) {
        SortPendingKeys();
        ResetCandidateTime();
        CallbackEnable(true);
    }
}

bool VFCurve::CallbackRegister(VFCurveCallback callback, void* data)
{
    // The two arrays go in step: a function without its data is taken back.
    if (mCallbackFunctions.Add(callback) < 0)
        return false;
    if (mCallbackData.Add(data) < 0) {
        mCallbackFunctions.RemoveLast();
        return false;
    }
    return true;
}

void VFCurve::CallbackUnregister(VFCurveCallback callback, void* data)
{
    for (int i = mCallbackFunctions.GetCount() - 1; i >= 0; --i) {
        if (mCallbackFunctions.GetAt(i) == callback && mCallbackData.GetAt(i) == data) {
            mCallbackFunctions.RemoveAt(i);
            mCallbackData.RemoveAt(i);
            return;
        }
    }
}

namespace {
// Hands the pending events to the callbacks; events they raise gather anew.
void DeliverPending(VFCurve* curve, VFCurveEvent& pending, VArrayTemplate<VFCurveCallback>& functions,
                    VArrayTemplate<void*>& data)
{
    VFCurveEvent event = pending;
    pending.Clear();
    // A callback may unregister itself: the counts are read anew at each step.
    for (int i = 0; i < functions.GetCount() && i < data.GetCount(); ++i)
        functions.GetAt(i)(curve, &event, data.GetAt(i));
}
} // namespace

void VFCurve::CallbackEnable(bool enable)
{
    if (enable == mCallbackEnabled)
        return;
    if (enable && mEvent.mEventCount > 0)
        DeliverPending(this, mEvent, mCallbackFunctions, mCallbackData);
    mCallbackEnabled = enable;
}

void VFCurve::CallbackClear()
{
    mEvent.Clear();
}

void VFCurve::CallbackAddEvent(unsigned int type, int keyIndex)
{
    mEvent.Add(type, keyIndex);
    mUpdateId += (type & kVFCURVEEVENT_SELECTION) != 0 ? 0x10000u : 1u;
    CountAnimationChange();
    if (mCallbackEnabled)
        DeliverPending(this, mEvent, mCallbackFunctions, mCallbackData);
}

// ---- Candidate ---------------------------------------------------------------------

bool VFCurve::CandidateSet(VTime time, double value)
{
    mCandidateTime = time;
    mCandidateValue = static_cast<float>(value);
    return true;
}

bool VFCurve::CandidateClear()
{
    mCandidateTime = VTime(kVFCURVE_OPEN_STOP);
    mCandidateValue = 0.0f;
    return true;
}

// ---- Copying -----------------------------------------------------------------------

void VFCurve::CopyFrom(VFCurve& source, bool withKeys)
{
    SortPendingKeys();
    source.SortPendingKeys();
    KeyModifyBegin();
    if (!withKeys)
        KeyClear();
    if (source.mKeyCount > 0 && withKeys) {
        mValue = source.mValue;
        if (&source != this) {
            InitBuffers(source.mKeyCount);
            CallbackAddEvent(kVFCURVEEVENT_EDITKEY_REMOVED, 0);
            CallbackAddEvent(kVFCURVEEVENT_EDITKEY_REMOVED, mKeyCount - 1);
            if (source.mKeyCount <= KeyRoom()) {
                // The data-word blocks first: a copy that finds no memory
                // for them leaves the curve without keys, its batch ended.
                FreeExtras();
                mKeyCount = 0;
                try {
                    for (int first = 0; first < source.mKeyCount; first += kVFCURVE_BLOCK_KEYS)
                        if (source.ExtraBlock(first / kVFCURVE_BLOCK_KEYS) != nullptr)
                            MakeExtraBlock(first / kVFCURVE_BLOCK_KEYS);
                } catch (const std::bad_alloc&) {
                    FreeExtras();
                    KeyModifyEnd();
                    throw;
                }
                mKeyCount = source.mKeyCount;
                for (int first = 0; first < mKeyCount; first += kVFCURVE_BLOCK_KEYS) {
                    const int keys = std::min(kVFCURVE_BLOCK_KEYS, mKeyCount - first);
                    memcpy(&Core(first), &source.Core(first), sizeof(VFCurveKeyCore) * size_t(keys));
                    if (const VFCurveKeyExtra* extra = source.ExtraBlock(first / kVFCURVE_BLOCK_KEYS))
                        memcpy(MakeExtraBlock(first / kVFCURVE_BLOCK_KEYS), extra,
                               sizeof(VFCurveKeyExtra) * size_t(keys));
                }
            } else {
                mKeyCount = 0;
            }
            CallbackAddEvent(kVFCURVEEVENT_EDITKEY_ADDED, 0);
            CallbackAddEvent(kVFCURVEEVENT_EDITKEY_ADDED, mKeyCount - 1);
        }
    } else {
        mValue = source.mValue;
        CallbackAddEvent(kVFCURVEEVENT_DEFAULT_VALUE, -1);
        if (withKeys) {
            CallbackAddEvent(kVFCURVEEVENT_EDITKEY_REMOVED, 0);
            CallbackAddEvent(kVFCURVEEVENT_EDITKEY_REMOVED, mKeyCount - 1);
            mKeyCount = 0;
        }
    }
    mColor[0] = source.mColor[0];
    mColor[1] = source.mColor[1];
    mColor[2] = source.mColor[2];
    mWasData = source.mWasData;
    mCandidateTime = source.mCandidateTime;
    mCandidateValue = source.mCandidateValue;
    mPreExtrapolation = source.mPreExtrapolation;
    mPreExtrapolationCount = source.mPreExtrapolationCount;
    mPostExtrapolation = source.mPostExtrapolation;
    mPostExtrapolationCount = source.mPostExtrapolationCount;
    CallbackAddEvent(kVFCURVEEVENT_EDITKEY_DATA, -1);
    KeyModifyEnd();
}

VFCurve* VFCurve::Copy(VTime start, VTime stop)
{
    SortPendingKeys();
    VFCurve* copy = VFCurveCreate();
    copy->CopyFrom(*this, false);
    if (start.Get() == kVFCURVE_OPEN_START && stop.Get() == kVFCURVE_OPEN_STOP) {
        copy->CopyFrom(*this, true);
        return copy;
    }
    // A part of the time line: the keys that lie in the span, bounds included.
    for (int i = 0; i < mKeyCount; ++i) {
        const VTime t = KeyGetTime(i);
        if (start <= t && t <= stop)
            copy->KeyAppend(t, this, i);
    }
    return copy;
}
