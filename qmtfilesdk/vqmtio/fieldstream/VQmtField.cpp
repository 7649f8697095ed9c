/*
 * Stores the occurrences of one field name in one of two forms, told apart by mInstanceCount:
 * above zero, ready-made instances in mInstances are used; otherwise mRecords holds file positions
 * that are decoded through the list on demand. Decoded instances live either in mKept, where they
 * stay put until Clear, or in the single mReadInstance, which sequential reads overwrite. An
 * instance moves from the second place to the first when its address or memory has been handed out
 * for longer use. Failed allocations here are reported through the return value and, in most
 * cases, also counted for the library.
 */
#include "vqmtio/fieldstream/VQmtField.h"

#include "base/core/QmtSdkMemory.h"
#include "vqmtio/fieldstream/VQmtFieldInstance.h"
#include "vqmtio/fieldstream/VQmtFieldList.h"

#include <climits>
#include <new>

namespace {
// A failure to allocate loses a record or a value: it is counted as the
// library's allocation failures are, so that the read it happened in fails
// (see QmtSdkAllocationFailures). Returns `result`.
template <class T>
T OutOfMemory(T result)
{
    QmtSdkNoteAllocationFailure();
    return result;
}
} // namespace

VQmtField::VQmtField(VQmtFieldList* list)
    : mList(list), mInstanceCount(0), mRecords(nullptr), mRecordCount(0), mRecordCapacity(0), mReadInstanceIndex(-1),
      mCurrent(-1), mReadCurrent(0)
{
}

VQmtField::~VQmtField()
{
    QmtSdkFree(mRecords);
    // This covers the cleared spares beyond mInstanceCount too; the decoded instances are released
    // by their smart pointers.
    for (VQmtFieldInstance* instance : mInstances)
        delete instance;
}

void VQmtField::Clear()
{
    // A few instances that hold little are kept, cleared when used again.
    size_t kept = 0;
    // Survivors are packed to the front of the vector, and resize then drops the stale tail. The
    // limits are 256 instances, 64 KiB each and 4 MiB together, so 64 instances of 64 KiB use up
    // the bytes and after them only ones holding nothing are kept. keptBytes never passes
    // kKeptBytes, so the unsigned subtraction cannot wrap.
    size_t keptBytes = 0;
    for (VQmtFieldInstance* instance : mInstances) {
        const size_t held = instance->GetInfo()->HeldBytes();
        if (kept < kKeptInstances && held <= kKeptInstanceBytes && held <= kKeptBytes - keptBytes) {
            mInstances[kept++] = instance;
            keptBytes += held;
        } else {
            delete instance;
        }
    }
    mInstances.resize(kept);
    mInstanceCount = 0;
    // A long table, or an instance holding much memory, is not kept for a
    // block that may never need it.
    if (mRecordCapacity > kKeptRecords) {
        QmtSdkFree(mRecords);
        mRecords = nullptr;
        mRecordCapacity = 0;
    }
    mRecordCount = 0;
    // Pointers that GetInstance gave out for binary occurrences end here.
    mKept.clear();
    if (mReadInstance &&
        (mReadInstance->GetInfo()->LentMemory() || mReadInstance->GetInfo()->HeldBytes() > kKeptInstanceBytes))
        mReadInstance.reset();
    mReadInstanceIndex = -1;
    mCurrent = -1;
    mReadCurrent = 0;
}

int VQmtField::AddInstance()
{
    // A spare left by Clear is reused before a new one is allocated; its old texts must go first,
    // or they would show up in the new occurrence.
    if (static_cast<size_t>(mInstanceCount) < mInstances.size()) {
        mInstances[static_cast<size_t>(mInstanceCount)]->GetInfo()->ClearTexts();
    } else {
        if (mInstanceCount == INT_MAX)
            return -1;
        VQmtFieldInstance* instance = new (std::nothrow) VQmtFieldInstance();
        if (!instance)
            return OutOfMemory(-1);
        try {
            mInstances.push_back(instance);
        } catch (const std::bad_alloc&) {
            // The vector did not take ownership, so the instance has to be deleted here.
            delete instance;
            return OutOfMemory(-1);
        }
    }
    mCurrent = mInstanceCount++;
    return mCurrent;
}

bool VQmtField::GrowRecords()
{
    // Capacity goes 4, 8, 16 and so on; this test keeps the doubling from overflowing int.
    if (mRecordCapacity > INT_MAX / 2)
        return false;
    const int capacity = mRecordCapacity > 0 ? mRecordCapacity * 2 : 4;
    void* grown = QmtSdkRealloc(mRecords, sizeof(uint32_t) * static_cast<size_t>(capacity));
    // mRecords is assigned only after success, so the positions already noted stay usable when
    // growing fails.
    if (!grown)
        return false;
    mRecords = static_cast<uint32_t*>(grown);
    mRecordCapacity = capacity;
    return true;
}

