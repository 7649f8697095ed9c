// The import itself: the file read into a new scene, the scene prepared and
// rebuilt in the host, then the timeline, frame rate, log and report.
#include "import/QmtHoxaImport.h"

#include "character/QmtHoxaCharacterImport.h"
#include "commands/CommandOutOfMemory.h"
#include "commands/QmtHoxaImportedFiles.h"
#include "convert/QmtHoxaImageConverters.h"
#include "convert/QmtHoxaUtility.h"
#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaMergeNodeMatcher.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "ui/QmtHoxaLibraryProgress.h"
#include "ui/QmtHoxaProgressMeter.h"
#include "ui/VQmtHoxaWarning.h"

#include "api/HAnimControl.h"
#include "api/HDagPath.h"
#include "api/HFnDagNode.h"
#include "api/HGlobal.h"
#include "api/HItDag.h"
#include "api/HStringArray.h"
#include "api/HTime.h"
#include "base/core/QmtSdkMemory.h"
#include "base/core/VLibEnvironment.h"
#include "base/core/VOwnedStrings.h"
#include "base/time/VTimeSpan.h"
#include "object/VQmtTakeInfo.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/graph/VQmtReplacePivot.h"
#include "scene/graph/VQmtScene.h"
#include "scene/processing/VQmtSceneRenamer.h"
#include "scene/shading/VQmtMaterialConverter.h"
#include "vqmtio/VQmtBadPolygonCleanup.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/motion/acclaim/VQmtReaderAcclaimAsf.h"

#include <algorithm>
#include <climits>
#include <new>
#include <string>

namespace {

const char* const kImportLogFile = "qmthoxalog.txt";
constexpr int kImportFailedCategory = 10;
constexpr int kMalformedMeshCategory = 40;
// Intervals shorter than this leave the host's playback range alone.
constexpr double kShortestTimeline = 0.3;

bool DriverBool(const char* path, bool fallback)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    return settings ? settings->GetBoolProp(path, fallback) : fallback;
}

double DriverSamplingRate()
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    return settings ? settings->GetDoubleProp("Import|IncludeGrp|Animation|SamplingPanel|CurveFilterSamplingRate", 30.0)
                    : 30.0;
}

// Copies an import option into a bool stream option of the native reader.
void CopyBoolStreamOption(VQmtStreamOptions* options, const char* name, const char* path)
{
    VQmtProperty option = options->GetOption(name);
    if (!option.IsValid() || option.GetPropertyDataType().GetType() != eQmtBool)
        return;
    const bool value = DriverBool(path, false);
    option.Set(&value, eQmtBool);
}

constexpr int kNamesBeyondAsciiCategory = 83;

// The nodes under node whose names hold characters beyond ASCII, which the
// host's names cannot hold: their count and the first of them.
void CountNamesBeyondAscii(VQmtNode* root, long& count, VQmtNode*& first)
{
    // Parents first, without recursion.
    VQmtNodeWalk::PreOrder(root, [&](VQmtNode* node) {
        const char* name = node->GetName();
        for (const char* c = name != nullptr ? name : ""; *c != '\0'; ++c) {
            if (static_cast<unsigned char>(*c) >= 0x80) {
                if (count++ == 0)
                    first = node;
                break;
            }
        }
    });
}

// The levels of the hierarchy below the root (0 when it has no child),
// walked without recursion.
long LevelsBelow(VQmtNode* root)
{
    long depth = -1;
    long deepest = 0;
    VQmtNodeWalk::DepthFirst(
        root,
        [&](VQmtNode*) {
            deepest = std::max(deepest, ++depth);
            return true;
        },
        [&](VQmtNode*) { --depth; });
    return deepest;
}

void MakeCurrentTake(VQmtScene* scene, const VString& take)
{
    std::string name(take.Buffer() ? take.Buffer() : "");
    scene->SetCurrentTake(name.data());
}

} // namespace

