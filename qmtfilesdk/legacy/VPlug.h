#pragma once

// The root class of the legacy object model: a connection end point with an
// ordered list of sources and an ordered list of destinations, an owner plug,
// sub-plugs that mirror the connections of one class of plug, synchronous
// notifications before and after every change, and external notify handlers.

#include "base/containers/VArrayTemplate.h"
#include "base/core/ICallback.h"
#include "legacy/VClassIdentityMacros.h"
#include "legacy/VConnectionList.h"
#include "legacy/VPlugCallstack.h"
#include "legacy/VPlugHandleEntry.h"

class VWorld;
class VConnectionListExt;
struct VExternalNotifyRecord;

// Connection type: a small integer kept with a connection; bit value 2 marks
// a one-way connection, recorded only in the destination's source list.
typedef int kConnectionType;
// State asked with IsInState (0: free).
typedef int kPlugState;

// Notification actions.
enum kPlugAction
{
    kPlugRequestSrc = 0,
    kPlugRequestDst = 1,
    kPlugSrcConnectBegin = 2,
    kPlugDstConnectBegin = 3,
    kPlugSrcConnected = 4,
    kPlugDstConnected = 5,
    kPlugSrcDisconnectBegin = 6,
    kPlugDstDisconnectBegin = 7,
    kPlugSrcDisconnected = 8,
    kPlugDstDisconnected = 9,
    kPlugSrcReplaceBegin = 10,
    kPlugSrcReplaceEnd = 11,
    kPlugDstReplaceBegin = 12,
    kPlugDstReplaceEnd = 13,
    kPlugSrcMoveBegin = 14,
    kPlugSrcMoved = 15,
    kPlugChangeBegin = 16,
    kPlugChangeEnd = 17,
    kPlugDestroy = 23,
    kPlugSelected = 24,
    kPlugUnselected = 25,
    kPlugReselected = 26,
    kPlugNameChangeBegin = 27,
    kPlugNameChanged = 28,
    kPlugPrefixChangeBegin = 29,
    kPlugPrefixChanged = 30,
    kPlugDescriptionChanged = 31
};

class VPlug : public ICallback
{
    VLEGACY_CLASS_STATICS()

public:
    // Plug flags.
    enum kFlags
    {
        kAcceptSources = 0x01,
        kAcceptDestinations = 0x02,
        kOneWaySources = 0x04,
        kType = 0x08, // sub-plug
        kCreatedOnDemand = 0x10,
        kDeletable = 0x20,
        kDestructing = 0x40,
        kDefaultFlags = 0x23
    };
    enum
    {
        kOneWayConnection = 2,
        kMaxSubPlugs = 256
    };

    typedef bool (VPlug::*DataNotifyHandler)(VPlugCallstack*, int, VPlug*, void*, void*, int);
    typedef bool (VPlug::*StateNotifyHandler)(VPlugCallstack*, int, VPlug*, void*, void*, int);
    typedef bool (VPlug::*NotifyHandler)(VPlugCallstack*, int, VPlug*, int, VPlug*, kConnectionType, VPlug*);

    VPlug();
    virtual ~VPlug();

    VPlug(const VPlug&) = delete;
    VPlug& operator=(const VPlug&) = delete;

    // IVObject.
    IVObject* IQuery(unsigned long pInterfaceId, int pFlags) override;
    void Destroy(int pFlags) override;

    virtual void Construct(VWorld* pWorld);
    virtual void Destruct();
    virtual void SystemAttach();
    virtual void SystemDetach();

    virtual bool Is(int pClassId) const;
    virtual int GetClassId() const;
    virtual const char* GetClassIdName() const;
    virtual VClassDefinition* GetClassDefinition() const;
    virtual int GetClassGroupId() const;
    virtual const char* GetClassGroupName() const;

