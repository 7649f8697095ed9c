/*
 * Keeps the two-ended connection lists of a plug and those of its sub-plugs, the filtered views
 * that an owner holds of its own lists. Requests to connect climb from sub-plugs to their owners
 * in UserConnectBefore; InternalConnectBefore then changes both owners and copies the change into
 * each sub-plug that accepts the peer. DisconnectPlug takes the same way back. Each change is
 * framed by begin and end notices, which travel up the owner chain or end at the external handlers
 * registered on a plug. Notices and clean-ups can run outside code, so positions are looked up or
 * checked again and plugs are watched through weak handles. The order of a sub-plug's entries
 * follows the owner's order, and the index mapping relies on this.
 */
#include "legacy/VPlug.h"

#include <cstdint>

#include "legacy/HdlVPlug.h"
#include "legacy/VConnectionListExt.h"
#include "legacy/VPlugHandleManager.h"
#include "legacy/VObject.h"
#include "legacy/VProperty.h"

int VPlug::ClassId = 2;
const char* const VPlug::ClassName = "VPlug";
VClassDefinition VPlug::ClassDefinition(VPlug::ClassId, "VPlug", nullptr, nullptr);

VLEGACY_CLASS_REGISTER(VPlugList, "VPlugList", VPlug)
VLEGACY_CLASS_REGISTER(VDataPlug, "VDataPlug", VPlug)
VLEGACY_CLASS_IMPLEMENT(VPlugList, VPlug, VPlug)
VLEGACY_CLASS_IMPLEMENT(VDataPlug, VPlug, VPlug)

namespace {
// Sub-plug ends stand for their owners in connection requests.
VPlug* OwnerIfSubPlug(VPlug* pPlug)
{
    // Climbs as many levels as there are, since an owner may be a sub-plug itself. A sub-plug
    // without an owner stands for itself.
    while (pPlug != nullptr && pPlug->IsSubPlug() && pPlug->GetOwnerPlug() != nullptr) {
        pPlug = pPlug->GetOwnerPlug();
    }
    return pPlug;
}

bool IsSubPlugWithOwner(VPlug* pPlug)
{
    return pPlug->IsSubPlug() && pPlug->GetOwnerPlug() != nullptr;
}

// One sub-plug taking part in a connection or disconnection.
struct SubPlugShare
{
    VPlug* mSub;
    // Position in the list of mSub. While connecting it is worked out before the insertion; while
    // disconnecting it is -1 until the entry has been looked up, and stays negative when the
    // sub-plug does not hold the peer.
    int mIndex;
};
} // namespace

// A new plug starts without owner, handle or external records. The handle is made by GetPlugHdl
// and the record array by RegisterExternalPlugNotify, both on first use, so other code has to
// expect null in these fields.
VPlug::VPlug()
    : mBackupConnections(nullptr), mHandle(nullptr), mOwnerPlug(nullptr), mFlags(kDefaultFlags),
      mFilter(ClassDefinitionNone.GetFilter()), mExternalRecords(nullptr), mExternalWalkDepth(0)
{
}

// The order matters: connections are cut while the handle and the external records still exist,
// because DisconnectAll takes a weak handle to this plug and the notices walk the records.
VPlug::~VPlug()
{
    // With this flag set, DisconnectPlug no longer lets either end refuse, so the walks below are
    // not held up by a veto.
    mFlags |= kDestructing;
    FreeConnections();
    // A one-way connection leaves no destination entry on the source, so DisconnectAllDst would
    // not find these holders. They are tracked in mOneWayHolders and released here.
    ReleaseOneWayHolders();
    // A sub-plug must not disconnect its entries itself: DisconnectPlug replaces a sub-plug by its
    // owner, so the owner's real connections would be cut as well.
    if (!IsSubPlug()) {
        DisconnectAllSrc();
        DisconnectAllDst();
    }
    SubPlugRemoveAll();
    // A sub-plug that dies before its owner leaves the owner's array.
    if (mOwnerPlug != nullptr && IsSubPlug()) {
        mOwnerPlug->SubPlugRemove(this);
    }
    if (mHandle != nullptr) {
        if (HdlVPlug::Global_ObjectHdlManager != nullptr) {
            HdlVPlug::Global_ObjectHdlManager->Release(mHandle, this);
        }
        mHandle = nullptr;
    }
    // The record array owns its records, hence each one is deleted before the array is.
    if (mExternalRecords != nullptr) {
        for (int i = mExternalRecords->GetCount() - 1; i >= 0; --i) {
            delete (*mExternalRecords)[i];
        }
        delete mExternalRecords;
        mExternalRecords = nullptr;
    }
    mSubPlugs.Clear();
    mConnections.Clear();
    mOneWayHolders.Clear();
}

// Frees the plugs that list this one as a one-way source. Each round makes the holder array
// shorter, either through DisconnectPlug or by hand, so the loop ends even when a holder refuses.
void VPlug::ReleaseOneWayHolders()
{
    while (mOneWayHolders.GetCount() > 0) {
        VPlug* lHolder = mOneWayHolders.GetLast();
        const int lBefore = mOneWayHolders.GetCount();
        // A true result is not enough to go on: if the array did not shrink, the same holder would
        // come up again without end.
        if (DisconnectPlug(this, lHolder) && mOneWayHolders.GetCount() < lBefore) {
            continue;
        }
        // The holder would not let go: the entries are removed silently.
        mOneWayHolders.RemoveLast();
        const int lIndex = lHolder->FindSrc(this);
        if (lIndex >= 0) {
            lHolder->mConnections.RemoveSrcAt(lIndex);
        }
        // The sub-plugs of the holder have their own copies of the entry, which would otherwise
        // point to a destroyed plug.
        for (int i = 0; i < lHolder->mSubPlugs.GetCount(); ++i) {
            VPlug* lSub = lHolder->mSubPlugs[i];
            const int lSubIndex = lSub->FindSrc(this);
            if (lSubIndex >= 0) {
                lSub->mConnections.RemoveSrcAt(lSubIndex);
            }
        }
    }
}

IVObject* VPlug::IQuery(unsigned long pInterfaceId, int /*pFlags*/)
{
    const uint32_t lId = static_cast<uint32_t>(pInterfaceId);
    if (lId == 0 || lId == 2 || lId == 0xDE1947F3u) {
        return this;
    }
    return nullptr;
}

// Deletes the object, so a plug ended through this method must have been made with new, as
// SubPlugInstanciate does.
void VPlug::Destroy(int /*pFlags*/)
{
    delete this;
}

void VPlug::Construct(VWorld* /*pWorld*/) {}

// The destroy notice goes out first, while the connections can still be looked at. The flag
// follows before the disconnections, so that no end can refuse them.
void VPlug::DestructSteps()
{
    PlugStateNotify(nullptr, kPlugDestroy, this, nullptr, nullptr, 0);
    mFlags |= kDestructing;
    if (!IsSubPlug()) {
        DisconnectAllSrc();
        DisconnectAllDst();
    }
    SubPlugRemoveAll();
}

void VPlug::Destruct()
{
    DestructSteps();
}

void VPlug::SystemAttach() {}

void VPlug::SystemDetach() {}

bool VPlug::Is(int pClassId) const
{
    return pClassId == ClassId;
}

int VPlug::GetClassId() const
{
    return ClassId;
}

const char* VPlug::GetClassIdName() const
{
    return ClassDefinition.GetClassName();
}

VClassDefinition* VPlug::GetClassDefinition() const
{
    return &ClassDefinition;
}

int VPlug::GetClassGroupId() const
{
    return 2;
}

const char* VPlug::GetClassGroupName() const
{
    return "";
}

// The filter is not used here; SubPlugGetOrCreate sets it afterwards on the plug it gets. The
// caller takes over the new plug.
VPlug* VPlug::SubPlugInstanciate(VPlugFilter* /*pFilter*/)
{
    VPlug* lPlug = new VPlug();
    lPlug->Construct(nullptr);
    return lPlug;
}

