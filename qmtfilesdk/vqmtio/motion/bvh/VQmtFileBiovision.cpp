/*
 * Reads and writes motion files made of a joint hierarchy followed by lines of frame values.
 * ReadMain parses the hierarchy into mJoints and stops after the motion header; ReadFrames takes
 * the frame lines that follow, CreateNodes builds the skeleton nodes, and KeyFrames needs the
 * results of both to key the curves. ReadOptions skips the hierarchy and looks just for the motion
 * header. The reading steps share mJoints, mChannelTotal and mFileSize, and rely on mJoints
 * staying in file order. The Print methods write the same layout in pieces, in the order their
 * caller chooses.
 */
#include "vqmtio/motion/bvh/VQmtFileBiovision.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "animation/fcurve/VFCurve.h"
#include "scene/attributes/VQmtLimitsUtilities.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/common/VMotionCurveFilter.h"
#include "vqmtio/motion/common/VMotionOptions.h"

namespace {

const char* const kType = "BioVision";
const char* const kDelimiters = " \t\r\n";
const char* const kComments = "";

// Joints nested deeper than this are no skeleton; the parse recurses once a
// level.
const int kMaxDepth = 1000;

double WrittenOffset(double value)
{
    // An offset of 0.000004 is written as 0 and one of 0.00002 is kept. A negative zero also comes
    // out as plain 0.
    return std::fabs(value) <= 0.00001 ? 0.0 : value;
}

// What a motion header without its frame count lacks.
const char kFramesExpected[] = "\"Frames:\" and a number expected";

// A value as written: no negative zero.
double Written(double value)
{
    // In IEEE arithmetic -0.0 + 0.0 is +0.0 and other values stay as they are, so the addition is
    // not redundant: without it a value could be printed as "-0".
    return value + 0.0;
}

} // namespace

// Handle returns the place of the matched keyword in its table, and the parse methods compare it
// with literal numbers. Moving an entry in one of these tables means changing those numbers too.
VToken VQmtFileBiovision::mMain[] = {{"HIERARCHY", 0}, {"MOTION", 0}, {"", 0}};
VToken VQmtFileBiovision::mHierarchy[] = {{"ROOT", 0}, {"", 0}};
VToken VQmtFileBiovision::mJoint[] = {{"{", 0},        {"OFFSET", 0}, {"CHANNELS", 0}, {"JOINT", 0},
                                      {"End Site", 0}, {"}", 0},      {"", 0}};
// In the order of VBVHJoint::EChannel, because ReadChannels stores the place in this table
// directly as the channel code.
VToken VQmtFileBiovision::mChannels[] = {{"Xposition", 0}, {"Yposition", 0}, {"Zposition", 0}, {"Xrotation", 0},
                                         {"Yrotation", 0}, {"Zrotation", 0}, {"", 0}};
VToken VQmtFileBiovision::mMotion[] = {{"Frames:", 0}, {"Frame Time:", 0}, {"", 0}};

VQmtFileBiovision::VQmtFileBiovision(bool messages) : VTextFile(kType, kDelimiters, kComments, false, messages) {}

// A file written but not closed is discarded by the base: only Close puts
// a written file in place.
VQmtFileBiovision::~VQmtFileBiovision() = default;

bool VQmtFileBiovision::Fail(const char* reason)
{
    return FailRead(reason);
}

// Parse order puts a parent into mJoints before its children, and CreateNodes depends on that. The
// list holds pointers to the joints, so the raw pointers handed out here stay valid while it
// grows; they end when ReadRoot clears the list.
VBVHJoint* VQmtFileBiovision::AddJoint(VBVHJoint* parent)
{
    // Owned before the list grows: a list that cannot grow drops it.
    std::unique_ptr<VBVHJoint> made(new VBVHJoint());
    mJoints.push_back(std::move(made));
    VBVHJoint* joint = mJoints.back().get();
    joint->mParent = parent;
    if (parent != nullptr)
        parent->mChildren.push_back(joint);
    return joint;
}

