#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VMemoryAllocator.h"
#include "object/VQmtRankedList.h"

#include <cstdint>
#include <memory>

class VQmtConnectionPointFilter;

// The type of a connection: a bit set stored as one byte per list entry.
typedef int kQmtConnectionType;

enum EQmtConnectionTypeBits
{
    eQmtConnectionTypeNone = 0x00,
    eQmtConnectionType1 = 0x01, // first group of kind bits
    eQmtConnectionType2 = 0x02,
    eQmtConnectionTypeGroup1 = 0x03,
    eQmtConnectionType4 = 0x04, // second group of kind bits
    eQmtConnectionType8 = 0x08,
    eQmtConnectionType16 = 0x10,
    eQmtConnectionTypeGroup2 = 0x1c,
    eQmtConnectionTypeOneWay = 0x80 // only the destination lists the source
};

// The end point of every connection of the object model. A connection is
// directed: the source lists the destination among its destinations and the
// destination lists the source among its sources, each entry with the
// connection's type; both lists keep their order exactly.
//
// A point may own views: points whose lists hold only those of the owner's
// connections that a filter accepts, in the owner's order. Views are kept up
// to date by every connect, disconnect, replace and move of their owner.
//
// Every change is announced through the virtual notifications; requests may
// refuse a change. The base class forwards them to its owner point.
class VQmtConnectionPoint
{
public:
    // Flags of a point.
    enum
    {
        eAcceptSrc = 0x01,
        eAcceptDst = 0x02,
        eOneWayDst = 0x04, // connections to this destination are one-way
        eIsView = 0x08,
        eNoForward = 0x10, // notifications stay with the view
        eInitialFlag = 0x20,
        eDestroying = 0x40,
        eDefaultFlags = 0x23
    };

    // The second argument of SetFilter.
    enum kType
    {
        eNormal = 0,
        eView = 8
    };

    // First argument of every notification.
    enum kConnectAction
    {
        eRequestSrc = 0, // may a source be connected (refusable)
        eRequestDst = 1, // may a destination be connected (refusable)
        eConnectSrcBegin = 2,
        eConnectDstBegin = 3,
        eConnectSrcEnd = 4, // with the new index; -1 when it could not be made after all
        eConnectDstEnd = 5,
        eDisconnectSrcBegin = 6,
        eDisconnectDstBegin = 7,
        eDisconnectSrcEnd = 8, // with the former index
        eDisconnectDstEnd = 9,
        eReplaceSrcBegin = 10, // sent to the source end of a replaced connection
        eReplaceSrcEnd = 11,
        eReplaceDstBegin = 12, // sent to the destination end
        eReplaceDstEnd = 13,
        eMoveSrcBegin = 14, // with the old index
        eMoveSrcEnd = 15,   // with the new index
        eBeginChange = 16,
        eEndChange = 17,
        eDestroy = 23
    };

    // The ordered source and destination lists of a point: one growable
    // array of entries, the sources first, then the destinations.
    class VConnectionList
    {
    public:
#pragma pack(push, 1)
        struct Entry
        {
            VQmtConnectionPoint* mPoint;
            unsigned char mType;
        };
#pragma pack(pop)

        VConnectionList() : mSrcCount(0), mDstCount(0) {}
        VConnectionList(const VConnectionList&) = delete;
        VConnectionList& operator=(const VConnectionList&) = delete;

        int GetSrcCount() const
        {
            return mSrcCount;
        }
        int GetDstCount() const
        {
            return mDstCount;
        }
        VQmtConnectionPoint* GetSrc(int i) const
        {
            return SrcEntry(i).mPoint;
        }
        int GetSrcType(int i) const
        {
            return SrcEntry(i).mType;
        }
        VQmtConnectionPoint* GetDst(int i) const
        {
            return DstEntry(i).mPoint;
        }
        int GetDstType(int i) const
        {
            return DstEntry(i).mType;
        }

        // Index of the last source (destination) that is the point, or -1.
        int FindSrcLast(const VQmtConnectionPoint* point) const;
        int FindDstLast(const VQmtConnectionPoint* point) const;

        // Insert at an index from 0 to the count of their part, else do
        // nothing; false also when the array could not grow.
        bool InsertSrcAt(int index, VQmtConnectionPoint* point, int type);
        bool InsertDstAt(int index, VQmtConnectionPoint* point, int type);
        bool AddSrc(VQmtConnectionPoint* point, int type)
        {
            return InsertSrcAt(mSrcCount, point, type);
        }
        bool AddDst(VQmtConnectionPoint* point, int type)
        {
            return InsertDstAt(mDstCount, point, type);
        }
        // Remove the entry at an index inside their part, else do nothing.
        void RemoveSrcAt(int index);
        void RemoveDstAt(int index);
        void Clear();
        // The list of a view mirrors its owner's: its changes are not
        // counted as changes of the connections.
        void SetOfView()
        {
            mOfView = true;
        }
        // Whether the list ever mirrored an owner's (the point was a view).
        bool IsOfView() const
        {
            return mOfView;
        }

