#include "vqmtio/motion/htr/VQmtWriterMotionAnalysisHtr.h"
#include "base/core/VWorkProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "base/core/VName.h"
#include "base/math/VQmtMatrix.h"
#include "scene/attributes/VQmtLimitsUtilities.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/common/VMotionSkeletonRoot.h"
#include "vqmtio/motion/htr/VQmtFileMotionAnalysisHtr.h"

namespace {

double Length(const VQmtVector4& v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The translation a node keeps whatever the frame: the one its limits hold
// it at (a minimum equal to the maximum, as a BVH joint's offset is read),
// else its translation when no key moves it. None when it moves.
bool FixedTranslation(VQmtNode* node, VQmtVector4& fixed)
{
    VQmtLimitsUtilities limits(node->GetLimits());
    if (!limits.GetAuto(VQmtLimitsUtilities::eTranslation)) {
        const VQmtVector4 low = limits.GetMin(VQmtLimitsUtilities::eTranslation);
        const VQmtVector4 high = limits.GetMax(VQmtLimitsUtilities::eTranslation);
        if (low[0] == high[0] && low[1] == high[1] && low[2] == high[2]) {
            fixed = low;
            return true;
        }
    }
    if (HasKeysOnFCurves(node->LclTranslation.GetVFCurveNode()))
        return false;
    double value[3] = {0.0, 0.0, 0.0};
    node->LclTranslation.Get(value, eQmtDouble3);
    fixed = VQmtVector4(value[0], value[1], value[2], 1.0);
    return true;
}

} // namespace

VQmtWriterMotionAnalysisHtr::VQmtWriterMotionAnalysisHtr(VQmtSdkManager& manager) : VQmtWriterTextMotion(manager) {}

VTextFile* VQmtWriterMotionAnalysisHtr::CreateFileObject()
{
    return new VQmtFileMotionAnalysisHtr(false);
}

VQmtFileMotionAnalysisHtr* VQmtWriterMotionAnalysisHtr::File() const
{
    return static_cast<VQmtFileMotionAnalysisHtr*>(mFileObject);
}

VQmtStreamOptions* VQmtWriterMotionAnalysisHtr::GetWriteOptions()
{
    VQmtStreamOptionsMotionWriter* options = VQmtStreamOptionsMotionWriter::Create(&mManager, "");
    if (options != nullptr) {
        VMotionOptions::SetBool(*options, "FROM GLOBAL POSITION", false);
        VMotionOptions::SetBool(*options, "REQUIRE SINGLE ROOT NODE", true);
    }
    return options;
}

bool VQmtWriterMotionAnalysisHtr::IsEndSite(VQmtNode* node)
{
    return VMotionSkeletonRoot::JointChildren(node).empty() && VMotionSkeletonRoot::HasEndSiteName(node);
}

int VQmtWriterMotionAnalysisHtr::GetSegmentCount(VQmtNode* node)
{
    // Without recursion: a skeleton may be a chain as deep as its file.
    int count = 0;
    std::vector<VQmtNode*> pending(1, node);
    while (!pending.empty()) {
        VQmtNode* const joint = pending.back();
        pending.pop_back();
        if (IsEndSite(joint))
            continue;
        ++count;
        for (VQmtNode* child : VMotionSkeletonRoot::JointChildren(joint))
            pending.push_back(child);
    }
    return count;
}

void VQmtWriterMotionAnalysisHtr::CollectSegments(VQmtNode* node, VQmtNode* parent, std::vector<Segment>& segments)
{
    // Parents first, joints in order, without recursion (a skeleton may be
    // a chain as long as the file it came from): each joint with its parent.
    std::vector<std::pair<VQmtNode*, VQmtNode*>> pending(1, std::make_pair(node, parent));
    while (!pending.empty()) {
        VQmtNode* const joint = pending.back().first;
        VQmtNode* const above = pending.back().second;
        pending.pop_back();
        if (IsEndSite(joint))
            continue;
        Segment segment;
        segment.mNode = joint;
        segment.mParent = above;
        segment.mName = joint->GetNameWithoutNameSpacePrefix();
        segments.push_back(segment);
        const std::vector<VQmtNode*> below = VMotionSkeletonRoot::JointChildren(joint);
        for (auto child = below.rbegin(); child != below.rend(); ++child)
            pending.emplace_back(*child, joint);
    }
}

void VQmtWriterMotionAnalysisHtr::SetBase(Segment& segment, VQmtPose* pose)
{
    VQmtNode* node = segment.mNode;
    segment.mBaseT = node->GetRotationOffset(VQmtNode::eSourcePivotSet);
    // A translation that stays put is part of the segment's base position,
    // where HTR readers take the bone from; the frames hold what moves.
    VQmtVector4 fixed;
    if (FixedTranslation(node, fixed)) {
        for (int i = 0; i < 3; ++i)
            segment.mBaseT[i] += fixed[i];
    }
    segment.mBaseR = node->GetPreRotation(VQmtNode::eSourcePivotSet);
    if (pose != nullptr && !pose->GetIsBindPose()) {
        // The entry of the node itself, else of a node of its name: the
        // pose keeps the names it was stored under.
        int index = pose->Find(node);
        if (index < 0)
            index = pose->Find(VName(node->GetName()), 3);
        if (index >= 0 && pose->IsLocalMatrix(index)) {
            const VQmtMatrix& matrix = pose->GetMatrix(index);
            VQmtXMatrix rest(matrix.GetRow(3), VQmtVector4(0.0, 0.0, 0.0, 0.0), VQmtVector4(1.0, 1.0, 1.0, 1.0));
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    rest.Raw()[4 * i + j] = matrix.Get(i, j);
            segment.mBaseT = rest.GetT();
            segment.mBaseR = rest.GetR();
        }
    }
    segment.mBaseT[3] = 1.0;
    segment.mBaseR[3] = 0.0;
    const VQmtXMatrix base(VQmtVector4(0.0, 0.0, 0.0, 1.0), segment.mBaseR, VQmtVector4(1.0, 1.0, 1.0, 1.0));
    segment.mBaseInverse = base.Inverse();
}

VQmtVector4 VQmtWriterMotionAnalysisHtr::BoneEnd(const Segment& segment, const std::vector<Segment>& segments,
                                                 const std::unordered_map<VQmtNode*, size_t>& index)
{
    // The bone runs to the first child: a child segment's base
    // translation, or an end site's place in the default take.
    VQmtNode* node = segment.mNode;
    const std::vector<VQmtNode*> joints = VMotionSkeletonRoot::JointChildren(node);
    if (joints.empty())
        return VQmtVector4(0.0, 0.0, 0.0, 1.0);
    VQmtNode* child = joints.front();
    const auto found = index.find(child);
    if (found != index.end())
        return segments[found->second].mBaseT;
    const VQmtXMatrix parent = node->GetGlobalFromDefaultTake();
    const VQmtXMatrix global = child->GetGlobalFromDefaultTake();
    return (parent.Inverse() * global).GetT();
}

int VQmtWriterMotionAnalysisHtr::ChooseBoneLengthAxis(const std::vector<Segment>& segments,
                                                      const std::vector<VQmtVector4>& ends, std::string& warning)
{
    // A reader places a segment's end at its bone length along the one
    // axis the header names, and only a segment without child segments
    // has its end placed so. The axis is the one along which every such
    // end lies (Y, the usual one, first); when there is none the ends are
    // written at their length along Y, and the warning says how far the
    // farthest moves.
    static const int kAxes[] = {1, 0, 2};
    std::vector<size_t> leaves;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].mLeaf)
            leaves.push_back(i);
    }
    auto offAxis = [&](size_t i, int axis) {
        const VQmtVector4& e = ends[i];
        VQmtVector4 along(0.0, 0.0, 0.0, 1.0);
        along[axis] = Length(e);
        return Length(VQmtVector4(e[0] - along[0], e[1] - along[1], e[2] - along[2], 1.0));
    };
    const double kHeld = 1e-6;
    for (int axis : kAxes) {
        bool held = true;
        for (size_t i : leaves)
            held = held && offAxis(i, axis) <= kHeld * std::max(1.0, Length(ends[i]));
        if (held)
            return axis;
    }
    size_t moved = 0;
    size_t farthest = leaves.front();
    for (size_t i : leaves) {
        if (offAxis(i, 1) > kHeld * std::max(1.0, Length(ends[i]))) {
            ++moved;
            if (offAxis(i, 1) > offAxis(farthest, 1))
                farthest = i;
        }
    }
    char text[512];
    std::snprintf(text, sizeof(text),
                  "HTR holds a segment's end only at its bone length along one axis: %zu end%s not along the Y "
                  "axis %s written along it, the farthest the end of \"%s\", moved by %g cm.",
                  moved, moved == 1 ? "" : "s", moved == 1 ? "is" : "are", segments[farthest].mName.Buffer(),
                  offAxis(farthest, 1));
    warning = text;
    return 1;
}