bool VQmtFileBiovision::ReadMain(VQmtStreamOptionsMotionReader*)
{
    ClearReadError();
    struct stat status;
    // ReadFrames limits its buffer by this size. Without a stream or a status it is 0, and then
    // more than one frame is refused.
    mFileSize = GetStream() != nullptr && fstat(fileno(GetStream()), &status) == 0 ? status.st_size : 0;
    if (!StartsAsBvh())
        return false;
    for (;;) {
        // HIERARCHY brings the loop round again with the line after the root's closing brace,
        // which should be MOTION. MOTION ends the loop once its header is read, leaving the first
        // frame line for the NextLine call in ReadFrames.
        switch (Handle(mMain)) {
        case 0:
            if (!NextLine() || Handle(mHierarchy) != 0)
                return Fail("a ROOT line must follow HIERARCHY");
            if (!ReadRoot())
                return false;
            if (!NextLine())
                return Fail("the file ends before MOTION");
            break;
        case 1:
            if (!NextLine())
                return FailReadOnNextLine(kFramesExpected);
            return ReadMotionHeader(nullptr);
        default:
            return Fail("HIERARCHY or MOTION expected");
        }
    }
}

bool VQmtFileBiovision::StartsAsBvh()
{
    if (!FirstLine())
        return Fail("not a BVH file: the file is empty");
    // Check leaves the keyword in place: ReadMain and ReadOptions call Handle for the same line
    // afterwards.
    if (!IsText() || Check(mMain) < 0)
        return Fail("not a BVH file: the first line is neither HIERARCHY nor MOTION");
    return true;
}

bool VQmtFileBiovision::ReadName(VBVHJoint* joint)
{
    if (IsEndOfFile() || AtLineEnd())
        return Fail("a joint without a name");
    VString name;
    if (!GetString(name) || name.GetLen() == 0)
        return Fail("a joint without a name");
    // A name longer than kMaxName characters is cut to fit, and the end is always terminated.
    std::snprintf(joint->mName, sizeof(joint->mName), "%s", name.Buffer());
    return true;
}

bool VQmtFileBiovision::ReadRoot()
{
    // A further hierarchy replaces the earlier one, so the channel total starts again from 0 with
    // the list. Otherwise ReadFrames would expect too many values per line.
    mJoints.clear();
    mChannelTotal = 0;
    VBVHJoint* root = AddJoint(nullptr);
    return ReadName(root) && ReadBody(root);
}

bool VQmtFileBiovision::ReadJoint(VBVHJoint* parent)
{
    VBVHJoint* joint = AddJoint(parent);
    return ReadName(joint) && ReadBody(joint);
}

// Parses a joint from its opening to its closing brace. "{", OFFSET and CHANNELS must come in this
// order, each on its own line; after them child joints and end sites may be mixed. ReadJoint calls
// back into this method for a child, so the nesting of the file becomes the depth of the call
// stack.
bool VQmtFileBiovision::ReadBody(VBVHJoint* joint)
{
    int depth = 0;
    for (const VBVHJoint* up = joint->mParent; up != nullptr; up = up->mParent)
        ++depth;
    // Tested before the body is read, so that a file of endless nesting ends in an error rather
    // than a stack overflow. The root has depth 0, and a joint with 1001 ancestors is the first
    // refused.
    if (depth > kMaxDepth)
        return Fail(("joints nested more than " + std::to_string(kMaxDepth) +
                     " levels deep, more than this reader nests").c_str());
    if (!NextLine() || Handle(mJoint) != 0)
        return Fail("\"{\" expected");
    if (!NextLine() || !ReadOffset(joint))
        return false;
    if (!NextLine() || !ReadChannels(joint))
        return false;
    if (!NextLine())
        return Fail("the file ends inside a joint");
    for (;;) {
        switch (Handle(mJoint)) {
        case 4:
            if (!ReadEndSite(joint))
                return false;
            break;
        case 3:
            if (!ReadJoint(joint))
                return false;
            break;
        case 5:
            // The "}" stays the current line. The caller moves on from it with its own NextLine,
            // as it does after an end site.
            return true;
        default:
            return Fail("JOINT, End Site or \"}\" expected");
        }
        if (!NextLine())
            return Fail("the file ends inside a joint");
    }
}

