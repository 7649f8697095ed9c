/*
 * Turns an opened BVH file into skeleton nodes and one keyed take. GetReadOptions fills an options
 * object from the file, and Read uses such options to choose the frame count, start and period.
 * Read works in two stages: it first parses the hierarchy, checks the times and sizes and loads
 * the frame values, and then creates nodes, keys them and sets the take and frame rate. Both go
 * through the file object made by CreateFileObject, which holds the parsed joints and the reason
 * for a failed parse.
 */
#include "vqmtio/motion/common/VMotionReadWarning.h"
#include "vqmtio/motion/bvh/VQmtReaderBiovision.h"

#include <cmath>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "base/files/PathFunctions.h"
#include "object/VQmtTakeInfo.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/common/VMotionReferenceNode.h"
#include "vqmtio/motion/bvh/VQmtFileBiovision.h"

namespace {

// The furthest time a read may key, in seconds: start plus the frames' span
// must stay well inside the time type.
const double kMotionMaxSeconds = 1.0e8;

} // namespace

VQmtReaderBiovision::VQmtReaderBiovision(VQmtSdkManager& manager) : VQmtReaderTextMotion(manager) {}

VTextFile* VQmtReaderBiovision::CreateFileObject()
{
    return new VQmtFileBiovision(false);
}

VQmtFileBiovision* VQmtReaderBiovision::File() const
{
    // The cast is unchecked, so it relies on mFileObject being the type that CreateFileObject
    // makes; a null pointer stays null.
    return static_cast<VQmtFileBiovision*>(mFileObject);
}

VQmtStreamOptions* VQmtReaderBiovision::GetReadOptions(bool)
{
    if (mFileObject == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return nullptr;
    }
    VQmtStreamOptionsMotionReader* options = VQmtStreamOptionsMotionReader::Create(&mManager, "");
    if (options == nullptr)
        return nullptr;
    // The reason for a failure is kept in the file object, so it can still be reported after the
    // options are destroyed.
    if (!File()->ReadOptions(options)) {
        options->Destroy();
        Corrupted(File()->GetReadError());
        return nullptr;
    }
    return options;
}

