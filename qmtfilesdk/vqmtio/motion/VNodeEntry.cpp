/*
 * Stores a node's records by frame number and looks them up again.
 */
#include "vqmtio/motion/VNodeEntry.h"

VNodeEntry::VNodeEntry(int nodeNumber, const VFrameEntry& first) : mNodeNumber(nodeNumber)
{
    AddFrameEntry(first);
}

void VNodeEntry::AddFrameEntry(const VFrameEntry& entry)
{
    // Assigning through the index replaces an existing record, where insert would keep the old
    // one.
    mFrameEntries[entry.mFrame] = entry;
}

bool VNodeEntry::FindFrameEntry(int frame, VQmtVector4& position, VQmtQuaternion& rotation) const
{
    // On a miss position and rotation stay untouched.
    const auto found = mFrameEntries.find(frame);
    if (found == mFrameEntries.end())
        return false;
    position = found->second.mPosition;
    rotation = found->second.mRotation;
    return true;
}
