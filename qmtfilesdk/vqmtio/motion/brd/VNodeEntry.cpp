#include "vqmtio/motion/brd/VNodeEntry.h"

#include <algorithm>

void VNodeEntry::SetFrameEntries(VFrameEntry* first, size_t count)
{
    // A tracker writes its frames in rising order: only a file of another
    // order pays for the sort, which keeps records of one frame in file order.
    const auto before = [](const VFrameEntry& a, const VFrameEntry& b) { return a.mFrame < b.mFrame; };
    if (!std::is_sorted(first, first + count, before))
        std::stable_sort(first, first + count, before);
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (kept > 0 && first[kept - 1].mFrame == first[i].mFrame)
            first[kept - 1] = first[i];
        else
            first[kept++] = first[i];
    }
    mFirst = first;
    mCount = kept;
}

bool VNodeEntry::FindFrameEntry(int frame, VQmtVector4& position, VQmtQuaternion& rotation, size_t& cursor) const
{
    const auto before = [](const VFrameEntry& entry, int number) { return entry.mFrame < number; };
    if (cursor > mCount || (cursor > 0 && mFirst[cursor - 1].mFrame >= frame))
        cursor = 0;
    if (cursor < mCount && mFirst[cursor].mFrame < frame)
        ++cursor;
    if (cursor < mCount && mFirst[cursor].mFrame < frame)
        cursor = static_cast<size_t>(std::lower_bound(mFirst + cursor, mFirst + mCount, frame, before) - mFirst);
    if (cursor == mCount || mFirst[cursor].mFrame != frame)
        return false;
    position = mFirst[cursor].mPosition;
    rotation = mFirst[cursor].mRotation;
    return true;
}
