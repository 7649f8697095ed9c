#include "object/connections/VQmtConnectionPoint.h"

#include "object/connections/VQmtConnectionPointFilter.h"

#include <atomic>
#include <new>

namespace {

// Owner chains are short; a longer one can only be a cycle.
const int kMaxOwnerDepth = 64;

const int kOneWay = eQmtConnectionTypeOneWay;

// Every connection is listed on both of its points: a two-way one in the
// destination's sources and the source's destinations, a one-way one in the
// destination's sources and the source's one-way destinations. Only a list
// that failed to take an entry between the two changes (out of memory) can
// leave one side without the other; from then on, whether a point is a
// source of another is always read from the destination's list.
// Points of different documents may be connected on different threads: the
// mark is shared by them all.
std::atomic<bool> sListsMayDiffer{false};

struct ViewPart
{
    VQmtConnectionPoint* mView;
    int mIndex;
};

// The views that a disconnection updates, the first ones kept on the stack:
// taking an object's connections apart, as destroying it does (also on the
// road that unwinds a failure for want of memory), allocates nothing for the
// few views a point has. Only views past those take memory.
class DisconnectedViews
{
public:
    // False when the view could not be noted (out of memory).
    bool Add(VQmtConnectionPoint* view)
    {
        if (mCount < kOnStack)
            mOnStack[mCount++] = ViewPart{view, -1};
        else if (mMore.Add(ViewPart{view, -1}) >= 0)
            ++mCount;
        else
            return false;
        return true;
    }
    int GetCount() const { return mCount; }
    ViewPart& operator[](int i) { return i < kOnStack ? mOnStack[i] : mMore[i - kOnStack]; }

private:
    static const int kOnStack = 16;
    ViewPart mOnStack[kOnStack];
    VArrayTemplate<ViewPart> mMore;
    int mCount = 0;
};

} // namespace

VMemoryAllocator VQmtConnectionPoint::Alloc;

VMemoryAllocator* GetConnectionPointAllocator()
{
    return &VQmtConnectionPoint::Alloc;
}

// ---- VConnectionList --------------------------------------------------------

int VQmtConnectionPoint::VConnectionList::FindSrcLast(const VQmtConnectionPoint* point) const
{
    if (mLong)
        return mLong->mSrc.FindLast(point);
    for (int i = mSrcCount - 1; i >= 0; --i)
        if (mEntries.GetAt(i).mPoint == point)
            return i;
    return -1;
}

int VQmtConnectionPoint::VConnectionList::FindDstLast(const VQmtConnectionPoint* point) const
{
    if (mLong)
        return mLong->mDst.FindLast(point);
    for (int i = mDstCount - 1; i >= 0; --i)
        if (mEntries.GetAt(mSrcCount + i).mPoint == point)
            return i;
    return -1;
}

void VQmtConnectionPoint::VConnectionList::MakeLong()
{
    std::unique_ptr<Long> parts(new Long());
    for (int i = 0; i < mSrcCount; ++i)
        parts->mSrc.Add(mEntries.GetAt(i));
    for (int i = 0; i < mDstCount; ++i)
        parts->mDst.Add(mEntries.GetAt(mSrcCount + i));
    mEntries.Clear();
    mLong = std::move(parts);
}

bool VQmtConnectionPoint::VConnectionList::InsertSrcAt(int index, VQmtConnectionPoint* point, int type)
{
    return InsertAt(true, index, point, type);
}

bool VQmtConnectionPoint::VConnectionList::InsertDstAt(int index, VQmtConnectionPoint* point, int type)
{
    return InsertAt(false, index, point, type);
}

void VQmtConnectionPoint::VConnectionList::RemoveSrcAt(int index)
{
    RemoveAt(true, index);
}

void VQmtConnectionPoint::VConnectionList::RemoveDstAt(int index)
{
    RemoveAt(false, index);
}

bool VQmtConnectionPoint::VConnectionList::InsertAt(bool source, int index, VQmtConnectionPoint* point, int type)
{
    int& count = source ? mSrcCount : mDstCount;
    if (index < 0 || index > count)
        return false;
    Entry entry;
    entry.mPoint = point;
    entry.mType = static_cast<unsigned char>(type);
    if (!mLong && mSrcCount + mDstCount >= kLongFrom)
        MakeLong();
    if (!mOfView)
        ++sConnectionChangeCount;
    if (mLong)
        (source ? mLong->mSrc : mLong->mDst).InsertAt(index, entry);
    else if (mEntries.InsertAt(source ? index : mSrcCount + index, entry) < 0)
        return false;
    ++count;
    return true;
}

void VQmtConnectionPoint::VConnectionList::RemoveAt(bool source, int index)
{
    int& count = source ? mSrcCount : mDstCount;
    if (index < 0 || index >= count)
        return;
    if (!mOfView)
        ++sConnectionChangeCount;
    if (mLong)
        (source ? mLong->mSrc : mLong->mDst).RemoveAt(index);
    else
        mEntries.RemoveAt(source ? index : mSrcCount + index);
    --count;
}

void VQmtConnectionPoint::VConnectionList::Clear()
{
    if (!mOfView)
        ++sConnectionChangeCount;
    mEntries.Clear();
    mLong.reset();
    mSrcCount = 0;
    mDstCount = 0;
}

// ---- Construction and destruction ------------------------------------------

VQmtConnectionPoint::VQmtConnectionPoint(void* userData)
    : mUserData(userData), mOwner(nullptr), mFlags(eDefaultFlags), mFilter(nullptr)
{
}