bool VQmtReaderBiovision::Read(VQmtDocument* document, VQmtStreamOptions* streamOptions)
{
    VQmtScene* scene = nullptr;
    VQmtStreamOptionsMotionReader* options = BeginRead(document, streamOptions, scene);
    if (options == nullptr)
        return false;
    if (!File()->ReadMain(options))
        return Corrupted(File()->GetReadError());

    // The frames: as many as the options ask for, at most the file's.
    int count = VMotionOptions::GetInt(*options, "FRAME COUNT");
    // The lowered count is written back, so the options end up holding the number of frames really
    // read.
    if (count > File()->GetFrameCount()) {
        count = File()->GetFrameCount();
        VMotionOptions::SetInt(*options, "FRAME COUNT", count);
    }
    if (count < 0)
        count = 0;
    const VTime start = VMotionOptions::GetTime(*options, "START");
    const VTime period = options->GetFramePeriod();
    // The first key lies at the start itself, so n frames span n - 1 periods: 1 frame spans 0
    // seconds, and 31 frames at 1/30 s span 1 second.
    const double spanSeconds = period.GetSecondDouble() * (count > 0 ? count - 1 : 0);
    // Both tests are negated comparisons so that a NaN time, which compares false with everything,
    // is refused too.
    if (!(std::fabs(start.GetSecondDouble()) < kMotionMaxSeconds) || !(spanSeconds >= 0.0 && spanSeconds < kMotionMaxSeconds))
        return Corrupted("the frames' times lie beyond what a take can hold");
    long long joints = 0;
    for (const auto& joint : File()->GetJoints())
        joints += joint->mIsEndSite ? 0 : 1;
    long long fileSize = 0;
    {
        struct stat status;
        if (File()->GetStream() != nullptr && fstat(fileno(File()->GetStream()), &status) == 0)
            fileSize = status.st_size;
    }
    // This runs before ReadFrames fills its buffer, so a small file with a huge "Frames:" count is
    // refused early. For example, 100 joints over 2000 frames give 1,200,000 keys, which is
    // 151,424 above the slack, so the file must have at least 9,464 bytes. If its size can't be
    // had, fileSize stays 0 and just the slack is allowed.
    if (joints * 6 * count > kKeySlack + kKeysPerByte * fileSize)
        return Corrupted("more joints and frames than the file can hold");
    VQmtFileBiovision::Values values;
    if (!File()->ReadFrames(values, count))
        return Corrupted(File()->GetReadError());
    // Rows beyond the header's count are left out, and said: the file may
    // hold a take longer than its header.
    int firstLeft = 0;
    // When fewer frames than announced were asked for, the lines that follow are expected rows,
    // not surplus, so they aren't counted.
    const long left = count == File()->GetFrameCount() ? File()->CountLinesLeft(firstLeft) : 0;

    VQmtNode* reference = VQmtNode::Create(scene, VMotionReferenceNode::kBiovision);
    if (reference == nullptr) {
        mError.SetLastErrorID(eUnidentifiedError);
        return false;
    }
    File()->CreateNodes(*scene, reference);
    // Only the names the file gives must differ: the reference node is the
    // reader's own, and a file may name a joint like it.
    VString text = VString("Duplicate names found in ") + ExtractFileName(mFileName.Buffer(), true) + ":";
    if (!CheckDuplicateNodeNames(reference->GetChildCount() > 0 ? reference->GetChild(0) : nullptr, text)) {
        reference->Destroy(true, false);
        return Corrupted(text);
    }
    if (VMotionOptions::GetBool(*options, "CREATE REFERENCE NODE")) {
        scene->GetRootNode()->AddChild(reference);
    } else {
        // Removing a child shifts the others down, so the loop takes child 0 until none is left; a
        // rising index would skip nodes.
        while (reference->GetChildCount() > 0) {
            VQmtNode* child = reference->GetChild(0);
            reference->RemoveChild(child);
            scene->GetRootNode()->AddChild(child);
        }
        reference->Destroy(false, false);
    }

    VString take = ExtractFileName(mFileName.Buffer(), false);
    File()->KeyFrames(take.Buffer(), values, count, start, period);

    // The end is the time of the last key; without frames, count - 1 would put it one period
    // before the start.
    const VTime end = count > 0 ? start + period * (count - 1) : start;
    VQmtTakeInfo info;
    info.mName = take;
    info.mLocalTimeSpan = VTimeSpan(start, end);
    info.mReferenceTimeSpan = VTimeSpan(start, end);
    info.mSpansGiven = true;
    scene->SetTakeInfo(info);
    scene->SetCurrentTake(const_cast<char*>(take.Buffer()));
    // The scene runs at the file's rate, whatever mode it has.
    if (VQmtGlobalTimeSettings* settings = scene->GetGlobalTimeSettings())
        settings->SetFrameRate(VMotionOptions::GetDouble(*options, "FRAME RATE"));
    // Surplus lines don't fail the read: the same text goes to the warning and to mMessage.
    if (left > 0) {
        const std::string detail = std::to_string(left) + (left == 1 ? " line follows" : " lines follow") + " the " +
                                   std::to_string(count) + " frames that \"Frames:\" announces (from line " +
                                   std::to_string(firstLeft) + "): " + (left == 1 ? "it was" : "they were") +
                                   " left out.";
        VMotionReadWarning::Report(mManager, ExtractFileName(mFileName.Buffer(), true).Buffer(),
                                   "A motion file was read with a change.", detail.c_str());
        mMessage += detail.c_str();
        mMessage += "\n";
    }
    VMotionReadWarning::ReportNonFinite(mManager, mFileName.Buffer(), *File(), mMessage);
    return true;
}
