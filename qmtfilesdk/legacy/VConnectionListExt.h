/*
 * Declares the array behind a plug's connection backup, where the source count marks the point at
 * which destinations begin and the Add calls append through the insert calls.
 */
#pragma once

#include "legacy/VConnectionExt.h"

// The backup list of a plug's connections: source records first, then
// destination records. The list owns its records (and their descriptions).
class VConnectionListExt
{
public:
    VConnectionListExt() : mRecords(nullptr), mSrcCount(0), mDstCount(0) {}
    ~VConnectionListExt() { Clear(); }

    // A member-wise copy would share the array and delete the same descriptions twice, so copying
    // is ruled out.
    VConnectionListExt(const VConnectionListExt&) = delete;
    VConnectionListExt& operator=(const VConnectionListExt&) = delete;

    bool InsertSrcAt(int pIndex, VPlug* pPlug, int pType, VPlug* pOwner, VProperty* pProperty);
    bool InsertDstAt(int pIndex, VPlug* pPlug, int pType, VPlug* pOwner, VProperty* pProperty);
    bool AddSrc(VPlug* pPlug, int pType, VPlug* pOwner, VProperty* pProperty)
    {
        return InsertSrcAt(mSrcCount, pPlug, pType, pOwner, pProperty);
    }
    bool AddDst(VPlug* pPlug, int pType, VPlug* pOwner, VProperty* pProperty)
    {
        return InsertDstAt(mDstCount, pPlug, pType, pOwner, pProperty);
    }
    void RemoveSrcAt(int pIndex);
    void RemoveDstAt(int pIndex);
    void Clear();

    int GetSrcCount() const { return mSrcCount; }
    int GetDstCount() const { return mDstCount; }
    // The index is not checked. The reference holds until the next insertion, removal or Clear,
    // which may move or free the records.
    VConnectionExt& GetSrc(int pIndex) const { return mRecords[pIndex]; }
    VConnectionExt& GetDst(int pIndex) const { return mRecords[mSrcCount + pIndex]; }

private:
    bool InsertAt(int pPosition, VPlug* pPlug, int pType, VPlug* pOwner, VProperty* pProperty);
    void RemoveAt(int pPosition);

    VConnectionExt* mRecords;
    int mSrcCount;
    int mDstCount;
};