VQmtConnectionPoint::~VQmtConnectionPoint()
{
    if (!IsView())
        DisconnectEverything();
    SubConnectRemoveAll();
    if (mOwner) {
        mOwner->SubConnectRemove(this);
        mOwner = nullptr;
    }
    if (mFilter) {
        VQmtConnectionPointFilter* filter = mFilter;
        mFilter = nullptr;
        filter->Unref();
    }
    ForceDetach();
    mConnections.Clear();
}

void VQmtConnectionPoint::Destroy()
{
    ConnectStateNotify(eDestroy, this, nullptr, nullptr, 0);
    mFlags |= eDestroying;
    if (!IsView())
        DisconnectEverything();
    SubConnectRemoveAll();
    delete this;
}

void VQmtConnectionPoint::InternalClear()
{
    if (!IsView())
        DisconnectEverything();
    SubConnectRemoveAll();
}

void VQmtConnectionPoint::DisconnectEverything()
{
    DisconnectAllSrc();
    DisconnectAllDst();
    for (int i = mOneWayDsts.GetCount() - 1; i >= 0;
         i = i < mOneWayDsts.GetCount() ? i - 1 : mOneWayDsts.GetCount() - 1)
        DisconnectConnect(this, mOneWayDsts.GetAt(i));
    ForceDetach();
}

// Removes, without notices, every entry that still links this point with
// another one, on both sides and in the other side's views: what a refused
// disconnection leaves behind when the point goes away.
void VQmtConnectionPoint::ForceDetach()
{
    if (IsView())
        return;
    auto removeFromSources = [this](VQmtConnectionPoint* other) {
        for (int i = other->mConnections.FindSrcLast(this); i >= 0; i = other->mConnections.FindSrcLast(this))
            other->mConnections.RemoveSrcAt(i);
        for (int v = 0; v < other->mViews.GetCount(); ++v) {
            VConnectionList& list = other->mViews.GetAt(v)->mConnections;
            for (int i = list.FindSrcLast(this); i >= 0; i = list.FindSrcLast(this))
                list.RemoveSrcAt(i);
        }
    };
    auto removeFromDestinations = [this](VQmtConnectionPoint* other) {
        for (int i = other->mConnections.FindDstLast(this); i >= 0; i = other->mConnections.FindDstLast(this))
            other->mConnections.RemoveDstAt(i);
        while (other->mOneWayDsts.RemoveIt(this)) {
        }
        for (int v = 0; v < other->mViews.GetCount(); ++v) {
            VConnectionList& list = other->mViews.GetAt(v)->mConnections;
            for (int i = list.FindDstLast(this); i >= 0; i = list.FindDstLast(this))
                list.RemoveDstAt(i);
        }
    };
    while (mConnections.GetSrcCount() > 0) {
        VQmtConnectionPoint* other = mConnections.GetSrc(mConnections.GetSrcCount() - 1);
        mConnections.RemoveSrcAt(mConnections.GetSrcCount() - 1);
        if (other != this)
            removeFromDestinations(other);
    }
    while (mConnections.GetDstCount() > 0) {
        VQmtConnectionPoint* other = mConnections.GetDst(mConnections.GetDstCount() - 1);
        mConnections.RemoveDstAt(mConnections.GetDstCount() - 1);
        if (other != this)
            removeFromSources(other);
    }
    while (mOneWayDsts.GetCount() > 0) {
        VQmtConnectionPoint* other = mOneWayDsts.RemoveLast();
        if (other != this)
            removeFromSources(other);
    }
}

// ---- Notifications -----------------------------------------------------------

bool VQmtConnectionPoint::IsInReplace(VQmtConnectionPoint* source, VQmtConnectionPoint* destination)
{
    return mOwner ? mOwner->IsInReplace(source, destination) : false;
}

bool VQmtConnectionPoint::ConnectDataNotify(kConnectAction action, VQmtConnectionPoint* point, void* data1, void* data2,
                                            int value)
{
    if (!mOwner || (mFlags & eNoForward))
        return true;
    return mOwner->ConnectDataNotify(action, point, data1, data2, value);
}

bool VQmtConnectionPoint::ConnectStateNotify(kConnectAction action, VQmtConnectionPoint* point, void* data1,
                                             void* data2, int value)
{
    if (!mOwner || (mFlags & eNoForward))
        return true;
    return mOwner->ConnectStateNotify(action, point, data1, data2, value);
}

bool VQmtConnectionPoint::ConnectNotify(kConnectAction action, VQmtConnectionPoint* notified, int index,
                                        VQmtConnectionPoint* other, kQmtConnectionType type, VQmtConnectionPoint* third)
{
    if (!mOwner || (mFlags & eNoForward))
        return true;
    return mOwner->ConnectNotify(action, notified, index, other, type, third);
}

void VQmtConnectionPoint::ConnectCleanUp(VQmtConnectionPoint* point)
{
    if (mOwner)
        mOwner->ConnectCleanUp(point);
}

bool VQmtConnectionPoint::BeginChange()
{
    return ConnectNotify(eBeginChange, this, -1, nullptr, 0, nullptr);
}

bool VQmtConnectionPoint::EndChange()
{
    return ConnectNotify(eEndChange, this, -1, nullptr, 0, nullptr);
}

bool VQmtConnectionPoint::ValidateConnections()
{
    return true;
}

// ---- Ownership ---------------------------------------------------------------