HStatus QmtHoxaImport::Import(VQmtStreamOptions* options)
{
    // A fresh start: nothing of a previous import survives into this one.
    mShaderImport.Clear();
    mReleasedKeys = false;
    mOcclusionReported = false;
    mLimited = LimitedValues();
    // What the read lost to memory is looked at before the host changes.
    mAllocationFailuresAtStart = QmtSdkAllocationFailures();
    const bool nativeOptions = options && dynamic_cast<VQmtStreamOptionsQmtReader*>(options) != nullptr;
    if (mScene)
        mScene->Destroy();
    mScene = nullptr;
    mRootNode = nullptr;
    mFailureReason = VString("");
    if (!mImporter || !mManager) {
        mFailureReason = VString("No file is open for the import.");
        return HStatus(HStatus::kFailure);
    }

    // The warning accumulator and log of this import (or the ones a failed
    // transfer left).
    VQmtHoxaWarning::Create(mManager, kImportLogFile, "Import: ");
    HGlobal::displayInfo(HString("Logfile: \"") + VLib_GetMasterDirectory() + kImportLogFile + "\"");
    VQmtUserNotification* notification = mManager->GetUserNotification();

    // The empty scene the file is read into, with the image converters and
    // the character hooks the reader calls while it reads. A scene that
    // memory runs short for fails the import as a read that runs short
    // does, with the reason told and logged.
    QmtHoxaRegisterImageConverters(mManager);
    try {
        mScene = VQmtScene::Create(mManager, "");
    } catch (const std::bad_alloc&) {
        mScene = nullptr;
    }
    if (mScene != nullptr) {
        if (!nativeOptions)
            MakeCurrentTake(mScene, mTakeName);
        mRootNode = mScene->GetRootNode();
        QMTCharacterPreLoad(mScene);
    }

    // The native reader reads constraints and characters only when the
    // import options ask for them.
    if (nativeOptions) {
        CopyBoolStreamOption(options, "CONSTRAINT", "Import|IncludeGrp|Animation|Constraint");
        CopyBoolStreamOption(options, "CHARACTER", "Import|IncludeGrp|Animation|Character");
    }

    // The read, after the skeleton that an AMC file's motion goes onto. A
    // file that cannot be read, or that brings nothing, changes nothing in
    // the host: the reason is reported at once and the scene is released.
    // Options the importer could not make for want of memory: nothing is
    // read with other options in their place.
    const VString fileName = mImporter->GetFileName();
    const bool optionsLost =
        options == nullptr && IsOutOfMemoryReason(mImporter->GetLastErrorString(), "read", fileName.Buffer());
    bool read = false;
    {
        // The bar tells how far the read has come.
        QmtHoxaProgressMeter::Section("Reading file...");
        const QmtHoxaLibraryProgress shown;
        read = mScene != nullptr && !optionsLost && ReadSkeletonFile(options);
        if (mScene == nullptr)
            mFailureReason = OutOfMemoryReason();
        else if (optionsLost)
            mFailureReason = ReadFailure(fileName, *mImporter);
        if (read && !mImporter->Import(mScene, options)) {
            read = false;
            mFailureReason = ReadFailure(mImporter->GetFileName(), *mImporter);
        }
    }
    if (read && HoldsNothing(nativeOptions)) {
        read = false;
        mFailureReason = VString("Nothing was imported from \"") + mImporter->GetFileName() +
                         VString("\": it holds no node that the import could bring into the scene.");
    }
    // A hierarchy deeper than the host's paths go cannot be held whole: it
    // is refused before anything is built from it.
    const long levels = read ? LevelsBelow(mRootNode) : 0;
    if (levels > HFnDagNode::kMaxDepth) {
        read = false;
        mFailureReason = VString("Nothing was imported from \"") + mImporter->GetFileName() +
                         VString(("\": its hierarchy is " + std::to_string(levels) + " levels deep, more than the " +
                                  std::to_string(HFnDagNode::kMaxDepth) + " levels the host holds.")
                                     .c_str());
    }
    mMarkersOnly = read && HoldsOnlyMarkers(mRootNode);
    if (read && !NothingLostToMemory()) {
        read = false;
        mFailureReason = OutOfMemoryReason();
    }
    if (!read) {
        if (notification) {
            notification->AddDetail(kImportFailedCategory, mFailureReason);
            // The reason reaches the log and the report window now, not
            // with the next transfer.
            if (auto* warning = dynamic_cast<VQmtHoxaWarning*>(notification)) {
                warning->mHideWindow = !(DriverBool("Import|AdvOptGrp|UI|ShowWarningsManager", true) &&
                                         DriverBool("Import|AdvOptGrp|UI|ShowUIMode", true));
                warning->OutputFormatted();
            }
            VQmtHoxaWarning::Destroy(mManager);
        }
        if (mScene != nullptr)
            QMTCharacterPostLoad(mScene, mManager);
        QmtHoxaRemoveImageConverterFiles();
        if (mScene != nullptr)
            mScene->Destroy();
        mScene = nullptr;
        mRootNode = nullptr;
        return HStatus(HStatus::kFailure);
    }

    // Options every curve asks for are read once for the import.
    mProtectDrivenKeys = -1;
    mProtectDrivenKeys = ProtectDrivenKeys() ? 1 : 0;
    const HStatus status = ImportScene(nativeOptions);
    mProtectDrivenKeys = -1;
    return status;
}

