#pragma once

#include <map>

#include "base/math/VQmtQuaternion.h"
#include "base/math/VQmtVector4.h"
#include "base/time/VTime.h"
#include "vqmtio/motion/brd/VNodeEntry.h"
#include "vqmtio/motion/common/VQmtReaderChannelBase.h"

class VQmtFileAscension;
class VQmtStreamOptionsMotionReader;

// Reads BRD files: one optical marker node "Marker<n>" per node number,
// keyed once a frame from the file's first frame number to its last in
// translation, rotation (the records' quaternions as Euler angles) and
// occlusion (a frame without a record of the node is occluded), under the
// group "BRD:reference" or "BRD:optical".
//
// The records are loaded once per open file, at the first GetReadOptions
// or Read. The frame rate comes from the first and last frames' times; the
// keys lie on the options' time grid. One line that breaks the layout makes
// the whole file unreadable.
class VQmtReaderAscension : public VQmtReaderChannelBase
{
public:
    explicit VQmtReaderAscension(VQmtSdkManager& manager);
    ~VQmtReaderAscension() override;

    VQmtStreamOptions* GetReadOptions(bool parseFileAsNeeded) override;

    // The quaternion (x, y, z, w) as Euler angles X, Y, Z in degrees; the
    // zero quaternion gives no rotation.
    static VQmtVector4 QuaternionToEuler(const VQmtQuaternion& rotation);

protected:
    VTextFile* CreateFile() override;
    void ResetFileInfo() override;
    bool ReadScene(VQmtScene& scene, VQmtStreamOptions* options) override;

private:
    bool LoadFileInfo();
    // The records read in file order become mRecords, node after node, and
    // each node's entry.
    void GroupRecords(const VFrameEntries& records, const std::map<int, size_t>& perNode);
    void CreateAnimation(VQmtStreamOptionsMotionReader& options, VQmtNode& node, const VNodeEntry& entry,
                         const char* take, int count);

    // Every record of the open file, node after node in rising node number;
    // each node's entry holds its stretch.
    VFrameEntries mRecords;
    std::map<int, VNodeEntry> mNodeEntries;
    bool mFileInfoLoaded = false;
    VTime mStart;
    int mFrameCount = 0;
    double mFrameRate = 0.0;
    int mFirstFrame = 0;
    VTime mFirstFrameTime;
    int mLastFrame = 0;
    VTime mLastFrameTime;
};
