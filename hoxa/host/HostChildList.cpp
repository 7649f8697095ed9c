/*
 * Holds the children in one vector whose first mFirst slots are free, so that removal at the front
 * need not move the rest. erase() makes such slots, and insert() at the front uses them up. Both
 * turn positions into offsets from begin() first, because the slots may shift or be reallocated
 * under an iterator.
 */
#include "host/HostChildList.h"

#include <algorithm>

namespace hoxa {

HostChildList& HostChildList::operator=(std::vector<HostNode*> nodes)
{
    mNodes = std::move(nodes);
    mFirst = 0;
    return *this;
}

void HostChildList::clear()
{
    mNodes.clear();
    mFirst = 0;
}

HostChildList::iterator HostChildList::insert(const_iterator position, HostNode* node)
{
    size_t offset = static_cast<size_t>(position - begin());
    if (offset == 0 && mFirst > 0) {
        mNodes[--mFirst] = node;
        return begin();
    }
    mNodes.insert(mNodes.begin() + static_cast<long>(mFirst + offset), node);
    return begin() + offset;
}

HostChildList::iterator HostChildList::erase(const_iterator first, const_iterator last)
{
    size_t from = static_cast<size_t>(first - begin());
    size_t to = static_cast<size_t>(last - begin());
    if (from == to) {
        return begin() + from;
    }
    if (from < size() - to) {
        // Fewer before than after: move those before up and leave slots
        // free at the front.
        std::move_backward(begin(), begin() + from, begin() + to);
        mFirst += to - from;
        // Of five children, erase the first three one by one: mFirst is then 3 with 2 left, and
        // those 2 move down to slot 0.
        if (mFirst > size()) {
            // As many free slots as children: give them back.
            mNodes.erase(mNodes.begin(), mNodes.begin() + static_cast<long>(mFirst));
            mFirst = 0;
        }
    } else {
        mNodes.erase(mNodes.begin() + static_cast<long>(mFirst + from),
                     mNodes.begin() + static_cast<long>(mFirst + to));
    }
    return begin() + from;
}

bool operator==(const HostChildList& a, const HostChildList& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

} // namespace hoxa
