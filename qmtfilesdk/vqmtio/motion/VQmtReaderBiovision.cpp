/*
 * Reads a Biovision motion file into a scene as a tree of joints plus one take named after the
 * file. Read runs the file's main pass, clips the frame count, checks times and data size, and
 * loads the frame values before it creates any node. The joints are then built below a reference
 * node, checked for duplicate names, placed in the scene, keyed and filtered. The reader owns the
 * file object, which lives from FileOpen to FileClose and holds the joints these steps share, so
 * FileOpen must succeed before options or a read are requested.
 */
#include "vqmtio/motion/VQmtReaderBiovision.h"

#include <cmath>
#include <vector>
#include <sys/stat.h>

#include "base/files/PathFunctions.h"
#include "object/VQmtTakeInfo.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/VMotionCurveFilter.h"
#include "vqmtio/motion/VMotionOptions.h"
#include "vqmtio/motion/VQmtFileBiovision.h"

namespace {

// The furthest time a read may key, in seconds: start plus the frames' span
// must stay well inside the time type.
const double kMotionMaxSeconds = 1.0e8;

} // namespace

VQmtReaderBiovision::VQmtReaderBiovision(VQmtSdkManager& manager) : VQmtReader(manager) {}

VQmtReaderBiovision::~VQmtReaderBiovision()
{
    delete mFile;
}

