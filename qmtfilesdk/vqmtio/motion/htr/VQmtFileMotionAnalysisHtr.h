#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/core/VLargePageAllocator.h"
#include "base/core/VString.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "base/time/VTime.h"
#include "vqmtio/motion/htr/VQmtHtrSegment.h"
#include "vqmtio/motion/common/VTextFile.h"

class VQmtNode;
class VQmtPose;
class VQmtScene;
class VQmtSdkManager;
class VQmtStreamOptionsMotionReader;

// The HTR text file: a header ("[Header]"), the segments with their parents
// ("[SegmentNames&Hierarchy]"), each segment's base position
// ("[BasePosition]"), then one frame section per segment ("[<name>]") with
// one line per frame, and optionally "[EndOfFile]".
//
// Reading parses the whole file, frames included, into segments before a
// node is made, so a read that fails leaves the scene as it was; a failed
// read names its reason and line in GetReadError. Every count of the file
// is bounded: by kMaxSegments and by what the file's size can hold. Writing offers the print operations the HTR
// writer calls; the file is put in place only by a successful Close.
//
// Lengths in the scene are centimetres, angles degrees; the file's lengths
// are in its calibration unit divided by its scale factor.
class VQmtFileMotionAnalysisHtr : public VTextFile
{
public:
    // More segments than any skeleton has; a file naming more fails.
    static const int kMaxSegments = 10000;
    // Bytes a frame line takes at least: eight numbers with separators.
    static const long long kMinFrameLineBytes = 16;

    explicit VQmtFileMotionAnalysisHtr(bool messages);
    ~VQmtFileMotionAnalysisHtr() override;

    // ---- Reading -------------------------------------------------------------
    // The header into the object and the options ("FRAME COUNT", the frame
    // rate); sets "CREATE REFERENCE NODE" whatever the outcome.
    bool ReadOptions(VQmtStreamOptionsMotionReader* options);
    // Header, hierarchy and base positions; stops on the first frame-section
    // line.
    bool ReadMain(VQmtStreamOptionsMotionReader* options);
    // Every frame section, `count` frames of each (at most NumFrames, the
    // rest skipped), converted by the options "BASE T IN OFFSET" and
    // "BASE R IN PREROTATION" into the segments' frame buffers.
    bool ReadFrames(VQmtStreamOptionsMotionReader* options, int count);
    // One limb node per segment below `reference`, an end node below every
    // segment without a child; fails, making nothing, unless the segments
    // form one tree.
    bool CreateNodes(VQmtScene& scene, VQmtNode* reference, VQmtStreamOptionsMotionReader* options);
    // Keys the segments' curves of the take from the frames read, which
    // are kept for FilterCurves.
    void KeyFrames(const char* take, int count, VTime start, VTime period);
    // The global rotation filter and constant key reducer on every segment,
    // the frames keyed at start, one period apart. The reducer drops a key
    // only where the curves left give, in the file's own channels (its
    // rotation order, before the base rotation), every value of the file
    // within its tolerance; after a rotation-offset pass, whose curves are
    // no longer the file's channels, every key the pass left, in the
    // node's channels and the file's units. Gives back the frames read.
    void FilterCurves(VTime start, VTime period);

    VQmtHtrSegment* GetSegmentByName(const char* name) const;
    VQmtHtrSegment* GetSegmentByNode(const VQmtNode* node) const;
    const std::vector<std::unique_ptr<VQmtHtrSegment>>& GetSegments() const { return mSegments; }
    // The segment whose node is the skeleton's root, or null.
    VQmtHtrSegment* GetRootSegment() const;

    // ---- Rest pose and rotation offsets -------------------------------------
    // Adds the pose "<name>_RESTPOSE" of every segment's base position to the
    // scene.
    bool StoreRestPose(VQmtSdkManager& manager, VQmtScene& scene, const char* name);
    // Adds every segment's base position to the pose; false when one fails.
    bool FillRestPose(VQmtPose& pose) const;
    // The scene's first pose named "<name>_RESTPOSE", or null.
    static VQmtPose* RetrieveRestPose(VQmtScene& scene, const char* name);
    // Rewrites key `key` of the translation and rotation curves of the
    // segment nodes from `node` down as the Euler XYZ triple of the same
    // transform, carried through the parents' transforms before
    // (oldParent) and after (newParent); end nodes are left as they are.
    bool MinimizeRotationOffset(VQmtNode* node, const VQmtXMatrix& oldParent, const VQmtXMatrix& newParent, int key);
    // Whether "MinimizeRotationOffset" of the section "MotionImportHTR" of
    // "@Application.txt" said "Yes" when the object was made.
    bool GetMinimizeRotationOffset() const { return mMinimizeRotationOffset; }
    void SetMinimizeRotationOffset(bool on) { mMinimizeRotationOffset = on; }