// Asks up the owner chain; a plug with no owner answers false. DisconnectPlug puts off its
// clean-up when the answer is true.
bool VPlug::IsInReplace(VPlug* pA, VPlug* pB)
{
    return mOwnerPlug != nullptr && mOwnerPlug->IsInReplace(pA, pB);
}

bool VPlug::IsInState(kPlugState /*pState*/)
{
    return mOwnerPlug != nullptr;
}

// An owned plug hands the notice to its owner, which may hand it on in turn. A plug without owner,
// or a sub-plug made on demand, ends the route at its own external handlers.
bool VPlug::PlugDataNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, void* pData1, void* pData2,
                           int pValue)
{
    if (mOwnerPlug != nullptr && !(mFlags & kCreatedOnDemand)) {
        return mOwnerPlug->PlugDataNotify(pCallstack, pAction, pPlug, pData1, pData2, pValue);
    }
    return ExternalPlugDataNotify(pCallstack, pAction, pPlug, pData1, pData2, pValue);
}

bool VPlug::PlugStateNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, void* pData1, void* pData2,
                            int pValue)
{
    if (mOwnerPlug != nullptr && !(mFlags & kCreatedOnDemand)) {
        return mOwnerPlug->PlugStateNotify(pCallstack, pAction, pPlug, pData1, pData2, pValue);
    }
    return ExternalPlugStateNotify(pCallstack, pAction, pPlug, pData1, pData2, pValue);
}

// Same routing as the data and state notices. A sub-plug made on demand does not pass its notices
// up: the connection code notifies the owner separately, which would otherwise hear of the same
// change twice.
bool VPlug::PlugNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, int pIndex, VPlug* pPeer,
                       kConnectionType pType, VPlug* pExtra)
{
    if (mOwnerPlug != nullptr && !(mFlags & kCreatedOnDemand)) {
        // The frame records which plug the notice came through. It lives on the stack, so the
        // chain is valid only during the call.
        VPlugCallstack lFrame = {pCallstack, this};
        return mOwnerPlug->PlugNotify(&lFrame, pAction, pPlug, pIndex, pPeer, pType, pExtra);
    }
    ExternalPlugNotify(pCallstack, pAction, pPlug, pIndex, pPeer, pType, pExtra);
    // At the end of the route the result is true whatever the handlers did, so a request is
    // granted unless an owner on the way refuses it.
    return true;
}

// Hands the request to the top of the owner chain. Without an owner nothing happens here.
void VPlug::PlugCleanUp(VPlug* pPlug)
{
    if (mOwnerPlug != nullptr) {
        mOwnerPlug->PlugCleanUp(pPlug);
    }
}

// Returns whether the owner changed. A sub-plug also enters or leaves the owner's sub-plug array,
// while an ordinary owned plug just has its pointer set.
bool VPlug::SetOwnerPlug(VPlug* pOwner)
{
    if (pOwner == mOwnerPlug) {
        return false;
    }
    if (pOwner == nullptr) {
        if (IsSubPlug() && mOwnerPlug != nullptr) {
            mOwnerPlug->SubPlugRemove(this);
        }
        mOwnerPlug = nullptr;
        return true;
    }
    // Leaves the old owner first, so that a sub-plug is not left in two arrays.
    SetOwnerPlug(nullptr);
    mOwnerPlug = pOwner;
    if (IsSubPlug()) {
        pOwner->SubPlugAdd(this);
    }
    return true;
}

int VPlug::GetOwnedPlugCount()
{
    return 0;
}

VPlug* VPlug::GetOwnedPlug(int /*pIndex*/)
{
    return nullptr;
}

bool VPlug::ConnectOwnedPlug(VPlug* pPlug)
{
    if (pPlug == nullptr || pPlug->mOwnerPlug == this) {
        return false;
    }
    pPlug->SetOwnerPlug(this);
    return true;
}

bool VPlug::DisconnectOwnedPlug(VPlug* pPlug)
{
    if (pPlug != nullptr && pPlug->mOwnerPlug == this) {
        pPlug->SetOwnerPlug(nullptr);
        return true;
    }
    return false;
}

// The index -1 and the null peer mark a notice about the plug as a whole, not about one of its
// entries.
bool VPlug::BeginChange()
{
    return PlugNotify(nullptr, kPlugChangeBegin, this, -1, nullptr, 0, nullptr);
}

bool VPlug::EndChange()
{
    return PlugNotify(nullptr, kPlugChangeEnd, this, -1, nullptr, 0, nullptr);
}

// DisconnectPlug calls this on both ends before the first notice and DisconnectEnd after the last
// one, also when the removal is refused, so an override can count on the pair.
void VPlug::DisconnectBegin() {}

void VPlug::DisconnectEnd() {}

void VPlug::ConnectBegin() {}

void VPlug::ConnectEnd() {}

bool VPlug::ValidateConnections()
{
    return true;
}

// An index outside the list gives null instead of an error. ConnectAt and the replace methods rely
// on this: a null anchor means that the new entry goes to the end.
VPlug* VPlug::GetSrc(int pIndex) const
{
    if (pIndex < 0 || pIndex >= mConnections.GetSrcCount()) {
        return nullptr;
    }
    return mConnections.GetSrc(pIndex);
}

VPlug* VPlug::GetDst(int pIndex) const
{
    if (pIndex < 0 || pIndex >= mConnections.GetDstCount()) {
        return nullptr;
    }
    return mConnections.GetDst(pIndex);
}

// A null filter accepts every plug.
bool VPlug::AcceptsPlug(VPlug* pPlug) const
{
    return mFilter == nullptr || mFilter->Is(pPlug);
}

bool VPlug::IsValidSrc(VPlug* pPlug, kConnectionType /*pType*/) const
{
    return (mFlags & kAcceptSources) && AcceptsPlug(pPlug);
}

bool VPlug::IsValidDst(VPlug* pPlug, kConnectionType /*pType*/) const
{
    return (mFlags & kAcceptDestinations) && AcceptsPlug(pPlug);
}

// The flag and the filter are tested first, so the request notice goes out only for a peer that
// could be accepted. The owner chain may still say no.
bool VPlug::RequestValidSrc(VPlug* pPlug, kConnectionType pType)
{
    return IsValidSrc(pPlug, pType) && PlugNotify(nullptr, kPlugRequestSrc, this, -1, pPlug, pType, nullptr);
}

bool VPlug::RequestValidDst(VPlug* pPlug, kConnectionType pType)
{
    return IsValidDst(pPlug, pType) && PlugNotify(nullptr, kPlugRequestDst, this, -1, pPlug, pType, nullptr);
}

namespace {
// Position in a sub-plug's part that corresponds to position pOwnerIndex of
// the owner's part.
int FindIndexFromOwner(const VPlug* pSub, const VPlug* pOwner, int pOwnerIndex, bool pSources)
{
    // Without an owner or with a negative position there is nothing to map; the caller treats -1
    // as the end of the list.
    if (pOwner == nullptr || pOwnerIndex < 0) {
        return -1;
    }
    const int lSubCount = pSources ? pSub->GetSrcCount() : pSub->GetDstCount();
    const int lOwnerCount = pSources ? pOwner->GetSrcCount() : pOwner->GetDstCount();
    if (pOwnerIndex >= lOwnerCount) {
        return lSubCount;
    }
    if (lSubCount == 0) {
        return 0;
    }
    // Walks both lists side by side and returns the first sub-plug entry that stands at or after
    // the owner position. With owner [a, b, c, d], sub-plug [b, d] and position 2, b is found at
    // 1, too early, and d at 3, so the result is 1. A new peer put before c then lands between b
    // and d.
    int lSearchFrom = 0;
    for (int k = 0; k < lSubCount; ++k) {
        VPlug* lPlug = pSources ? pSub->GetSrc(k) : pSub->GetDst(k);
        int lFound = -1;
        for (int j = lSearchFrom; j < lOwnerCount; ++j) {
            if ((pSources ? pOwner->GetSrc(j) : pOwner->GetDst(j)) == lPlug) {
                lFound = j;
                break;
            }
        }
        if (lFound < 0) {
            continue;
        }
        if (lFound >= pOwnerIndex) {
            return k;
        }
        // The next search starts behind the last match, so a peer that occurs twice is matched
        // with its second place and not with the first one again.
        lSearchFrom = lFound + 1;
    }
    // The entries of the sub-plug all come before the position, so the new one goes to the end.
    return lSubCount;
}
} // namespace

