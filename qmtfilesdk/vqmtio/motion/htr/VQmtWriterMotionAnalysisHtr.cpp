#include "vqmtio/motion/htr/VQmtWriterMotionAnalysisHtr.h"
#include "base/core/VWorkProgress.h"

#include <cmath>
#include <cstring>
#include <string>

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
    return VMotionSkeletonRoot::JointChildren(node).empty() && std::strstr(node->GetNameWithoutNameSpacePrefix().Buffer(), "_End") != nullptr;
}

int VQmtWriterMotionAnalysisHtr::GetSegmentCount(VQmtNode* node)
{
    if (IsEndSite(node))
        return 0;
    int count = 1;
    for (VQmtNode* joint : VMotionSkeletonRoot::JointChildren(node))
        count += GetSegmentCount(joint);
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

double VQmtWriterMotionAnalysisHtr::BoneLength(const Segment& segment, const std::vector<Segment>& segments)
{
    // The bone runs to the first child: a child segment's base
    // translation, or an end site's place in the default take.
    VQmtNode* node = segment.mNode;
    const std::vector<VQmtNode*> joints = VMotionSkeletonRoot::JointChildren(node);
    if (joints.empty())
        return 0.0;
    VQmtNode* child = joints.front();
    for (const Segment& other : segments) {
        if (other.mNode == child)
            return Length(other.mBaseT);
    }
    const VQmtXMatrix parent = node->GetGlobalFromDefaultTake();
    const VQmtXMatrix global = child->GetGlobalFromDefaultTake();
    return Length((parent.Inverse() * global).GetT());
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
    for (Segment& segment : segments)
        SetBase(segment, pose);

    int count = VMotionOptions::GetInt(*options, "FRAME COUNT");
    if (count < 0)
        count = 0;
    const VTime start = VMotionOptions::GetTime(*options, "START");
    const VTime period = options->GetFramePeriod();
    // The rate as the export gives it, fractions kept.
    double rate = VMotionOptions::GetDouble(*options, "FRAME RATE");
    if (!(rate > 0.0) && period.GetSecondDouble() > 0.0)
        rate = 1.0 / period.GetSecondDouble();

    File()->PrintHeader(static_cast<int>(segments.size()), count, rate);
    File()->PrintHierarchyHeader();
    for (const Segment& segment : segments) {
        const VString parent =
            segment.mParent != nullptr ? segment.mParent->GetNameWithoutNameSpacePrefix() : VString();
        File()->PrintHierarchy(segment.mName.Buffer(), segment.mParent != nullptr ? parent.Buffer() : nullptr);
    }
    File()->PrintBasePositionHeader();
    for (const Segment& segment : segments) {
        const VQmtVector4& t = segment.mBaseT;
        File()->PrintBasePosition(segment.mName.Buffer(),
                                  VQmtVector4(t[0] * kLengthScale, t[1] * kLengthScale, t[2] * kLengthScale, 1.0),
                                  segment.mBaseR, BoneLength(segment, segments) * kLengthScale);
    }
    double framesDone = 0.0;
    for (const Segment& segment : segments) {
        File()->PrintAnimationHeader(segment.mName.Buffer());
        for (int i = 0; i < count; ++i) {
            VWorkProgress::Report(++framesDone, double(count) * double(segments.size()));
            const VQmtXMatrix local = LocalMatrix(segment.mNode, start + period * i);
            const VQmtVector4 t = local.GetT();
            const VQmtVector4 frameT((t[0] - segment.mBaseT[0]) * kLengthScale,
                                     (t[1] - segment.mBaseT[1]) * kLengthScale,
                                     (t[2] - segment.mBaseT[2]) * kLengthScale, 1.0);
            // The node's rotation is the base rotation after the frame's.
            File()->PrintAnimation(i + 1, frameT, (segment.mBaseInverse * local).GetR());
        }
    }
    File()->PrintFooter();
    mRootNode = nullptr;
    // The file is put in place only when it was written whole.
    return FinishFile();
}
