#include "vqmtio/VQmtStreamOptionsMotionWriter.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/motion/acclaim/VQmtAsfScene.h"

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
}

void VQmtStreamOptionsMotionWriter::CopyFromIOSettings(VQmtIOSettings& settings, const char* extension)
{
    CopyMotionIOSettings(*this, settings, false, extension);
}

void VQmtStreamOptionsMotionWriter::SetTimeMode(VTime::ETimeMode mode, double rate)
{
    ApplyTimeMode(mTimeMode, mode, rate);
}

VTime VQmtStreamOptionsMotionWriter::GetFramePeriod() const
{
    return FramePeriod(mTimeMode);
}

void VQmtStreamOptionsMotionWriter::SetASFScene(VQmtAsfScene* scene, bool owned)
{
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
    }
}
