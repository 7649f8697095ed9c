/*
 * Opens an HTR file, offers its read options and builds a keyed skeleton from it in a scene.
 * FileOpen must succeed first, because the options and the read both work on the file object it
 * leaves in mFile. Read then runs in two stages: it parses the main sections and the frames, and
 * only after that makes nodes, checks their names, hangs them in the scene, keys them and stores
 * the take and rest pose. Failures leave their reason in mError, with parse errors going through
 * Corrupted.
 */
#include "vqmtio/motion/common/VMotionReadWarning.h"
#include "vqmtio/motion/htr/VQmtReaderMotionAnalysisHtr.h"

#include <cmath>

#include "base/files/PathFunctions.h"
#include "object/VQmtTakeInfo.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/common/VMotionReferenceNode.h"
#include "vqmtio/motion/htr/VQmtFileMotionAnalysisHtr.h"

namespace {

// The furthest time a read may key, in seconds: start plus the frames' span
// must stay well inside the time type.
const double kMotionMaxSeconds = 1.0e8;

} // namespace

VQmtReaderMotionAnalysisHtr::VQmtReaderMotionAnalysisHtr(VQmtSdkManager& manager) : VQmtReader(manager) {}

VQmtReaderMotionAnalysisHtr::~VQmtReaderMotionAnalysisHtr()
{
    delete mFile;
}

