#include "vqmtio/motion/bvh/VQmtWriterBiovision.h"
#include "base/core/VWorkProgress.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/containers/VTreeWalk.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/common/VMotionSkeletonRoot.h"
#include "vqmtio/motion/bvh/VQmtFileBiovision.h"

namespace {

const double kDegreesToRadians = 0.017453292519943295;
const double kRadiansToDegrees = 57.29577951308232;

} // namespace

VQmtWriterBiovision::VQmtWriterBiovision(VQmtSdkManager& manager) : VQmtWriterTextMotion(manager) {}

VTextFile* VQmtWriterBiovision::CreateFileObject()
{
    return new VQmtFileBiovision(false);
}

VQmtFileBiovision* VQmtWriterBiovision::File() const
{
    return static_cast<VQmtFileBiovision*>(mFileObject);
}

bool VQmtWriterBiovision::IsEndSite(VQmtNode* node)
{
    // A joint that carries anything, a mesh or camera riding on it
    // included, is placed for its own sake and no mere tip of its parent;
    // only joints count as its parent's children. A leaf joint that is no
    // end site by its name stays a joint, animated or not: its name and
    // rotation are the file's.
    if (node->GetChildCount() > 0)
        return false;
    VQmtNode* parent = node->GetParent();
    if (parent != nullptr && Joints(parent).size() != 1)
        return false;
    VQmtSkeleton* skeleton = node->GetSkeleton();
    if (skeleton == nullptr || skeleton->GetSkeletonType() != VQmtSkeleton::eLimbNode)
        return true;
    return VMotionSkeletonRoot::HasEndSiteName(node);
}

const std::vector<VQmtNode*>& VQmtWriterBiovision::Joints(VQmtNode* node)
{
    // Kept for the write in progress, which asks for every joint's
    // siblings once a frame; outside a write the scene may change.
    if (mRootNode == nullptr) {
        mJointsOutsideWrite = VMotionSkeletonRoot::JointChildren(node);
        return mJointsOutsideWrite;
    }
    auto found = mJoints.find(node);
    if (found == mJoints.end())
        found = mJoints.emplace(node, VMotionSkeletonRoot::JointChildren(node)).first;
    return found->second;
}

VQmtVector4 VQmtWriterBiovision::ToChannelOrder(const VQmtVector4& rotation)
{
    double c[3];
    double s[3];
    for (int k = 0; k < 3; ++k) {
        c[k] = std::cos(rotation[k] * kDegreesToRadians);
        s[k] = std::sin(rotation[k] * kDegreesToRadians);
    }
    // R = Rz(z) · Ry(y) · Rx(x) on column vectors.
    double r[3][3];
    r[0][0] = c[2] * c[1];
    r[0][1] = c[2] * s[1] * s[0] - s[2] * c[0];
    r[0][2] = c[2] * s[1] * c[0] + s[2] * s[0];
    r[1][0] = s[2] * c[1];
    r[1][1] = s[2] * s[1] * s[0] + c[2] * c[0];
    r[1][2] = s[2] * s[1] * c[0] - c[2] * s[0];
    r[2][0] = -s[1];
    r[2][1] = c[1] * s[0];
    r[2][2] = c[1] * c[0];
    // The same matrix as Rz(a2) · Rx(a1) · Ry(a0): R21 = sin a1, R01 and R11
    // give a2, R20 and R22 give a0.
    const double cx = std::sqrt(r[1][1] * r[1][1] + r[0][1] * r[0][1]);
    double a0;
    double a2;
    const double a1 = std::atan2(r[2][1], cx);
    if (cx > 0.0000000016) {
        a0 = std::atan2(-r[2][0], r[2][2]);
        a2 = std::atan2(-r[0][1], r[1][1]);
    } else {
        a0 = std::atan2(r[0][2], r[0][0]);
        a2 = 0.0;
    }
    return VQmtVector4(a0 * kRadiansToDegrees, a1 * kRadiansToDegrees, a2 * kRadiansToDegrees, 1.0);
}

VQmtXMatrix VQmtWriterBiovision::LocalMatrix(VQmtNode* node, bool currentTake, VTime time)
{
    const VQmtXMatrix global =
        currentTake ? node->GetGlobalFromCurrentTake(time) : node->GetGlobalFromDefaultTake();
    VQmtNode* parent = node->GetParent();
    if ((node == mRootNode && mRootIsGlobal) || parent == nullptr)
        return global;
    const VQmtXMatrix parentGlobal =
        currentTake ? parent->GetGlobalFromCurrentTake(time) : parent->GetGlobalFromDefaultTake();
    return parentGlobal.Inverse() * global;
}

