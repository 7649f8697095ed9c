#include "vqmtio/motion/acclaim/VQmtFileAcclaimAmc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

#include "base/core/VNumberText.h"
#include "base/math/VQmtXMatrix.h"
#include "base/math/VPLRotationOrder.h"
#include "base/math/VgeRVector.h"
#include "scene/graph/VQmtNode.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/acclaim/VQmtAsfNode.h"
#include "vqmtio/motion/acclaim/VQmtAsfScene.h"

namespace {

enum EMain
{
    eFormat = 0,
    eSamplesPerSecond = 5,
    eFrameRange = 6,
    eOther = 9,
};

VToken mMain[] = {{":FORMAT", 0},       {":FULLY-SPECIFIED", 0}, {":DEGREES", 0},    {":ASF-FILE", 0},
                  {":ASF-PATH", 0},     {":SAMPLES-PER-SECOND", 0}, {":FRAME-RANGE", 0}, {":KEYFRAME-LIST", 0},
                  {":SMPTE", 0},        {":", 0},                {"", 0}};

// The frame rates a file may give, in frames per second.
const double kMinFrameRate = 1.0e-3;

// A node's evaluated global transform split for the skeleton, which has no
// scaling: the rotation (the matrix rows made unit length) and the position.
// Everything the scene evaluates goes in: translation, rotation, rotation
// offset and pivot, pre- and post-rotation, scaling offset and pivot.
struct VBoneFrame
{
    VgeRMatrix mRotation;
    double mPosition[3];
};

VBoneFrame EvaluateFrame(VQmtNode* node, VTime time)
{
    const VQmtXMatrix global = node->GetGlobalFromCurrentTake(time, VQmtNode::eSourcePivotSet);
    VBoneFrame frame;
    for (int i = 0; i < 3; ++i) {
        double length = 0.0;
        for (int j = 0; j < 3; ++j)
            length += global.Get(i, j) * global.Get(i, j);
        length = std::sqrt(length);
        for (int j = 0; j < 3; ++j)
            frame.mRotation[i][j] = length > 0.0 ? global.Get(i, j) / length : (i == j ? 1.0 : 0.0);
        frame.mPosition[i] = global.Get(3, i);
    }
    return frame;
}

} // namespace

VQmtFileAcclaimAmc::VQmtFileAcclaimAmc(bool messages) : VAcclaimTextFile("AMC", messages) {}

VQmtFileAcclaimAmc::~VQmtFileAcclaimAmc() {}