bool QmtHoxaImport::NothingLostToMemory() const
{
    return QmtSdkAllocationFailures() == mAllocationFailuresAtStart;
}

VString QmtHoxaImport::OutOfMemoryReason() const
{
    return VString("Cannot read \"") + (mImporter != nullptr ? mImporter->GetFileName() : VString("")) +
           VString("\": out of memory");
}

bool QmtHoxaImport::ReadSkeletonFile(VQmtStreamOptions* options)
{
    if (mSkeletonFile.IsEmpty())
        return true;
    if (dynamic_cast<VQmtStreamOptionsMotionReader*>(options) == nullptr) {
        mFailureReason = VString("The skeleton file \"") + mSkeletonFile + VString("\" was not used: \"") +
                         mImporter->GetFileName() + VString("\" is no motion file that a skeleton carries.");
        return false;
    }
    VQmtIOPluginRegistry* registry = mManager->GetIOPluginRegistry();
    int format = -1;
    if (registry == nullptr || !registry->DetectFileFormat(mSkeletonFile.Buffer(), format)) {
        mFailureReason = VString("Cannot read the skeleton file \"") + mSkeletonFile +
                         VString("\": no reader knows its file name.");
        return false;
    }
    // The skeleton reader leaves its skeleton in the options it was given,
    // where the motion reader takes it from.
    VQmtImporter* skeleton = VQmtImporter::Create(mManager, "");
    skeleton->SetFileFormat(format);
    const bool read = skeleton->Initialize(mSkeletonFile.Buffer()) && skeleton->Import(mScene, options);
    if (!read)
        mFailureReason = ReadFailure(mSkeletonFile, *skeleton);
    skeleton->Destroy();
    return read;
}

bool QmtHoxaImport::HoldsNothing(bool nativeOptions) const
{
    if (mRootNode->GetChildCount() != 0 || mScene->GetGeometryCount() != 0 || mScene->GetMaterialCount() != 0 ||
        mScene->GetTextureCount() != 0 || mScene->GetCharacterCount() != 0 || mScene->GetPoseCount() != 0)
        return false;
    // Takes count only when the file gave them: the import names the take
    // of any other reader itself.
    if (!nativeOptions)
        return true;
    VOwnedStrings takes;
    mScene->FillTakeNameArray(takes.Strings());
    return takes.GetCount() == 0;
}

bool QmtHoxaImport::HoldsOnlyMarkers(VQmtNode* root)
{
    // The root and each optical reference below it hold at least one child,
    // and every child is an optical reference or an optical marker without
    // children; walked without recursion, into the references alone.
    bool only = true;
    VQmtNodeWalk::DepthFirst(
        root,
        [&](VQmtNode* node) {
            if (!only)
                return false;
            const VQmtNodeAttribute* own = node->GetNodeAttribute();
            if (node != root && own != nullptr && own->GetAttributeType() == VQmtNodeAttribute::eMarker)
                return false;
            const int count = node->GetChildCount();
            only = count > 0;
            for (int i = 0; only && i < count; ++i) {
                VQmtNode* child = node->GetChild(i);
                const VQmtNodeAttribute* attribute = child->GetNodeAttribute();
                const int type = attribute != nullptr ? static_cast<int>(attribute->GetAttributeType()) : -1;
                only = type == VQmtNodeAttribute::eOpticalReference ||
                       (type == VQmtNodeAttribute::eMarker && child->GetMarker() != nullptr &&
                        child->GetMarker()->GetType() == VQmtMarker::eOptical && child->GetChildCount() == 0);
            }
            return only;
        },
        [](VQmtNode*) {});
    return only;
}