int VPlug::FindSrcIndexFromOwnerPlugIndex(VPlug* pOwner, int pOwnerIndex) const
{
    return FindIndexFromOwner(this, pOwner, pOwnerIndex, true);
}

int VPlug::FindDstIndexFromOwnerPlugIndex(VPlug* pOwner, int pOwnerIndex) const
{
    return FindIndexFromOwner(this, pOwner, pOwnerIndex, false);
}

bool VPlug::ConnectSrc(VPlug* pSrc, kConnectionType pType)
{
    return UserConnectBefore(pSrc, nullptr, this, nullptr, pType);
}

bool VPlug::ConnectDst(VPlug* pDst, kConnectionType pType)
{
    return UserConnectBefore(this, nullptr, pDst, nullptr, pType);
}

bool VPlug::ConnectPlug(VPlug* pSrc, VPlug* pDst, kConnectionType pType)
{
    return UserConnectBefore(pSrc, nullptr, pDst, nullptr, pType);
}

// Turns both indexes into the peers now standing there, since a peer can be found again in an
// owner's list, where the index of a sub-plug would mean another place. For sources [a, b] and
// pDstSrcIndex 1 the new source goes before b; an index of -1 or 2 gives no peer and so appends.
bool VPlug::ConnectAt(VPlug* pSrc, int pSrcDstIndex, VPlug* pDst, int pDstSrcIndex, kConnectionType pType)
{
    VPlug* lSrcBefore = pSrc != nullptr ? pSrc->GetDst(pSrcDstIndex) : nullptr;
    VPlug* lDstBefore = pDst != nullptr ? pDst->GetSrc(pDstSrcIndex) : nullptr;
    return UserConnectBefore(pSrc, lSrcBefore, pDst, lDstBefore, pType);
}

bool VPlug::ConnectSrcAt(int pIndex, VPlug* pSrc, kConnectionType pType)
{
    return ConnectAt(pSrc, -1, this, pIndex, pType);
}

bool VPlug::ConnectDstAt(int pIndex, VPlug* pDst, kConnectionType pType)
{
    return ConnectAt(this, pIndex, pDst, -1, pType);
}

// Checks the flags, the filter and the request notice of each end, then calls itself with the
// owners until neither end is a sub-plug with an owner. Each level is thus asked for its consent
// before anything changes. A refusal at any level returns false.
bool VPlug::UserConnectBefore(VPlug* pSrc, VPlug* pSrcBefore, VPlug* pDst, VPlug* pDstBefore, kConnectionType pType)
{
    if (pSrc == nullptr || pDst == nullptr || pSrc == pDst) {
        return false;
    }
    // The destination alone can turn the connection into a one-way one. This must come before the
    // checks, because it decides whether the source is asked.
    if (pDst->mFlags & kOneWaySources) {
        pType |= kOneWayConnection;
    }
    if (!(pDst->mFlags & kAcceptSources) || !pDst->AcceptsPlug(pSrc) ||
        !pDst->PlugNotify(nullptr, kPlugRequestSrc, pDst, -1, pSrc, 0, nullptr)) {
        return false;
    }
    // In a one-way connection the source gets no destination entry, so its flags and filter have
    // no say.
    if (!(pType & kOneWayConnection)) {
        if (!(pSrc->mFlags & kAcceptDestinations) || !pSrc->AcceptsPlug(pDst) ||
            !pSrc->PlugNotify(nullptr, kPlugRequestDst, pSrc, -1, pDst, 0, nullptr)) {
            return false;
        }
    }
    if (IsSubPlugWithOwner(pSrc) || IsSubPlugWithOwner(pDst)) {
        // The anchors are passed on unchanged. They are peers, so InternalConnectBefore can look
        // them up in the owner's lists.
        VPlug* lSrc = IsSubPlugWithOwner(pSrc) ? pSrc->mOwnerPlug : pSrc;
        VPlug* lDst = IsSubPlugWithOwner(pDst) ? pDst->mOwnerPlug : pDst;
        return UserConnectBefore(lSrc, pSrcBefore, lDst, pDstBefore, pType);
    }
    return InternalConnectBefore(pSrc, pSrcBefore, pDst, pDstBefore, pType);
}