bool VQmtConnectionPoint::SetOwnerConnect(VQmtConnectionPoint* owner)
{
    if (owner == mOwner)
        return false;
    if (owner) {
        if (owner == this)
            return false;
        if (mOwner)
            SetOwnerConnect(nullptr);
        mOwner = owner;
        if (IsView())
            owner->SubConnectAdd(this);
        return true;
    }
    if (IsView() && mOwner)
        mOwner->SubConnectRemove(this);
    mOwner = nullptr;
    return true;
}

bool VQmtConnectionPoint::ConnectOwnedConnect(VQmtConnectionPoint* point)
{
    if (!point || point->mOwner == this)
        return false;
    return point->SetOwnerConnect(this);
}

bool VQmtConnectionPoint::DisconnectOwnedConnect(VQmtConnectionPoint* point)
{
    if (!point || point->mOwner != this)
        return false;
    point->SetOwnerConnect(nullptr);
    return true;
}

// ---- Validity ----------------------------------------------------------------

bool VQmtConnectionPoint::IsValidSrcConnection(VQmtConnectionPoint* source, kQmtConnectionType type) const
{
    return (mFlags & eAcceptSrc) && (!mFilter || mFilter->IsValidConnection(source, type));
}

bool VQmtConnectionPoint::IsValidDstConnection(VQmtConnectionPoint* destination, kQmtConnectionType type) const
{
    return (mFlags & eAcceptDst) && (!mFilter || mFilter->IsValidConnection(destination, type));
}

bool VQmtConnectionPoint::IsValidSrc(VQmtConnectionPoint* source) const
{
    return (mFlags & eAcceptSrc) && (!mFilter || mFilter->IsValid(source));
}

bool VQmtConnectionPoint::IsValidDst(VQmtConnectionPoint* destination) const
{
    return (mFlags & eAcceptDst) && (!mFilter || mFilter->IsValid(destination));
}

bool VQmtConnectionPoint::RequestValidSrcConnection(VQmtConnectionPoint* source, kQmtConnectionType type)
{
    return IsValidSrcConnection(source, type) && ConnectNotify(eRequestSrc, this, -1, source, type, nullptr);
}

bool VQmtConnectionPoint::RequestValidDstConnection(VQmtConnectionPoint* destination, kQmtConnectionType type)
{
    return IsValidDstConnection(destination, type) && ConnectNotify(eRequestDst, this, -1, destination, type, nullptr);
}

// ---- Connecting --------------------------------------------------------------

bool VQmtConnectionPoint::ConnectSrc(VQmtConnectionPoint* source, kQmtConnectionType type)
{
    return UserConnectBefore(source, nullptr, this, nullptr, type);
}

bool VQmtConnectionPoint::ConnectDst(VQmtConnectionPoint* destination, kQmtConnectionType type)
{
    return UserConnectBefore(this, nullptr, destination, nullptr, type);
}

bool VQmtConnectionPoint::ConnectConnect(VQmtConnectionPoint* source, VQmtConnectionPoint* destination,
                                         kQmtConnectionType type)
{
    return destination ? destination->ConnectSrc(source, type) : false;
}

bool VQmtConnectionPoint::ConnectSrcAt(int index, VQmtConnectionPoint* source, kQmtConnectionType type)
{
    return UserConnectBefore(source, nullptr, this, GetSrc(index), type);
}

bool VQmtConnectionPoint::ConnectDstAt(int index, VQmtConnectionPoint* destination, kQmtConnectionType type)
{
    return UserConnectBefore(this, GetDst(index), destination, nullptr, type);
}

bool VQmtConnectionPoint::ConnectAt(VQmtConnectionPoint* source, int sourceIndex, VQmtConnectionPoint* destination,
                                    int destinationIndex, kQmtConnectionType type)
{
    if (!source || !destination)
        return false;
    return UserConnectBefore(source, source->GetDst(sourceIndex), destination, destination->GetSrc(destinationIndex),
                             type);
}

bool VQmtConnectionPoint::UserConnectBefore(VQmtConnectionPoint* source, VQmtConnectionPoint* destinationBefore,
                                            VQmtConnectionPoint* destination, VQmtConnectionPoint* sourceBefore,
                                            kQmtConnectionType type)
{
    return UserConnectBeforeDepth(source, destinationBefore, destination, sourceBefore, type, 0);
}

bool VQmtConnectionPoint::UserConnectBeforeDepth(VQmtConnectionPoint* source, VQmtConnectionPoint* destinationBefore,
                                                 VQmtConnectionPoint* destination, VQmtConnectionPoint* sourceBefore,
                                                 kQmtConnectionType type, int depth)
{
    if (!source || !destination || source == destination || depth > kMaxOwnerDepth)
        return false;
    if (!(destination->mFlags & eAcceptSrc))
        return false;
    if (destination->mFlags & eOneWayDst)
        type |= kOneWay;
    if (destination->mFilter && !destination->mFilter->IsValidConnection(source, type))
        return false;
    if (!destination->ConnectNotify(eRequestSrc, destination, -1, source, type, nullptr))
        return false;
    if (!(destination->mFlags & eOneWayDst) && !(type & kOneWay)) {
        if (!(source->mFlags & eAcceptDst))
            return false;
        if (source->mFilter && !source->mFilter->IsValidConnection(destination, type))
            return false;
        if (!source->ConnectNotify(eRequestDst, source, -1, destination, type, nullptr))
            return false;
    }
    if (source->IsView() || destination->IsView()) {
        return UserConnectBeforeDepth(source->IsView() ? source->mOwner : source, destinationBefore,
                                      destination->IsView() ? destination->mOwner : destination, sourceBefore, type,
                                      depth + 1);
    }
    return InternalConnectBefore(source, destinationBefore, destination, sourceBefore, type);
}