bool VQmtReaderMotionAnalysisHtr::FileOpen(const char* fileName)
{
    // Opening while another file is open closes that one first, so its file object is not leaked.
    if (mFile != nullptr)
        FileClose();
    if (fileName == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    mFile = new VQmtFileMotionAnalysisHtr(false);
    // mFile is already set when Open fails, so FileClose can free it. That keeps a non-null mFile
    // after this method equal to an open file, which is what IsFileOpen tests.
    if (!mFile->Open(fileName, "r")) {
        FileClose();
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    mFileName = fileName;
    return true;
}

bool VQmtReaderMotionAnalysisHtr::FileClose()
{
    // Closing with nothing open is reported as an error, so a second call in a row returns false.
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    delete mFile;
    mFile = nullptr;
    mFileName = "";
    return true;
}

bool VQmtReaderMotionAnalysisHtr::IsFileOpen()
{
    return mFile != nullptr;
}

// Returns false in every case, so that a bool method can set the error and leave in one statement.
// An empty reason sets the error by its ID alone.
bool VQmtReaderMotionAnalysisHtr::Corrupted(const VString& reason)
{
    if (reason.GetLen() == 0)
        mError.SetLastErrorID(eFileCorrupted);
    else
        mError.SetLastError(eFileCorrupted, (VString("File is corrupted: ") + reason).Buffer());
    return false;
}

VQmtStreamOptions* VQmtReaderMotionAnalysisHtr::GetReadOptions(bool)
{
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return nullptr;
    }
    VQmtStreamOptionsMotionReader* options = VQmtStreamOptionsMotionReader::Create(&mManager, "");
    if (options == nullptr)
        return nullptr;
    // These defaults are set before ReadOptions is handed the options object. The bool argument is
    // ignored: the file is consulted whatever its value.
    VMotionOptions::SetBool(*options, "BASE T IN OFFSET", true);
    VMotionOptions::SetBool(*options, "BASE R IN PREROTATION", true);
    if (!mFile->ReadOptions(options)) {
        options->Destroy();
        // The reason comes from the file object, so it is still there after the options are
        // destroyed.
        Corrupted(mFile->GetReadError());
        return nullptr;
    }
    return options;
}

bool VQmtReaderMotionAnalysisHtr::Read(VQmtDocument* document, VQmtStreamOptions* streamOptions)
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
    VQmtStreamOptionsMotionReader* options = dynamic_cast<VQmtStreamOptionsMotionReader*>(streamOptions);
    if (options == nullptr) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        return false;
    }
    if (!mFile->ReadMain(options))
        return Corrupted(mFile->GetReadError());

    // The frames: as many as the options ask for, at most the file's.
    int count = VMotionOptions::GetInt(*options, "FRAME COUNT");
    // The clamped count is written back, so the caller sees what was read: asking for 500 frames
    // of a 120-frame file leaves 120 in the options. A negative count becomes 0 only in the local
    // variable.
    if (count > mFile->GetNumFrames()) {
        count = mFile->GetNumFrames();
        VMotionOptions::SetInt(*options, "FRAME COUNT", count);
    }
    if (count < 0)
        count = 0;
    const VTime start = VMotionOptions::GetTime(*options, "START");
    const VTime period = options->GetFramePeriod();
    // Frames sit at both ends of the span, so 100 frames cover 99 periods; no frames or one frame
    // give a span of 0.
    const double spanSeconds = period.GetSecondDouble() * (count > 0 ? count - 1 : 0);
    // The comparisons are negated so that a NaN start or span, which fails every comparison, is
    // refused too. This must come before any time is computed from start and period.
    if (!(std::fabs(start.GetSecondDouble()) < kMotionMaxSeconds) ||
        !(spanSeconds >= 0.0 && spanSeconds < kMotionMaxSeconds))
        return Corrupted("the frames' times lie beyond what a take can hold");
    if (!mFile->ReadFrames(options, count))
        return Corrupted(mFile->GetReadError());

    // Until the names have been checked, the skeleton hangs only below this node, which is not yet
    // a child of the root. A failure up to that point can therefore drop it all by destroying this
    // one node.
    VQmtNode* reference = VQmtNode::Create(scene, VMotionReferenceNode::kHtr);
    if (reference == nullptr) {
        mError.SetLastErrorID(eUnidentifiedError);
        return false;
    }
    if (!mFile->CreateNodes(*scene, reference, options)) {
        reference->Destroy(true, false);
        return Corrupted(mFile->GetReadError());
    }
    // Only the names the file gives must differ: the reference node is the
    // reader's own, and a file may name a joint like it.
    VString text = VString("Duplicate names found in ") + ExtractFileName(mFileName.Buffer(), true) + ":";
    if (!CheckDuplicateNodeNames(reference->GetChildCount() > 0 ? reference->GetChild(0) : nullptr, text)) {
        reference->Destroy(true, false);
        return Corrupted(text);
    }
    // The node that holds the skeleton: the reference node, or the scene's
    // root node when the reference node is not kept.
    VQmtNode* holder = scene->GetRootNode();
    if (VMotionOptions::GetBool(*options, "CREATE REFERENCE NODE")) {
        holder->AddChild(reference);
        holder = reference;
    } else {
        // Taking child 0 each time suits a list that shrinks with every removal, and it keeps the
        // order: A, B, C are added to the root as A, B, C.
        while (reference->GetChildCount() > 0) {
            VQmtNode* child = reference->GetChild(0);
            reference->RemoveChild(child);
            holder->AddChild(child);
        }
        // The loop has emptied the reference node by now, so the skeleton is no longer below it
        // when it is destroyed.
        reference->Destroy(false, false);
    }

    const VString take = ExtractFileName(mFileName.Buffer(), false);
    mFile->KeyFrames(take.Buffer(), count, start, period);
    // The pass starts at the skeleton's own root: the holder may hold other
    // nodes of the scene before it.
    if (mFile->GetMinimizeRotationOffset() && count > 0) {
        VQmtNode* root = mFile->GetRootSegment() != nullptr ? mFile->GetRootSegment()->mNode : nullptr;
        for (int key = 0; key < count; ++key)
            mFile->MinimizeRotationOffset(root, VQmtXMatrix(), VQmtXMatrix(), key);
    }
    // Runs after the keys are set and after the optional rotation pass over every key, so it works
    // on the finished curves.
    mFile->FilterCurves(start, period);

    // The last key's time, not one period past it: with 100 frames the take ends at start plus 99
    // periods. Without frames the take begins and ends at start.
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
    // The name must be that of the final holder, because the HTR writer looks the pose up by the
    // name of the skeleton root's parent.
    mFile->StoreRestPose(mManager, *scene, holder->GetName());
    VMotionReadWarning::ReportNonFinite(mManager, mFileName.Buffer(), *mFile, mMessage);
    return true;
}