// Makes the connection without asking the two ends for consent, which UserConnectBefore has done.
// The sub-plugs are still asked, each for its own share. It returns false when an insertion on the
// main ends fails, after taking back what was already inserted.
bool VPlug::InternalConnectBefore(VPlug* pSrc, VPlug* pSrcBefore, VPlug* pDst, VPlug* pDstBefore, kConnectionType pType)
{
    if (pSrc == nullptr || pDst == nullptr || pSrc == pDst) {
        return false;
    }
    const bool lOneWay = (pType & kOneWayConnection) != 0;

    // Both ends hear that a connection is about to be made (the source only
    // when the connection goes both ways).
    pDst->PlugNotify(nullptr, kPlugSrcConnectBegin, pDst, -1, pSrc, pType, nullptr);
    if (!lOneWay) {
        pSrc->PlugNotify(nullptr, kPlugDstConnectBegin, pSrc, -1, pDst, pType, nullptr);
    }

    // Where the new peer goes in each list: before the given peer when it
    // is there, else at the end.
    int lSrcPos = pDst->GetSrcCount();
    // With sources [a, b, c], the anchor c gives position 2; a null or unlisted anchor leaves the
    // position at 3, the end.
    if (pDstBefore != nullptr) {
        const int lFound = pDst->FindSrc(pDstBefore);
        if (lFound >= 0) {
            lSrcPos = lFound;
        }
    }
    int lDstPos = pSrc->GetDstCount();
    if (!lOneWay && pSrcBefore != nullptr) {
        const int lFound = pSrc->FindDst(pSrcBefore);
        if (lFound >= 0) {
            lDstPos = lFound;
        }
    }

    // The sub-plugs that take their share of the connection.
    SubPlugShare lDstSubs[kMaxSubPlugs];
    SubPlugShare lSrcSubs[kMaxSubPlugs];
    int lDstSubCount = 0;
    int lSrcSubCount = 0;
    // RequestValidSrc lets the flag, the filter and the notice route of the sub-plug decide
    // whether it takes part. The limit keeps the count within the fixed array.
    for (int i = 0; i < pDst->mSubPlugs.GetCount() && lDstSubCount < kMaxSubPlugs; ++i) {
        VPlug* lSub = pDst->mSubPlugs[i];
        if (lSub != nullptr && lSub->RequestValidSrc(pSrc, pType)) {
            lDstSubs[lDstSubCount].mSub = lSub;
            // Mapped while the owner's list still lacks the new peer, because the mapping compares
            // the two lists in their old state.
            lDstSubs[lDstSubCount].mIndex = lSub->FindSrcIndexFromOwnerPlugIndex(pDst, lSrcPos);
            ++lDstSubCount;
        }
    }
    if (!lOneWay) {
        for (int i = 0; i < pSrc->mSubPlugs.GetCount() && lSrcSubCount < kMaxSubPlugs; ++i) {
            VPlug* lSub = pSrc->mSubPlugs[i];
            if (lSub != nullptr && lSub->RequestValidDst(pDst, pType)) {
                lSrcSubs[lSrcSubCount].mSub = lSub;
                lSrcSubs[lSrcSubCount].mIndex = lSub->FindDstIndexFromOwnerPlugIndex(pSrc, lDstPos);
                ++lSrcSubCount;
            }
        }
    }

    // The sub-plugs hear of it too, before anything changes.
    for (int i = 0; i < lDstSubCount; ++i) {
        lDstSubs[i].mSub->PlugNotify(nullptr, kPlugSrcConnectBegin, lDstSubs[i].mSub, -1, pSrc, pType, nullptr);
    }
    for (int i = 0; i < lSrcSubCount; ++i) {
        lSrcSubs[i].mSub->PlugNotify(nullptr, kPlugDstConnectBegin, lSrcSubs[i].mSub, -1, pDst, pType, nullptr);
    }

    // Insert on both ends. Positions are kept within the lists as they are
    // now (a notice may have changed them).
    if (lSrcPos > pDst->GetSrcCount()) {
        lSrcPos = pDst->GetSrcCount();
    }
    if (!pDst->mConnections.InsertSrcAt(lSrcPos, pSrc, pType)) {
        return false;
    }
    // The source must know its one-way holders, or its destructor could not take itself out of
    // their lists. If the holder cannot be noted, the entry just made is taken out again.
    if (lOneWay && pSrc->mOneWayHolders.Add(pDst) < 0) {
        pDst->mConnections.RemoveSrcAt(lSrcPos);
        return false;
    }
    if (!lOneWay) {
        if (lDstPos > pSrc->GetDstCount()) {
            lDstPos = pSrc->GetDstCount();
        }
        // Both lists must agree: when the destination entry cannot be made, the source entry is
        // removed as well.
        if (!pSrc->mConnections.InsertDstAt(lDstPos, pDst, pType)) {
            pDst->mConnections.RemoveSrcAt(lSrcPos);
            return false;
        }
    }
    // A begin notice may have shortened a sub-plug's list since the position was worked out.
    // Positions that no longer fit, and the -1 of a failed mapping, become the end of the list.
    for (int i = 0; i < lDstSubCount; ++i) {
        VPlug* lSub = lDstSubs[i].mSub;
        if (lDstSubs[i].mIndex < 0 || lDstSubs[i].mIndex > lSub->GetSrcCount()) {
            lDstSubs[i].mIndex = lSub->GetSrcCount();
        }
        lSub->mConnections.InsertSrcAt(lDstSubs[i].mIndex, pSrc, pType);
    }
    for (int i = 0; i < lSrcSubCount; ++i) {
        VPlug* lSub = lSrcSubs[i].mSub;
        if (lSrcSubs[i].mIndex < 0 || lSrcSubs[i].mIndex > lSub->GetDstCount()) {
            lSrcSubs[i].mIndex = lSub->GetDstCount();
        }
        lSub->mConnections.InsertDstAt(lSrcSubs[i].mIndex, pDst, pType);
    }

    // Both ends hear that they are connected.
    pDst->PlugNotify(nullptr, kPlugSrcConnected, pDst, lSrcPos, pSrc, pType, nullptr);
    if (!lOneWay) {
        pSrc->PlugNotify(nullptr, kPlugDstConnected, pSrc, lDstPos, pDst, pType, nullptr);
    }
    for (int i = 0; i < lDstSubCount; ++i) {
        lDstSubs[i].mSub->PlugNotify(nullptr, kPlugSrcConnected, lDstSubs[i].mSub, lDstSubs[i].mIndex, pSrc, pType,
                                     nullptr);
    }
    for (int i = 0; i < lSrcSubCount; ++i) {
        lSrcSubs[i].mSub->PlugNotify(nullptr, kPlugDstConnected, lSrcSubs[i].mSub, lSrcSubs[i].mIndex, pDst, pType,
                                     nullptr);
    }
    return true;
}

// Cuts the connection between two plugs, or between their owners when sub-plugs are given. It
// returns false, with the lists unchanged, if the pair does not pass the flags and filters, is not
// connected, or an end refuses.
bool VPlug::DisconnectPlug(VPlug* pSrc, VPlug* pDst)
{
    if (pSrc == nullptr || pDst == nullptr) {
        return false;
    }
    pSrc = OwnerIfSubPlug(pSrc);
    pDst = OwnerIfSubPlug(pDst);
    // This test covers both directions, even for a one-way connection. A source that does not
    // accept destinations therefore ends up in the manual removal of ReleaseOneWayHolders.
    if (!(pDst->mFlags & kAcceptSources) || !pDst->AcceptsPlug(pSrc) || !(pSrc->mFlags & kAcceptDestinations) ||
        !pSrc->AcceptsPlug(pDst)) {
        return false;
    }
    // One of the two may be missing: a one-way connection has a source entry on the destination
    // and nothing on the source. The index decides below which side gets notices and removals.
    int lSrcIndex = pDst->FindSrc(pSrc);
    int lDstIndex = pSrc->FindDst(pDst);
    if (lSrcIndex < 0 && lDstIndex < 0) {
        return false;
    }

    SubPlugShare lDstSubs[kMaxSubPlugs];
    SubPlugShare lSrcSubs[kMaxSubPlugs];
    int lDstSubCount = 0;
    int lSrcSubCount = 0;
    if (lSrcIndex >= 0) {
        for (int i = 0; i < pDst->mSubPlugs.GetCount() && lDstSubCount < kMaxSubPlugs; ++i) {
            VPlug* lSub = pDst->mSubPlugs[i];
            // Flag and filter alone choose the candidates here, with no request notice. Whether a
            // candidate really holds the peer is found out later by looking it up.
            if (lSub != nullptr && (lSub->mFlags & kAcceptSources) && lSub->AcceptsPlug(pSrc)) {
                lDstSubs[lDstSubCount].mSub = lSub;
                lDstSubs[lDstSubCount].mIndex = -1;
                ++lDstSubCount;
            }
        }
    }
    if (lDstIndex >= 0) {
        for (int i = 0; i < pSrc->mSubPlugs.GetCount() && lSrcSubCount < kMaxSubPlugs; ++i) {
            VPlug* lSub = pSrc->mSubPlugs[i];
            if (lSub != nullptr && (lSub->mFlags & kAcceptDestinations) && lSub->AcceptsPlug(pDst)) {
                lSrcSubs[lSrcSubCount].mSub = lSub;
                lSrcSubs[lSrcSubCount].mIndex = -1;
                ++lSrcSubCount;
            }
        }
    }

    pDst->DisconnectBegin();
    pSrc->DisconnectBegin();
    // An end may refuse the removal (an entity refuses to lose an object that
    // is not its member), except while either end is being destroyed.
    const bool lMayRefuse = !(pDst->mFlags & kDestructing) && !(pSrc->mFlags & kDestructing);
    bool lAccepted = true;
    if (lSrcIndex >= 0) {
        // The notice stands before the && so that it is sent whatever the result so far; both ends
        // hear of the removal even if the first one refuses.
        lAccepted = pDst->PlugNotify(nullptr, kPlugSrcDisconnectBegin, pDst, lSrcIndex, pSrc, 0, nullptr) && lAccepted;
    }
    if (lDstIndex >= 0) {
        lAccepted = pSrc->PlugNotify(nullptr, kPlugDstDisconnectBegin, pSrc, lDstIndex, pDst, 0, nullptr) && lAccepted;
    }
    if (lMayRefuse && !lAccepted) {
        pDst->DisconnectEnd();
        pSrc->DisconnectEnd();
        return false;
    }
    // The results are dropped: a sub-plug hears of the removal but cannot stop it, since its
    // owner's list decides.
    for (int i = 0; i < lDstSubCount; ++i) {
        lDstSubs[i].mSub->PlugNotify(nullptr, kPlugSrcDisconnectBegin, lDstSubs[i].mSub, -1, pSrc, 0, nullptr);
    }
    for (int i = 0; i < lSrcSubCount; ++i) {
        lSrcSubs[i].mSub->PlugNotify(nullptr, kPlugDstDisconnectBegin, lSrcSubs[i].mSub, -1, pDst, 0, nullptr);
    }

    // Remove; the entries are found again in case a notice changed the lists.
    for (int i = 0; i < lDstSubCount; ++i) {
        lDstSubs[i].mIndex = lDstSubs[i].mSub->FindSrc(pSrc);
    }
    for (int i = 0; i < lSrcSubCount; ++i) {
        lSrcSubs[i].mIndex = lSrcSubs[i].mSub->FindDst(pDst);
    }
    if (lSrcIndex >= 0) {
        lSrcIndex = pDst->FindSrc(pSrc);
        // The type is part of the entry, so it must be read before the removal. For a one-way
        // entry the holder note on the source goes too.
        if (lSrcIndex >= 0 && (pDst->GetSrcType(lSrcIndex) & kOneWayConnection)) {
            pSrc->mOneWayHolders.RemoveIt(pDst);
        }
        pDst->mConnections.RemoveSrcAt(lSrcIndex);
    }
    if (lDstIndex >= 0) {
        lDstIndex = pSrc->FindDst(pDst);
        pSrc->mConnections.RemoveDstAt(lDstIndex);
    }
    for (int i = 0; i < lDstSubCount; ++i) {
        if (lDstSubs[i].mIndex >= 0) {
            lDstSubs[i].mSub->mConnections.RemoveSrcAt(lDstSubs[i].mIndex);
        }
    }
    for (int i = 0; i < lSrcSubCount; ++i) {
        if (lSrcSubs[i].mIndex >= 0) {
            lSrcSubs[i].mSub->mConnections.RemoveDstAt(lSrcSubs[i].mIndex);
        }
    }

    // The index passed on is where the entry stood before its removal. The list no longer has the
    // peer there, so a receiver should use the peer argument to identify it.
    if (lSrcIndex >= 0) {
        pDst->PlugNotify(nullptr, kPlugSrcDisconnected, pDst, lSrcIndex, pSrc, 0, nullptr);
    }
    if (lDstIndex >= 0) {
        pSrc->PlugNotify(nullptr, kPlugDstDisconnected, pSrc, lDstIndex, pDst, 0, nullptr);
    }
    for (int i = 0; i < lDstSubCount; ++i) {
        if (lDstSubs[i].mIndex >= 0) {
            lDstSubs[i].mSub->PlugNotify(nullptr, kPlugSrcDisconnected, lDstSubs[i].mSub, lDstSubs[i].mIndex, pSrc, 0,
                                         nullptr);
        }
    }
    for (int i = 0; i < lSrcSubCount; ++i) {
        if (lSrcSubs[i].mIndex >= 0) {
            lSrcSubs[i].mSub->PlugNotify(nullptr, kPlugDstDisconnected, lSrcSubs[i].mSub, lSrcSubs[i].mIndex, pDst, 0,
                                         nullptr);
        }
    }
    pDst->DisconnectEnd();
    pSrc->DisconnectEnd();
    // During a replacement the clean-up waits, because a plug that is briefly without its peer may
    // be about to get a new one. EmitReplaceNotify does it at the end.
    if (!pSrc->IsInReplace(pDst, pSrc)) {
        // The clean-up of the destination may destroy it; the source is
        // looked at only through a weak handle afterwards.
        HdlVPlug lSrcHandle(pSrc);
        pDst->PlugCleanUp(pDst);
        // A null handle counts as a living plug, so the source is skipped only when the handle
        // knows that it is gone.
        if (lSrcHandle.IsNull() || lSrcHandle.IsAlive()) {
            pSrc->PlugCleanUp(pSrc);
        }
    }
    return true;
}