bool VQmtReaderBiovision::FileOpen(const char* fileName)
{
    // A second open drops the first file, so one reader can be used for several files in turn.
    if (mFile != nullptr)
        FileClose();
    if (fileName == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    mFile = new VQmtFileBiovision(false);
    if (!mFile->Open(fileName, "r")) {
        // The failed object is deleted at once, because IsFileOpen tests just the pointer and has
        // to answer false after a failed open.
        FileClose();
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    mFileName = fileName;
    return true;
}

bool VQmtReaderBiovision::FileClose()
{
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    delete mFile;
    mFile = nullptr;
    mFileName = "";
    return true;
}

bool VQmtReaderBiovision::IsFileOpen()
{
    return mFile != nullptr;
}

bool VQmtReaderBiovision::Corrupted(const VString& reason)
{
    // An empty reason falls back to the standard text of the error code. The result is always
    // false, so that callers can return it directly.
    if (reason.GetLen() == 0)
        mError.SetLastErrorID(eFileCorrupted);
    else
        mError.SetLastError(eFileCorrupted, (VString("File is corrupted: ") + reason).Buffer());
    return false;
}

VQmtStreamOptions* VQmtReaderBiovision::GetReadOptions(bool)
{
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return nullptr;
    }
    VQmtStreamOptionsMotionReader* options = VQmtStreamOptionsMotionReader::Create(&mManager, "");
    if (options == nullptr)
        return nullptr;
    if (!mFile->ReadOptions(options)) {
        options->Destroy();
        Corrupted(mFile->GetReadError());
        return nullptr;
    }
    return options;
}

bool VQmtReaderBiovision::Read(VQmtDocument* document, VQmtStreamOptions* streamOptions)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return false;
    }
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    if (scene == nullptr || scene->GetRootNode() == nullptr) {
        mError.SetLastErrorID(eDocumentNotSupported);
        return false;
    }
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    // The cast gives null both for a null pointer and for options of another type, so one test
    // covers the two cases.
    VQmtStreamOptionsMotionReader* options = dynamic_cast<VQmtStreamOptionsMotionReader*>(streamOptions);
    if (options == nullptr) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        return false;
    }
    if (!mFile->ReadMain(options))
        return Corrupted(mFile->GetReadError());

    // The frames: as many as the options ask for, at most the file's.
    int count = VMotionOptions::GetInt(*options, "FRAME COUNT");
    if (count > mFile->GetFrameCount()) {
        count = mFile->GetFrameCount();
        // The clipped number is written back so that the options show what was read: asking for
        // 500 frames of a 120-frame file leaves 120.
        VMotionOptions::SetInt(*options, "FRAME COUNT", count);
    }
    if (count < 0)
        count = 0;
    const VTime start = VMotionOptions::GetTime(*options, "START");
    const VTime period = options->GetFramePeriod();
    const double spanSeconds = period.GetSecondDouble() * (count > 0 ? count - 1 : 0);
    // The span runs from the first frame to the last, so it covers count - 1 periods. The negated
    // comparisons also refuse NaN, and a negative period fails as soon as there are two frames.
    if (!(std::fabs(start.GetSecondDouble()) < kMotionMaxSeconds) || !(spanSeconds >= 0.0 && spanSeconds < kMotionMaxSeconds))
        return Corrupted("the frames' times lie beyond what a take can hold");
    long long joints = 0;
    // End sites are left out of the count, just as they are left out of the curve filtering below.
    for (const auto& joint : mFile->GetJoints())
        joints += joint->mIsEndSite ? 0 : 1;
    long long fileSize = 0;
    {
        struct stat status;
        // If there is no stream or its status cannot be read, the size stays 0 and the limit below
        // shrinks to the fixed slack.
        if (mFile->GetStream() != nullptr && fstat(fileno(mFile->GetStream()), &status) == 0)
            fileSize = status.st_size;
    }
    // This bounds the work by the file's size before the frame values are loaded, at six keys per
    // joint and frame: 20 joints and 1000 frames count as 120000. The joint count is 64-bit, so
    // the product is not computed in int.
    if (joints * 6 * count > kKeySlack + kKeysPerByte * fileSize)
        return Corrupted("more joints and frames than the file can hold");
    std::vector<double> values;
    // The values are loaded before the first node is created, so a file with broken frames leaves
    // no nodes to remove.
    if (!mFile->ReadFrames(values, count))
        return Corrupted(mFile->GetReadError());

    VQmtNode* reference = VQmtNode::Create(scene, "BVH:reference");
    if (reference == nullptr) {
        mError.SetLastErrorID(eUnidentifiedError);
        return false;
    }
    // The joints go below the reference node even when the options do not want one, which gives
    // the duplicate check and the cleanup a single tree to work on.
    mFile->CreateNodes(*scene, reference);
    VString text = VString("Duplicate names found in ") + ExtractFileName(mFileName.Buffer(), true) + ":";
    if (!CheckDuplicateNodeNames(reference, text)) {
        reference->Destroy(true, false);
        return Corrupted(text);
    }
    if (VMotionOptions::GetBool(*options, "CREATE REFERENCE NODE")) {
        scene->GetRootNode()->AddChild(reference);
    } else {
        // Taking child 0 until none is left keeps the order of the joints. Counting an index
        // upwards would skip nodes, as each removal shifts the rest down.
        while (reference->GetChildCount() > 0) {
            VQmtNode* child = reference->GetChild(0);
            reference->RemoveChild(child);
            scene->GetRootNode()->AddChild(child);
        }
        // The node is empty by now, so it is destroyed alone and the joints live on under the
        // scene root.
        reference->Destroy(false, false);
    }

    VString take = ExtractFileName(mFileName.Buffer(), false);
    // Keying comes before the filter, which works on the joints' curves and needs their keys in
    // place.
    mFile->KeyFrames(take.Buffer(), values, count, start, period);
    for (const auto& joint : mFile->GetJoints()) {
        if (!joint->mIsEndSite)
            VMotionCurveFilter::Apply(joint->mCurves);
    }

    // The end is the time of the last frame: 3 frames from 1 s with a period of 0.5 s end at 2 s.
    // Without frames it equals the start.
    const VTime end = count > 0 ? start + period * (count - 1) : start;
    VQmtTakeInfo info;
    info.mName = take;
    info.mLocalTimeSpan = VTimeSpan(start, end);
    info.mReferenceTimeSpan = VTimeSpan(start, end);
    scene->SetTakeInfo(info);
    scene->SetCurrentTake(const_cast<char*>(take.Buffer()));
    if (options->GetTimeMode() != VTime::eModeDefault) {
        if (VQmtGlobalTimeSettings* settings = scene->GetGlobalTimeSettings())
            settings->SetTimeMode(options->GetTimeMode());
    }
    return true;
}
