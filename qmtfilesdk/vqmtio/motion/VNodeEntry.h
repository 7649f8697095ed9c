#pragma once

#include <map>

#include "base/math/VQmtQuaternion.h"
#include "base/math/VQmtVector4.h"
#include "base/time/VTime.h"

// One BRD record as read: frame number, position (w unused), rotation
// quaternion in file order (x, y, z, w) and the record's own time.
struct VFrameEntry
{
    int mFrame = 0;
    VQmtVector4 mPosition;
    VQmtQuaternion mRotation;
    VTime mRecordTime;
};

// All BRD records of one node number, by frame number, each frame once: a
// later record of a frame replaces the earlier one. Kept in a map so that
// records in any order cost a logarithmic insert.
class VNodeEntry
{
public:
    VNodeEntry(int nodeNumber, const VFrameEntry& first);

    int GetNodeNumber() const { return mNodeNumber; }
    int GetFrameEntryCount() const { return static_cast<int>(mFrameEntries.size()); }

    void AddFrameEntry(const VFrameEntry& entry);
    // The record of the frame, when the node has one.
    bool FindFrameEntry(int frame, VQmtVector4& position, VQmtQuaternion& rotation) const;

private:
    int mNodeNumber;
    std::map<int, VFrameEntry> mFrameEntries;
};