bool VQmtFileBiovision::ReadEndSite(VBVHJoint* parent)
{
    // The site is listed among the parent's children and in mJoints like a joint, but its channel
    // count stays 0, so it takes no values from a frame line.
    VBVHJoint* site = AddJoint(parent);
    std::snprintf(site->mName, sizeof(site->mName), "End");
    site->mIsEndSite = true;
    if (!NextLine())
        return Fail("the file ends inside an end site");
    // An end site without a body has a zero offset; the line read here is
    // passed over by the caller's next line.
    if (Handle(mJoint) != 0)
        return true;
    if (!NextLine() || !ReadOffset(site))
        return false;
    if (!NextLine() || Handle(mJoint) != 5)
        return Fail("\"}\" expected");
    return true;
}

bool VQmtFileBiovision::ReadOffset(VBVHJoint* joint)
{
    if (Handle(mJoint) != 1)
        return Fail("OFFSET expected");
    double values[3];
    for (double& value : values) {
        // A number can parse and still be infinite or NaN; such an offset would spread into the
        // node's translation and the bone length in SetJointLimits.
        if (!GetDouble(value) || !std::isfinite(value))
            return Fail("OFFSET needs three numbers");
    }
    joint->mOffset = VQmtVector4(values[0], values[1], values[2], 1.0);
    return true;
}

bool VQmtFileBiovision::ReadChannels(VBVHJoint* joint)
{
    if (Handle(mJoint) != 2)
        return Fail("CHANNELS expected");
    int count = 0;
    if (!GetInteger(count))
        return Fail("CHANNELS needs a count");
    // mChannelCodes has room for kMaxChannels codes, so the count must be checked before the loop
    // below fills it.
    if (count < 0 || count > VBVHJoint::kMaxChannels)
        return Fail("a CHANNELS count must lie between 0 and 6");
    joint->mChannelCount = count;
    // The sum over the joints is the number of values ReadFrames expects on one frame line.
    mChannelTotal += count;
    for (int i = 0; i < count; ++i) {
        const int code = Handle(mChannels);
        if (code < 0)
            return Fail("an unknown channel name");
        joint->mChannelCodes[i] = code;
    }
    return true;
}

// Starts on the "Frames:" line and ends on the "Frame Time:" line. ReadMain passes no options and
// just wants the members filled; ReadOptions passes its own to receive the rate and the frame
// count.
bool VQmtFileBiovision::ReadMotionHeader(VQmtStreamOptionsMotionReader* options)
{
    if (Handle(mMotion) != 0 || !GetInteger(mFrameCount))
        return Fail(kFramesExpected);
    if (!NextLine())
        return FailReadOnNextLine("\"Frame Time:\" and a number expected");
    if (Handle(mMotion) != 1 || !GetDouble(mFrameTime))
        return Fail("\"Frame Time:\" and a number expected");
    // The frames are spaced by the frame time alone: one that gives no rate
    // a take runs at leaves no time for any frame but the first.
    if (!VTime::IsFrameRate(GetFrameRate())) {
        char text[200];
        std::snprintf(text, sizeof(text),
                      "\"Frame Time:\" %g gives no frame rate: a time of at least %g seconds (at most %.0f frames a "
                      "second) is expected",
                      mFrameTime, 1.0 / VTime::kMaxFrameRate, VTime::kMaxFrameRate);
        return Fail(text);
    }
    // A negative count is read as a motion without frames, not as an error.
    if (mFrameCount < 0)
        mFrameCount = 0;
    if (options == nullptr)
        return true;
    options->SetTimeMode(VTime::eModeDefault, GetFrameRate());
    VMotionOptions::SetInt(*options, "FRAME COUNT", mFrameCount);
    return true;
}