bool VPlug::DisconnectSrcAt(int pIndex)
{
    VPlug* lSrc = GetSrc(pIndex);
    return lSrc != nullptr && DisconnectPlug(lSrc, this);
}

bool VPlug::DisconnectDstAt(int pIndex)
{
    VPlug* lDst = GetDst(pIndex);
    return lDst != nullptr && DisconnectPlug(this, lDst);
}

// Walks one list from its end and disconnects the entries that pass the filter. A class id without
// a filter disconnects nothing, which keeps an unknown id from clearing the whole list.
void VPlug::DisconnectAll(bool pSources, int pClassId, bool pFiltered)
{
    VPlugFilter* lFilter = nullptr;
    if (pFiltered) {
        lFilter = VPlug_GetFilter(pClassId);
        if (lFilter == nullptr) {
            return;
        }
    }
    // A clean-up may destroy this plug during the walk: it is watched
    // through its weak handle.
    HdlVPlug lSelf(this);
    int lIndex = (pSources ? GetSrcCount() : GetDstCount()) - 1;
    while (lIndex >= 0) {
        VPlug* lPlug = pSources ? GetSrc(lIndex) : GetDst(lIndex);
        if (lPlug != nullptr && (lFilter == nullptr || lFilter->Is(lPlug))) {
            if (pSources) {
                DisconnectPlug(lPlug, this);
            } else {
                DisconnectPlug(this, lPlug);
            }
            // After the plug has been destroyed, even reading the counts would touch freed memory,
            // so the method must return at once.
            if (!lSelf.IsNull() && !lSelf.IsAlive()) {
                return;
            }
        }
        // One disconnection can remove several entries or none. With three entries and index 2, a
        // removal leaves two and the index becomes 1; after a refusal the count stays three and
        // the index also becomes 1. The index falls in each round, so refused entries are passed
        // over and the loop ends.
        const int lCount = pSources ? GetSrcCount() : GetDstCount();
        if (lIndex >= lCount) {
            lIndex = lCount - 1;
        } else {
            --lIndex;
        }
    }
}

void VPlug::DisconnectAllSrc()
{
    DisconnectAll(true, -1, false);
}

void VPlug::DisconnectAllDst()
{
    DisconnectAll(false, -1, false);
}

void VPlug::DisconnectAllSrc(int pClassId)
{
    DisconnectAll(true, pClassId, true);
}

void VPlug::DisconnectAllDst(int pClassId)
{
    DisconnectAll(false, pClassId, true);
}

void VPlug::InternalClear()
{
    if (!IsSubPlug()) {
        DisconnectAllSrc();
        DisconnectAllDst();
    }
    SubPlugRemoveAll();
}

// Puts the new source in the place of the old one, between a begin and an end notice. If the old
// source refuses to go, the end notice is still sent and the result is false. A null new source
// leaves the old one disconnected and also returns false.
bool VPlug::ReplaceInSrc(VPlug* pOldSrc, VPlug* pNewSrc, int pNewSrcDstIndex)
{
    const int lOldIndex = FindSrc(pOldSrc);
    if (lOldIndex < 0) {
        return false;
    }
    EmitReplaceNotify(this, pOldSrc, this, pOldSrc, kPlugSrcReplaceBegin, pNewSrc);
    bool lResult = false;
    if (DisconnectPlug(pOldSrc, this)) {
        // After the removal the old index holds the source that followed. Replacing b in [a, b, c]
        // leaves [a, c], index 1 gives c, and the new source goes before it. If the old one was
        // last there is no anchor and the new one is appended.
        VPlug* lAnchor = GetSrc(lOldIndex);
        VPlug* lNewAnchor = pNewSrc != nullptr ? pNewSrc->GetDst(pNewSrcDstIndex) : nullptr;
        lResult = UserConnectBefore(pNewSrc, lNewAnchor, this, lAnchor, 0);
    }
    EmitReplaceNotify(this, pOldSrc, this, pOldSrc, kPlugSrcReplaceEnd, pNewSrc);
    return lResult;
}