    private:
        struct PointOf
        {
            const VQmtConnectionPoint* operator()(const Entry& entry) const { return entry.mPoint; }
        };
        using Part = VQmtRankedList<Entry, const VQmtConnectionPoint*, PointOf>;
        // A long list keeps each part in a ranked list: finding and removing
        // a connection costs a logarithm of the count instead of a scan and
        // a move of the entries after it.
        struct Long
        {
            Part mSrc;
            Part mDst;
        };
        static constexpr int kLongFrom = 64;

        const Entry& SrcEntry(int i) const
        {
            return mLong ? mLong->mSrc.GetAt(i) : mEntries[i];
        }
        const Entry& DstEntry(int i) const
        {
            return mLong ? mLong->mDst.GetAt(i) : mEntries[mSrcCount + i];
        }
        // Moves the entries into the two ranked lists.
        void MakeLong();
        // The sources' part (source) or the destinations'.
        bool InsertAt(bool source, int index, VQmtConnectionPoint* point, int type);
        void RemoveAt(bool source, int index);

        // Short lists: one array, the sources first.
        VArrayTemplate<Entry> mEntries;
        std::unique_ptr<Long> mLong;
        int mSrcCount;
        int mDstCount;
        bool mOfView = false;
    };

    // Process-wide count of the connections made and undone: what is
    // computed from the connections and cached may stand while it is unchanged.
    static uint64_t GetConnectionChangeCount()
    {
        return sConnectionChangeCount;
    }

    explicit VQmtConnectionPoint(void* userData = nullptr);
    VQmtConnectionPoint(const VQmtConnectionPoint&) = delete;
    VQmtConnectionPoint& operator=(const VQmtConnectionPoint&) = delete;

    // Disconnects everything (unless a view), removes the views, releases
    // the filter. No notice is sent.
    virtual ~VQmtConnectionPoint();

    // Notifications; the base forwards each to the owner point.
    virtual bool IsInReplace(VQmtConnectionPoint* source, VQmtConnectionPoint* destination);
    virtual bool ConnectDataNotify(kConnectAction action, VQmtConnectionPoint* point, void* data1, void* data2,
                                   int value);
    virtual bool ConnectStateNotify(kConnectAction action, VQmtConnectionPoint* point, void* data1, void* data2,
                                    int value);
    virtual bool ConnectNotify(kConnectAction action, VQmtConnectionPoint* notified, int index,
                               VQmtConnectionPoint* other, kQmtConnectionType type, VQmtConnectionPoint* third);
    virtual void ConnectCleanUp(VQmtConnectionPoint* point);
    virtual bool SetOwnerConnect(VQmtConnectionPoint* owner);
    virtual bool BeginChange();
    virtual bool EndChange();
    virtual bool ValidateConnections();

    // Sends the destroy notice, then disconnects, removes the views and
    // deletes the point.
    void Destroy();
    // Disconnects everything (unless a view) and removes the views.
    void InternalClear();

    void* GetUserData() const
    {
        return mUserData;
    }
    VQmtConnectionPoint* GetOwnerConnect() const
    {
        return mOwner;
    }
    int GetFlags() const
    {
        return mFlags;
    }
    void SetFlags(int flags)
    {
        mFlags = flags;
    }
    bool IsView() const
    {
        return (mFlags & eIsView) != 0;
    }
    VQmtConnectionPointFilter* GetFilter() const
    {
        return mFilter;
    }
    const VConnectionList& GetConnectionList() const
    {
        return mConnections;
    }

    // ---- Connecting ------------------------------------------------------
    bool ConnectSrc(VQmtConnectionPoint* source, kQmtConnectionType type);
    bool ConnectDst(VQmtConnectionPoint* destination, kQmtConnectionType type);
    static bool ConnectConnect(VQmtConnectionPoint* source, VQmtConnectionPoint* destination, kQmtConnectionType type);
    // Inserts before the source (destination) at the index; appends when
    // the index is out of range.
    bool ConnectSrcAt(int index, VQmtConnectionPoint* source, kQmtConnectionType type);
    bool ConnectDstAt(int index, VQmtConnectionPoint* destination, kQmtConnectionType type);
    static bool ConnectAt(VQmtConnectionPoint* source, int sourceIndex, VQmtConnectionPoint* destination,
                          int destinationIndex, kQmtConnectionType type);
    // Checks and connects source to destination, inserting destination
    // before destinationBefore in the source's destinations and source
    // before sourceBefore in the destination's sources (null: at the end).
    static bool UserConnectBefore(VQmtConnectionPoint* source, VQmtConnectionPoint* destinationBefore,
                                  VQmtConnectionPoint* destination, VQmtConnectionPoint* sourceBefore,
                                  kQmtConnectionType type);