bool VQmtFileAcclaimAmc::AtNumber() const
{
    if (AtLineEnd())
        return false;
    const char* at = GetPosition();
    while (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n' || *at == '\v' || *at == '\f')
        ++at;
    double value = 0.0;
    const char* next = nullptr;
    return VNumberText::Read(at, at + std::strlen(at), value, next) != VNumberText::eNotANumber;
}

bool VQmtFileAcclaimAmc::CheckFormat()
{
    char value[kMaxName + 1];
    if (AtLineEnd() || !GetString(value, kMaxName) || value[0] == '\0')
        return Fail("The :FORMAT line has no value\n");
    if (strcasecmp(value, "FIRSTFRAME-INDEXED") == 0)
        return Fail("Unsupported DOF line format\n");
    return true;
}

bool VQmtFileAcclaimAmc::ReadOptions(VQmtStreamOptionsMotionReader* options)
{
    ClearReadError();
    if (options == nullptr)
        return false;
    long long count = 0;
    double rate = 0.0;
    int first = 0;
    int last = 0;
    bool range = false;
    if (!StartsAsAcclaim(true))
        return false;
    InitTokens(mMain);
    while (!IsEndOfFile()) {
        const int keyword = Handle(mMain);
        if (keyword < 0) {
            int frame = 0;
            if (!GetInteger(frame))
                return Fail("A line is neither a keyword nor a frame number\n");
            ++count;
            while (NextLine() && !AtNumber()) {
            }
            continue;
        }
        if (keyword == eFormat) {
            if (!CheckFormat())
                return false;
        } else if (keyword == eSamplesPerSecond) {
            double value = 0.0;
            if (GetDouble(value) && value >= kMinFrameRate && value <= VTime::kMaxFrameRate)
                rate = value;
        } else if (keyword == eFrameRange) {
            int from = 0;
            int to = 0;
            char dash = 0;
            if (GetInteger(from) && GetChar(dash) && dash == '-' && GetInteger(to)) {
                // A range that runs backwards still gives the start.
                first = from;
                last = to;
                range = to >= from;
            }
        }
        NextLine();
    }
    if (rate > 0.0)
        options->SetTimeMode(VTime::eModeDefault, rate);
    if (range)
        count = std::min(count, static_cast<long long>(last) - first + 1);
    count = std::min(count, static_cast<long long>(kMaxFrameIndex));
    const VTime period = options->GetFramePeriod();
    VMotionOptions::SetTime(*options, "START", period * first);
    VMotionOptions::SetInt(*options, "FRAME COUNT", static_cast<int>(count));
    return true;
}

bool VQmtFileAcclaimAmc::Read(VQmtAsfScene* skeleton, VQmtStreamOptionsMotionReader* options, bool baseT, bool baseR)
{
    ClearReadError();
    if (skeleton == nullptr || skeleton->mRoot == nullptr || options == nullptr)
        return false;
    const VTime start = VMotionOptions::GetTime(*options, "START");
    const VTime period = options->GetFramePeriod();
    const int count = VMotionOptions::GetInt(*options, "FRAME COUNT");
    mFirstFrame = true;
    mFirstFrameBones.clear();
    IndexBones(skeleton);
    skeleton->StartSampling();
    std::vector<long long> frames;
    bool ok = StartsAsAcclaim(true);
    InitTokens(mMain);
    while (ok && !IsEndOfFile()) {
        const int keyword = Handle(mMain);
        if (keyword >= 0) {
            if (keyword == eFormat)
                ok = CheckFormat();
            else if (keyword == eOther)
                Warning("Ignoring unknown keyword (:%s)\n", GetPosition() != nullptr ? GetPosition() : "");
            if (ok && !NextLine())
                ok = Fail("Unexpected end of file\n");
            continue;
        }
        double number = 0.0;
        if (!GetDouble(number)) {
            ok = Fail("Unknown keyword\n");
            break;
        }
        if (count != 0 && static_cast<long long>(frames.size()) >= count)
            break;
        const double index = std::trunc(number - 1.0);
        if (!(std::fabs(index) <= kMaxFrameIndex)) {
            ok = Fail("Frame number out of range (%g)\n", number);
            break;
        }
        frames.push_back(static_cast<long long>(index));
        const VTime time = start + period * static_cast<int>(index);
        const long frameAt = frames.size() == 1 && GetStream() != nullptr ? std::ftell(GetStream()) : -1;
        ok = ReadFrame(skeleton, time, baseT, baseR);
        if (ok && frames.size() == 1)
            frames.reserve(ReserveFrames(skeleton, count, frameAt));
    }
    if (ok) {
        // Two frames at one time would give a curve two keys at that time.
        std::sort(frames.begin(), frames.end());
        const auto twice = std::adjacent_find(frames.begin(), frames.end());
        if (twice != frames.end())
            ok = Fail("Frame %lld is given twice\n", *twice + 1);
    }
    skeleton->mRoot->StopSamplingData();
    if (!ok)
        skeleton->ReleaseSamples();
    return ok;
}

size_t VQmtFileAcclaimAmc::ReserveFrames(VQmtAsfScene* skeleton, int count, long frameAt)
{
    // The frames of the first one's length that the rest of the file holds;
    // a stream that is no regular file tells nothing.
    FILE* stream = GetStream();
    const long at = stream != nullptr ? std::ftell(stream) : -1;
    struct stat status;
    if (frameAt < 0 || at <= frameAt || fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size < at)
        return 0;
    const double fit = 1.0 + static_cast<double>(status.st_size - at) / static_cast<double>(at - frameAt);
    // The count the options give (the frames the file has, when the options
    // were read from it), within twice what the file holds: frames differ
    // in length, but a count the file cannot hold reserves nothing huge.
    const double rows = count > 0 ? std::min(static_cast<double>(count), 2.0 * fit) : fit;
    const size_t reserved = static_cast<size_t>(std::min(rows, static_cast<double>(kMaxFrameIndex)));
    skeleton->ReserveSamples(mFirstFrameBones, reserved);
    return reserved;
}

void VQmtFileAcclaimAmc::IndexBones(VQmtAsfScene* skeleton)
{
    // Each name to the first bone of that name depth first, as Find finds
    // it: a bone line is then found without walking the skeleton.
    mBones.clear();
    std::vector<VQmtAsfNode*> pending(1, skeleton->mRoot);
    while (!pending.empty()) {
        VQmtAsfNode* bone = pending.back();
        pending.pop_back();
        mBones.emplace(bone->mName, bone);
        pending.insert(pending.end(), bone->mChildren.rbegin(), bone->mChildren.rend());
    }
}

bool VQmtFileAcclaimAmc::ReadFrame(VQmtAsfScene* skeleton, VTime time, bool baseT, bool baseR)
{
    bool rootSeen = false;
    mFrameBones.clear();
    const double translationScale = skeleton->mLengthUnit > 0.0 ? 2.54 / skeleton->mLengthUnit : 1.0;
    for (;;) {
        if (!NextLine() || AtNumber())
            break;
        char name[kMaxName + 1];
        if (!GetString(name, kMaxName) || name[0] == '\0')
            continue;
        VQmtAsfNode* bone = nullptr;
        if (std::strcmp(name, "root") == 0) {
            if (rootSeen)
                return Fail("Unknown bone name (%s)\n", name);
            rootSeen = true;
            bone = skeleton->mRoot;
        } else {
            const auto found = mBones.find(name);
            bone = found != mBones.end() ? found->second : nullptr;
            if (bone == nullptr)
                return Fail("Unknown bone name (%s)\n", name);
        }
        double values[VQmtAsfNode::kMaxDofs] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        int read = 0;
        double value = 0.0;
        while (GetDouble(value)) {
            if (!std::isfinite(value))
                return FailNotFinite(value);
            if (!IsValue(value))
                return Fail("Value out of range for bone %s\n", name);
            if (read < VQmtAsfNode::kMaxDofs)
                values[read] = value;
            ++read;
        }
        if (read < bone->mDofCount)
            return Fail("Bone %s has %d values, %d expected: the file is cut short or damaged\n", name, read,
                        bone->mDofCount);
        bone->AddSampleFromDOF(values, time, translationScale, skeleton->mRotationUnit, baseT, baseR);
        mFrameBones.push_back(bone);
    }
    if (mFirstFrame) {
        mFirstFrame = false;
        mFirstFrameBones = mFrameBones;
        std::sort(mFirstFrameBones.begin(), mFirstFrameBones.end());
        return true;
    }
    std::sort(mFrameBones.begin(), mFrameBones.end());
    for (VQmtAsfNode* bone : mFirstFrameBones) {
        if (!std::binary_search(mFrameBones.begin(), mFrameBones.end(), bone))
            return Fail("A frame lacks bone %s: the file is cut short or damaged\n", bone->mName);
    }
    return true;
}

void VQmtFileAcclaimAmc::WriteHeader(VQmtAsfScene*, bool frameRateUsed, double frameRate, bool frameRangeUsed,
                                     int firstFrame, int lastFrame)
{
    if (frameRateUsed)
        Print(0, "%s %g\n", ":SAMPLES-PER-SECOND", frameRate);
    if (frameRangeUsed)
        Print(0, "%s %d-%d\n", ":FRAME-RANGE", firstFrame, lastFrame);
    Print(0, "%s\n", ":FULLY-SPECIFIED");
    Print(0, "%s\n", ":DEGREES");
}

void VQmtFileAcclaimAmc::WriteFrame(VQmtAsfScene* skeleton, VTime time, int frameNumber, const VgeAMatrix* parentMatrix)
{
    Print(0, "%d\n", frameNumber);
    if (skeleton == nullptr || skeleton->mRoot == nullptr)
        return;
    // Bones in depth-first order without recursion (a skeleton may be a
    // chain as deep as its file), each with the matrix its parent gives it.
    struct Pending
    {
        VQmtAsfNode* mBone;
        VgeAMatrix mMatrix;
        bool mHasMatrix;
    };
    std::vector<Pending> pending;
    pending.push_back(Pending{skeleton->mRoot, parentMatrix != nullptr ? *parentMatrix : VgeAMatrix(),
                              parentMatrix != nullptr});
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        VgeAMatrix child;
        WriteBone(skeleton, next.mBone, time, next.mHasMatrix ? &next.mMatrix : nullptr, child);
        for (auto it = next.mBone->mChildren.rbegin(); it != next.mBone->mChildren.rend(); ++it)
            pending.push_back(Pending{*it, child, true});
    }
}