HStatus QmtHoxaImport::ImportScene(bool nativeOptions)
{
    if (!mScene || !mManager)
        return HStatus(HStatus::kFailure);
    mRootNode = mScene->GetRootNode();
    // What the host's scene is built from lost nothing so far; from here on
    // the build is watched.
    mAllocationFailuresAtStart = QmtSdkAllocationFailures();
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    const int mergeMode = settings ? settings->GetEnumProp("Import|IncludeGrp|MergeMode", 0) : 0;
    VQmtHoxaWarning* warning =
        dynamic_cast<VQmtHoxaWarning*>(VQmtHoxaWarning::Create(mManager, kImportLogFile, "Import: "));

    mNewHostScene = HostSceneIsNew();
    mFileTimeline = false;
    PrepareReadScene(nativeOptions);
    MatchNodesAndPivots(mergeMode);
    RebuildSceneContent(mergeMode);
    const HStatus running = SetTimelineFromScene(nativeOptions);
    ImportBindPosesAndSkins();
    if (DriverBool("Import|IncludeGrp|Animation|PointCache", true))
        ImportPointCaches();
    FinishHostScene(running);
    ReleaseReadScene();

    // A file whose nodes all stayed out brought nothing: that is a failure,
    // with its reason in the report.
    mFailureReason = NothingLostToMemory() ? NothingBroughtIn() : OutOfMemoryReason();
    const bool broughtIn = mFailureReason.IsEmpty();
    if (!broughtIn && warning)
        warning->AddDetail(kImportFailedCategory, mFailureReason);

    // The warnings of the whole import reach the log, and the report window
    // when the options show it.
    if (warning) {
        warning->mHideWindow = !(DriverBool("Import|AdvOptGrp|UI|ShowWarningsManager", true) &&
                                 DriverBool("Import|AdvOptGrp|UI|ShowUIMode", true));
        warning->OutputFormatted();
    }
    VQmtHoxaWarning::Destroy(mManager);
    QmtHoxaProgressMeter::Hide();
    return HStatus(broughtIn ? HStatus::kSuccess : HStatus::kFailure);
}

void QmtHoxaImport::PrepareReadScene(bool nativeOptions)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    VQmtUserNotification* notification = mManager->GetUserNotification();

    // The scene in the host's terms: the roots other programs mark, the
    // host's axis system (the native reader leaves it as the file has it),
    // NURBS of old files as today's surfaces, textures on the layer elements
    // that use them.
    MarkAlternativeQmtRoots(mScene);
    if (nativeOptions)
        ConvertAxisSystem();
    ConvertOldNurbObjects();
    VQmtMaterialConverter(*mManager, nullptr).AssignTexturesToLayerElements(*mScene);
    mIsOldFile = mImporter && IsOldVersion(mRootNode, mImporter);
    mLockedAttributeAnswer = 1;

    // Asked to resample at the file's rate, the import and export sampling
    // rates become the frame rate of the file's time mode.
    if (settings && settings->GetStringProp("Import|IncludeGrp|Animation|kImportResamplingRate", "Hoxa") == "QMT" &&
        mScene->GetGlobalTimeSettings()) {
        const double rate = mScene->GetGlobalTimeSettings()->GetFrameRate();
        settings->SetDoubleProp("Import|IncludeGrp|Animation|SamplingPanel|CurveFilterSamplingRate", rate);
        settings->SetDoubleProp(
            "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterSamplingRate", rate);
    }

    // Polygons the host cannot build are removed; the meshes that lost some
    // are named in the report.
    const VArrayTemplate<VQmtNode*> cleaned = RemoveBadPolygonsFromMeshes(mScene);
    if (cleaned.GetCount() > 0 && notification) {
        VString text;
        for (int i = 0; i < cleaned.GetCount(); ++i) {
            text += "  ";
            text += cleaned[i]->GetName();
            text += "\n";
        }
        notification->AddDetail(kMalformedMeshCategory, text);
    }

    // The chosen take, the progress meter, scales the host cannot take, the
    // pivots of old files, names the host accepts and, when asked, meshes
    // split where their normals are hard.
    if (nativeOptions)
        MakeCurrentTake(mScene, mTakeName);
    QmtHoxaProgressMeter::Show();
    CheckBadScale(mRootNode);
    if (mIsOldFile) {
        if (DriverBool("Import|IncludeGrp|Animation|NullsToPivot", false)) {
            ValidatePreAndPostJoints(mRootNode);
            ReplacePivotImport(mRootNode, VQmtNode::eSourcePivotSet, mManager);
        } else
            EnablePivotUse(mRootNode);
    }
    // The names the host takes change every character beyond ASCII: said
    // once, with the count and the first name.
    long beyondAscii = 0;
    VQmtNode* firstBeyondAscii = nullptr;
    CountNamesBeyondAscii(mRootNode, beyondAscii, firstBeyondAscii);
    const std::string firstName = firstBeyondAscii != nullptr ? firstBeyondAscii->GetName() : "";
    VQmtSceneRenamer(mScene).RenameFor(VQmtSceneRenamer::eFromQmt);
    if (beyondAscii > 0 && notification)
        notification->AddDetail(kNamesBeyondAsciiCategory,
                                VString((std::to_string(beyondAscii) + (beyondAscii == 1 ? " name" : " names") +
                                         " changed; \"" + firstName + "\" is named \"" +
                                         firstBeyondAscii->GetName() + "\"")
                                            .c_str()));
    if (DriverBool("Import|IncludeGrp|Geometry|HardEdges", false))
        MergeMeshOnNormalPerPolyVertex(mRootNode);
}

