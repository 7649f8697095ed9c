/*
 * Walks a selection list and stops only at items that are alive and match the filter. The
 * constructor, next, reset and setFilter finish with skip, so mIndex rests either on an item that
 * passes or at the end of the list. The accessors rely on this and check only for the end before
 * handing the index to the list.
 */
#include "api/HItSelectionList.h"

#include "host/HostNode.h"

HItSelectionList::HItSelectionList(const HSelectionList& list, HFn::Type filter, HStatus* status)
    : mList(list), mFilter(filter)
{
    hSetStatus(status, HStatus::kSuccess);
    skip();
}

bool HItSelectionList::passes(size_t index) const
{
    const auto& item = mList.members()[index];
    // The empty test has to come first, as back() needs an element. Items whose node is dead are
    // passed over even without a filter.
    if (item.path.empty() || !item.path.back()->alive) {
        return false;
    }
    if (mFilter == HFn::kInvalid) {
        return true;
    }
    // Either half of an item can match: a face selection passes a filter for its component type
    // here, or one for its node's type below.
    if (item.component && item.component->hasFn(mFilter)) {
        return true;
    }
    return item.path.back()->hasFn(mFilter);
}

void HItSelectionList::skip()
{
    // The length test guards passes, which indexes the members unchecked.
    while (mIndex < mList.length() && !passes(mIndex)) {
        ++mIndex;
    }
}

bool HItSelectionList::isDone(HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    return mIndex >= mList.length();
}

HStatus HItSelectionList::next()
{
    if (mIndex >= mList.length()) {
        return HStatus::kFailure;
    }
    // Steps off the current item first; it passes the filter, so skip alone would stay on it.
    ++mIndex;
    skip();
    return HStatus::kSuccess;
}

HStatus HItSelectionList::reset()
{
    mIndex = 0;
    skip();
    return HStatus::kSuccess;
}

HStatus HItSelectionList::setFilter(HFn::Type filter)
{
    mFilter = filter;
    // The walk starts over, since the current item may not pass the new filter.
    return reset();
}

HStatus HItSelectionList::getDagPath(HDagPath& path, HObject& component) const
{
    if (mIndex >= mList.length()) {
        return HStatus::kFailure;
    }
    return mList.getDagPath(mIndex, path, component);
}

HStatus HItSelectionList::getDagPath(HDagPath& path) const
{
    HObject component;
    return getDagPath(path, component);
}

HStatus HItSelectionList::getDependNode(HObject& node) const
{
    if (mIndex >= mList.length()) {
        return HStatus::kFailure;
    }
    return mList.getDependNode(mIndex, node);
}

HStatus HItSelectionList::getPlug(HPlug& plug) const
{
    if (mIndex >= mList.length()) {
        return HStatus::kFailure;
    }
    return mList.getPlug(mIndex, plug);
}

bool HItSelectionList::hasComponents(HStatus* status) const
{
    if (mIndex >= mList.length()) {
        hSetStatus(status, HStatus::kFailure);
        return false;
    }
    hSetStatus(status, HStatus::kSuccess);
    return mList.members()[mIndex].component != nullptr;
}

HItSelectionList::SelItemType HItSelectionList::itemType(HStatus* status) const
{
    if (mIndex >= mList.length()) {
        hSetStatus(status, HStatus::kFailure);
        return kUnknownItem;
    }
    hSetStatus(status, HStatus::kSuccess);
    const auto& item = mList.members()[mIndex];
    // Tested before the path, because an item that passed has a path even when it is a plug and
    // would otherwise be reported as its node.
    if (!item.plug.isNull()) {
        return kPlugSelectionItem;
    }
    return item.path.back()->isDag() ? kDagSelectionItem : kDNselectionItem;
}