    virtual VPlug* SubPlugInstanciate(VPlugFilter* pFilter);
    virtual bool IsInReplace(VPlug* pA, VPlug* pB);
    virtual bool IsInState(kPlugState pState);
    virtual bool PlugDataNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, void* pData1, void* pData2,
                                int pValue);
    virtual bool PlugStateNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, void* pData1, void* pData2,
                                 int pValue);
    virtual bool PlugNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, int pIndex, VPlug* pPeer,
                            kConnectionType pType, VPlug* pExtra);
    virtual void PlugCleanUp(VPlug* pPlug);
    virtual bool SetOwnerPlug(VPlug* pOwner);
    virtual int GetOwnedPlugCount();
    virtual VPlug* GetOwnedPlug(int pIndex);
    virtual bool ConnectOwnedPlug(VPlug* pPlug);
    virtual bool DisconnectOwnedPlug(VPlug* pPlug);
    virtual bool BeginChange();
    virtual bool EndChange();
    virtual void DisconnectBegin();
    virtual void DisconnectEnd();
    virtual void ConnectBegin();
    virtual void ConnectEnd();
    virtual bool ValidateConnections();

    // Flags, owner and filter.
    int GetPlugFlags() const { return mFlags; }
    void SetPlugFlags(int pFlags) { mFlags = pFlags; }
    bool HasPlugFlags(int pFlags) const { return (mFlags & pFlags) != 0; }
    VPlug* GetOwnerPlug() const { return mOwnerPlug; }
    VPlugFilter* GetFilter() const { return mFilter; }
    bool IsSubPlug() const { return (mFlags & kType) != 0; }

    // Connection lists.
    int GetSrcCount() const { return mConnections.GetSrcCount(); }
    int GetDstCount() const { return mConnections.GetDstCount(); }
    // Null for an index outside the list.
    VPlug* GetSrc(int pIndex) const;
    VPlug* GetDst(int pIndex) const;
    int GetSrcType(int pIndex) const { return mConnections.GetSrcType(pIndex); }
    int GetDstType(int pIndex) const { return mConnections.GetDstType(pIndex); }
    const VConnectionList& GetConnections() const { return mConnections; }
    int FindSrc(VPlug* pPlug) const { return mConnections.FindSrc(pPlug); }
    int FindDst(VPlug* pPlug) const { return mConnections.FindDst(pPlug); }

    bool IsConnectedSrc(VPlug* pPlug) const { return FindSrc(pPlug) >= 0; }
    bool IsConnectedDst(VPlug* pPlug) const { return FindDst(pPlug) >= 0; }
    bool IsValidSrc(VPlug* pPlug, kConnectionType pType) const;
    bool IsValidDst(VPlug* pPlug, kConnectionType pType) const;
    bool RequestValidSrc(VPlug* pPlug, kConnectionType pType);
    bool RequestValidDst(VPlug* pPlug, kConnectionType pType);
    int FindSrcIndexFromOwnerPlugIndex(VPlug* pOwner, int pOwnerIndex) const;
    int FindDstIndexFromOwnerPlugIndex(VPlug* pOwner, int pOwnerIndex) const;

    // Connecting.
    bool ConnectSrc(VPlug* pSrc, kConnectionType pType = 0);
    bool ConnectDst(VPlug* pDst, kConnectionType pType = 0);
    static bool ConnectPlug(VPlug* pSrc, VPlug* pDst, kConnectionType pType = 0);
    static bool ConnectAt(VPlug* pSrc, int pSrcDstIndex, VPlug* pDst, int pDstSrcIndex, kConnectionType pType = 0);
    bool ConnectSrcAt(int pIndex, VPlug* pSrc, kConnectionType pType = 0);
    bool ConnectDstAt(int pIndex, VPlug* pDst, kConnectionType pType = 0);
    static bool UserConnectBefore(VPlug* pSrc, VPlug* pSrcBefore, VPlug* pDst, VPlug* pDstBefore,
                                  kConnectionType pType);
    static bool InternalConnectBefore(VPlug* pSrc, VPlug* pSrcBefore, VPlug* pDst, VPlug* pDstBefore,
                                      kConnectionType pType);

    // Disconnecting.
    static bool DisconnectPlug(VPlug* pSrc, VPlug* pDst);
    bool DisconnectSrc(VPlug* pSrc) { return DisconnectPlug(pSrc, this); }
    bool DisconnectDst(VPlug* pDst) { return DisconnectPlug(this, pDst); }
    bool DisconnectSrcAt(int pIndex);
    bool DisconnectDstAt(int pIndex);
    void DisconnectAllSrc();
    void DisconnectAllDst();
    void DisconnectAllSrc(int pClassId);
    void DisconnectAllDst(int pClassId);
    void InternalClear();

    // Replacing and reordering.
    bool ReplaceInSrc(VPlug* pOldSrc, VPlug* pNewSrc, int pNewSrcDstIndex);
    bool ReplaceInDst(VPlug* pOldDst, VPlug* pNewDst, int pNewDstSrcIndex);
    bool ReplaceSrcAt(int pIndex, VPlug* pNewSrc);
    bool ReplaceDstAt(int pIndex, VPlug* pNewDst);
    static void EmitReplaceNotify(VPlug* pDstSide, VPlug* pSrcSide, VPlug* pDstEnd, VPlug* pSrcEnd, int pAction,
                                  VPlug* pNewPlug);
    bool MoveSrcAt(int pFrom, int pTo);
    bool MoveSrcAt(VPlug* pA, VPlug* pB);
    bool InternalMoveSrcBefore(int pFrom, int pBefore);
    bool SwapSrc(int pA, int pB);

    // Sub-plugs.
    void SetFilter(VPlugFilter* pFilter, int pType);
    VPlug* SubPlugFind(VPlugFilter* pFilter);
    VPlug* SubPlugGetOrCreate(VPlugFilter* pFilter);
    // The sub-plug for the filter of a class; the plug itself for -1 and
    // VPlug's id (and for an unknown id).
    VPlug* SubPlugGetOrCreate(int pClassId);
    // Appends a sub-plug; refused (false) once the plug has 256 of them.
    bool SubPlugAdd(VPlug* pSub);
    void SubPlugFill(VPlug* pSub);
    void SubPlugRemove(VPlug* pSub);
    void SubPlugRemoveAll();
    int GetSubPlugCount() const { return mSubPlugs.GetCount(); }
    VPlug* GetSubPlug(int pIndex) const { return mSubPlugs[pIndex]; }

    // External notify handlers.
    void RegisterExternalPlugNotify(VPlug* pHandler, DataNotifyHandler pData, StateNotifyHandler pState,
                                    NotifyHandler pNotify);
    void UnregisterExternalPlugNotify(VPlug* pHandler);
    bool ExternalPlugNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, int pIndex, VPlug* pPeer,
                            kConnectionType pType, VPlug* pExtra);
    bool ExternalPlugStateNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, void* pData1, void* pData2,
                                 int pValue);
    bool ExternalPlugDataNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, void* pData1, void* pData2,
                                int pValue);
    void CleanupInvalidExternalNotifyHandler();
    int GetExternalNotifyCount() const;

    // Weak handle: the plug's entry in the handle table, made on first use
    // (null without a handle table).
    VPlugHandleEntry* GetPlugHdl();
    VPlugHandleEntry* GetPlugHdlEntry() const { return mHandle; }

    // Backup of connections.
    void AllocConnections();
    void FreeConnections();
    VConnectionListExt* GetBackupConnections() const { return mBackupConnections; }
    void BackupConnections(VConnectionListExt* pList, bool pClear);
    void RestoreConnections(VConnectionListExt* pList);

