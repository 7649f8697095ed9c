/*
 * Holds the import options for motion files together with two things the option table cannot
 * carry: a pointer to an ASF scene and a time mode. The scene may be owned or merely borrowed, and
 * every path that replaces or drops it goes through ReleaseASFScene, which destroys it when owned.
 * Reset derives the frame rate from the global time mode, and copies share the scene without
 * owning it.
 */
#include "vqmtio/VQmtStreamOptionsMotionReader.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/motion/acclaim/VQmtAsfScene.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsMotionReader)

namespace {

// FRAME RATE is 0 here just as a placeholder in the table; Reset writes the real rate. ASF SCENE
// OWNED mirrors the ownership flag, and the flag is what decides on destruction.
const VQmtStreamOptionDef kStreamOptionsMotionReaderOptions[] = {
    {"TRANSLATION", &DTBool, "Motion Reader Translation Option", 0},
    {"ROTATION", &DTBool, "Motion Reader Rotation Option", 0},
    {"SCALING", &DTBool, "Motion Reader Scaling Option", 0},
    {"UNUSED SEGMENTS", &DTBool, "Motion Reader Unused Segment Option", 0},
    {"AS OPTICAL SEGMENTS", &DTBool, "Motion Reader As Optical Segments Option", 0},
    {"EXACT ZERO AS OCCLUDED", &DTBool, "Motion Reader Exact Zero as Occluded Option", 0},
    {"SET OCCLUDED TO LAST VALID POSITION", &DTBool, "Motion Reader Set Occluded to Last Valid Position Option", 0},
    {"ACTOR PREFIX", &DTBool, "Motion Reader Actor Prefix Option", 0},
    {"CREATE REFERENCE NODE", &DTBool, "Motion Reader Create Reference Node Option", 0},
    {"DUMMY NODES", &DTBool, "Motion Reader Dummy Nodes Option", 0},
    {"LIMITS", &DTBool, "Motion Reader Limits Option", 0},
    {"RENAME DUPLICATE NAMES", &DTBool, "Motion Reader Rename Duplicate Names Option", 0},
    {"BASE T IN OFFSET", &DTBool, "Motion Reader Base T in Offset Option", 0},
    {"BASE R IN PREROTATION", &DTBool, "Motion Reader Base R in Prerotation Option", 0},
    {"TAKE NAME", &DTString, "Motion Reader Take Name", 0},
    {"START", &DTTime, "Motion Reader Start Time", 0},
    {"FRAME COUNT", &DTInteger, "Motion Reader Frame Count", 0},
    {"FRAME RATE", &DTDouble, "Motion Reader Frame Rate", 0},
    {"ASF SCENE OWNED", &DTBool, "Motion Reader ASF Scene Owned", 0},
};

} // namespace

VQmtStreamOptionsMotionReader::VQmtStreamOptionsMotionReader(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name), mASFScene(nullptr), mTimeMode(VTime::eModeDefault)
{
}

VQmtStreamOptionsMotionReader::~VQmtStreamOptionsMotionReader()
{
    ReleaseASFScene();
}

void VQmtStreamOptionsMotionReader::ReleaseASFScene()
{
    // A borrowed scene is left alone, since its owner still has to destroy it.
    if (mASFSceneOwned && mASFScene != nullptr)
        mASFScene->Destroy();
    // Clearing pointer and flag makes a second call harmless, as when the destructor runs after a
    // Reset.
    mASFScene = nullptr;
    mASFSceneOwned = false;
}

VQmtStreamOptions::OptionTable VQmtStreamOptionsMotionReader::GetOptionTable() const
{
    return OptionTable{kStreamOptionsMotionReaderOptions,
                       sizeof(kStreamOptionsMotionReaderOptions) / sizeof(kStreamOptionsMotionReaderOptions[0])};
}

void VQmtStreamOptionsMotionReader::Reset()
{
    VQmtStreamOptions::Reset();
    // Has to follow the base reset, because the table's starting value for "FRAME RATE" is 0. The
    // option then takes the rate of the mode just stored, so the two agree.
    mTimeMode = VTime::GetGlobalTimeMode();
    SetDoubleOption("FRAME RATE", VTime::GetFrameRate(mTimeMode));
    ReleaseASFScene();
}

void VQmtStreamOptionsMotionReader::CopyFromIOSettings(VQmtIOSettings& settings, const char* extension)
{
    // Reader and writer share this helper; the reader passes true where the writer passes false.
    CopyMotionIOSettings(*this, settings, true, extension);
}

void VQmtStreamOptionsMotionReader::SetTimeMode(VTime::ETimeMode mode, double rate)
{
    ApplyTimeMode(mTimeMode, mode, rate);
}

VTime VQmtStreamOptionsMotionReader::GetFramePeriod() const
{
    return FramePeriod(mTimeMode);
}

void VQmtStreamOptionsMotionReader::SetASFScene(VQmtAsfScene* scene, bool owned)
{
    // Passing the scene already held must not release it, or the pointer stored next would refer
    // to a destroyed scene. Such a call changes the ownership alone.
    if (scene != mASFScene)
        ReleaseASFScene();
    mASFScene = scene;
    mASFSceneOwned = owned;
    SetBoolOption("ASF SCENE OWNED", owned);
}

void VQmtStreamOptionsMotionReader::CopyMembersTo(VQmtStreamOptions& copy) const
{
    if (auto* options = dynamic_cast<VQmtStreamOptionsMotionReader*>(&copy)) {
        // A copy uses the skeleton but never owns it.
        options->ReleaseASFScene();
        options->mASFScene = mASFScene;
        // ReleaseASFScene has cleared the copy's flag, and this brings the option into line with
        // it.
        options->SetBoolOption("ASF SCENE OWNED", false);
        options->mTimeMode = mTimeMode;
    }
}
