#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "base/core/VString.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "base/time/VTime.h"
#include "vqmtio/motion/common/VQmtWriterTextMotion.h"

class VQmtFileMotionAnalysisHtr;
class VQmtNode;
class VQmtPose;
class VQmtScene;

// Writes a scene's skeleton as HTR: every node below the skeleton's root
// (VMotionSkeletonRoot), the root included, that is not an end site becomes a
// segment named after the node without its namespace prefix. A segment's
// base position is its entry in the scene's rest pose when there is one
// (the pose "<name>_RESTPOSE" of the node that holds the skeleton),
// otherwise its rotation offset and pre-rotation; its frames are its
// transform relative to its parent (to the world for a root written from
// its global position) taken relative to that base, sampled at "START"
// plus multiples of the export's frame period.
//
// The frames come from the evaluated transforms, so every other pivot is
// carried into them without changing the scene. Lengths are written in
// millimetres, angles in degrees about X, then Y, then Z. A segment's end
// is its bone length along the header's bone-length axis: the axis along
// which the ends of the segments without child segments lie, or Y with a
// warning when they lie along no one axis. The file is
// written to a temporary file that replaces the target only when complete.
class VQmtWriterMotionAnalysisHtr : public VQmtWriterTextMotion
{
public:
    explicit VQmtWriterMotionAnalysisHtr(VQmtSdkManager& manager);

    // New options: "FROM GLOBAL POSITION" off, "REQUIRE SINGLE ROOT NODE"
    // on.
    VQmtStreamOptions* GetWriteOptions() override;
    bool Write(VQmtDocument* document, VQmtStreamOptions* options) override;

    // A childless node whose name without namespace prefix holds "_End".
    static bool IsEndSite(VQmtNode* node);
    // 0 for an end site, else 1 plus the counts of the children.
    static int GetSegmentCount(VQmtNode* node);

    // Millimetres per centimetre: every length written is multiplied by it.
    static constexpr double kLengthScale = 10.0;

private:
    struct Segment
    {
        VQmtNode* mNode = nullptr;
        // The nearest segment above, null for the export root.
        VQmtNode* mParent = nullptr;
        VString mName;
        // Base translation (centimetres) and rotation (Euler XYZ degrees).
        VQmtVector4 mBaseT;
        VQmtVector4 mBaseR;
        VQmtXMatrix mBaseInverse;
        // No segment below it: a reader places its end from its bone length.
        bool mLeaf = true;
    };
    // One frame of a segment as written: translation (millimetres) and
    // rotation (degrees) relative to its base.
    struct FrameValues
    {
        double mT[3];
        double mR[3];
    };
    // The most frames of all segments held at once while the frames are
    // written (48 MB).
    static constexpr size_t kFrameBuffer = size_t(1) << 20;

    void CollectSegments(VQmtNode* node, VQmtNode* parent, std::vector<Segment>& segments);
    void SetBase(Segment& segment, VQmtPose* pose);
    // Where the segment's bone ends in its own axes: at its first child's
    // base translation, or its end site's place; the origin without child.
    VQmtVector4 BoneEnd(const Segment& segment, const std::vector<Segment>& segments,
                        const std::unordered_map<VQmtNode*, size_t>& index);
    // The bone-length axis (0 X, 1 Y, 2 Z) along which every leaf
    // segment's end lies; Y with the warning naming the farthest end moved
    // when there is none.
    static int ChooseBoneLengthAxis(const std::vector<Segment>& segments, const std::vector<VQmtVector4>& ends,
                                    std::string& warning);
    void WriteFrames(const std::vector<Segment>& segments, int count, VTime start, VTime period);
    // The node's transform relative to its parent at the time.
    VQmtXMatrix LocalMatrix(VQmtNode* node, VTime time);

    VTextFile* CreateFileObject() override;
    VQmtFileMotionAnalysisHtr* File() const;

    VQmtNode* mRootNode = nullptr;
    bool mRootIsGlobal = false;
};