// The hierarchy is written without recursion (a skeleton may be a chain as
// deep as the file it was read from): a joint's block opens when the walk
// enters it and closes when it leaves, its depth the walk's.
void VQmtWriterBiovision::WriteHierarchy(bool rotationsOnly)
{
    int indent = -1;
    VTreeWalk::DepthFirst(
        mRootNode, [this](VQmtNode* node) { return Joints(node).size(); },
        [this](VQmtNode* node, int i) { return Joints(node)[static_cast<size_t>(i)]; },
        [&](VQmtNode* node) {
            ++indent;
            if (IsEndSite(node)) {
                File()->PrintJointEndSite(LocalMatrix(node, false, VTime()).GetT(), indent);
                return false;
            }
            const VQmtXMatrix local = LocalMatrix(node, false, VTime());
            File()->PrintJointBegin(node->GetNameWithoutNameSpacePrefix().Buffer(), node == mRootNode, local.GetT(),
                                   indent, rotationsOnly);
            if (rotationsOnly && node != mRootNode)
                mOffsets[node] = local.GetT();
            if (Joints(node).empty()) {
                // A leaf joint ends where it stands: BVH needs an end site
                // below it, and any other place would move what it holds.
                File()->PrintJointEndSite(VQmtVector4(0.0, 0.0, 0.0, 1.0), indent + 1);
            }
            return true;
        },
        [&](VQmtNode* node) {
            if (!IsEndSite(node))
                File()->PrintJointEnd(indent);
            --indent;
        });
}

void VQmtWriterBiovision::WriteMotion(VTime time, bool rotationsOnly)
{
    VTreeWalk::PreOrder(
        mRootNode, [this](VQmtNode* node) { return IsEndSite(node) ? size_t(0) : Joints(node).size(); },
        [this](VQmtNode* node, int i) { return Joints(node)[static_cast<size_t>(i)]; },
        [&](VQmtNode* node) {
            if (IsEndSite(node))
                return;
            const VQmtXMatrix local = LocalMatrix(node, true, time);
            if (rotationsOnly && node != mRootNode) {
                const VQmtVector4 at = local.GetT();
                const VQmtVector4& rest = mOffsets[node];
                mLeftOut.Note(node, std::sqrt((at[0] - rest[0]) * (at[0] - rest[0]) +
                                              (at[1] - rest[1]) * (at[1] - rest[1]) +
                                              (at[2] - rest[2]) * (at[2] - rest[2])));
            }
            File()->PrintMotion(node == mRootNode, local.GetT(), ToChannelOrder(local.GetR()), rotationsOnly);
        });
}

bool VQmtWriterBiovision::Write(VQmtDocument* document, VQmtStreamOptions* streamOptions)
{
    mJoints.clear();
    mOffsets.clear();
    mLeftOut = VMotionLeftOutTranslations();
    VQmtStreamOptionsMotionWriter* options = BeginWrite(document, streamOptions, mRootNode);
    if (options == nullptr)
        return false;
    VString spaces("Spaces are not allowed in BVH node names:");
    if (!CheckSpaceInNodeNameRecursive(mRootNode, spaces)) {
        mRootNode = nullptr;
        mError.SetLastError(eUnidentifiedError, spaces.Buffer());
        return false;
    }
    mRootIsGlobal = VMotionOptions::GetBool(*options, "FROM GLOBAL POSITION");
    const bool rotationsOnly = !VMotionOptions::GetBool(*options, "TRANSLATION");
    WriteHierarchy(rotationsOnly);
    int count = VMotionOptions::GetInt(*options, "FRAME COUNT");
    if (count < 0)
        count = 0;
    const VTime start = VMotionOptions::GetTime(*options, "START");
    const VTime period = options->GetFramePeriod();
    File()->PrintMotionHeader(count, period.GetSecondDouble());
    for (int i = 0; i < count; ++i) {
        File()->PrintMotionFrameBegin();
        WriteMotion(start + period * i, rotationsOnly);
        File()->PrintMotionFrameEnd();
        VWorkProgress::Report(i + 1, count);
    }
    mRootNode = nullptr;
    mJoints.clear();
    mOffsets.clear();
    // The file is put in place only when it was written whole.
    if (!FinishFile())
        return false;
    const std::string dropped = VMotionOptions::StartNotHeld(*options, "BVH");
    if (!dropped.empty())
        AddWarning(dropped.c_str());
    const std::string leftOut = mLeftOut.Warning("BVH");
    if (!leftOut.empty())
        AddWarning(leftOut.c_str());
    return true;
}
