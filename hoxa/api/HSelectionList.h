#pragma once

#include "api/HObject.h"
#include "api/HStatus.h"
#include "api/HString.h"
#include "values/HostSetMember.h"

#include <unordered_map>
#include <vector>

class HDagPath;
class HPlug;
class HStringArray;

// An ordered list of DAG paths (with optional components), DG nodes and
// plugs. The host's active selection is one. The items are indexed by the
// node their path ends in, so that finding an item (hasItem, adding with
// merge, merging lists) does not read the whole list.
class HSelectionList
{
public:
    enum MergeStrategy
    {
        kMergeNormal = 0,
        kXORWithList = 1,
        kRemoveFromList = 2
    };

    HSelectionList() = default;

    bool isEmpty(HStatus* status = nullptr) const;
    unsigned int length(HStatus* status = nullptr) const;
    HStatus clear();

    // A node: DAG nodes are added by their first path. With merge, an item
    // already listed is not added again.
    HStatus add(const HObject& node, bool mergeWithExisting = false);
    HStatus add(const HDagPath& path, const HObject& component = HObject::kNullObj, bool mergeWithExisting = false);
    HStatus add(const HPlug& plug, bool mergeWithExisting = true);
    // Nodes by name ("name", "ns:name"), by path ("|a|b", "a|b"), with '*'
    // and '?' wildcards, or a plug ("name.attr[2].child"). Fails with
    // kInvalidParameter when nothing matches.
    HStatus add(const HString& matchString, bool searchChildNamespacesToo = false);
    HStatus remove(unsigned int index);
    HStatus merge(const HSelectionList& other, MergeStrategy strategy = kMergeNormal);
    HStatus toggle(const HDagPath& path, const HObject& component);

    HStatus getDependNode(unsigned int index, HObject& node) const;
    HStatus getDagPath(unsigned int index, HDagPath& path, HObject& component) const;
    HStatus getDagPath(unsigned int index, HDagPath& path) const;
    HStatus getPlug(unsigned int index, HPlug& plug) const;
    bool hasItem(const HObject& node, HStatus* status = nullptr) const;
    bool hasItem(const HDagPath& path, const HObject& component = HObject::kNullObj, HStatus* status = nullptr) const;
    HStatus getSelectionStrings(HStringArray& strings) const;

    // Host layer.
    const std::vector<hoxa::HostSetMember>& members() const { return mItems; }
    void setMembers(const std::vector<hoxa::HostSetMember>& items)
    {
        mItems = items;
        mIndexed = false;
    }
    static bool sameItem(const hoxa::HostSetMember& a, const hoxa::HostSetMember& b);
    static std::string itemText(const hoxa::HostSetMember& item);

private:
    using Index = std::unordered_map<const void*, std::vector<size_t>>;
    static const void* leafOf(const hoxa::HostSetMember& item);
    // Positions of the items by the node their path ends in, in list order;
    // built when first needed after the list changed other than by appending.
    const Index& index() const;
    // Position of the first item that holds the same thing, or -1.
    long find(const hoxa::HostSetMember& item) const;
    void append(const hoxa::HostSetMember& item);
    void addItem(const hoxa::HostSetMember& item, bool merge);
    std::vector<hoxa::HostSetMember> mItems;
    mutable Index mIndex;
    mutable bool mIndexed = false;
};