// The mirror of ReplaceInSrc: here this plug is the source, so its own anchor is the first one
// passed to UserConnectBefore.
bool VPlug::ReplaceInDst(VPlug* pOldDst, VPlug* pNewDst, int pNewDstSrcIndex)
{
    const int lOldIndex = FindDst(pOldDst);
    if (lOldIndex < 0) {
        return false;
    }
    EmitReplaceNotify(pOldDst, this, pOldDst, this, kPlugDstReplaceBegin, pNewDst);
    bool lResult = false;
    if (DisconnectPlug(this, pOldDst)) {
        VPlug* lAnchor = GetDst(lOldIndex);
        VPlug* lNewAnchor = pNewDst != nullptr ? pNewDst->GetSrc(pNewDstSrcIndex) : nullptr;
        lResult = UserConnectBefore(this, lAnchor, pNewDst, lNewAnchor, 0);
    }
    EmitReplaceNotify(pOldDst, this, pOldDst, this, kPlugDstReplaceEnd, pNewDst);
    return lResult;
}

// An index past the end appends the new source instead of failing; a negative one is refused.
bool VPlug::ReplaceSrcAt(int pIndex, VPlug* pNewSrc)
{
    if (pIndex < 0) {
        return false;
    }
    if (pIndex < GetSrcCount()) {
        return ReplaceInSrc(GetSrc(pIndex), pNewSrc, -1);
    }
    return UserConnectBefore(pNewSrc, nullptr, this, nullptr, 0);
}

bool VPlug::ReplaceDstAt(int pIndex, VPlug* pNewDst)
{
    if (pIndex < 0) {
        return false;
    }
    if (pIndex < GetDstCount()) {
        return ReplaceInDst(GetDst(pIndex), pNewDst, -1);
    }
    return UserConnectBefore(this, nullptr, pNewDst, nullptr, 0);
}

void VPlug::EmitReplaceNotify(VPlug* pDstSide, VPlug* pSrcSide, VPlug* pDstEnd, VPlug* pSrcEnd, int pAction,
                              VPlug* pNewPlug)
{
    // Sub-plug sides stand for their owners.
    while ((pDstSide != nullptr && IsSubPlugWithOwner(pDstSide)) ||
           (pSrcSide != nullptr && IsSubPlugWithOwner(pSrcSide))) {
        pDstSide = (pDstSide != nullptr && pDstSide->mOwnerPlug != nullptr) ? pDstSide->mOwnerPlug : pDstEnd;
        pSrcSide = (pSrcSide != nullptr && pSrcSide->mOwnerPlug != nullptr) ? pSrcSide->mOwnerPlug : pSrcEnd;
        if (pDstSide == pDstEnd && pSrcSide == pSrcEnd) {
            break;
        }
    }
    if (pDstEnd == nullptr || pSrcEnd == nullptr) {
        return;
    }
    // The action given tells only begin from end. Each end then gets the code of its own side, so
    // the destination end hears a kPlugDst action even when the call came from ReplaceInSrc.
    const bool lBegin = (pAction == kPlugSrcReplaceBegin || pAction == kPlugDstReplaceBegin);
    const int lDstAction = lBegin ? kPlugDstReplaceBegin : kPlugDstReplaceEnd;
    const int lSrcAction = lBegin ? kPlugSrcReplaceBegin : kPlugSrcReplaceEnd;
    pDstEnd->PlugNotify(nullptr, lDstAction, pDstEnd, -1, pSrcEnd, 0, pNewPlug);
    pSrcEnd->PlugNotify(nullptr, lSrcAction, pSrcEnd, -1, pDstEnd, 0, pNewPlug);
    for (int i = 0; i < pDstEnd->mSubPlugs.GetCount(); ++i) {
        pDstEnd->mSubPlugs[i]->PlugNotify(nullptr, lDstAction, pDstEnd, -1, pSrcEnd, 0, pNewPlug);
    }
    for (int i = 0; i < pSrcEnd->mSubPlugs.GetCount(); ++i) {
        pSrcEnd->mSubPlugs[i]->PlugNotify(nullptr, lSrcAction, pSrcEnd, -1, pDstEnd, 0, pNewPlug);
    }
    // This is the clean-up that DisconnectPlug left out during the replacement. The source end
    // comes first, and its clean-up may destroy the destination, which is therefore watched
    // through a weak handle.
    if (!lBegin) {
        HdlVPlug lDstHandle(pDstEnd);
        pSrcEnd->PlugCleanUp(pSrcEnd);
        if (lDstHandle.IsNull() || lDstHandle.IsAlive()) {
            pDstEnd->PlugCleanUp(pDstEnd);
        }
    }
}

// Moves a source so that it ends up at position pTo. Both positions must lie in the list and
// differ.
bool VPlug::MoveSrcAt(int pFrom, int pTo)
{
    const int lCount = GetSrcCount();
    if (pFrom < 0 || pFrom >= lCount || pTo < 0 || pTo >= lCount || pFrom == pTo) {
        return false;
    }
    // The owner's order leads. The positions are translated through the peers, and the owner's
    // move then reorders its sub-plugs. With owner [a, b, c, d] and sub-plug [b, d], moving 0 to 1
    // in the sub-plug moves 1 to 3 in the owner, giving [a, c, d, b] and [d, b].
    if (IsSubPlugWithOwner(this)) {
        const int lOwnerTo = mOwnerPlug->FindSrc(GetSrc(pTo));
        const int lOwnerFrom = mOwnerPlug->FindSrc(GetSrc(pFrom));
        return mOwnerPlug->MoveSrcAt(lOwnerFrom, lOwnerTo);
    }
    // Moving forward needs the place behind the target, since taking the entry out shifts the rest
    // down. Moving 0 to 2 in [a, b, c, d] means before position 3 and gives [b, c, a, d].
    if (pFrom < pTo) {
        return InternalMoveSrcBefore(pFrom, pTo + 1);
    }
    return InternalMoveSrcBefore(pFrom, pTo);
}

// A peer that is not in the list gives a negative index, which the index version refuses.
bool VPlug::MoveSrcAt(VPlug* pA, VPlug* pB)
{
    return MoveSrcAt(FindSrc(pA), FindSrc(pB));
}

// Moves the entry to stand before the one now at pBefore, counted in the list as it is before the
// move. The list count itself is allowed and means the end.
bool VPlug::InternalMoveSrcBefore(int pFrom, int pBefore)
{
    const int lCount = GetSrcCount();
    if (pFrom < 0 || pFrom >= lCount || pBefore < 0 || pBefore > lCount) {
        return false;
    }
    // Before itself or before its direct follower is where the entry already stands.
    if (pBefore == pFrom || pBefore == pFrom + 1) {
        return false;
    }
    VPlug* lMoving = GetSrc(pFrom);
    const int lType = GetSrcType(pFrom);
    // The sub-plugs go first: their target is mapped against this plug's list, which must still
    // have the old order.
    for (int i = 0; i < mSubPlugs.GetCount(); ++i) {
        VPlug* lSub = mSubPlugs[i];
        const int lSubIndex = lSub->FindSrc(lMoving);
        if (lSubIndex >= 0) {
            lSub->InternalMoveSrcBefore(lSubIndex, lSub->FindSrcIndexFromOwnerPlugIndex(this, pBefore));
        }
    }
    PlugNotify(nullptr, kPlugSrcMoveBegin, this, pFrom, lMoving, lType, nullptr);
    // A handler of the begin notice may have changed the list, so the entry is checked before it
    // is taken out.
    if (pFrom >= GetSrcCount() || GetSrc(pFrom) != lMoving) {
        return false;
    }
    mConnections.RemoveSrcAt(pFrom);
    // Taking out an earlier entry moves the target down by one.
    if (pFrom < pBefore) {
        --pBefore;
    }
    if (pBefore > GetSrcCount()) {
        pBefore = GetSrcCount();
    }
    if (!mConnections.InsertSrcAt(pBefore, lMoving, lType)) {
        return false;
    }
    PlugNotify(nullptr, kPlugSrcMoved, this, pBefore, lMoving, lType, nullptr);
    return true;
}