double VQmtFileBiovision::GetFrameRate() const
{
    // A frame time of 0, a negative one or one that is no number has no
    // rate; one below VTime's shortest frame gives a rate it refuses.
    if (!(mFrameTime > 0.0 && mFrameTime < DBL_MAX))
        return 0.0;
    const double rate = 1.0 / mFrameTime;
    const double whole = std::round(rate);
    // Frame times are often written with few digits, so a rate within one part in ten thousand of
    // a whole number is taken as that number. 0.0333333 gives 30.00003 and becomes 30; 0.0333667
    // gives about 29.97, too far from 30, and is kept. Rates that round to 0, such as 0.25 for a
    // frame time of 4, are kept as well.
    return whole > 0.0 && std::fabs(rate - whole) <= 1.0e-4 * whole ? whole : rate;
}

// Fills the options without building joints: lines before MOTION are passed over unparsed, so an
// error in the hierarchy first shows in ReadMain. The options may be null, in which case just the
// members are set.
bool VQmtFileBiovision::ReadOptions(VQmtStreamOptionsMotionReader* options)
{
    bool read = false;
    ClearReadError();
    if (StartsAsBvh()) {
        for (;;) {
            if (Handle(mMain) == 1) {
                if (!NextLine())
                    return FailReadOnNextLine(kFramesExpected);
                read = ReadMotionHeader(options);
                break;
            }
            if (!NextLine())
                break;
        }
    }
    if (options != nullptr)
        VMotionOptions::SetBool(*options, "CREATE REFERENCE NODE", true);
    return read || Fail("no MOTION section");
}

// Reads the frame lines into one buffer ordered by joint first and frame second, so that KeyFrames
// can run through a joint's whole take in one stretch. Needs the joints, the channel total and the
// file size from ReadMain. A count below 1 gives an empty buffer and succeeds.
bool VQmtFileBiovision::ReadFrames(Values& values, int count)
{
    values.clear();
    if (count < 1)
        return true;
    // Every frame takes a line and every value at least a byte of the file:
    // the buffer never outgrows what the file can hold.
    const long long total = static_cast<long long>(count) * mChannelTotal;
    // The frame count is tested on its own as well, since joints without channels make the total 0
    // whatever the count. With 6 channels, 1000 frames need 6000 values, which a file of 4000
    // bytes cannot hold. The product is taken in 64 bits so that it does not wrap before the test.
    if (count > mFileSize + 1 || total > mFileSize + 1)
        return Fail("more frames than the file can hold");
    values.resize(static_cast<size_t>(total));
    // Where each joint's values start: the joints' blocks follow each other.
    std::vector<double*> blocks;
    blocks.reserve(mJoints.size());
    size_t start = 0;
    for (const std::unique_ptr<VBVHJoint>& joint : mJoints) {
        blocks.push_back(values.data() + start);
        // With 10 frames, a root of 6 channels fills places 0 to 59 and a following joint of 3
        // channels starts at 60; its frame 2 lies at 66 to 68.
        start += static_cast<size_t>(joint->mChannelCount) * static_cast<size_t>(count);
    }
    for (int i = 0; i < count; ++i) {
        if (!NextLine())
            return Fail("a frame line is missing");
        // A frame line lists its values in the order in which the hierarchy declared the joints,
        // which is the order of mJoints. Values beyond the last channel are not looked at.
        for (size_t j = 0; j < mJoints.size(); ++j) {
            const int channels = mJoints[j]->mChannelCount;
            double* frame = blocks[j] + static_cast<size_t>(i) * static_cast<size_t>(channels);
            for (int k = 0; k < channels; ++k) {
                if (!GetDouble(frame[k]))
                    return Fail("a frame line holds too few numbers");
                if (!std::isfinite(frame[k]))
                    return FailNotFinite(frame[k]);
            }
        }
    }
    return true;
}

// Runs through the rest of the file, so no frame can be read afterwards without rewinding.
// firstLine becomes the number of the first line found, or 0 when none is left.
long VQmtFileBiovision::CountLinesLeft(int& firstLine)
{
    long count = 0;
    firstLine = 0;
    while (NextLine()) {
        if (count++ == 0)
            firstLine = GetLineNumber();
    }
    return count;
}