void VQmtFileAcclaimAmc::KeepWithinDofs(const VQmtAsfNode& bone, const VQmtNode* node, double* r, int order)
{
    // A rotation has two Euler triples in an order: (p, q, r) and
    // (p + 180, 180 - q, r + 180). A bone without a DOF about an axis can
    // only give that axis 0, so the triple is the one whose left-out angles
    // lie nearest 0 (a two-axis bone turned past 90 degrees needs the
    // second); what it still leaves out is noted.
    bool held[3] = {false, false, false};
    for (int i = 0; i < bone.mDofCount; ++i) {
        if (bone.mDof[i] >= VQmtAsfNode::eRZ && bone.mDof[i] <= VQmtAsfNode::eRX)
            held[5 - bone.mDof[i]] = true;
    }
    if (held[0] && held[1] && held[2])
        return;
    auto wrapped = [](double a) { return a - 360.0 * std::floor((a + 180.0) / 360.0); };
    auto leftOut = [&](const double* v) {
        double most = 0.0;
        for (int k = 0; k < 3; ++k)
            most = held[k] ? most : std::max(most, std::fabs(wrapped(v[k])));
        return most;
    };
    const int* axes = VmEulerAxis[order];
    double other[3];
    other[axes[0]] = wrapped(r[axes[0]] + 180.0);
    other[axes[1]] = wrapped(180.0 - r[axes[1]]);
    other[axes[2]] = wrapped(r[axes[2]] + 180.0);
    if (leftOut(other) < leftOut(r)) {
        for (int k = 0; k < 3; ++k)
            r[k] = other[k];
    }
    if (leftOut(r) == 0.0)
        return;
    // How far the rotation written turns from the scene's: the angle of
    // the one between them.
    VgeRMatrix wanted;
    VgeRMatrix written;
    double v[3] = {r[0], r[1], r[2]};
    V2RM(wanted, v, order);
    for (int k = 0; k < 3; ++k)
        r[k] = held[k] ? r[k] : 0.0;
    double w[3] = {r[0], r[1], r[2]};
    V2RM(written, w, order);
    double trace = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            trace += wanted[i][j] * written[i][j];
    const double cosine = std::max(-1.0, std::min(1.0, (trace - 1.0) / 2.0));
    if (node != nullptr)
        mLeftOutRotations.Note(node, std::acos(cosine) * 57.29577951308232);
}