protected:
    // The steps of Destruct, run by destructors when Destruct did not run.
    void DestructSteps();
    bool AcceptsPlug(VPlug* pPlug) const;

    VConnectionListExt* mBackupConnections;
    VPlugHandleEntry* mHandle;
    VPlug* mOwnerPlug;
    VConnectionList mConnections;
    VArrayTemplate<VPlug*> mSubPlugs;
    int mFlags;
    VPlugFilter* mFilter;
    VArrayTemplate<VExternalNotifyRecord*>* mExternalRecords;
    int mExternalWalkDepth;
    // The plugs that hold this plug as a one-way source (one entry per
    // connection): they are disconnected when this plug dies, so that no
    // list keeps a dead plug.
    VArrayTemplate<VPlug*> mOneWayHolders;

private:
    template <class Call>
    void WalkExternalRecords(Call pCall);
    void DisconnectAll(bool pSources, int pClassId, bool pFiltered);
    void ReleaseOneWayHolders();
};

// One registration of external notify handlers.
struct VExternalNotifyRecord
{
    VPlug* mHandler;
    VPlug::DataNotifyHandler mData;
    VPlug::StateNotifyHandler mState;
    VPlug::NotifyHandler mNotify;
    bool mValid;
};

// Plug classes that only change the class identity.
class VPlugList : public VPlug
{
    VLEGACY_CLASS_IDENTITY()

public:
    VPlugList() {}
    ~VPlugList() override;
};

class VDataPlug : public VPlug
{
    VLEGACY_CLASS_IDENTITY()

public:
    VDataPlug() {}
    ~VDataPlug() override;
};