void VQmtFileBiovision::CreateNodes(VQmtScene& scene, VQmtNode* parent)
{
    for (const std::unique_ptr<VBVHJoint>& owned : mJoints) {
        VBVHJoint* joint = owned.get();
        // End sites are all called "End" in the joint list, so their nodes take the parent's name:
        // under "Hand" the node is "Hand_End".
        VString name = joint->mIsEndSite && joint->mParent != nullptr ? VString(joint->mParent->mName) + "_End"
                                                                       : VString(joint->mName);
        VQmtNode* node = VQmtNode::Create(&scene, name.Buffer());
        if (node == nullptr)
            continue;
        if (VQmtSkeleton* skeleton = VQmtSkeleton::Create(&scene, "")) {
            skeleton->SetSkeletonType(VQmtSkeleton::eLimbNode);
            node->SetNodeAttribute(skeleton);
        }
        joint->mNode = node;
        // The root keeps its offset as its rest translation.
        joint->mTranslation = VQmtVector4(joint->mOffset[0], joint->mOffset[1], joint->mOffset[2], 1.0);
        // The parent's node exists by now because parents come first in mJoints. If it could not
        // be created, this node is made but attached to nothing.
        VQmtNode* up = joint->mParent != nullptr ? joint->mParent->mNode : parent;
        if (up != nullptr)
            up->AddChild(node);
        node->LclTranslation.Set(qmtVectorTemplate3<double>(joint->mOffset[0], joint->mOffset[1], joint->mOffset[2]));
        node->LclRotation.Set(qmtVectorTemplate3<double>(0.0, 0.0, 0.0));
        if (joint->mParent != nullptr)
            SetJointLimits(*joint, *node);
    }
}

// The limits a joint gets from its place in the hierarchy: its translation
// limit at its offset and, for a joint that starts one bone, a rotation
// space turned onto that bone with a spherical rotation limit in it. Both
// are stored with no axis switched on and the rotation space serves the
// limits only, so the node's evaluated transform stays the plain offset
// and Euler rotation the file holds: no limit clamps a frame of the file.
void VQmtFileBiovision::SetJointLimits(const VBVHJoint& joint, VQmtNode& node)
{
    VQmtLimitsUtilities limits(node.GetLimits());
    limits.SetAuto(VQmtLimitsUtilities::eTranslation, false);
    limits.SetDefault(VQmtLimitsUtilities::eTranslation, joint.mOffset);
    if (joint.mIsEndSite) {
        limits.SetAuto(VQmtLimitsUtilities::eRotation, false);
        return;
    }
    // With several children there is no single bone to turn to, and with none there is no bone at
    // all. An end site counts as a child, so a last joint with an end site gets its rotation
    // limit.
    if (joint.mChildren.size() != 1)
        return;
    const VQmtVector4& child = joint.mChildren[0]->mOffset;
    const double length = std::sqrt(child[0] * child[0] + child[1] * child[1] + child[2] * child[2]);
    // A child lying on the joint gives no direction, and dividing by its length would fill the
    // rotation with NaN.
    if (!(length > 0.0))
        return;
    const double d[3] = {child[0] / length, child[1] / length, child[2] / length};
    // The unnormalised quaternion turning the X axis onto the bone; a bone
    // along -X takes a half turn about Z.
    double q[4] = {0.0, -d[2], d[1], 1.0 + d[0]};
    // Close to -X the general formula nears the zero quaternion, which holds no rotation, so the
    // half turn is set by hand.
    if (std::fabs(1.0 + d[0]) < 0.000000001) {
        q[0] = 0.0;
        q[1] = 0.0;
        q[2] = 1.0;
        q[3] = 0.0;
    }
    const double norm = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    // The factor 2 / norm makes up for the missing normalisation. A bone along Y has d = (0, 1, 0)
    // and q = (0, 0, 1, 1), so norm is 2 and s is 1, and the angles come out as (0, 0, 90): X
    // turned onto Y.
    const double s = norm == 0.0 ? 0.0 : 2.0 / norm;
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double r[3][3] = {{1.0 - s * (y * y + z * z), s * (x * y - w * z), s * (x * z + w * y)},
                            {s * (x * y + w * z), 1.0 - s * (x * x + z * z), s * (y * z - w * x)},
                            {s * (x * z - w * y), s * (y * z + w * x), 1.0 - s * (x * x + y * y)}};
    double angles[3];
    VBVHJoint::MatrixToEuler(r, angles);
    const VQmtVector4 bone(angles[0], angles[1], angles[2], 1.0);
    limits.SetAuto(VQmtLimitsUtilities::eRotation, false);
    limits.SetDefault(VQmtLimitsUtilities::eRotation, bone);
    limits.SetRotationAxis(bone);
    limits.SetRotationType(VQmtLimitsUtilities::eSpherical);
    limits.SetMin(VQmtLimitsUtilities::eRotation, VQmtVector4(-180.0, -150.0, -150.0, 1.0));
    limits.SetMax(VQmtLimitsUtilities::eRotation, VQmtVector4(180.0, 150.0, 150.0, 1.0));
}

