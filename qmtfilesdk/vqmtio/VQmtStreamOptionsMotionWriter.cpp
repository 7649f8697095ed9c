/*
 * Holds the export options for motion files, along with an ASF scene that may be owned, a time
 * mode and the length of the take in seconds. SetFramesOf fills rate, start and frame count from a
 * scene and remembers the length; FramesRefusal later checks the count against that length at
 * whatever rate is then set. Reset forgets the length, which turns that last check off, and copies
 * carry it along but do not take ownership of the scene.
 */
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"

#include "object/VQmtSdkManager.h"
#include "object/VQmtTakeInfo.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/motion/acclaim/VQmtAsfScene.h"
#include "vqmtio/motion/common/VMotionOptions.h"

#include <climits>
#include <cmath>
#include <cstdio>

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsMotionWriter)

namespace {

const VQmtStreamOptionDef kStreamOptionsMotionWriterOptions[] = {
    {"TRANSLATION", &DTBool, "Motion Writer Translation Option", 0},
    {"ROTATION", &DTBool, "Motion Writer Rotation Option", 0},
    {"SCALING", &DTBool, "Motion Writer Scaling Option", 0},
    {"UNUSED SEGMENTS", &DTBool, "Motion Writer Unused Segment Option", 0},
    {"GAPS AS VALID DATA", &DTBool, "Motion Writer Gaps As Valid Data Option", 0},
    {"C3D REAL FORMAT", &DTBool, "Motion Writer C3d Real Format Option", 0},
    {"FROM GLOBAL POSITION", &DTBool, "Motion Writer From Global Position Option", 0},
    {"REQUIRE SINGLE ROOT NODE", &DTBool, "Motion Writer Require Single Root Node Option", 0},
    {"FRAME RATE USED", &DTBool, "Motion Writer Frame Rate Used Option", 0},
    {"FRAME RANGE", &DTBool, "Motion Writer Frame Range Option", 0},
    {"RENAME DUPLICATE NAMES", &DTBool, "Motion Writer Rename Duplicate Names Option", 0},
    {"TAKE NAME", &DTString, "Motion Writer Take Name", 0},
    {"START", &DTTime, "Motion Writer Start Time", 0},
    {"FRAME COUNT", &DTInteger, "Motion Writer Frame Count", 0},
    {"FRAME RATE", &DTDouble, "Motion Writer Frame Rate", 0},
    {"ASF SCENE OWNED", &DTBool, "Motion Writer ASF Scene Owned", 0},
    {"SKELETON", &DTString, "Motion Writer Skeleton", 0},
};

} // namespace

VQmtStreamOptionsMotionWriter::VQmtStreamOptionsMotionWriter(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name), mASFScene(nullptr), mTimeMode(VTime::eModeDefault)
{
}

VQmtStreamOptionsMotionWriter::~VQmtStreamOptionsMotionWriter()
{
    ReleaseASFScene();
}

void VQmtStreamOptionsMotionWriter::ReleaseASFScene()
{
    // Destroys the scene only when this object owns it; the pointer is dropped either way, so
    // later calls find nothing to release.
    if (mASFSceneOwned && mASFScene != nullptr)
        mASFScene->Destroy();
    mASFScene = nullptr;
    mASFSceneOwned = false;
}

VQmtStreamOptions::OptionTable VQmtStreamOptionsMotionWriter::GetOptionTable() const
{
    return OptionTable{kStreamOptionsMotionWriterOptions,
                       sizeof(kStreamOptionsMotionWriterOptions) / sizeof(kStreamOptionsMotionWriterOptions[0])};
}

void VQmtStreamOptionsMotionWriter::Reset()
{
    VQmtStreamOptions::Reset();
    mTimeMode = VTime::GetGlobalTimeMode();
    SetDoubleOption("FRAME RATE", VTime::GetFrameRate(mTimeMode));
    ReleaseASFScene();
    // A negative length means that no take is known, and FramesRefusal then skips its comparison
    // with the take. Zero would not do, since it stands for a take of one frame.
    mTakeSeconds = -1.0;
}

void VQmtStreamOptionsMotionWriter::CopyFromIOSettings(VQmtIOSettings& settings, const char* extension)
{
    CopyMotionIOSettings(*this, settings, false, extension);
}

void VQmtStreamOptionsMotionWriter::SetTimeMode(VTime::ETimeMode mode, double rate)
{
    ApplyTimeMode(mTimeMode, mode, rate);
}