VQmtXMatrix VQmtWriterMotionAnalysisHtr::LocalMatrix(VQmtNode* node, VTime time)
{
    const VQmtXMatrix global = node->GetGlobalFromCurrentTake(time);
    VQmtNode* parent = node->GetParent();
    if ((node == mRootNode && mRootIsGlobal) || parent == nullptr)
        return global;
    const VQmtXMatrix parentGlobal = parent->GetGlobalFromCurrentTake(time);
    return parentGlobal.Inverse() * global;
}

bool VQmtWriterMotionAnalysisHtr::Write(VQmtDocument* document, VQmtStreamOptions* streamOptions)
{
    VQmtStreamOptionsMotionWriter* options = BeginWrite(document, streamOptions, mRootNode);
    if (options == nullptr)
        return false;
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    VString spaces("Spaces are not allowed in HTR node names:");
    if (!CheckSpaceInNodeNameRecursive(mRootNode, spaces)) {
        mRootNode = nullptr;
        mError.SetLastError(eUnidentifiedError, spaces.Buffer());
        return false;
    }
    mRootIsGlobal = VMotionOptions::GetBool(*options, "FROM GLOBAL POSITION");

    // The rest pose is named after the node that holds the skeleton, as the
    // reader stores it; a pose named after the scene's root node serves
    // too.
    VQmtPose* pose = nullptr;
    if (VQmtNode* holder = mRootNode->GetParent())
        pose = VQmtFileMotionAnalysisHtr::RetrieveRestPose(*scene, holder->GetName());
    if (pose == nullptr)
        pose = VQmtFileMotionAnalysisHtr::RetrieveRestPose(*scene, scene->GetRootNode()->GetName());

    std::vector<Segment> segments;
    CollectSegments(mRootNode, nullptr, segments);
    std::unordered_map<VQmtNode*, size_t> index;
    for (size_t i = 0; i < segments.size(); ++i)
        index.emplace(segments[i].mNode, i);
    for (Segment& segment : segments) {
        SetBase(segment, pose);
        if (segment.mParent != nullptr)
            segments[index[segment.mParent]].mLeaf = false;
    }
    std::vector<VQmtVector4> ends;
    ends.reserve(segments.size());
    for (const Segment& segment : segments)
        ends.push_back(BoneEnd(segment, segments, index));
    std::string endsMoved;
    const int boneAxis = segments.empty() ? 1 : ChooseBoneLengthAxis(segments, ends, endsMoved);

    int count = VMotionOptions::GetInt(*options, "FRAME COUNT");
    if (count < 0)
        count = 0;
    const VTime start = VMotionOptions::GetTime(*options, "START");
    const VTime period = options->GetFramePeriod();
    // The rate as the export gives it, fractions kept.
    double rate = VMotionOptions::GetDouble(*options, "FRAME RATE");
    if (!(rate > 0.0) && period.GetSecondDouble() > 0.0)
        rate = 1.0 / period.GetSecondDouble();

    File()->PrintHeader(static_cast<int>(segments.size()), count, rate, boneAxis);
    File()->PrintHierarchyHeader();
    for (const Segment& segment : segments) {
        const VString parent =
            segment.mParent != nullptr ? segment.mParent->GetNameWithoutNameSpacePrefix() : VString();
        File()->PrintHierarchy(segment.mName.Buffer(), segment.mParent != nullptr ? parent.Buffer() : nullptr);
    }
    File()->PrintBasePositionHeader();
    for (size_t i = 0; i < segments.size(); ++i) {
        const VQmtVector4& t = segments[i].mBaseT;
        File()->PrintBasePosition(segments[i].mName.Buffer(),
                                  VQmtVector4(t[0] * kLengthScale, t[1] * kLengthScale, t[2] * kLengthScale, 1.0),
                                  segments[i].mBaseR, Length(ends[i]) * kLengthScale);
    }
    WriteFrames(segments, count, start, period);
    File()->PrintFooter();
    mRootNode = nullptr;
    // The file is put in place only when it was written whole.
    if (!FinishFile())
        return false;
    if (!endsMoved.empty())
        AddWarning(endsMoved.c_str());
    return true;
}

