/*
 * Records connections so that they can still be examined when the plugs involved may be gone. Init
 * notes the handle entry of each plug together with the entry's id at that moment, and the
 * liveness queries compare the two again later. The list keeps its records in one array, sources
 * first, and shifts them as raw bytes. No constructors or destructors run for them, so the list
 * itself calls Init where a record begins and Destroy where it ends.
 */
#include "legacy/VConnectionListExt.h"

#include <cstring>

#include "base/core/QmtSdkMemory.h"
#include "legacy/HdlVPlug.h"
#include "legacy/VObject.h"
#include "legacy/VProperty.h"

// Runs on raw memory or on bytes left by a shift, so it sets each field and frees nothing it finds
// there.
void VConnectionExt::Init(VPlug* pPlug, int pType, VPlug* pOwner, VProperty* pProperty)
{
    mPlug = pPlug;
    mType = static_cast<signed char>(pType);
    mPlugHandle = pPlug != nullptr ? pPlug->GetPlugHdl() : nullptr;
    mPlugHandleId = mPlugHandle != nullptr ? mPlugHandle->mId : 0;
    mOwnerHandle = pOwner != nullptr ? pOwner->GetPlugHdl() : nullptr;
    mOwnerHandleId = mOwnerHandle != nullptr ? mOwnerHandle->mId : 0;
    mPropertyInfo = nullptr;
    mPropertyOwner = nullptr;
    mReferenceProperty = nullptr;
    mPropertyOwnerHandle = nullptr;
    mPropertyOwnerHandleId = 0;
    mReferenceHandle = nullptr;
    mReferenceHandleId = 0;
    if (pProperty != nullptr) {
        mPropertyInfo = new VPropertyInfo();
        // The record owns this separate description until Destroy, whereas the plugs and the
        // referenced property are held as plain pointers.
        mPropertyInfo->CopyFrom(pProperty->GetPropertyInfo());
        mPropertyOwner = AsVObject(pProperty->GetOwnerPlug());
        mReferenceProperty = pProperty->GetRefProperty();
        if (mReferenceProperty != nullptr) {
            mReferenceHandle = mReferenceProperty->GetPlugHdl();
            mReferenceHandleId = mReferenceHandle != nullptr ? mReferenceHandle->mId : 0;
        }
        if (mPropertyOwner != nullptr) {
            mPropertyOwnerHandle = mPropertyOwner->GetPlugHdl();
            mPropertyOwnerHandleId = mPropertyOwnerHandle != nullptr ? mPropertyOwnerHandle->mId : 0;
        }
    }
}

void VConnectionExt::Destroy()
{
    delete mPropertyInfo;
    mPropertyInfo = nullptr;
}

namespace {
// The manager is tested first, so that without one the entry is not read at all. The entry must
// then still carry the recorded id and a plug: recorded with id 7 and now showing 9, it counts as
// dead even if mPlug is set.
bool Alive(VPlugHandleEntry* pEntry, int32_t pId)
{
    return HdlVPlug::Global_ObjectHdlManager != nullptr && pEntry != nullptr && pEntry->mId == pId &&
           pEntry->mPlug != nullptr;
}
} // namespace

bool VConnectionExt::IsPlugAlive() const
{
    return Alive(mPlugHandle, mPlugHandleId);
}

bool VConnectionExt::IsOwnerAlive() const
{
    return Alive(mOwnerHandle, mOwnerHandleId);
}

bool VConnectionExt::IsPropertyOwnerAlive() const
{
    return mPropertyOwner != nullptr && Alive(mPropertyOwnerHandle, mPropertyOwnerHandleId);
}

VProperty* VConnectionExt::GetLiveReferenceProperty() const
{
    return Alive(mReferenceHandle, mReferenceHandleId) ? mReferenceProperty : nullptr;
}

bool VConnectionListExt::InsertAt(int pPosition, VPlug* pPlug, int pType, VPlug* pOwner, VProperty* pProperty)
{
    const int lTotal = mSrcCount + mDstCount;
    VConnectionExt* lRecords =
        static_cast<VConnectionExt*>(QmtSdkRealloc(mRecords, sizeof(VConnectionExt) * (lTotal + 1)));
    if (lRecords == nullptr) {
        return false;
    }
    mRecords = lRecords;
    memmove(static_cast<void*>(mRecords + pPosition + 1), static_cast<void*>(mRecords + pPosition),
            sizeof(VConnectionExt) * (lTotal - pPosition));
    // After a shift, the bytes here still hold the description pointer of the record just moved
    // up. Init overwrites it without deleting, because the moved record now owns that description.
    mRecords[pPosition].Init(pPlug, pType, pOwner, pProperty);
    return true;
}

void VConnectionListExt::RemoveAt(int pPosition)
{
    const int lTotal = mSrcCount + mDstCount;
    // Has to precede the move, which overwrites this record's pointer to its description.
    mRecords[pPosition].Destroy();
    memmove(static_cast<void*>(mRecords + pPosition), static_cast<void*>(mRecords + pPosition + 1),
            sizeof(VConnectionExt) * (lTotal - pPosition - 1));
}

bool VConnectionListExt::InsertSrcAt(int pIndex, VPlug* pPlug, int pType, VPlug* pOwner, VProperty* pProperty)
{
    if (pIndex < 0 || pIndex > mSrcCount) {
        pIndex = mSrcCount;
    }
    if (!InsertAt(pIndex, pPlug, pType, pOwner, pProperty)) {
        return false;
    }
    ++mSrcCount;
    return true;
}

bool VConnectionListExt::InsertDstAt(int pIndex, VPlug* pPlug, int pType, VPlug* pOwner, VProperty* pProperty)
{
    if (pIndex < 0 || pIndex > mDstCount) {
        pIndex = mDstCount;
    }
    if (!InsertAt(mSrcCount + pIndex, pPlug, pType, pOwner, pProperty)) {
        return false;
    }
    ++mDstCount;
    return true;
}

void VConnectionListExt::RemoveSrcAt(int pIndex)
{
    if (pIndex < 0 || pIndex >= mSrcCount) {
        return;
    }
    RemoveAt(pIndex);
    --mSrcCount;
}

void VConnectionListExt::RemoveDstAt(int pIndex)
{
    if (pIndex < 0 || pIndex >= mDstCount) {
        return;
    }
    RemoveAt(mSrcCount + pIndex);
    --mDstCount;
}

void VConnectionListExt::Clear()
{
    // The descriptions were made with new and are not released by freeing the array, so they go
    // first.
    for (int i = 0; i < mSrcCount + mDstCount; ++i) {
        mRecords[i].Destroy();
    }
    QmtSdkFree(mRecords);
    mRecords = nullptr;
    mSrcCount = 0;
    mDstCount = 0;
}