bool VQmtConnectionPoint::InternalConnectBefore(VQmtConnectionPoint* source, VQmtConnectionPoint* destinationBefore,
                                                VQmtConnectionPoint* destination, VQmtConnectionPoint* sourceBefore,
                                                kQmtConnectionType type)
{
    VQmtConnectionPoint* const S = source;
    VQmtConnectionPoint* const D = destination;
    const bool oneWay = (type & kOneWay) != 0;

    D->ConnectNotify(eConnectSrcBegin, D, -1, S, type, nullptr);
    if (!oneWay)
        S->ConnectNotify(eConnectDstBegin, S, -1, D, type, nullptr);

    int sourceIndex = sourceBefore ? D->mConnections.FindSrcLast(sourceBefore) : -1;
    if (sourceIndex < 0)
        sourceIndex = D->mConnections.GetSrcCount();
    int destinationIndex = -1;
    if (!oneWay) {
        destinationIndex = destinationBefore ? S->mConnections.FindDstLast(destinationBefore) : -1;
        if (destinationIndex < 0)
            destinationIndex = S->mConnections.GetDstCount();
    }

    VArrayTemplate<ViewPart> destinationViews;
    VArrayTemplate<ViewPart> sourceViews;
    // A connection that cannot be made after its begin notices (a list that
    // cannot grow) ends for each point told of it all the same, with the
    // end notice at index -1: nothing was connected.
    bool viewsTold = false;
    const auto notConnected = [&]() {
        D->ConnectNotify(eConnectSrcEnd, D, -1, S, type, nullptr);
        if (!oneWay)
            S->ConnectNotify(eConnectDstEnd, S, -1, D, type, nullptr);
        for (int i = 0; viewsTold && i < destinationViews.GetCount(); ++i)
            destinationViews[i].mView->ConnectNotify(eConnectSrcEnd, destinationViews[i].mView, -1, S, type, nullptr);
        for (int i = 0; viewsTold && i < sourceViews.GetCount(); ++i)
            sourceViews[i].mView->ConnectNotify(eConnectDstEnd, sourceViews[i].mView, -1, D, type, nullptr);
        return false;
    };
    for (int i = 0; i < D->mViews.GetCount(); ++i) {
        VQmtConnectionPoint* view = D->mViews.GetAt(i);
        if ((view->mFlags & eAcceptSrc) && (!view->mFilter || view->mFilter->IsValidConnection(S, type)) &&
            view->ConnectNotify(eRequestSrc, view, -1, S, type, nullptr)) {
            // A view left out would miss the connection: none is made.
            if (destinationViews.Add(ViewPart{view, view->FindSrcIndexFromOwnerConnectIndex(D, sourceIndex)}) < 0)
                return notConnected();
        }
    }
    if (!oneWay) {
        for (int i = 0; i < S->mViews.GetCount(); ++i) {
            VQmtConnectionPoint* view = S->mViews.GetAt(i);
            if ((view->mFlags & eAcceptDst) && (!view->mFilter || view->mFilter->IsValidConnection(D, type)) &&
                view->ConnectNotify(eRequestDst, view, -1, D, type, nullptr)) {
                if (sourceViews.Add(ViewPart{view, view->FindDstIndexFromOwnerConnectIndex(S, destinationIndex)}) < 0)
                    return notConnected();
            }
        }
    }

    for (int i = 0; i < destinationViews.GetCount(); ++i)
        destinationViews[i].mView->ConnectNotify(eConnectSrcBegin, destinationViews[i].mView, -1, S, type, nullptr);
    for (int i = 0; i < sourceViews.GetCount(); ++i)
        sourceViews[i].mView->ConnectNotify(eConnectDstBegin, sourceViews[i].mView, -1, D, type, nullptr);
    viewsTold = true;

    if (!D->mConnections.InsertSrcAt(sourceIndex, S, type))
        return notConnected();
    try {
        if (oneWay) {
            if (S->mOneWayDsts.Add(D) < 0) {
                D->mConnections.RemoveSrcAt(sourceIndex);
                return notConnected();
            }
        } else if (!S->mConnections.InsertDstAt(destinationIndex, D, type)) {
            D->mConnections.RemoveSrcAt(sourceIndex);
            return notConnected();
        }
    } catch (...) {
        // The destination lists the source, which does not list it back.
        sListsMayDiffer = true;
        throw;
    }
    // A view that cannot list the connection (out of memory) undoes it
    // whole: a view missing it would keep listing the source once the
    // connection goes another way, or never show it. (An index outside the
    // view's list leaves that view as it is.)
    const auto fits = [](int index, int count) { return index >= 0 && index <= count; };
    int viewsInD = 0;
    for (; viewsInD < destinationViews.GetCount(); ++viewsInD) {
        ViewPart& part = destinationViews[viewsInD];
        if (!fits(part.mIndex, part.mView->mConnections.GetSrcCount()))
            continue;
        if (!part.mView->mConnections.InsertSrcAt(part.mIndex, S, type))
            break;
    }
    int viewsInS = 0;
    for (; viewsInD == destinationViews.GetCount() && viewsInS < sourceViews.GetCount(); ++viewsInS) {
        ViewPart& part = sourceViews[viewsInS];
        if (!fits(part.mIndex, part.mView->mConnections.GetDstCount()))
            continue;
        if (!part.mView->mConnections.InsertDstAt(part.mIndex, D, type))
            break;
    }
    if (viewsInD < destinationViews.GetCount() || viewsInS < sourceViews.GetCount()) {
        while (viewsInS > 0) {
            --viewsInS;
            sourceViews[viewsInS].mView->mConnections.RemoveDstAt(sourceViews[viewsInS].mIndex);
        }
        while (viewsInD > 0) {
            --viewsInD;
            destinationViews[viewsInD].mView->mConnections.RemoveSrcAt(destinationViews[viewsInD].mIndex);
        }
        if (oneWay)
            S->mOneWayDsts.RemoveIt(D);
        else
            S->mConnections.RemoveDstAt(destinationIndex);
        D->mConnections.RemoveSrcAt(sourceIndex);
        return notConnected();
    }

    D->ConnectNotify(eConnectSrcEnd, D, sourceIndex, S, type, nullptr);
    if (!oneWay)
        S->ConnectNotify(eConnectDstEnd, S, destinationIndex, D, type, nullptr);
    for (int i = 0; i < destinationViews.GetCount(); ++i)
        destinationViews[i].mView->ConnectNotify(eConnectSrcEnd, destinationViews[i].mView, destinationViews[i].mIndex,
                                                 S, type, nullptr);
    for (int i = 0; i < sourceViews.GetCount(); ++i)
        sourceViews[i].mView->ConnectNotify(eConnectDstEnd, sourceViews[i].mView, sourceViews[i].mIndex, D, type,
                                            nullptr);
    return true;
}