void VQmtWriterMotionAnalysisHtr::WriteFrames(const std::vector<Segment>& segments, int count, VTime start,
                                              VTime period)
{
    // The file holds the frames segment by segment, but a node's transform
    // is evaluated once a frame only when the frames are taken a frame at a
    // time, parents before children (each parent's is then at hand):
    // otherwise every frame of every segment evaluates all its ancestors
    // again. So the segments go in groups whose frames fit a bounded
    // buffer: each group's frames are evaluated a frame at a time, then
    // written segment by segment.
    const size_t frames = static_cast<size_t>(count);
    const size_t perGroup = frames == 0 ? segments.size() : std::max<size_t>(1, kFrameBuffer / frames);
    std::vector<FrameValues> values;
    double framesDone = 0.0;
    const double framesAll = double(count) * double(segments.size());
    for (size_t first = 0; first < segments.size(); first += perGroup) {
        const size_t last = std::min(segments.size(), first + perGroup);
        values.assign((last - first) * frames, FrameValues());
        for (size_t i = 0; i < frames; ++i) {
            const VTime time = start + period * static_cast<int>(i);
            for (size_t s = first; s < last; ++s) {
                const Segment& segment = segments[s];
                const VQmtXMatrix local = LocalMatrix(segment.mNode, time);
                const VQmtVector4 t = local.GetT();
                FrameValues& out = values[(s - first) * frames + i];
                // The node's rotation is the base rotation after the frame's.
                const VQmtVector4 r = (segment.mBaseInverse * local).GetR();
                for (int k = 0; k < 3; ++k) {
                    out.mT[k] = (t[k] - segment.mBaseT[k]) * kLengthScale;
                    out.mR[k] = r[k];
                }
                VWorkProgress::Report(++framesDone, framesAll);
            }
        }
        for (size_t s = first; s < last; ++s) {
            File()->PrintAnimationHeader(segments[s].mName.Buffer());
            for (size_t i = 0; i < frames; ++i) {
                const FrameValues& v = values[(s - first) * frames + i];
                File()->PrintAnimation(static_cast<int>(i) + 1, VQmtVector4(v.mT[0], v.mT[1], v.mT[2], 1.0),
                                       VQmtVector4(v.mR[0], v.mR[1], v.mR[2], 0.0));
            }
        }
    }
}