void QmtHoxaImport::MatchNodesAndPivots(int mergeMode)
{
    // The nodes to rebuild, matched with the host's nodes of the same names
    // as the merge mode asks; animation starts at the host's current time.
    if (mergeMode != 1)
        QmtHoxaProgressMeter::Section("Importing geometry...");
    NameUnnamedNodes();
    FillTaviMorNodeArray(mRootNode);
    if (QmtHoxaMergeNodeMatcher* matcher = mManager->CreateQmtHoxaMergeNodeMatcher()) {
        matcher->Apply(mScene, mRootNode, 0, mergeMode != 0 && mergeMode != 1);
        mManager->DestroyQmtHoxaMergeNodeMatcher(matcher);
    }
    mStartTime.SetSecondDouble(HAnimControl::currentTime().as(HTime::kSeconds));

    // Nulls that deform as links become joints when asked; pivots become
    // the host's (old files keep their rotation pivots only on nodes the
    // merge brings in), their animation converted at the sampling rate.
    if (DriverBool("Import|IncludeGrp|Animation|DeformNullsAsJoints", false))
        ReplaceNullsUsedAsLinks(mRootNode, mManager);
    if (mIsOldFile) {
        if (mergeMode == 0 || mergeMode == 1)
            RemoveRotationPivotOnNotPresentNode(static_cast<QmtHoxaNode*>(mRootNode));
        else
            RemoveRotationPivot(mRootNode);
        mRootNode->ConvertPivotAnimation(VQmtNode::eSourcePivotSet, DriverSamplingRate(), true);
    } else {
        SetHoxaPivotsRecursive(mRootNode);
        mRootNode->ConvertPivotAnimationRecursive(VQmtNode::eDestinationPivotSet, DriverSamplingRate(), true);
    }
}

void QmtHoxaImport::RebuildSceneContent(int mergeMode)
{
    // Geometry first, then the materials that shade it, the constraints
    // between the nodes (when asked), animation layers merged into one
    // (unless asked to keep them) and the animation of every node.
    ImportGeometry();
    if (mergeMode != 1)
        QmtHoxaProgressMeter::Section("Importing materials...");
    for (int i = 0; i < mRootNode->GetChildCount(); ++i)
        BuildMaterialInformation(static_cast<QmtHoxaNode*>(mRootNode->GetChild(i)));
    if (DriverBool("Import|IncludeGrp|Animation|Constraint", false))
        ImportConstraints(mergeMode == 1 ? static_cast<VQmtUserParams::ELoadMode>(1)
                                         : static_cast<VQmtUserParams::ELoadMode>(0));
    if (DriverBool("Import|IncludeGrp|Animation|BakeAnimationLayers", true))
        QmtHoxaUtility::MergeAllLayerAnimation(static_cast<QmtHoxaNode*>(mRootNode));
    QmtHoxaProgressMeter::Section("Importing animations...");
    NoteNodesKeptForLaterSteps();
    ImportChildrenAnimation(*static_cast<QmtHoxaNode*>(mRootNode));
    ReportLimitedValues();
    mReleaseNodes = false;
    mPosedNodes.clear();
}

