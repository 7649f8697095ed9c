#include "vqmtio/motion/brd/VQmtReaderAscension.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "animation/fcurve/VFCurve.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/brd/VQmtFileAscension.h"

namespace {

// A rate that the records' times would give and that no take runs at
// (VTime::IsFrameRate) is taken as no rate at all: the default time mode's
// rate is used.
// How far, in seconds, the span between two record times may be off: each
// time is written to six significant digits of its microseconds.
const double kRecordTimeError = 2.0e-6;
// Curves keyed per node: translation and rotation X, Y, Z, and occlusion.
const int kCurvesPerNode = 7;
// Bytes a tracker's record line takes, about: the records of a file are
// first made room for at this rate, and more when the lines are shorter.
const long long kRecordLineBytes = 64;

} // namespace

VQmtReaderAscension::VQmtReaderAscension(VQmtSdkManager& manager) : VQmtReaderChannelBase(manager) {}

VQmtReaderAscension::~VQmtReaderAscension() = default;

VTextFile* VQmtReaderAscension::CreateFile()
{
    return new VQmtFileAscension();
}

void VQmtReaderAscension::ResetFileInfo()
{
    mNodeEntries.clear();
    VFrameEntries().swap(mRecords);
    mFileInfoLoaded = false;
    mStart = VTime(0);
    mFrameCount = 0;
    mFrameRate = 0.0;
    mFirstFrame = 0;
    mFirstFrameTime = VTime(0);
    mLastFrame = 0;
    mLastFrameTime = VTime(0);
}

void VQmtReaderAscension::GroupRecords(const VFrameEntries& records, const std::map<int, size_t>& perNode)
{
    // Where each node's stretch starts, then each record to the next place
    // of its node's stretch: the records of a node stay in file order.
    std::map<int, size_t> next;
    size_t start = 0;
    for (const auto& item : perNode) {
        next.emplace_hint(next.end(), item.first, start);
        start += item.second;
    }
    mRecords.resize(records.size());
    for (const VFrameEntry& record : records)
        mRecords[next.find(record.mNode)->second++] = record;
    start = 0;
    for (const auto& item : perNode) {
        VNodeEntry& entry = mNodeEntries.emplace_hint(mNodeEntries.end(), item.first, VNodeEntry(item.first))->second;
        entry.SetFrameEntries(mRecords.data() + start, item.second);
        start += item.second;
    }
}

