#pragma once

class VPlug;

// One connection of a legacy plug: the plug at the far end and the type.
struct VConnectionEntry
{
    VPlug* mPlug;
    signed char mType;
};

// The connection list of a legacy plug: one array holding the sources first,
// then the destinations (destination i is at array position source count + i).
// The array grows by exactly one entry per insertion and never shrinks.
class VConnectionList
{
public:
    VConnectionList() : mEntries(nullptr), mSrcCount(0), mDstCount(0) {}
    ~VConnectionList() { Clear(); }

    VConnectionList(const VConnectionList&) = delete;
    VConnectionList& operator=(const VConnectionList&) = delete;

    void Clear();
    // Insert before index (an index outside the part appends to it); false
    // when memory runs out.
    bool InsertSrcAt(int pIndex, VPlug* pPlug, int pType);
    bool InsertDstAt(int pIndex, VPlug* pPlug, int pType);
    bool AddSrc(VPlug* pPlug, int pType) { return InsertSrcAt(mSrcCount, pPlug, pType); }
    bool AddDst(VPlug* pPlug, int pType) { return InsertDstAt(mDstCount, pPlug, pType); }
    void RemoveSrcAt(int pIndex);
    void RemoveDstAt(int pIndex);

    int GetSrcCount() const { return mSrcCount; }
    int GetDstCount() const { return mDstCount; }
    VPlug* GetSrc(int pIndex) const { return mEntries[pIndex].mPlug; }
    VPlug* GetDst(int pIndex) const { return mEntries[mSrcCount + pIndex].mPlug; }
    int GetSrcType(int pIndex) const { return mEntries[pIndex].mType; }
    int GetDstType(int pIndex) const { return mEntries[mSrcCount + pIndex].mType; }
    // Entry at array position (sources first); null outside the array.
    VPlug* GetEntry(int pPosition) const;
    // Last index of the plug in a part, -1 when absent.
    int FindSrc(VPlug* pPlug) const;
    int FindDst(VPlug* pPlug) const;

private:
    bool InsertAt(int pPosition, VPlug* pPlug, int pType);
    void RemoveAt(int pPosition);

    VConnectionEntry* mEntries;
    int mSrcCount;
    int mDstCount;
};