bool QmtHoxaImport::HostSceneIsNew()
{
    for (HItDag it; !it.isDone(); it.next()) {
        HDagPath path;
        // The world itself holds nothing of its own.
        if (!it.getPath(path) || path.length() == 0)
            continue;
        // A default camera's transform, or its shape below it.
        HDagPath transform(path);
        if (!path.hasFn(HFn::kTransform) && !transform.pop())
            return false;
        const HString name = transform.partialPathName();
        if (!QmtHoxaUtility::IsCameraNameReserved(name.asChar()))
            return false;
    }
    return true;
}

HStatus QmtHoxaImport::SetTimelineFromScene(bool nativeOptions)
{
    HStatus running(HStatus::kSuccess);
    const bool asked = DriverBool("Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_ANIMATION", true) &&
                       DriverBool("Import|IncludeGrp|Animation|TimeLine", false);
    if (!asked && !mNewHostScene)
        return running;
    // The animation's interval (native files), else the scene's default
    // timeline. Asked for by the options, too short an interval leaves the
    // host's range alone; a new scene takes the file's however short, down
    // to its one frame: the frames of the take read, which a motion file
    // gives, else its keys' (a file that gives neither, a still mesh, leaves
    // the new scene's range and rate alone).
    VTime start(LLONG_MAX);
    VTime stop(0);
    // The keys already released after their transfer count as the ones
    // still in the scene do.
    bool found = false;
    const char* take = mScene->GetCurrentTakeName();
    if (const VQmtTakeInfo* info = mNewHostScene && take != nullptr ? mScene->GetTakeInfo(VString(take)) : nullptr) {
        start = info->mLocalTimeSpan.GetStart();
        stop = info->mLocalTimeSpan.GetStop();
        found = start.Get() <= stop.Get();
    }
    if (!found && (nativeOptions || mNewHostScene)) {
        found = mRootNode->GetAnimationInterval(start, stop);
        if (mReleasedKeys) {
            if (mReleasedStart < start)
                start = mReleasedStart;
            if (mReleasedStop > stop)
                stop = mReleasedStop;
            found = true;
        }
    }
    mFileTimeline = mNewHostScene && found;
    if (!asked && !mFileTimeline)
        return running;
    if (!found && mScene->GetGlobalTimeSettings()) {
        VTimeSpan span;
        mScene->GetGlobalTimeSettings()->GetTimelineDefautTimeSpan(span);
        start = span.GetStart();
        stop = span.GetStop();
    }
    const bool taken = mFileTimeline ? start.Get() <= stop.Get()
                                     : start.Get() < stop.Get() &&
                                           (stop - start).GetSecondDouble() >= kShortestTimeline;
    if (taken) {
        const HTime hostStart(start.GetSecondDouble(), HTime::kSeconds);
        const HTime hostStop(stop.GetSecondDouble(), HTime::kSeconds);
        running = HAnimControl::setMinTime(hostStart);
        running = HAnimControl::setMaxTime(hostStop);
        // The animation range holds the playback range, as the host's own
        // range controls keep it.
        if (mFileTimeline) {
            if (hostStart < HAnimControl::animationStartTime())
                HAnimControl::setAnimationStartTime(hostStart);
            if (HAnimControl::animationEndTime() < hostStop)
                HAnimControl::setAnimationEndTime(hostStop);
        }
        HAnimControl::setCurrentTime(hostStart);
    }
    return running;
}