    // The rotation of three angles (degrees) as they stand on a line, in
    // the order of rotation-order table entry `order`: for the name "ABC"
    // the first angle turns about C, then the second about B, then the
    // third about A.
    static VQmtXMatrix RotationFromAngles(const double angles[3], int order);

    int GetNumSegments() const { return mNumSegments; }
    int GetNumFrames() const { return mNumFrames; }
    double GetDataFrameRate() const { return mDataFrameRate; }
    int GetRotationOrder() const { return mRotationOrder; }
    int GetRotationOrderCode() const { return mRotationOrderCode; }
    int GetBoneLengthAxis() const { return mBoneLengthAxis; }
    double GetCalibrationFactor() const { return mCalibrationFactor; }
    double GetRotationFactor() const { return mRotationFactor; }
    double GetScaleFactor() const { return mScaleFactor; }

    // ---- Writing -------------------------------------------------------------
    void PrintHeader(int segments, int frames, double rate, int boneLengthAxis = 1);
    void PrintHierarchyHeader();
    void PrintHierarchy(const char* name, const char* parent);
    void PrintBasePositionHeader();
    void PrintBasePosition(const char* name, const VQmtVector4& t, const VQmtVector4& r, double length);
    void PrintAnimationHeader(const char* name);
    void PrintAnimation(int frame, const VQmtVector4& t, const VQmtVector4& r);
    void PrintFooter();

    static VToken mMainT[];
    static VToken mHeaderT[];
    static VToken mFileTypeT[];
    static VToken mDataTypeT[];
    static VToken mRotationOrderT[];
    static VToken mCalibrationUnitsT[];
    static VToken mRotationUnitsT[];
    static VToken mAxisT[];

private:
    bool ReadHeader(VQmtStreamOptionsMotionReader* options);
    bool ReadSegments();
    bool ReadBasePosition();
    VQmtHtrSegment* ReadSegmentName();
    bool ReadFrame(VQmtHtrSegment* segment, int key);
    // Parent indices, one root, every segment reaching it.
    bool LinkSegments();
    void SetLimitsEnd(VQmtHtrSegment* segment, VQmtNode* end);
    // Reports each message through Error and keeps the first as the reason.
    bool Fail(const char* reason, const char* const* more = nullptr);
    // Goes to the first line, which must open the header section.
    bool StartsAsHtr();
    bool FinitePosition(const double* values, int count);
    // Gives back the frame store; no segment points into it any more.
    void ReleaseFrames();
    // The rotation of a segment's node of scene Euler angles, as the file's
    // channels turn (base: the segment's base rotation, 3 by 3 on column
    // vectors, or null when the node holds it as its pre-rotation), on
    // column vectors.
    void FileRotation(const double* base, const double rotation[3], double matrix[3][3]) const;
    // Whether the curve values of a frame give the segment's frame read
    // within the tolerance, in the file's units and in the channels of
    // rotation order axes (R = R(axes[0]) * R(axes[1]) * R(axes[2])).
    bool MatchesFrame(const VQmtHtrSegment& segment, const double* base, const int axes[3], int frame,
                      const double translation[3], const double rotation[3], double tolerance) const;

    int mFileType = 0;
    int mDataType = 0;
    int mFileVersion = 1;
    int mNumSegments = 0;
    int mNumFrames = 0;
    // Frames per second as the file gives it, fractions kept.
    double mDataFrameRate = 60.0;
    int mRotationOrder = 0;
    int mCalibrationUnits = 0;
    int mRotationUnits = 0;
    int mGravityAxis = 1;
    int mBoneLengthAxis = 1;
    double mScaleFactor = 1.0;
    int mRotationOrderCode = 0;
    double mCalibrationFactor = 0.1;
    double mRotationFactor = 1.0;
    int mSection = -1;
    std::vector<std::unique_ptr<VQmtHtrSegment>> mSegments;
    // The frames of every segment read, one stretch a segment in the order of
    // the sections (see VQmtHtrSegment::mFrames), held from ReadFrames to
    // FilterCurves: one block for the read instead of one a segment.
    std::vector<double, VLargePageAllocator<double>> mFrameStore;
    int mSegmentIndex = 0;
    bool mMinimizeRotationOffset = false;

    // The first segment of each name, and of each node.
    std::unordered_map<std::string, VQmtHtrSegment*> mByName;
    std::unordered_map<const VQmtNode*, VQmtHtrSegment*> mByNode;
    // Index of each segment's parent, -1 for the root.
    std::vector<int> mParents;
    bool mBaseTInOffset = true;
    bool mBaseRInPreRotation = true;
    long long mFileSize = 0;
};