// ---- Disconnecting -----------------------------------------------------------

bool VQmtConnectionPoint::DisconnectSrc(VQmtConnectionPoint* source)
{
    return DisconnectConnect(source, this);
}

bool VQmtConnectionPoint::DisconnectDst(VQmtConnectionPoint* destination)
{
    return DisconnectConnect(this, destination);
}

bool VQmtConnectionPoint::DisconnectSrcAt(int index)
{
    if (index < 0 || index >= GetSrcCount())
        return false;
    return DisconnectConnect(GetSrc(index), this);
}

bool VQmtConnectionPoint::DisconnectDstAt(int index)
{
    if (index < 0 || index >= GetDstCount())
        return false;
    return DisconnectConnect(this, GetDst(index));
}

bool VQmtConnectionPoint::DisconnectAllSrc()
{
    bool any = false;
    for (int i = GetSrcCount() - 1; i >= 0;) {
        if (DisconnectSrcAt(i))
            any = true;
        --i;
        if (i >= GetSrcCount())
            i = GetSrcCount() - 1;
    }
    return any;
}

bool VQmtConnectionPoint::DisconnectAllDst()
{
    bool any = false;
    for (int i = GetDstCount() - 1; i >= 0;) {
        if (DisconnectDstAt(i))
            any = true;
        --i;
        if (i >= GetDstCount())
            i = GetDstCount() - 1;
    }
    return any;
}

bool VQmtConnectionPoint::DisconnectConnect(VQmtConnectionPoint* source, VQmtConnectionPoint* destination)
{
    return DisconnectConnectDepth(source, destination, 0);
}

bool VQmtConnectionPoint::DisconnectConnectDepth(VQmtConnectionPoint* source, VQmtConnectionPoint* destination,
                                                 int depth)
{
    if (!source || !destination || depth > kMaxOwnerDepth)
        return false;
    if (source->IsView() || destination->IsView()) {
        return DisconnectConnectDepth(source->IsView() ? source->mOwner : source,
                                      destination->IsView() ? destination->mOwner : destination, depth + 1);
    }
    VQmtConnectionPoint* const S = source;
    VQmtConnectionPoint* const D = destination;
    if (!(D->mFlags & eAcceptSrc) || (D->mFilter && !D->mFilter->IsValid(S)))
        return false;
    if (!(S->mFlags & eAcceptDst) || (S->mFilter && !S->mFilter->IsValid(D)))
        return false;

    const int indexInD = D->mConnections.FindSrcLast(S);
    const int indexInS = S->mConnections.FindDstLast(D);
    if (indexInD < 0 && indexInS < 0)
        return false;

    DisconnectedViews destinationViews;
    DisconnectedViews sourceViews;
    if (indexInD >= 0) {
        for (int i = 0; i < D->mViews.GetCount(); ++i) {
            VQmtConnectionPoint* view = D->mViews.GetAt(i);
            // A view that could not be noted would keep listing the source
            // once it is gone: nothing is disconnected then.
            if ((view->mFlags & eAcceptSrc) && (!view->mFilter || view->mFilter->IsValid(S)) &&
                !destinationViews.Add(view))
                return false;
        }
    }
    if (indexInS >= 0) {
        for (int i = 0; i < S->mViews.GetCount(); ++i) {
            VQmtConnectionPoint* view = S->mViews.GetAt(i);
            if ((view->mFlags & eAcceptDst) && (!view->mFilter || view->mFilter->IsValid(D)) && !sourceViews.Add(view))
                return false;
        }
    }

    D->ConnectNotify(eDisconnectSrcBegin, D, indexInD, S, 0, nullptr);
    S->ConnectNotify(eDisconnectDstBegin, S, indexInS, D, 0, nullptr);
    for (int i = 0; i < destinationViews.GetCount(); ++i)
        destinationViews[i].mView->ConnectNotify(eDisconnectSrcBegin, destinationViews[i].mView, -1, S, 0, nullptr);
    for (int i = 0; i < sourceViews.GetCount(); ++i)
        sourceViews[i].mView->ConnectNotify(eDisconnectDstBegin, sourceViews[i].mView, -1, D, 0, nullptr);

    // The notices may have changed the lists: find the entries again.
    const int removeInD = D->mConnections.FindSrcLast(S);
    const int removeInS = S->mConnections.FindDstLast(D);
    for (int i = 0; i < destinationViews.GetCount(); ++i)
        destinationViews[i].mIndex = destinationViews[i].mView->mConnections.FindSrcLast(S);
    for (int i = 0; i < sourceViews.GetCount(); ++i)
        sourceViews[i].mIndex = sourceViews[i].mView->mConnections.FindDstLast(D);

    D->mConnections.RemoveSrcAt(removeInD);
    if (removeInS >= 0)
        S->mConnections.RemoveDstAt(removeInS);
    else if (removeInD >= 0)
        S->mOneWayDsts.RemoveIt(D);
    for (int i = 0; i < destinationViews.GetCount(); ++i)
        destinationViews[i].mView->mConnections.RemoveSrcAt(destinationViews[i].mIndex);
    for (int i = 0; i < sourceViews.GetCount(); ++i)
        sourceViews[i].mView->mConnections.RemoveDstAt(sourceViews[i].mIndex);

    D->ConnectNotify(eDisconnectSrcEnd, D, removeInD, S, 0, nullptr);
    S->ConnectNotify(eDisconnectDstEnd, S, removeInS, D, 0, nullptr);
    for (int i = 0; i < destinationViews.GetCount(); ++i) {
        if (destinationViews[i].mIndex >= 0)
            destinationViews[i].mView->ConnectNotify(eDisconnectSrcEnd, destinationViews[i].mView,
                                                     destinationViews[i].mIndex, S, 0, nullptr);
    }
    for (int i = 0; i < sourceViews.GetCount(); ++i) {
        if (sourceViews[i].mIndex >= 0)
            sourceViews[i].mView->ConnectNotify(eDisconnectDstEnd, sourceViews[i].mView, sourceViews[i].mIndex, D, 0,
                                                nullptr);
    }

    if (!S->IsInReplace(S, D)) {
        D->ConnectCleanUp(D);
        S->ConnectCleanUp(S);
    }
    return true;
}