bool VPlug::SwapSrc(int pA, int pB)
{
    // For two different positions, the later entry moves forward first, which pushes the earlier
    // one up by one. Swapping 0 and 3 in [a, b, c, d] gives [d, a, b, c]; moving 1 to 3 then gives
    // [d, b, c, a].
    if (pA < pB) {
        MoveSrcAt(pB, pA);
        MoveSrcAt(pA + 1, pB);
    } else {
        MoveSrcAt(pA, pB);
        MoveSrcAt(pB + 1, pA);
    }
    return true;
}

// Sets the filter and, through the kType bits, whether this is a sub-plug. The filter must be in
// place before the plug joins the owner's array, because SubPlugFill uses it to choose the entries
// to copy.
void VPlug::SetFilter(VPlugFilter* pFilter, int pType)
{
    mFilter = pFilter;
    pType &= kType;
    if ((mFlags & kType) != pType) {
        if (!pType && mOwnerPlug != nullptr) {
            // No longer a sub-plug: it leaves its owner's array.
            mOwnerPlug->SubPlugRemove(this);
        }
        mFlags = (mFlags & ~kType) | pType;
        if (pType && mOwnerPlug != nullptr) {
            mOwnerPlug->SubPlugAdd(this);
        }
    }
}

// The filter of no class and that of VPlug stand for the whole list, so the plug itself is the
// answer. Otherwise a sub-plug matches by equality of filters, and the one added last is found
// first.
VPlug* VPlug::SubPlugFind(VPlugFilter* pFilter)
{
    if (pFilter == nullptr || pFilter->IsEqual(ClassDefinitionNone.GetFilter()) ||
        pFilter->IsEqual(ClassDefinition.GetFilter())) {
        return this;
    }
    for (int i = mSubPlugs.GetCount() - 1; i >= 0; --i) {
        VPlug* lSub = mSubPlugs[i];
        if (lSub->mFilter != nullptr && lSub->mFilter->IsEqual(pFilter)) {
            return lSub;
        }
    }
    return nullptr;
}

// Can return null: when the array is full, when no plug could be made, or when the array did not
// take it.
VPlug* VPlug::SubPlugGetOrCreate(VPlugFilter* pFilter)
{
    VPlug* lFound = SubPlugFind(pFilter);
    if (lFound != nullptr) {
        return lFound;
    }
    if (mSubPlugs.GetCount() >= kMaxSubPlugs) {
        return nullptr;
    }
    VPlug* lSub = SubPlugInstanciate(pFilter);
    if (lSub == nullptr) {
        return nullptr;
    }
    ConnectOwnedPlug(lSub);
    lSub->SetFilter(pFilter, kType);
    // Marks the plug as belonging to this one: SubPlugRemoveAll destroys plugs with this flag, and
    // their notices do not climb to the owner.
    lSub->mFlags |= kCreatedOnDemand;
    if (mSubPlugs.Find(lSub) < 0) {
        // Refused by the array: the plug is not kept.
        lSub->mOwnerPlug = nullptr;
        // With the owner pointer cleared, the destructor leaves the owner's array alone, and the
        // flag makes VPlugList and VDataPlug skip their own teardown steps.
        lSub->mFlags |= kDestructing;
        lSub->Destroy(0);
        return nullptr;
    }
    return lSub;
}

// Falls back to the plug itself for -1, for VPlug's id and for an id without a filter, so the
// caller then works with the unfiltered lists.
VPlug* VPlug::SubPlugGetOrCreate(int pClassId)
{
    if (pClassId == -1 || pClassId == VPlug::ClassId) {
        return this;
    }
    VPlugFilter* lFilter = VPlug_GetFilter(pClassId);
    if (lFilter == nullptr) {
        return this;
    }
    return SubPlugGetOrCreate(lFilter);
}

bool VPlug::SubPlugAdd(VPlug* pSub)
{
    if (pSub == nullptr || mSubPlugs.GetCount() >= kMaxSubPlugs || mSubPlugs.Add(pSub) < 0) {
        return false;
    }
    SubPlugFill(pSub);
    return true;
}

// Copies the accepted entries into a newly added sub-plug, with their types and in the owner's
// order, which FindIndexFromOwner needs later. No notices are sent, since no connection is made.
void VPlug::SubPlugFill(VPlug* pSub)
{
    if (pSub->mFlags & kAcceptSources) {
        for (int i = 0; i < GetSrcCount(); ++i) {
            VPlug* lPlug = GetSrc(i);
            if (pSub->AcceptsPlug(lPlug)) {
                pSub->mConnections.AddSrc(lPlug, GetSrcType(i));
            }
        }
    }
    if (pSub->mFlags & kAcceptDestinations) {
        for (int i = 0; i < GetDstCount(); ++i) {
            VPlug* lPlug = GetDst(i);
            if (pSub->AcceptsPlug(lPlug)) {
                pSub->mConnections.AddDst(lPlug, GetDstType(i));
            }
        }
    }
}

void VPlug::SubPlugRemove(VPlug* pSub)
{
    const int lIndex = mSubPlugs.Find(pSub);
    if (lIndex >= 0) {
        mSubPlugs.RemoveAt(lIndex);
    }
}

void VPlug::SubPlugRemoveAll()
{
    for (int i = mSubPlugs.GetCount() - 1; i >= 0; --i) {
        // Destroying one sub-plug may take others out of the array, so the index is checked
        // against the present count.
        if (i >= mSubPlugs.GetCount()) {
            continue;
        }
        // Taken out before it is destroyed, so its destructor finds nothing left to remove.
        // Sub-plugs not made on demand just leave the array and are not destroyed.
        VPlug* lSub = mSubPlugs.RemoveAt(i);
        if (lSub != nullptr && (lSub->mFlags & kCreatedOnDemand)) {
            lSub->mFlags |= kDestructing;
            lSub->Destroy(0);
        }
    }
}

// The record belongs to the array once added; if the array refuses it, it is deleted at once. The
// handler is kept as a plain pointer, so it must unregister before it dies.
void VPlug::RegisterExternalPlugNotify(VPlug* pHandler, DataNotifyHandler pData, StateNotifyHandler pState,
                                       NotifyHandler pNotify)
{
    if (mExternalRecords == nullptr) {
        mExternalRecords = new VArrayTemplate<VExternalNotifyRecord*>();
    }
    VExternalNotifyRecord* lRecord = new VExternalNotifyRecord{pHandler, pData, pState, pNotify, true};
    if (mExternalRecords->Add(lRecord) < 0) {
        delete lRecord;
    }
}

// Marks the record instead of deleting it, as a walk may be standing on it. One call drops one
// record, so a handler registered twice has to unregister twice.
void VPlug::UnregisterExternalPlugNotify(VPlug* pHandler)
{
    if (mExternalRecords == nullptr) {
        return;
    }
    for (int i = 0; i < mExternalRecords->GetCount(); ++i) {
        VExternalNotifyRecord* lRecord = (*mExternalRecords)[i];
        if (lRecord->mValid && lRecord->mHandler == pHandler) {
            lRecord->mValid = false;
            break;
        }
    }
    if (mExternalWalkDepth == 0) {
        CleanupInvalidExternalNotifyHandler();
    }
}

// Records marked as invalid during a walk are still counted until the walk is over.
int VPlug::GetExternalNotifyCount() const
{
    return mExternalRecords != nullptr ? mExternalRecords->GetCount() : 0;
}

