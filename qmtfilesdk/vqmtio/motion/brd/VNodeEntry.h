#pragma once

#include <cstddef>
#include <vector>

#include "base/core/VLargePageAllocator.h"
#include "base/math/VQmtQuaternion.h"
#include "base/math/VQmtVector4.h"
#include "base/time/VTime.h"

// One BRD record as read: frame and node numbers, position (w unused),
// rotation quaternion in file order (x, y, z, w) and the record's own time.
struct VFrameEntry
{
    int mFrame = 0;
    int mNode = 0;
    VQmtVector4 mPosition;
    VQmtQuaternion mRotation;
    VTime mRecordTime;
};

// The records of a file, held for as long as the file is open: a file of a
// long take holds many, so they lie in one block rather than one each.
typedef std::vector<VFrameEntry, VLargePageAllocator<VFrameEntry>> VFrameEntries;

// All BRD records of one node number, by frame number, each frame once: a
// later record of a frame replaces the earlier one. The records lie in a
// stretch of a VFrameEntries block that the entry does not own.
class VNodeEntry
{
public:
    explicit VNodeEntry(int nodeNumber) : mNodeNumber(nodeNumber) {}

    int GetNodeNumber() const { return mNodeNumber; }
    int GetFrameEntryCount() const { return static_cast<int>(mCount); }

    // The node's records, count of them in the order of the file, become its
    // frames: put in frame order, each frame's last record kept.
    void SetFrameEntries(VFrameEntry* first, size_t count);
    // The record of the frame, when the node has one. Asked for frames in
    // rising order, a cursor that starts at 0 finds each in constant time;
    // any other order finds them too.
    bool FindFrameEntry(int frame, VQmtVector4& position, VQmtQuaternion& rotation, size_t& cursor) const;

private:
    int mNodeNumber;
    const VFrameEntry* mFirst = nullptr;
    size_t mCount = 0;
};