bool VQmtReaderAscension::LoadFileInfo()
{
    if (mFileInfoLoaded)
        return true;
    ResetFileInfo();
    VQmtFileAscension* file = static_cast<VQmtFileAscension*>(GetFile());
    if (!file->FirstLine())
        return Corrupted("not a BRD file: the file is empty");
    if (!file->IsText())
        return Corrupted("not a BRD file: the file holds bytes that are no text");
    bool first = true;
    // The records in file order, and how many each node number has.
    VFrameEntries records;
    records.reserve(static_cast<size_t>(GetFileSize() / kRecordLineBytes));
    std::map<int, size_t> perNode;
    for (;;) {
        VFrameEntry entry;
        if (!file->ReadLine(entry.mFrame, entry.mNode, entry.mPosition, entry.mRotation, entry.mRecordTime, first,
                            kMaxSeconds))
            break;
        records.push_back(entry);
        ++perNode[entry.mNode];
        if (first) {
            mFirstFrame = mLastFrame = entry.mFrame;
            mFirstFrameTime = mLastFrameTime = entry.mRecordTime;
        } else if (entry.mFrame < mFirstFrame) {
            mFirstFrame = entry.mFrame;
            mFirstFrameTime = entry.mRecordTime;
        } else if (entry.mFrame > mLastFrame) {
            mLastFrame = entry.mFrame;
            mLastFrameTime = entry.mRecordTime;
        }
        first = false;
    }
    if (first) {
        ResetFileInfo();
        return Corrupted("not a BRD file: the first line is no record (frame, sensor, P and a position, Q and a "
                         "rotation, seconds, microseconds)");
    }
    if (!file->IsEndOfFile()) {
        char reason[96];
        std::snprintf(reason, sizeof(reason), "line %d is no BRD record", file->GetLineNumber());
        ResetFileInfo();
        // A number too large for a double says so itself; a word where a
        // number stands is named with the line.
        if (file->GetReadError().GetLen() == 0)
            file->FailRead(reason);
        return Corrupted(file->GetReadError().Buffer());
    }
    // Frame numbers come from the file: the frames between the first and the
    // last are keyed for every node, so their span must fit what the file
    // can hold.
    const long long frames = static_cast<long long>(mLastFrame) - mFirstFrame + 1;
    const long long nodes = static_cast<long long>(perNode.size());
    if (frames > 0x7fffffffLL || !WithinKeyBudget(frames * nodes * kCurvesPerNode)) {
        ResetFileInfo();
        return Corrupted("the frame numbers span more frames than the file can hold");
    }
    GroupRecords(records, perNode);
    mFileInfoLoaded = true;
    mFrameCount = static_cast<int>(frames);
    const double span = (mLastFrameTime - mFirstFrameTime).GetSecondDouble();
    mFrameRate = 0.0;
    if (span > 0.0 && mFrameCount >= 2) {
        mFrameRate = (mFrameCount - 1) / span;
        // Record times are written to six significant digits of their
        // microseconds: a rate that far from a standard one is that rate,
        // which a short take would otherwise miss by more than the usual
        // 0.001 (120 frames a second read as 119.9976 over two periods).
        const double tolerance = 0.001 + mFrameRate * kRecordTimeError / span;
        const VTime::ETimeMode mode = VTime::ConvertFrameRateToTimeMode(mFrameRate, tolerance);
        if (mode != VTime::eModeDefault)
            mFrameRate = VTime::GetFrameRate(mode);
    }
    if (!VTime::IsFrameRate(mFrameRate))
        mFrameRate = VTime::GetFrameRate(VTime::eModeDefault);
    mStart.SetSecondDouble(mFirstFrame / mFrameRate);
    return true;
}

VQmtStreamOptions* VQmtReaderAscension::GetReadOptions(bool)
{
    if (GetFile() == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return nullptr;
    }
    if (!LoadFileInfo())
        return nullptr;
    VQmtStreamOptionsMotionReader* options = VQmtStreamOptionsMotionReader::Create(&mManager, "");
    if (options == nullptr)
        return nullptr;
    VMotionOptions::SetTime(*options, "START", mStart);
    VMotionOptions::SetInt(*options, "FRAME COUNT", mFrameCount);
    options->SetTimeMode(VTime::eModeDefault, mFrameRate);
    VMotionOptions::SetBool(*options, "AS OPTICAL SEGMENTS", false);
    VMotionOptions::SetBool(*options, "SET OCCLUDED TO LAST VALID POSITION", true);
    return options;
}

VQmtVector4 VQmtReaderAscension::QuaternionToEuler(const VQmtQuaternion& rotation)
{
    const double x = rotation[0];
    const double y = rotation[1];
    const double z = rotation[2];
    const double w = rotation[3];
    const double m = x * x + y * y + z * z + w * w;
    const double s = m != 0.0 ? 2.0 / m : 0.0;
    const double r00 = 1.0 - s * (y * y + z * z);
    const double r01 = s * (x * y - w * z);
    const double r02 = s * (x * z + w * y);
    const double r10 = s * (x * y + w * z);
    const double r11 = 1.0 - s * (x * x + z * z);
    const double r12 = s * (y * z - w * x);
    const double r20 = s * (x * z - w * y);
    const double r21 = s * (y * z + w * x);
    const double r22 = 1.0 - s * (x * x + y * y);
    const double degrees = 57.29577951308232;
    if (r20 >= 0.999999)
        return VQmtVector4(std::atan2(-r12, -r02) * degrees, -90.0, 0.0);
    if (r20 <= -0.999999)
        return VQmtVector4(std::atan2(r01, r11) * degrees, 90.0, 0.0);
    return VQmtVector4(std::atan2(r21, r22) * degrees, -std::asin(r20) * degrees, std::atan2(r10, r00) * degrees);
}