// ---- Replacing ---------------------------------------------------------------

bool VQmtConnectionPoint::ReplaceSrcAt(int index, VQmtConnectionPoint* newSource)
{
    if (index < 0)
        return false;
    if (index >= GetSrcCount())
        return ConnectSrc(newSource, 0);
    return ReplaceInSrc(GetSrc(index), newSource, -1);
}

bool VQmtConnectionPoint::ReplaceDstAt(int index, VQmtConnectionPoint* newDestination)
{
    if (index < 0)
        return false;
    if (index >= GetDstCount())
        return ConnectDst(newDestination, 0);
    return ReplaceInDst(GetDst(index), newDestination, -1);
}

bool VQmtConnectionPoint::ReplaceInSrc(VQmtConnectionPoint* oldSource, VQmtConnectionPoint* newSource, int index)
{
    VQmtConnectionPoint* const D = this;
    VQmtConnectionPoint* const O = oldSource;
    const int position = O ? mConnections.FindSrcLast(O) : -1;
    if (position < 0)
        return false;
    const int oldType = mConnections.GetSrcType(position) & ~kOneWay;
    const int oldIndexInO = O->mConnections.FindDstLast(D);

    auto notify = [&](kConnectAction sourceAction, kConnectAction destinationAction) {
        O->ConnectNotify(sourceAction, O, -1, D, 0, newSource);
        D->ConnectNotify(destinationAction, D, -1, O, 0, newSource);
        for (int i = 0; i < D->mViews.GetCount(); ++i)
            D->mViews.GetAt(i)->ConnectNotify(destinationAction, D, -1, O, 0, newSource);
        for (int i = 0; i < O->mViews.GetCount(); ++i)
            O->mViews.GetAt(i)->ConnectNotify(sourceAction, O, -1, D, 0, newSource);
    };
    notify(eReplaceSrcBegin, eReplaceDstBegin);

    bool connected = false;
    if (DisconnectConnect(O, D)) {
        VQmtConnectionPoint* sourceBefore = GetSrc(position);
        VQmtConnectionPoint* destinationBefore = newSource ? newSource->GetDst(index) : nullptr;
        connected = UserConnectBefore(newSource, destinationBefore, D, sourceBefore, 0);
        if (!connected) {
            // Refused: put the old connection back where it was.
            UserConnectBefore(O, O->GetDst(oldIndexInO), D, GetSrc(position), oldType);
        }
    }

    notify(eReplaceSrcEnd, eReplaceDstEnd);
    O->ConnectCleanUp(O);
    D->ConnectCleanUp(D);
    return connected;
}