// Needs the nodes from CreateNodes and the buffer that ReadFrames filled for the same count; a
// different count would shift the blocks of the joints after the first.
void VQmtFileBiovision::KeyFrames(const char* takeName, const Values& values, int count, VTime start,
                                  VTime period)
{
    // One joint after the other, its curves keyed through the whole take and
    // filtered while their keys are still at hand.
    const double* block = values.data();
    for (const std::unique_ptr<VBVHJoint>& owned : mJoints) {
        VBVHJoint* joint = owned.get();
        VQmtNode* node = joint->mNode;
        const size_t channels = static_cast<size_t>(joint->mChannelCount);
        const double* frames = block;
        // Advanced before a joint can be skipped: a joint without a node still has its values in
        // the buffer, and the next joint would otherwise read them as its own.
        block += channels * static_cast<size_t>(count);
        if (node == nullptr || joint->mIsEndSite)
            continue;
        const bool translated = joint->HasPositionChannel();
        // Without a position channel the translation curves stay null, and the node keeps the
        // offset that CreateNodes set.
        if (translated && node->LclTranslation.GetVFCurveNode(true, takeName) != nullptr) {
            joint->mCurves[0] = node->LclTranslation.GetVFCurve("X", takeName);
            joint->mCurves[1] = node->LclTranslation.GetVFCurve("Y", takeName);
            joint->mCurves[2] = node->LclTranslation.GetVFCurve("Z", takeName);
        }
        if (node->LclRotation.GetVFCurveNode(true, takeName) != nullptr) {
            joint->mCurves[3] = node->LclRotation.GetVFCurve("X", takeName);
            joint->mCurves[4] = node->LclRotation.GetVFCurve("Y", takeName);
            joint->mCurves[5] = node->LclRotation.GetVFCurve("Z", takeName);
        }
        for (VFCurve* curve : joint->mCurves) {
            if (curve == nullptr)
                continue;
            // Old keys of the take go first, then room is made for one key a frame, because
            // AddFrame sets keys by their index.
            curve->KeyClear();
            curve->ResizeKeyBuffer(count);
            curve->KeyModifyBegin();
        }
        for (int i = 0; i < count; ++i) {
            joint->SetFrame(frames + static_cast<size_t>(i) * channels);
            // The time is worked out from the frame number, the same grid that start, period and
            // count describe to the filter below.
            joint->AddFrame(i, start + period * i);
        }
        for (VFCurve* curve : joint->mCurves) {
            if (curve != nullptr)
                curve->KeyModifyEnd();
        }
        // Keys go only where the curves left still give every value of the
        // file's own channels, whose rotation order may differ.
        VMotionCurveFilter::Apply(joint->mCurves, start, period, count,
                                  [joint, frames, channels](int frame, const double translation[3],
                                                            const double rotation[3], double tolerance) {
                                      // The test uses the values as read, not the keyed angles,
                                      // which AddFrame may have moved by whole turns.
                                      return joint->MatchesFrame(frames + static_cast<size_t>(frame) * channels,
                                                                 translation, rotation, tolerance);
                                  },
                                  [frames, channels](int frame, int other) {
                                      // A file of joints without channels holds no values to compare.
                                      return channels == 0 ||
                                             std::memcmp(frames + static_cast<size_t>(frame) * channels,
                                                         frames + static_cast<size_t>(other) * channels,
                                                         channels * sizeof(double)) == 0;
                                  });
    }
}