void VQmtReaderAscension::CreateAnimation(VQmtStreamOptionsMotionReader& options, VQmtNode& node,
                                          const VNodeEntry& entry, const char* take, int count)
{
    const VTime start = VMotionOptions::GetTime(options, "START");
    const VTime period = options.GetFramePeriod();
    const bool holdLast = VMotionOptions::GetBool(options, "SET OCCLUDED TO LAST VALID POSITION");
    VFCurve* curves[kCurvesPerNode] = {};
    VFCurve** translation = curves;
    VFCurve** rotation = curves + 3;
    BeginCurves(node.LclTranslation, take, count, translation);
    BeginCurves(node.LclRotation, take, count, rotation);
    curves[6] = BeginOcclusionCurve(node, take, count);

    VQmtVector4 lastT;
    VQmtVector4 lastR;
    VTime time = start;
    size_t cursor = 0;
    for (int j = 0; j < count; ++j) {
        VQmtVector4 position;
        VQmtQuaternion quaternion;
        VQmtVector4 t;
        VQmtVector4 r;
        double occlusion = 1.0;
        const long long frame = static_cast<long long>(mFirstFrame) + j;
        if (frame <= 0x7fffffffLL && entry.FindFrameEntry(static_cast<int>(frame), position, quaternion, cursor)) {
            t = position;
            r = QuaternionToEuler(quaternion);
            occlusion = 0.0;
        } else if (holdLast) {
            t = lastT;
            r = lastR;
        }
        lastT = t;
        lastR = r;
        for (int k = 0; k < 3; ++k) {
            KeySample(translation[k], j, time, t[k]);
            KeySample(rotation[k], j, time, r[k]);
        }
        KeySample(curves[6], j, time, occlusion, true);
        time += period;
    }
    EndCurves(curves, kCurvesPerNode);
    FilterRotation(rotation);
    ReduceConstantKeys(curves, kCurvesPerNode);
}

bool VQmtReaderAscension::ReadScene(VQmtScene& scene, VQmtStreamOptions* streamOptions)
{
    if (!LoadFileInfo())
        return false;
    VQmtStreamOptionsMotionReader* options = GetMotionOptions(streamOptions);
    VFrameGrid grid;
    if (options == nullptr || !GetFrameGrid(*options, grid))
        return false;
    // The options come from outside too: frames past the file's last are
    // occluded keys, bounded like the file's own.
    const long long nodeCount = static_cast<long long>(mNodeEntries.size());
    if (!WithinKeyBudget(static_cast<long long>(grid.mCount) * nodeCount * kCurvesPerNode))
        return Corrupted("more frames asked for than the file can hold");

    std::vector<int> numbers;
    for (const auto& item : mNodeEntries)
        numbers.push_back(item.first);
    std::vector<VQmtNode*> nodes;
    VQmtNode* group =
        CreateMarkerGroup(scene, "BRD", VMotionOptions::GetBool(*options, "AS OPTICAL SEGMENTS"), numbers, nodes);
    if (group == nullptr)
        return false;
    const VString take = TakeName();
    if (grid.mCount > 0) {
        size_t c = 0;
        for (const auto& item : mNodeEntries)
            CreateAnimation(*options, *nodes[c++], item.second, take.Buffer(), grid.mCount);
    }
    scene.GetRootNode()->AddChild(group);
    RecordTake(scene, grid.mStart, grid.mEnd, VMotionOptions::GetDouble(*options, "FRAME RATE"));
    return true;
}