bool VQmtConnectionPoint::ReplaceInDst(VQmtConnectionPoint* oldDestination, VQmtConnectionPoint* newDestination,
                                       int index)
{
    VQmtConnectionPoint* const S = this;
    VQmtConnectionPoint* const O = oldDestination;
    const int position = O ? mConnections.FindDstLast(O) : -1;
    if (position < 0)
        return false;
    const int oldType = mConnections.GetDstType(position) & ~kOneWay;
    const int oldIndexInO = O->mConnections.FindSrcLast(S);

    auto notify = [&](kConnectAction sourceAction, kConnectAction destinationAction) {
        O->ConnectNotify(destinationAction, O, -1, S, 0, newDestination);
        S->ConnectNotify(sourceAction, S, -1, O, 0, newDestination);
        for (int i = 0; i < S->mViews.GetCount(); ++i)
            S->mViews.GetAt(i)->ConnectNotify(sourceAction, S, -1, O, 0, newDestination);
        for (int i = 0; i < O->mViews.GetCount(); ++i)
            O->mViews.GetAt(i)->ConnectNotify(destinationAction, O, -1, S, 0, newDestination);
    };
    notify(eReplaceSrcBegin, eReplaceDstBegin);

    bool connected = false;
    if (DisconnectConnect(S, O)) {
        VQmtConnectionPoint* destinationBefore = GetDst(position);
        VQmtConnectionPoint* sourceBefore = newDestination ? newDestination->GetSrc(index) : nullptr;
        connected = UserConnectBefore(S, destinationBefore, newDestination, sourceBefore, 0);
        if (!connected)
            UserConnectBefore(S, GetDst(position), O, O->GetSrc(oldIndexInO), oldType);
    }

    notify(eReplaceSrcEnd, eReplaceDstEnd);
    S->ConnectCleanUp(S);
    O->ConnectCleanUp(O);
    return connected;
}

// ---- Moving sources ----------------------------------------------------------

bool VQmtConnectionPoint::MoveSrcAt(int from, int to)
{
    const int count = GetSrcCount();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return false;
    if (IsView()) {
        if (!mOwner)
            return false;
        return mOwner->MoveSrcAt(mOwner->mConnections.FindSrcLast(GetSrc(from)),
                                 mOwner->mConnections.FindSrcLast(GetSrc(to)));
    }
    return InternalMoveSrcBefore(from, to > from ? to + 1 : to);
}

bool VQmtConnectionPoint::MoveSrcAt(VQmtConnectionPoint* source, VQmtConnectionPoint* atSource)
{
    return MoveSrcAt(mConnections.FindSrcLast(source), mConnections.FindSrcLast(atSource));
}

bool VQmtConnectionPoint::SwapSrc(int first, int second)
{
    const int a = first < second ? first : second;
    const int b = first < second ? second : first;
    if (a == b)
        return true;
    if (!MoveSrcAt(b, a))
        return false;
    // Adjacent sources are exchanged by the first move alone.
    if (a + 1 == b)
        return true;
    return MoveSrcAt(a + 1, b);
}

bool VQmtConnectionPoint::InternalMoveSrcBefore(int from, int before)
{
    const int count = GetSrcCount();
    if (from < 0 || from >= count || before < 0 || before > count || before == from || before == from + 1)
        return false;
    VQmtConnectionPoint* point = GetSrc(from);
    const int type = GetSrcType(from);
    for (int i = 0; i < mViews.GetCount(); ++i) {
        VQmtConnectionPoint* view = mViews.GetAt(i);
        const int at = view->mConnections.FindSrcLast(point);
        if (at >= 0)
            view->InternalMoveSrcBefore(at, view->FindSrcIndexFromOwnerConnectIndex(this, before));
    }
    ConnectNotify(eMoveSrcBegin, this, from, point, type, nullptr);
    mConnections.RemoveSrcAt(from);
    const int index = from < before ? before - 1 : before;
    // A source that could not be put back still lists this point.
    try {
        if (!mConnections.InsertSrcAt(index, point, type))
            sListsMayDiffer = true;
    } catch (...) {
        sListsMayDiffer = true;
        throw;
    }
    ConnectNotify(eMoveSrcEnd, this, index, point, type, nullptr);
    return true;
}

// ---- Queries -----------------------------------------------------------------

bool VQmtConnectionPoint::IsConnectedSrc(const VQmtConnectionPoint* source) const
{
    if (!source)
        return false;
    // Both points list the connection: the shorter of their lists is
    // searched, as a point with many sources (a document) is asked about
    // each of them by points with few destinations. The list of a view (or
    // of a point that was one) holds connections of its owner, which the
    // other ends list under the owner: it is read only for itself.
    const VConnectionList& other = source->mConnections;
    if (!sListsMayDiffer && !IsView() && !source->IsView() && !mConnections.IsOfView() && !other.IsOfView() &&
        other.GetDstCount() + source->mOneWayDsts.GetCount() < mConnections.GetSrcCount()) {
        VQmtConnectionPoint* self = const_cast<VQmtConnectionPoint*>(this);
        return other.FindDstLast(self) >= 0 || source->mOneWayDsts.Find(self) >= 0;
    }
    return mConnections.FindSrcLast(source) >= 0;
}

bool VQmtConnectionPoint::IsConnectedDst(const VQmtConnectionPoint* destination) const
{
    return destination && mConnections.FindDstLast(destination) >= 0;
}

VQmtConnectionPoint* VQmtConnectionPoint::GetSrc(int index) const
{
    return index >= 0 && index < GetSrcCount() ? mConnections.GetSrc(index) : nullptr;
}

VQmtConnectionPoint* VQmtConnectionPoint::GetDst(int index) const
{
    return index >= 0 && index < GetDstCount() ? mConnections.GetDst(index) : nullptr;
}

int VQmtConnectionPoint::GetSrcType(int index) const
{
    return index >= 0 && index < GetSrcCount() ? mConnections.GetSrcType(index) : 0;
}

int VQmtConnectionPoint::GetDstType(int index) const
{
    return index >= 0 && index < GetDstCount() ? mConnections.GetDstType(index) : 0;
}

