#pragma once

#include <memory>
#include <vector>

#include "base/core/VLargePageAllocator.h"
#include "base/core/VString.h"
#include "base/math/VQmtVector4.h"
#include "base/time/VTime.h"
#include "vqmtio/motion/bvh/VBVHJoint.h"
#include "vqmtio/motion/common/VTextFile.h"

class VQmtNode;
class VQmtScene;
class VQmtStreamOptionsMotionReader;

// The BVH text file: a hierarchy of joints (each with an offset from its
// parent and a list of channels) and then one line of channel values per
// frame. Reading parses the hierarchy into a flat list of joints, parents
// before children, and the motion header; the frame lines are read into
// one buffer before any scene node is made. Writing offers the print
// operations the BVH writer calls while it walks a skeleton.
//
// A failed read names its reason and line in GetReadError.
class VQmtFileBiovision : public VTextFile
{
public:
    explicit VQmtFileBiovision(bool messages);
    ~VQmtFileBiovision() override;

    // Every frame's channel values, held for the length of a read.
    typedef std::vector<double, VLargePageAllocator<double>> Values;

    // Reading.
    bool ReadMain(VQmtStreamOptionsMotionReader* options);
    bool ReadOptions(VQmtStreamOptionsMotionReader* options);
    // Reads `count` frame lines into `values` (count × GetChannelTotal), the
    // current line being the "Frame Time:" line. The values are kept joint
    // after joint: each joint's channels of the first frame, of the second
    // and so on, so that keying a joint reads one stretch of memory.
    bool ReadFrames(Values& values, int count);
    // After the frames: the lines that follow them to the end of the file
    // (rows beyond the "Frames:" count) and the line of the first.
    long CountLinesLeft(int& firstLine);
    // One skeleton node per joint, below `parent`, linked as the joints are.
    void CreateNodes(VQmtScene& scene, VQmtNode* parent);
    // Keys every joint's curves of the take from the frames read, and runs
    // the global curve filters on each joint's curves.
    void KeyFrames(const char* takeName, const Values& values, int count, VTime start, VTime period);

    const std::vector<std::unique_ptr<VBVHJoint>>& GetJoints() const { return mJoints; }
    int GetChannelTotal() const { return mChannelTotal; }
    int GetFrameCount() const { return mFrameCount; }
    double GetFrameTime() const { return mFrameTime; }
    // Frames per second as the frame time gives it (a rate within a
    // ten-thousandth of a whole number is that number: files print the frame
    // time with few digits); 0 when the frame time is unusable.
    double GetFrameRate() const;

    // Writing.
    // Joints are indented two blanks a level down to kMaxIndent levels and
    // no further: a chain thousands of joints deep would otherwise be
    // written as mostly blanks (the braces, not the blanks, nest the joints).
    static constexpr int kMaxIndent = 32;
    static int Indent(int level);
    void PrintJointBegin(const char* name, bool isRoot, VQmtVector4 offset, int indent, bool rotationsOnly);
    void PrintJointEndSite(VQmtVector4 offset, int indent);
    void PrintJointEnd(int indent);
    void PrintMotionHeader(int frameCount, double frameTime);
    void PrintMotionFrameBegin() {}
    void PrintMotion(bool isRoot, VQmtVector4 translation, VQmtVector4 rotation, bool rotationsOnly);
    void PrintMotionFrameEnd();

    static VToken mMain[];
    static VToken mHierarchy[];
    static VToken mJoint[];
    static VToken mChannels[];
    static VToken mMotion[];

private:
    bool ReadRoot();
    bool ReadJoint(VBVHJoint* parent);
    bool ReadBody(VBVHJoint* joint);
    bool ReadEndSite(VBVHJoint* parent);
    bool ReadChannels(VBVHJoint* joint);
    bool ReadOffset(VBVHJoint* joint);
    bool ReadMotionHeader(VQmtStreamOptionsMotionReader* options);
    bool ReadName(VBVHJoint* joint);
    VBVHJoint* AddJoint(VBVHJoint* parent);
    bool Fail(const char* reason);
    // Goes to the first line, which must be HIERARCHY or MOTION.
    bool StartsAsBvh();
    static void SetJointLimits(const VBVHJoint& joint, VQmtNode& node);

    std::vector<std::unique_ptr<VBVHJoint>> mJoints;
    int mChannelTotal = 0;
    int mFrameCount = 0;
    double mFrameTime = 0.0;
    long long mFileSize = 0;
};