void VQmtFileAcclaimAmc::NoteLeftOutTranslation(const VQmtAsfNode& bone, const VQmtNode* node, const VQmtVector4& t,
                                                 double unitsPerCentimetre)
{
    // t is the bone's move from its rest place along its own axes: what no
    // translation DOF holds is lost.
    bool held[3] = {false, false, false};
    for (int i = 0; i < bone.mDofCount; ++i) {
        if (bone.mDof[i] <= VQmtAsfNode::eTZ)
            held[bone.mDof[i]] = true;
    }
    double lost = 0.0;
    for (int k = 0; k < 3; ++k)
        lost += held[k] ? 0.0 : t[k] * t[k];
    if (unitsPerCentimetre > 0.0)
        mLeftOut.Note(node, std::sqrt(lost) / unitsPerCentimetre);
}

void VQmtFileAcclaimAmc::WriteBone(VQmtAsfScene* skeleton, VQmtAsfNode* bone, VTime time, const VgeAMatrix* g,
                                   VgeAMatrix& child)
{
    // The child matrix: the scaling that this bone and those above it give
    // its children's translations.
    child = VgeAMatrix();
    if (g != nullptr) {
        double s[3];
        for (int i = 0; i < 3; ++i)
            s[i] = std::sqrt((*g)[i][0] * (*g)[i][0] + (*g)[i][1] * (*g)[i][1] + (*g)[i][2] * (*g)[i][2]);
        const double* r0 = (*g)[0];
        const double* r1 = (*g)[1];
        const double* r2 = (*g)[2];
        const double triple = (r0[1] * r1[2] - r0[2] * r1[1]) * r2[0] + (r0[2] * r1[0] - r0[0] * r1[2]) * r2[1] +
                              (r0[0] * r1[1] - r0[1] * r1[0]) * r2[2];
        for (int i = 0; i < 3; ++i)
            child[i][i] = triple < 0.0 ? -s[i] : s[i];
    }
    if (bone->mDofCount > 0) {
        VQmtVector4 t(0.0, 0.0, 0.0, 1.0);
        double r[3] = {0.0, 0.0, 0.0};
        const int order = bone->GetOrderCode();
        // A bone whose node and parent's node are both linked takes its
        // values from the two evaluated global transforms: the node's place
        // and rotation in its parent's unscaled axes, which is what the bone
        // gives back when read. Pivots, scaling offsets and the parent's
        // scaling so reach the file without touching the scene.
        // Bones without a node between this one and the nearest bone with
        // one only place it (they are dropped when the skeleton is read):
        // their offsets add to this bone's.
        VQmtNode* node = bone->mLinkedNode;
        VQmtAsfNode* above = bone->mParent;
        VQmtVector4 offset = bone->mOffset;
        while (above != nullptr && above->mLinkedNode == nullptr && above->mDofCount == 0 && above->mParent != nullptr) {
            for (int k = 0; k < 3; ++k)
                offset[k] += above->mOffset[k];
            above = above->mParent;
        }
        VQmtNode* parentNode = above != nullptr ? above->mLinkedNode : nullptr;
        if (node != nullptr) {
            const VQmtVector4 scaling = node->GetLocalSFromCurrentTake(time, false);
            for (int k = 0; k < 3; ++k) {
                for (int j = 0; j < 3; ++j)
                    child[k][j] *= scaling[k];
            }
        }
        const bool direct = node != nullptr && parentNode != nullptr && bone != skeleton->mRoot;
        if (direct) {
            const VBoneFrame own = EvaluateFrame(node, time);
            const VBoneFrame parentFrame = EvaluateFrame(parentNode, time);
            const VgeRMatrix back = RMTranspose(parentFrame.mRotation);
            VQmtVector4 step(0.0, 0.0, 0.0, 1.0);
            for (int k = 0; k < 3; ++k)
                step[k] = own.mPosition[k] - parentFrame.mPosition[k];
            t = RMApply(step, back);
            const VQmtVector4 start = RMApply(offset, above->mAxisInverse);
            for (int k = 0; k < 3; ++k)
                t[k] -= start[k];
            const VgeRMatrix axes = RMTranspose(RMProduct(bone->mAxisMatrix, above->mAxisInverse));
            RM2V(r, RMProduct(RMProduct(own.mRotation, back), axes), order);
        } else {
            if (node != nullptr && bone == skeleton->mRoot) {
                // The root's transform in its parent node's axes, scaled
                // as the parent is; the parent matrix g, when given, places it.
                // Its rotation offset and pre-rotation (the root's position
                // and axis) are part of it already.
                const VQmtXMatrix global = node->GetGlobalFromCurrentTake(time, VQmtNode::eSourcePivotSet);
                VBoneFrame own = EvaluateFrame(node, time);
                VQmtXMatrix local = global;
                if (VQmtNode* up = node->GetParent()) {
                    const VQmtXMatrix upGlobal = up->GetGlobalFromCurrentTake(time, VQmtNode::eSourcePivotSet);
                    local = global * upGlobal.Inverse();
                    own.mRotation = RMProduct(own.mRotation, RMTranspose(EvaluateFrame(up, time).mRotation));
                }
                for (int k = 0; k < 3; ++k)
                    t[k] = local.Get(3, k);
                RM2V(r, own.mRotation, order);
            } else if (node != nullptr) {
                t = node->GetLocalTFromCurrentTake(time, false);
                const VQmtVector4 rotation = node->GetLocalRFromCurrentTake(time, false);
                for (int k = 0; k < 3; ++k)
                    r[k] = rotation[k];
            }
            if (bone == skeleton->mRoot && node == nullptr) {
                for (int k = 0; k < 3; ++k)
                    t[k] += bone->mPosition[k];
                double axis[3] = {bone->mAxis[0], bone->mAxis[1], bone->mAxis[2]};
                VgeRMatrix turn;
                VgeRMatrix o;
                V2RM(turn, r, order);
                V2RM(o, axis, 0);
                RM2V(r, RMProduct(turn, o), order);
            }
            if (g != nullptr) {
                VQmtVector4 moved(0.0, 0.0, 0.0, 1.0);
                for (int j = 0; j < 3; ++j)
                    moved[j] = t[0] * (*g)[0][j] + t[1] * (*g)[1][j] + t[2] * (*g)[2][j] + (*g)[3][j];
                t = moved;
                VgeRMatrix n;
                for (int i = 0; i < 3; ++i) {
                    const double length =
                        std::sqrt((*g)[i][0] * (*g)[i][0] + (*g)[i][1] * (*g)[i][1] + (*g)[i][2] * (*g)[i][2]);
                    for (int j = 0; j < 3; ++j)
                        n[i][j] = length > 0.0 ? (*g)[i][j] / length : 0.0;
                }
                VgeRMatrix turn;
                V2RM(turn, r, order);
                RM2V(r, RMProduct(turn, n), order);
            }
            if (bone != skeleton->mRoot) {
                const VQmtVector4 start = RMApply(bone->mOffset, bone->mParentAxisInverse);
                for (int k = 0; k < 3; ++k)
                    t[k] += bone->mRotationOffset[k] - start[k];
                VgeRMatrix turn;
                V2RM(turn, r, order);
                const VgeRMatrix pre(VgeRVector(bone->mPreRotation[0], bone->mPreRotation[1], bone->mPreRotation[2]));
                const VgeRMatrix post(
                    VgeRVector(bone->mPostRotation[0], bone->mPostRotation[1], bone->mPostRotation[2]));
                const VgeRMatrix axes = RMTranspose(RMProduct(bone->mAxisMatrix, bone->mParentAxisInverse));
                RM2V(r, RMProduct(RMProduct(RMProduct(RMTranspose(post), turn), pre), axes), order);
            }
        }
        KeepWithinDofs(*bone, node, r, order);
        for (int k = 0; k < 3; ++k)
            t[k] *= skeleton->mLengthUnit / 2.54;
        if (direct)
            t = RMApply(t, above->mAxisMatrix);
        else if (bone->mParent != nullptr)
            t = RMApply(t, bone->mParentAxisMatrix);
        t = RMApply(t, bone->mAxisInverse);
        if (node != nullptr)
            NoteLeftOutTranslation(*bone, node, t, skeleton->mLengthUnit / 2.54);

        Print(0, "%s ", bone->mName);
        for (int i = 0; i < bone->mDofCount; ++i) {
            const int kind = bone->mDof[i];
            // Adding zero writes a negative zero as 0.
            const double value = (kind <= VQmtAsfNode::eTZ ? t[kind] : r[5 - kind]) + 0.0;
            Print(0, " %.10g", value);
        }
        Print(0, "\n");
    }
}