// ---- Views -------------------------------------------------------------------

void VQmtConnectionPoint::SetFilter(VQmtConnectionPointFilter* filter, kType type)
{
    VQmtConnectionPointFilter* kept = filter ? filter->Ref() : nullptr;
    VQmtConnectionPointFilter* old = mFilter;
    mFilter = kept;
    if (old)
        old->Unref();
    const int viewBit = type == eView ? eIsView : 0;
    if ((mFlags & eIsView) != viewBit) {
        mFlags = (mFlags & ~eIsView) | viewBit;
        if (mOwner) {
            if (viewBit)
                mOwner->SubConnectAdd(this);
            else
                mOwner->SubConnectRemove(this);
        }
    }
}

VQmtConnectionPoint* VQmtConnectionPoint::SubConnectFind(VQmtConnectionPointFilter* filter) const
{
    if (!filter)
        return const_cast<VQmtConnectionPoint*>(this);
    for (int i = mViews.GetCount() - 1; i >= 0; --i) {
        VQmtConnectionPoint* view = mViews.GetAt(i);
        if (view->mFilter && view->mFilter->IsEqual(filter))
            return view;
    }
    return nullptr;
}

VQmtConnectionPoint* VQmtConnectionPoint::SubConnectGetOrCreate(VQmtConnectionPointFilter* filter)
{
    VQmtConnectionPoint* view = SubConnectFind(filter);
    if (view)
        return view;
    view = new VQmtConnectionPoint(nullptr);
    // The views are freed through their owner's list: a view the list cannot
    // take is given back and the failure goes on.
    try {
        ConnectOwnedConnect(view);
        view->SetFilter(filter, eView);
    } catch (...) {
        delete view;
        throw;
    }
    if (mViews.Find(view) < 0) {
        delete view;
        throw std::bad_alloc();
    }
    view->mFlags |= eNoForward;
    return view;
}

void VQmtConnectionPoint::SubConnectAdd(VQmtConnectionPoint* view)
{
    if (!view || view == this || mViews.Find(view) >= 0)
        return;
    if (mViews.Add(view) >= 0) {
        // A view mirrors its owner: drop what it showed of a former owner.
        view->mConnections.SetOfView();
        view->mConnections.Clear();
        SubConnectFill(view);
    }
}

void VQmtConnectionPoint::SubConnectFill(VQmtConnectionPoint* view)
{
    if (!view)
        return;
    if (view->mFlags & eAcceptSrc) {
        for (int i = 0; i < GetSrcCount(); ++i) {
            VQmtConnectionPoint* source = mConnections.GetSrc(i);
            const int type = mConnections.GetSrcType(i);
            if (!view->mFilter || view->mFilter->IsValidConnection(source, type))
                view->mConnections.AddSrc(source, type);
        }
    }
    if (view->mFlags & eAcceptDst) {
        for (int i = 0; i < GetDstCount(); ++i) {
            VQmtConnectionPoint* destination = mConnections.GetDst(i);
            const int type = mConnections.GetDstType(i);
            if (!view->mFilter || view->mFilter->IsValidConnection(destination, type))
                view->mConnections.AddDst(destination, type);
        }
    }
}

void VQmtConnectionPoint::SubConnectRemove(VQmtConnectionPoint* view)
{
    const int i = mViews.Find(view);
    if (i >= 0)
        mViews.RemoveAt(i);
}

void VQmtConnectionPoint::SubConnectRemoveAll()
{
    for (int i = mViews.GetCount() - 1; i >= 0; i = i < mViews.GetCount() ? i - 1 : mViews.GetCount() - 1) {
        VQmtConnectionPoint* view = mViews.RemoveAt(i);
        if (view->mFlags & eNoForward) {
            view->mFlags |= eDestroying;
            view->ConnectStateNotify(eDestroy, view, nullptr, nullptr, 0);
            view->SubConnectRemoveAll();
            view->mOwner = nullptr;
            delete view;
        } else {
            // A view made by someone else stays alive without its owner.
            view->mOwner = nullptr;
        }
    }
}

int VQmtConnectionPoint::FindIndexFromOwnerConnectIndex(const VQmtConnectionPoint* owner, int index, bool sources) const
{
    const int viewCount = sources ? GetSrcCount() : GetDstCount();
    if (index < 0)
        return -1;
    const int ownerCount = owner ? (sources ? owner->GetSrcCount() : owner->GetDstCount()) : 0;
    if (index >= ownerCount)
        return viewCount;
    // The view's entries are an ordered subsequence of the owner's: match
    // them one after the other to learn their places in the owner's list.
    const VConnectionList& list = owner->mConnections;
    int position = -1;
    for (int j = 0; j < viewCount; ++j) {
        VQmtConnectionPoint* point = sources ? mConnections.GetSrc(j) : mConnections.GetDst(j);
        ++position;
        while (position < ownerCount && (sources ? list.GetSrc(position) : list.GetDst(position)) != point)
            ++position;
        if (position >= ownerCount)
            break;
        if (position >= index)
            return j;
    }
    return viewCount;
}

int VQmtConnectionPoint::FindSrcIndexFromOwnerConnectIndex(const VQmtConnectionPoint* owner, int index) const
{
    return FindIndexFromOwnerConnectIndex(owner, index, true);
}

int VQmtConnectionPoint::FindDstIndexFromOwnerConnectIndex(const VQmtConnectionPoint* owner, int index) const
{
    return FindIndexFromOwnerConnectIndex(owner, index, false);
}
