/*
 * Turns an opened AMC motion file into a take on a skeleton that the reader options already carry.
 * GetReadOptions seeds the option defaults and then lets the file fill in the options too. Read
 * takes the skeleton from those options, has the file object parse the motion into it, merges the
 * result into scene nodes, and finally records the take's time span and makes the take current.
 * The range check and the parsing come before the first change made here to the scene, so they can
 * fail without anything to undo.
 */
#include "vqmtio/motion/VQmtReaderAcclaimAmc.h"

#include <cmath>

#include "base/files/PathFunctions.h"
#include "object/VQmtTakeInfo.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/VMotionOptions.h"
#include "vqmtio/motion/VQmtAsfScene.h"
#include "vqmtio/motion/VQmtFileAcclaimAmc.h"

namespace {

// The furthest time a read may key, in seconds.
const double kMotionMaxSeconds = 1.0e8;

} // namespace

VQmtReaderAcclaimAmc::VQmtReaderAcclaimAmc(VQmtSdkManager& manager) : VQmtReaderTextMotion(manager) {}

VTextFile* VQmtReaderAcclaimAmc::CreateFileObject()
{
    return new VQmtFileAcclaimAmc(false);
}

VQmtFileAcclaimAmc* VQmtReaderAcclaimAmc::File() const
{
    // The cast relies on mFileObject coming from CreateFileObject above, which makes exactly this
    // type.
    return static_cast<VQmtFileAcclaimAmc*>(mFileObject);
}

VQmtStreamOptions* VQmtReaderAcclaimAmc::GetReadOptions(bool)
{
    if (mFileObject == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return nullptr;
    }
    VQmtStreamOptionsMotionReader* options = VQmtStreamOptionsMotionReader::Create(&mManager, "");
    if (options == nullptr)
        return nullptr;
    VMotionOptions::SetBool(*options, "CREATE REFERENCE NODE", true);
    VMotionOptions::SetBool(*options, "DUMMY NODES", false);
    VMotionOptions::SetBool(*options, "LIMITS", false);
    VMotionOptions::SetBool(*options, "BASE T IN OFFSET", true);
    VMotionOptions::SetBool(*options, "BASE R IN PREROTATION", true);
    if (!File()->ReadOptions(options)) {
        // The caller gets null and could not free the half-filled options, so they are destroyed
        // here once the file's reason is recorded.
        Corrupted(File()->GetReadError());
        options->Destroy();
        return nullptr;
    }
    return options;
}

VString VQmtReaderAcclaimAmc::GenerateTakeName(VQmtScene& scene, VString)
{
    const VString base = ExtractFileName(mFileName.Buffer(), false);
    VString name = base;
    // The suffix is added to the base each time, so names do not pile up: with "walk" and "walk 1"
    // taken, the result is "walk 2", not "walk 1 2".
    for (int n = 1; scene.FindTakeName(name); ++n)
        name = base + " " + n;
    return name;
}

bool VQmtReaderAcclaimAmc::Read(VQmtDocument* document, VQmtStreamOptions* streamOptions)
{
    VQmtScene* scene = nullptr;
    VQmtStreamOptionsMotionReader* options = BeginRead(document, streamOptions, scene);
    if (options == nullptr)
        return false;
    if (options->GetASFScene() == nullptr) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        return false;
    }
    VQmtAsfScene* skeleton = options->GetASFScene();
    const bool baseT = VMotionOptions::GetBool(*options, "BASE T IN OFFSET");
    const bool baseR = VMotionOptions::GetBool(*options, "BASE R IN PREROTATION");
    const VTime start = VMotionOptions::GetTime(*options, "START");
    const VTime period = options->GetFramePeriod();
    int count = VMotionOptions::GetInt(*options, "FRAME COUNT");
    if (count < 0)
        count = 0;
    // The span uses the highest frame index the file class allows, not FRAME COUNT, because this
    // check runs before the frames are parsed.
    const double span = period.GetSecondDouble() * VQmtFileAcclaimAmc::kMaxFrameIndex;
    // The comparisons are negated so that a NaN start or span is refused as well. A negative
    // period is refused too, and the span may reach 1e8 * 1e3 = 1e11 seconds.
    if (!(std::fabs(start.GetSecondDouble()) < kMotionMaxSeconds) || !(span >= 0.0 && span < kMotionMaxSeconds * 1e3))
        return Corrupted("the frames' times lie beyond what a take can hold");
    if (!File()->Read(skeleton, options, baseT, baseR))
        return Corrupted(File()->GetReadError());

    VString take = GenerateTakeName(*scene, mFileName);
    const bool limits = VMotionOptions::GetBool(*options, "LIMITS");
    VQmtNode* target = scene->GetRootNode();
    if (VMotionOptions::GetBool(*options, "CREATE REFERENCE NODE")) {
        VString name = VString(skeleton->GetName()[0] != '\0' ? skeleton->GetName() : "ASF") + ":reference";
        // The ASF reader builds its reference name the same way, so motion read after it lands
        // under the node it made. A new node is created just when the search finds none.
        VQmtNode* reference = scene->GetRootNode()->FindChild(name.Buffer(), true);
        if (reference == nullptr)
            reference = VQmtNode::Create(scene, name.Buffer());
        scene->GetRootNode()->AddChild(reference);
        target = reference;
    }
    skeleton->MergeASFToQMT(&mManager, target, take.Buffer(), limits, baseT, baseR);

    // The take ends at the time of the last frame, not one period later: 30 frames from 0 at 1/30
    // s end at 29/30 s. With no frames the span has zero length at the start.
    const VTime stop = count > 0 ? start + period * (count - 1) : start;
    VQmtTakeInfo info;
    info.mName = take;
    info.mLocalTimeSpan = VTimeSpan(start, stop);
    info.mReferenceTimeSpan = VTimeSpan(start, stop);
    scene->SetTakeInfo(info);
    scene->SetCurrentTake(const_cast<char*>(take.Buffer()));
    // The default mode means that no time mode was chosen, so the scene's setting is left as it
    // is.
    if (options->GetTimeMode() != VTime::eModeDefault) {
        if (VQmtGlobalTimeSettings* settings = scene->GetGlobalTimeSettings())
            settings->SetTimeMode(options->GetTimeMode());
    }
    return true;
}