bool VQmtField::DecodeInto(VQmtFieldInstance& instance, int index)
{
    // The index is not checked here; callers must have tested it against the instance count. A
    // field without a list cannot decode anything.
    return mList && mList->ReadRecord(mRecords[index], instance);
}

std::unique_ptr<VQmtFieldInstance> VQmtField::Decode(int index)
{
    std::unique_ptr<VQmtFieldInstance> instance(new (std::nothrow) VQmtFieldInstance());
    if (!instance)
        return OutOfMemory(nullptr);
    if (!DecodeInto(*instance, index))
        return nullptr;
    return instance;
}

bool VQmtField::KeepReadInstance()
{
    // Having nothing to keep counts as success, so false means only that memory ran out.
    if (!mReadInstance || mReadInstanceIndex < 0)
        return true;
    try {
        mKept.emplace(mReadInstanceIndex, std::move(mReadInstance));
    } catch (const std::bad_alloc&) {
        return OutOfMemory(false);
    }
    mReadInstance.reset();
    mReadInstanceIndex = -1;
    return true;
}

void VQmtField::FetchAhead(int index) const
{
    // The instance after the next one, and what the next one's texts are
    // held in (its instance was asked for one read before).
    if (index < 0 || index + 1 >= mInstanceCount)
        return;
    mInstances[static_cast<size_t>(index) + 1]->GetInfo()->FetchTexts();
    if (index + 2 < mInstanceCount) {
        const char* after = reinterpret_cast<const char*>(mInstances[static_cast<size_t>(index) + 2]);
        for (size_t at = 0; at < sizeof(VQmtFieldInstance); at += 64)
            __builtin_prefetch(after + at);
    }
}

VQmtFieldInstance* VQmtField::GetInstance(int index)
{
    if (index < 0 || index >= GetInstanceCount())
        return nullptr;
    if (mInstanceCount > 0)
        return mInstances[static_cast<size_t>(index)];
    // The record is already decoded in the reusable instance. It is moved to mKept, since the next
    // sequential read would otherwise overwrite what the caller holds. The raw pointer is taken
    // first because the move empties mReadInstance, while the object itself keeps its address.
    if (index == mReadInstanceIndex) {
        VQmtFieldInstance* instance = mReadInstance.get();
        return KeepReadInstance() ? instance : nullptr;
    }
    auto kept = mKept.find(index);
    if (kept != mKept.end())
        return kept->second.get();
    std::unique_ptr<VQmtFieldInstance> instance = Decode(index);
    if (!instance)
        return nullptr;
    // Taken before the move, after which the local smart pointer no longer owns the object.
    VQmtFieldInstance* handed = instance.get();
    try {
        mKept.emplace(index, std::move(instance));
    } catch (const std::bad_alloc&) {
        return OutOfMemory(nullptr);
    }
    return handed;
}

VQmtFieldInstance* VQmtField::GetReadCurrent()
{
    if (!HasReadCurrent())
        return nullptr;
    if (mInstanceCount > 0)
        return mInstances[static_cast<size_t>(mReadCurrent)];
    // Repeated calls at the same cursor position return the same instance without decoding again.
    if (mReadCurrent == mReadInstanceIndex)
        return mReadInstance.get();
    // An occurrence already handed out for good is served from there, so both getters give the
    // same object for it.
    if (!mKept.empty()) {
        auto kept = mKept.find(mReadCurrent);
        if (kept != mKept.end())
            return kept->second.get();
    }
    // The instance read before is reused unless what it handed out lives in
    // its memory.
    if (mReadInstance && mReadInstance->GetInfo()->LentMemory() && !KeepReadInstance())
        return nullptr;
    // Also reached when the previous instance was just moved to mKept, which leaves this pointer
    // empty.
    if (!mReadInstance) {
        mReadInstance.reset(new (std::nothrow) VQmtFieldInstance());
        if (!mReadInstance)
            return OutOfMemory(nullptr);
    }
    // Cleared before decoding overwrites the instance: if the decode fails, the index must not
    // claim that the partly filled instance holds a valid record, or a later call would return it.
    mReadInstanceIndex = -1;
    if (!DecodeInto(*mReadInstance, mReadCurrent))
        return nullptr;
    mReadInstanceIndex = mReadCurrent;
    return mReadInstance.get();
}
