#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

namespace hoxa {

class HostNode;

// The children of a DAG node in their order, read and changed as a vector
// of nodes is. Taking children off the front moves none of the others, as
// taking them off the back does not, so that deleting many children of one
// parent oldest first stays linear; from the middle, the shorter side moves.
class HostChildList
{
public:
    using value_type = HostNode*;
    using size_type = size_t;
    using iterator = HostNode**;
    using const_iterator = HostNode* const*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    HostChildList() = default;
    HostChildList& operator=(std::vector<HostNode*> nodes);

    size_t size() const { return mNodes.size() - mFirst; }
    bool empty() const { return size() == 0; }
    HostNode*& operator[](size_t i) { return mNodes[mFirst + i]; }
    HostNode* operator[](size_t i) const { return mNodes[mFirst + i]; }
    HostNode* front() const { return mNodes[mFirst]; }
    HostNode* back() const { return mNodes.back(); }

    iterator begin() { return mNodes.data() + mFirst; }
    iterator end() { return mNodes.data() + mNodes.size(); }
    const_iterator begin() const { return mNodes.data() + mFirst; }
    const_iterator end() const { return mNodes.data() + mNodes.size(); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    void push_back(HostNode* node) { mNodes.push_back(node); }
    void clear();
    iterator insert(const_iterator position, HostNode* node);
    iterator erase(const_iterator position) { return erase(position, position + 1); }
    iterator erase(const_iterator first, const_iterator last);

    friend bool operator==(const HostChildList& a, const HostChildList& b);
    friend bool operator!=(const HostChildList& a, const HostChildList& b) { return !(a == b); }

private:
    // Slots before mFirst are free.
    std::vector<HostNode*> mNodes;
    size_t mFirst = 0;
};

} // namespace hoxa