int VQmtFileBiovision::Indent(int level)
{
    // Deep levels share the largest indent; the braces carry the nesting, so the layout loses
    // nothing by it.
    return level < 0 ? 0 : level < kMaxIndent ? level : kMaxIndent;
}

// Leaves the joint's block open: its children and end site are printed next, and PrintJointEnd
// closes it with the same level. The root also brings the HIERARCHY line, so it must be printed
// first.
void VQmtFileBiovision::PrintJointBegin(const char* name, bool isRoot, VQmtVector4 offset, int level,
                                        bool rotationsOnly)
{
    const int indent = Indent(level);
    if (isRoot)
        Print(indent, "%s\n", "HIERARCHY");
    Print(indent, "%s %s\n", isRoot ? "ROOT" : "JOINT", name);
    Print(indent, "%s\n", "{");
    Print(indent + 1, "%s %.9g %.9g %.9g\n", "OFFSET", WrittenOffset(offset[0]), WrittenOffset(offset[1]),
          WrittenOffset(offset[2]));
    // The root gets six channels even when just rotations are asked for, because it carries the
    // motion through space.
    if (isRoot || !rotationsOnly)
        Print(indent + 1, "%s 6 %s %s %s %s %s %s\n", "CHANNELS", "Xposition", "Yposition", "Zposition", "Zrotation",
              "Xrotation", "Yrotation");
    else
        Print(indent + 1, "%s 3 %s %s %s\n", "CHANNELS", "Zrotation", "Xrotation", "Yrotation");
}

// Complete in itself, with both braces, so no PrintJointEnd follows it.
void VQmtFileBiovision::PrintJointEndSite(VQmtVector4 offset, int level)
{
    const int indent = Indent(level);
    Print(indent, "%s\n", "End Site");
    Print(indent, "%s\n", "{");
    Print(indent + 1, "%s %.9g %.9g %.9g\n", "OFFSET", WrittenOffset(offset[0]), WrittenOffset(offset[1]),
          WrittenOffset(offset[2]));
    Print(indent, "%s\n", "}");
}

void VQmtFileBiovision::PrintJointEnd(int level)
{
    Print(Indent(level), "%s\n", "}");
}

// Belongs after the root's closing brace and before the first frame. The frame time is written to
// six significant digits: 1/120 becomes 0.00833333, which GetFrameRate takes back to 120.
void VQmtFileBiovision::PrintMotionHeader(int frameCount, double frameTime)
{
    Print(0, "%s\n", "MOTION");
    Print(0, "%s\t%d\n", "Frames:", frameCount);
    Print(0, "%s\t%g\n", "Frame Time:", frameTime);
}

// Adds one joint's values to the current frame line, without ending it. Joints must come in the
// order of their PrintJointBegin calls, with the same isRoot and rotationsOnly; otherwise the
// number of values no longer fits the declared channels.
void VQmtFileBiovision::PrintMotion(bool isRoot, VQmtVector4 translation, VQmtVector4 rotation, bool rotationsOnly)
{
    if (isRoot || !rotationsOnly)
        Print(0, "%.9g %.9g %.9g %.9g %.9g %.9g ", Written(translation[0]), Written(translation[1]),
              Written(translation[2]), Written(rotation[2]), Written(rotation[1]), Written(rotation[0]));
    else
        Print(0, "%.9g %.9g %.9g ", Written(rotation[2]), Written(rotation[1]), Written(rotation[0]));
}

// Called once after the last joint of a frame, since ReadFrames expects a frame on a single line.
void VQmtFileBiovision::PrintMotionFrameEnd()
{
    Print(0, "\n");
}
