/*
 * Turns a VPM file into a group of marker nodes with keyed translation, rotation and scaling
 * curves. GetReadOptions reads the first header to fill in frame count and rate; ReadScene then
 * derives a frame grid from the options and calls ReadNode until the segments end or one is
 * broken. A broken first segment fails the import, while a later one only ends it with a warning.
 * The group joins the scene's root last, so a failure before that can destroy it alone.
 */
#include "vqmtio/motion/vpm/VQmtReaderPuppeteer.h"

#include <string>

#include "animation/fcurve/VFCurve.h"
#include "base/files/PathFunctions.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/vpm/VQmtFilePuppeteer.h"

namespace {

// Curves keyed per segment: translation, rotation and scaling X, Y, Z.
const int kCurvesPerNode = 9;

} // namespace

VQmtReaderPuppeteer::VQmtReaderPuppeteer(VQmtSdkManager& manager) : VQmtReaderChannelBase(manager) {}

VQmtReaderPuppeteer::~VQmtReaderPuppeteer() = default;

VTextFile* VQmtReaderPuppeteer::CreateFile()
{
    return new VQmtFilePuppeteer();
}

VQmtStreamOptions* VQmtReaderPuppeteer::GetReadOptions(bool)
{
    VQmtFilePuppeteer* file = static_cast<VQmtFilePuppeteer*>(GetFile());
    if (file == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return nullptr;
    }
    VString name;
    int frames = 0;
    double frameTime = 0.0;
    // Passing true rewinds to the first segment, whose header alone supplies the defaults below.
    if (!file->ReadHeader(name, frames, frameTime, true)) {
        Corrupted(file->GetReadError().Buffer());
        return nullptr;
    }
    VQmtStreamOptionsMotionReader* options = VQmtStreamOptionsMotionReader::Create(&mManager, "");
    if (options == nullptr)
        return nullptr;
    VMotionOptions::SetTime(*options, "START", VTime(0));
    VMotionOptions::SetInt(*options, "FRAME COUNT", frames);
    // The rate is the inverse of the frame time: 0.04 seconds gives 25 frames a second. ReadHeader
    // has already refused zero.
    options->SetTimeMode(VTime::eModeDefault, 1.0 / frameTime);
    VMotionOptions::SetBool(*options, "AS OPTICAL SEGMENTS", false);
    return options;
}

// False has two meanings that ended tells apart: true means no line was left to start a segment,
// false means the segment could not be read or its node not created.
bool VQmtReaderPuppeteer::ReadNode(VQmtScene& scene, VQmtNode* parent, const char* take, const VFrameGrid& grid,
                                   bool first, bool& ended)
{
    VQmtFilePuppeteer* file = static_cast<VQmtFilePuppeteer*>(GetFile());
    VString name;
    int frames = 0;
    double frameTime = 0.0;
    ended = !(first ? file->FirstLine() : file->NextLine());
    if (ended || !file->ReadHeaderHere(name, frames, frameTime) || !file->ReadAnimationHeader())
        return false;
    // The smaller count wins: with 100 frames in the segment and a grid of 40, 40 are keyed and
    // the other 60 lines skipped at the end; with 40 in the segment and a grid of 100, 40 are
    // keyed.
    const int count = frames < grid.mCount ? frames : grid.mCount;
    // The key buffers are sized before the frame lines are read: the count
    // must fit what the file can hold.
    if (!WithinKeyBudget(static_cast<long long>(count) * kCurvesPerNode))
        return file->FailRead("more frames than the file can hold");

    VQmtNode* node = CreateMarkerNode(scene, name.Buffer());
    if (node == nullptr)
        return false;
    VFCurve* curves[kCurvesPerNode] = {};
    // Slots 0 to 2 hold translation, 3 to 5 rotation and 6 to 8 scaling, the order in which the
    // loop below computes c * 3 + k.
    BeginCurves(node->LclTranslation, take, count, curves);
    BeginCurves(node->LclRotation, take, count, curves + 3);
    BeginCurves(node->LclScaling, take, count, curves + 6);
    bool complete = true;
    // Keys are spaced by the grid's period, not by the segment's own frame time.
    VTime time = grid.mStart;
    for (int j = 0; j < count && complete; ++j) {
        VQmtVector4 channels[3];
        complete = file->ReadAnimationFrame(channels[0], channels[1], channels[2]);
        for (int c = 0; c < 3 && complete; ++c) {
            for (int k = 0; k < 3; ++k)
                KeySample(curves[c * 3 + k], j, time, channels[c][k]);
        }
        time += grid.mPeriod;
    }
    // Closes the curves on both paths, before a node with missing frames is destroyed.
    EndCurves(curves, kCurvesPerNode);
    if (!complete) {
        node->Destroy(true, false);
        return false;
    }
    FilterRotation(curves + 3);
    ReduceConstantKeys(curves, kCurvesPerNode);
    // Only a completely read node reaches the group, so the segments before a broken one stay
    // intact.
    parent->AddChild(node);
    // The frames past the count: the next segment starts after them.
    for (int j = count; j < frames && file->NextLine(); ++j) {
    }
    return true;
}

bool VQmtReaderPuppeteer::ReadScene(VQmtScene& scene, VQmtStreamOptions* streamOptions)
{
    VQmtStreamOptionsMotionReader* options = GetMotionOptions(streamOptions);
    VFrameGrid grid;
    if (options == nullptr || !GetFrameGrid(*options, grid))
        return false;
    VQmtNode* group = CreateGroupNode(scene, "VPM", VMotionOptions::GetBool(*options, "AS OPTICAL SEGMENTS"));
    if (group == nullptr) {
        mError.SetLastErrorID(eUnidentifiedError);
        return false;
    }
    // Held in a local because its buffer is passed to every ReadNode call below.
    const VString take = TakeName();
    bool ended = false;
    if (!ReadNode(scene, group, take.Buffer(), grid, true, ended)) {
        group->Destroy(true, false);
        const VString& reason = GetFile()->GetReadError();
        return Corrupted(reason.GetLen() > 0 ? reason.Buffer() : "the first segment cannot be read");
    }
    VTextFile* file = GetFile();
    // Moves on only after a segment was read in full, so the warning names the last line of the
    // last good one.
    int line = file->GetLineNumber();
    while (ReadNode(scene, group, take.Buffer(), grid, false, ended))
        line = file->GetLineNumber();
    if (!ended) {
        Warn("Segments not read",
             "The segments after line " + std::to_string(line) + " of " +
                 ExtractFileName(GetFileName().Buffer(), true).Buffer() + " on were not read: a segment is broken.");
    }
    VString text = VString("Duplicate names found in ") + ExtractFileName(GetFileName().Buffer(), true) + ":";
    // A failed name check discards the whole group, even when every segment was read.
    if (!CheckDuplicateNodeNames(group, text)) {
        group->Destroy(true, false);
        return Corrupted(text.Buffer());
    }
    scene.GetRootNode()->AddChild(group);
    // The scene takes the rate of the file's frame time, as the other
    // channel readers give it theirs.
    RecordTake(scene, grid.mStart, grid.mEnd, VMotionOptions::GetDouble(*options, "FRAME RATE"));
    return true;
}