    bool RequestValidSrcConnection(VQmtConnectionPoint* source, kQmtConnectionType type);
    bool RequestValidDstConnection(VQmtConnectionPoint* destination, kQmtConnectionType type);
    bool IsValidSrcConnection(VQmtConnectionPoint* source, kQmtConnectionType type) const;
    bool IsValidDstConnection(VQmtConnectionPoint* destination, kQmtConnectionType type) const;
    bool IsValidSrc(VQmtConnectionPoint* source) const;
    bool IsValidDst(VQmtConnectionPoint* destination) const;

    // ---- Disconnecting ---------------------------------------------------
    bool DisconnectSrc(VQmtConnectionPoint* source);
    bool DisconnectDst(VQmtConnectionPoint* destination);
    bool DisconnectSrcAt(int index);
    bool DisconnectDstAt(int index);
    bool DisconnectAllSrc();
    bool DisconnectAllDst();
    static bool DisconnectConnect(VQmtConnectionPoint* source, VQmtConnectionPoint* destination);

    // ---- Replacing -------------------------------------------------------
    // A replacement whose new connection is refused keeps the old one.
    bool ReplaceSrcAt(int index, VQmtConnectionPoint* newSource);
    bool ReplaceDstAt(int index, VQmtConnectionPoint* newDestination);
    bool ReplaceInSrc(VQmtConnectionPoint* oldSource, VQmtConnectionPoint* newSource, int index);
    bool ReplaceInDst(VQmtConnectionPoint* oldDestination, VQmtConnectionPoint* newDestination, int index);

    // ---- Moving sources --------------------------------------------------
    bool MoveSrcAt(int from, int to);
    bool MoveSrcAt(VQmtConnectionPoint* source, VQmtConnectionPoint* atSource);
    // False when a move failed (indexes out of range); equal indexes change
    // nothing and answer true.
    bool SwapSrc(int first, int second);

    // ---- Queries ---------------------------------------------------------
    bool IsConnectedSrc(const VQmtConnectionPoint* source) const;
    bool IsConnectedDst(const VQmtConnectionPoint* destination) const;
    int GetSrcCount() const
    {
        return mConnections.GetSrcCount();
    }
    int GetDstCount() const
    {
        return mConnections.GetDstCount();
    }
    // Null (type 0) outside the list.
    VQmtConnectionPoint* GetSrc(int index) const;
    VQmtConnectionPoint* GetDst(int index) const;
    int GetSrcType(int index) const;
    int GetDstType(int index) const;

    // ---- Views -----------------------------------------------------------
    void SetFilter(VQmtConnectionPointFilter* filter, kType type);
    VQmtConnectionPoint* SubConnectGetOrCreate(VQmtConnectionPointFilter* filter);
    VQmtConnectionPoint* SubConnectFind(VQmtConnectionPointFilter* filter) const;
    void SubConnectAdd(VQmtConnectionPoint* view);
    void SubConnectFill(VQmtConnectionPoint* view);
    void SubConnectRemove(VQmtConnectionPoint* view);
    void SubConnectRemoveAll();
    int GetSubConnectCount() const
    {
        return mViews.GetCount();
    }
    VQmtConnectionPoint* GetSubConnect(int index) const
    {
        return mViews.GetAt(index);
    }
    int FindSrcIndexFromOwnerConnectIndex(const VQmtConnectionPoint* owner, int index) const;
    int FindDstIndexFromOwnerConnectIndex(const VQmtConnectionPoint* owner, int index) const;

    // ---- Ownership -------------------------------------------------------
    bool ConnectOwnedConnect(VQmtConnectionPoint* point);
    bool DisconnectOwnedConnect(VQmtConnectionPoint* point);

    // The process-wide allocator of connection points.
    static VMemoryAllocator Alloc;

private:
    static bool UserConnectBeforeDepth(VQmtConnectionPoint* source, VQmtConnectionPoint* destinationBefore,
                                       VQmtConnectionPoint* destination, VQmtConnectionPoint* sourceBefore,
                                       kQmtConnectionType type, int depth);
    static bool InternalConnectBefore(VQmtConnectionPoint* source, VQmtConnectionPoint* destinationBefore,
                                      VQmtConnectionPoint* destination, VQmtConnectionPoint* sourceBefore,
                                      kQmtConnectionType type);
    static bool DisconnectConnectDepth(VQmtConnectionPoint* source, VQmtConnectionPoint* destination, int depth);
    bool InternalMoveSrcBefore(int from, int before);
    int FindIndexFromOwnerConnectIndex(const VQmtConnectionPoint* owner, int index, bool sources) const;
    void DisconnectEverything();
    void ForceDetach();

    void* mUserData;
    VQmtConnectionPoint* mOwner;
    VConnectionList mConnections;
    static inline uint64_t sConnectionChangeCount = 0;
    VArrayTemplate<VQmtConnectionPoint*> mViews;
    int mFlags;
    VQmtConnectionPointFilter* mFilter;
    // Destinations of one-way connections from this point: they list this
    // point, this point does not list them. Kept so that neither side is
    // left with a dangling entry when the other goes.
    VArrayTemplate<VQmtConnectionPoint*> mOneWayDsts;
};

// The address of the process-wide allocator of connection points.
VMemoryAllocator* GetConnectionPointAllocator();