void QmtHoxaImport::ImportPointCaches()
{
    // The shapes that play a point cache are gathered in the object set
    // "QmtCacheExport", which a later export finds them by.
    QmtHoxaProgressMeter::Section("Importing caches...");
    HDagPathArray cached;
    if (!ImportCache(static_cast<QmtHoxaNode*>(mRootNode), cached))
        return;
    HStringArray sets;
    HGlobal::executeCommand(HString("ls -type objectSet"), sets, false, false);
    bool exists = false;
    for (unsigned int i = 0; i < sets.length(); ++i)
        exists = exists || sets[i] == "QmtCacheExport";
    HString command(exists ? "sets -add QmtCacheExport " : "sets -n QmtCacheExport ");
    for (unsigned int i = 0; i < cached.length(); ++i) {
        command += QmtHoxaHxl::Quote(cached[i].partialPathName());
        command += " ";
    }
    command += ";";
    HStringArray result;
    HGlobal::executeCommand(command, result, false, false);
}

void QmtHoxaImport::FinishHostScene(const HStatus& running)
{
    // What needs the whole scene built: characters and their effectors,
    // NURBS display, the commands kept for the end (echoed unless setting
    // the timeline failed), the blend shapes that failed and, when asked,
    // the file's frame rate as the host's time unit.
    if (DriverBool("Import|IncludeGrp|Animation|Character", false)) {
        QMTCharacterPostLoad(mScene, mManager);
        SMKEffectorPostLoad();
    }
    QMTNurbsPostLoad();
    for (int i = 0; i < mDeferredCommands.GetCount(); ++i)
        HGlobal::executeCommand(HString(mDeferredCommands.GetStringAt(i)), static_cast<bool>(running), false);
    DisplayBlendShapeImportWarningDialog();
    if (mFileTimeline || DriverBool("Import|IncludeGrp|Animation|KeepFrameRate", false))
        SetGlobalTimeFrame();
}

namespace {

// The host nodes that stand for node, or for the nearest nodes below it
// that the host got, when it got none of its own.
void CollectHostNodes(VQmtNode* root, std::vector<HObject>& hostNodes)
{
    // Without recursion; below a node that got a host node nothing more.
    VQmtNodeWalk::DepthFirst(
        root,
        [&](VQmtNode* node) {
            const HDagPath* path = static_cast<QmtHoxaNode*>(node)->GetDagPath();
            if (path != nullptr) {
                const HObject hostNode = path->node();
                if (!hostNode.isNull()) {
                    hostNodes.push_back(hostNode);
                    return false;
                }
            }
            return true;
        },
        [](VQmtNode*) {});
}

// Keeps the skeleton file that the read gave a node (the node above a
// skeleton read from an ASF file, or onto which an AMC file's motion went)
// by the host nodes made for it, for the skeleton exports that follow.
void RememberSkeletonFiles(VQmtNode* root)
{
    // Without recursion; below a node that names its file nothing more.
    VQmtNodeWalk::DepthFirst(
        root,
        [](VQmtNode* node) {
            VString file;
            VQmtProperty kept = node->FindProperty(VQmtReaderAcclaimAsf::kAsfFileProperty);
            if (!kept.IsValid() || !kept.Get(&file, eQmtString) || file.GetLen() == 0)
                return true;
            std::vector<HObject> hostNodes;
            CollectHostNodes(node, hostNodes);
            for (const HObject& hostNode : hostNodes)
                QmtHoxaImportedFiles::RememberSkeletonFile(hostNode, file.Buffer());
            return false;
        },
        [](VQmtNode*) {});
}

} // namespace

void QmtHoxaImport::ReleaseReadScene()
{
    RememberSkeletonFiles(mRootNode);
    // The read scene and the shaders made for its materials go; the host
    // keeps what was built from them.
    mBlendShapeFailedNodes.Clear();
    mNodeArray.Clear();
    mNodesByName.Clear();
    mScene->Destroy();
    mScene = nullptr;
    mRootNode = nullptr;
    for (int i = 0; i < mImportedMaterials.GetCount(); ++i) {
        delete mImportedMaterials[i]->mShader;
        delete mImportedMaterials[i];
    }
    mImportedMaterials.Clear();
    mImportedMaterialByName.clear();
    // The images converted for this transfer are not needed any more.
    QmtHoxaRemoveImageConverterFiles();
}