void VQmtStreamOptionsMotionWriter::SetFramesOf(VQmtScene& scene)
{
    // Without time settings or a positive rate the function returns before changing anything, so
    // earlier options stay as they were.
    const VQmtGlobalTimeSettings* time = scene.GetGlobalTimeSettings();
    if (time == nullptr)
        return;
    const double rate = time->GetFrameRate();
    // Written as a negation so that a NaN rate is turned away too.
    if (!(rate > 0.0))
        return;
    VTimeSpan span;
    time->GetTimelineDefautTimeSpan(span);
    const char* take = scene.GetCurrentTakeName();
    // The current take's own span replaces the timeline default when the scene has information on
    // that take. The null test comes first because a VString is built from the name.
    if (const VQmtTakeInfo* info = take != nullptr ? scene.GetTakeInfo(VString(take)) : nullptr)
        span = info->mLocalTimeSpan;
    // The rate itself, not the mode: a mode's table rate is not the rate of
    // a millisecond scene, nor of a custom rate the table cannot hold.
    SetTimeMode(VTime::eModeDefault, rate);
    double seconds = (span.GetStop() - span.GetStart()).GetSecondDouble();
    // A span longer than a day at the scene's rate is taken as broken.
    if (!(seconds >= 0.0 && seconds < 86400.0))
        seconds = 0.0;
    // Kept as seconds and not as frames, so that the limit can be worked out again if the rate
    // changes before export.
    mTakeSeconds = seconds;
    VTime start = span.GetStart();
    GetOption("START").Set(&start, eQmtTime);
    // A span reset to 0 seconds gives a count of 1, not 0.
    SetIntOption("FRAME COUNT", TakeFrames(seconds, rate));
}

int VQmtStreamOptionsMotionWriter::TakeFrames(double seconds, double rate)
{
    // Rounds to the nearest whole frame and adds one, since the first and the last frame both
    // count: 2 seconds at 30 frames a second give floor(60.5) + 1 = 61.
    const double frames = std::floor(seconds * rate + 0.5) + 1.0;
    // Compares before converting, because casting a double beyond the range of int is undefined
    // behaviour.
    return frames < static_cast<double>(INT_MAX) ? static_cast<int>(frames) : INT_MAX;
}

// Returns the reason why the frame options cannot be used, or an empty string when they pass. The
// rate is checked first because the frame limit is computed from it.
std::string VQmtStreamOptionsMotionWriter::FramesRefusal() const
{
    const double rate = GetDoubleOption("FRAME RATE", 0.0);
    if (!VTime::IsFrameRate(rate))
        return VMotionOptions::NotAFrameRate(rate, "FRAME RATE");
    int count = 0;
    VQmtProperty countOption = GetOption("FRAME COUNT");
    if (countOption.IsValid())
        countOption.Get(&count, eQmtInteger);
    // Zero passes this test, and it is also the value left when the option is not valid.
    if (count < 0)
        return "the frame count " + std::to_string(count) + " (FRAME COUNT) is no number of frames";
    if (mTakeSeconds >= 0.0) {
        // Uses the present rate. A 2 second take filled at 30 has a count of 61; if the rate is
        // then set to 24, the take holds 49 frames and the old count is refused.
        const int frames = TakeFrames(mTakeSeconds, rate);
        if (count > frames) {
            char text[240];
            // The size argument bounds the text, so a longer message would be cut and still end in
            // a null character.
            std::snprintf(text, sizeof(text),
                          "the frame count %d (FRAME COUNT) is more frames than the take holds: %d at %g frames a "
                          "second",
                          count, frames, rate);
            return text;
        }
    }
    return std::string();
}

VTime VQmtStreamOptionsMotionWriter::GetFramePeriod() const
{
    return FramePeriod(mTimeMode);
}

void VQmtStreamOptionsMotionWriter::SetASFScene(VQmtAsfScene* scene, bool owned)
{
    // The old scene is released only if a different one comes in; giving the same pointer again
    // can thus hand ownership over or take it back without destroying the scene.
    if (scene != mASFScene)
        ReleaseASFScene();
    mASFScene = scene;
    mASFSceneOwned = owned;
    SetBoolOption("ASF SCENE OWNED", owned);
}

void VQmtStreamOptionsMotionWriter::CopyMembersTo(VQmtStreamOptions& copy) const
{
    if (auto* options = dynamic_cast<VQmtStreamOptionsMotionWriter*>(&copy)) {
        // A copy uses the skeleton but never owns it.
        options->ReleaseASFScene();
        options->mASFScene = mASFScene;
        options->SetBoolOption("ASF SCENE OWNED", false);
        options->mTimeMode = mTimeMode;
        // Lets the copy's FramesRefusal apply the same take limit; a length of -1 carries over as
        // well and keeps the check off.
        options->mTakeSeconds = mTakeSeconds;
    }
}