// Calls the given function for each valid record. The depth counts nested walks, which arise when
// a handler causes another notice on the same plug.
template <class Call>
void VPlug::WalkExternalRecords(Call pCall)
{
    if (mExternalRecords == nullptr) {
        return;
    }
    // The count is taken before the first call, so a handler registered during the walk is not
    // called until the next notice. The second test in the loop guards against an array that has
    // become shorter.
    const int lCount = mExternalRecords->GetCount();
    ++mExternalWalkDepth;
    for (int i = 0; i < lCount && i < mExternalRecords->GetCount(); ++i) {
        VExternalNotifyRecord* lRecord = (*mExternalRecords)[i];
        if (lRecord->mValid && lRecord->mHandler != nullptr) {
            pCall(lRecord);
        }
    }
    --mExternalWalkDepth;
    // Records are deleted only when no walk is in progress, so that an outer
    // walk keeps its positions.
    if (mExternalWalkDepth == 0) {
        CleanupInvalidExternalNotifyHandler();
    }
}

bool VPlug::ExternalPlugNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, int pIndex, VPlug* pPeer,
                               kConnectionType pType, VPlug* pExtra)
{
    WalkExternalRecords([&](VExternalNotifyRecord* pRecord) {
        if (pRecord->mNotify != nullptr) {
            (pRecord->mHandler->*(pRecord->mNotify))(pCallstack, pAction, pPlug, pIndex, pPeer, pType, pExtra);
        }
    });
    // The handlers' results are not looked at, so external handlers can observe a change but not
    // refuse it.
    return true;
}

bool VPlug::ExternalPlugStateNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, void* pData1, void* pData2,
                                    int pValue)
{
    WalkExternalRecords([&](VExternalNotifyRecord* pRecord) {
        if (pRecord->mState != nullptr) {
            (pRecord->mHandler->*(pRecord->mState))(pCallstack, pAction, pPlug, pData1, pData2, pValue);
        }
    });
    return true;
}

bool VPlug::ExternalPlugDataNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, void* pData1, void* pData2,
                                   int pValue)
{
    WalkExternalRecords([&](VExternalNotifyRecord* pRecord) {
        if (pRecord->mData != nullptr) {
            (pRecord->mHandler->*(pRecord->mData))(pCallstack, pAction, pPlug, pData1, pData2, pValue);
        }
    });
    return true;
}

void VPlug::CleanupInvalidExternalNotifyHandler()
{
    if (mExternalRecords == nullptr) {
        return;
    }
    for (int i = mExternalRecords->GetCount() - 1; i >= 0; --i) {
        VExternalNotifyRecord* lRecord = (*mExternalRecords)[i];
        if (!lRecord->mValid) {
            mExternalRecords->RemoveAt(i);
            delete lRecord;
        }
    }
}

// Makes the handle on first use and then returns the same one. Without a handle manager the result
// is null.
VPlugHandleEntry* VPlug::GetPlugHdl()
{
    if (mHandle == nullptr && HdlVPlug::Global_ObjectHdlManager != nullptr) {
        mHandle = HdlVPlug::Global_ObjectHdlManager->Allocate(this);
    }
    return mHandle;
}

// Runs the teardown unless it has already begun. DestructSteps sets the flag, and so does
// SubPlugRemoveAll for the plugs it destroys; in that case the VPlug destructor does the remaining
// work.
VPlugList::~VPlugList()
{
    if (!(mFlags & kDestructing)) {
        SystemDetach();
        Destruct();
    }
}

VDataPlug::~VDataPlug()
{
    if (!(mFlags & kDestructing)) {
        SystemDetach();
        Destruct();
    }
}

// ---------------------------------------------------------------- backup of connections

void VPlug::AllocConnections()
{
    delete mBackupConnections;
    mBackupConnections = new VConnectionListExt();
}

void VPlug::FreeConnections()
{
    delete mBackupConnections;
    mBackupConnections = nullptr;
}

// Writes the connections of this plug into pList, after the entries already there unless pClear is
// set. The connections themselves stay as they are.
void VPlug::BackupConnections(VConnectionListExt* pList, bool pClear)
{
    if (pList == nullptr) {
        return;
    }
    if (pClear) {
        pList->Clear();
    }
    for (int i = 0; i < GetSrcCount(); ++i) {
        VPlug* lFar = GetSrc(i);
        // A property may be gone by the time of the restore, so it is recorded as a property that
        // can be made again, with this plug as the stored plug. For another peer the peer is the
        // stored plug and this one the owner. RestoreConnections reads the two forms accordingly.
        if (lFar != nullptr && lFar->Is(VProperty::ClassId)) {
            pList->AddSrc(this, GetSrcType(i), this, static_cast<VProperty*>(lFar));
        } else {
            pList->AddSrc(lFar, GetSrcType(i), this, nullptr);
        }
    }
    for (int i = 0; i < GetDstCount(); ++i) {
        VPlug* lFar = GetDst(i);
        if (lFar != nullptr && lFar->Is(VProperty::ClassId)) {
            pList->AddDst(this, GetDstType(i), this, static_cast<VProperty*>(lFar));
        } else {
            pList->AddDst(lFar, GetDstType(i), this, nullptr);
        }
    }
}

namespace {
// The property of a record, found or made again on its owner object.
VPlug* RestoreProperty(const VConnectionExt& pRecord)
{
    VProperty* lProperty = pRecord.mPropertyOwner->CreatePropertyFromPropInfo(pRecord.mPropertyInfo,
                                                                              pRecord.GetLiveReferenceProperty(), true);
    if (lProperty == nullptr || !lProperty->Is(VPlug::ClassId)) {
        return nullptr;
    }
    return lProperty;
}
} // namespace

// Makes the recorded connections again through UserConnectBefore, so flags, filters and owners can
// still refuse them. Each is appended at the end, in the order of the records. Records whose plugs
// have died are passed over.
void VPlug::RestoreConnections(VConnectionListExt* pList)
{
    if (pList == nullptr || HdlVPlug::Global_ObjectHdlManager == nullptr) {
        return;
    }
    for (int i = 0; i < pList->GetSrcCount(); ++i) {
        const VConnectionExt& lRecord = pList->GetSrc(i);
        if (lRecord.mPropertyInfo == nullptr) {
            if (lRecord.IsOwnerAlive() && lRecord.IsPlugAlive()) {
                // Without property data the stored plug is the far source, and the owner is the
                // plug that was backed up.
                UserConnectBefore(lRecord.mPlug, nullptr, lRecord.mOwnerHandle->mPlug, nullptr, lRecord.mType);
            }
        } else if (lRecord.IsPropertyOwnerAlive() && lRecord.IsPlugAlive()) {
            VPlug* lProperty = RestoreProperty(lRecord);
            // A reference property is found or made again, but no connection is made for it here.
            if (lProperty != nullptr && lRecord.mPropertyInfo->mType != eVPropReference) {
                UserConnectBefore(lProperty, nullptr, lRecord.mPlug, nullptr, lRecord.mType);
            }
        }
    }
    for (int i = 0; i < pList->GetDstCount(); ++i) {
        const VConnectionExt& lRecord = pList->GetDst(i);
        if (lRecord.mPropertyInfo == nullptr) {
            if (lRecord.IsOwnerAlive() && lRecord.IsPlugAlive()) {
                // The ends are the other way round than for sources: the plug that was backed up
                // is the source and the stored peer the destination.
                UserConnectBefore(lRecord.mOwnerHandle->mPlug, nullptr, lRecord.mPlug, nullptr, lRecord.mType);
            }
        } else if (lRecord.IsPropertyOwnerAlive() && lRecord.IsPlugAlive()) {
            VPlug* lProperty = RestoreProperty(lRecord);
            if (lProperty != nullptr && lRecord.mPropertyInfo->mType != eVPropReference) {
                UserConnectBefore(lRecord.mPlug, nullptr, lProperty, nullptr, lRecord.mType);
            }
        }
    }
}
