/*
 * Turns the host's scene into a library scene and writes it to a file. The constructor makes the
 * bake engine and the scene; Export then fills that scene in a fixed order: geometry, constraint
 * and bake preparation, transforms, bindings, shapes, caches, scene-wide settings, and last the
 * write. The steps share mScene, mRootNode and the bake engine, and read their choices from the
 * global settings through the Option helpers. Problems met on the way go through AddDetail into a
 * report, which OutputReport shows and destroys.
 */
#include "export/QmtHoxaExport.h"

#include "character/QmtHoxaCharacterExport.h"
#include "convert/QmtHoxaImageConverters.h"

#include "api/HAnimControl.h"
#include "api/HGlobal.h"
#include "api/HItSelectionList.h"
#include "api/HSelectionList.h"
#include "api/HTime.h"
#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "object/VQmtTakeInfo.h"
#include "base/core/QmtSdkMemory.h"
#include "base/core/VLibEnvironment.h"
#include "base/core/VOwnedStrings.h"
#include "base/math/VQmtColor.h"
#include "base/time/VTimeSpan.h"
#include "convert/QmtHoxaExportSelection.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "export/QmtHoxaExportCameraInfo.h"
#include "export/QmtHoxaExportOptions.h"
#include "object/VQmtPeripheral.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtReplacePivot.h"
#include "scene/graph/VQmtScene.h"
#include "ui/QmtHoxaLibraryProgress.h"
#include "ui/QmtHoxaProgressMeter.h"
#include "ui/VQmtHoxaWarning.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cstring>
#include <new>
#include <string>

namespace {

const char kLogFileName[] = "qmthoxalog.txt";
const char kTakeName[] = "Take 001";

// The scene's time mode for the host's UI time unit.
VTime SecondsToTime(const HTime& time)
{
    // Seconds are the common measure, so the host's unit and the library's time mode need not
    // match.
    VTime result;
    result.SetSecondDouble(time.as(HTime::kSeconds));
    return result;
}

void MakeCurrentTake(VQmtScene* scene)
{
    // kTakeName is const, so SetCurrentTake gets a writable copy; sizeof counts the terminating
    // zero too.
    char name[sizeof(kTakeName)];
    std::memcpy(name, kTakeName, sizeof(kTakeName));
    scene->SetCurrentTake(name);
}

// File versions older than the one that stores NURBS curves and trims.
bool IsVersionWithoutNurbsCurves(const VString& version)
{
    // The match is exact, so an empty or unknown version text counts as one that stores curves and
    // trims.
    static const char* const kOld[] = {"QMT200602_PL75", "QMT200508_PL70", "QMT60_PL60", "QMT53_PL55"};
    for (const char* old : kOld) {
        if (std::strcmp(version.Buffer(), old) == 0)
            return true;
    }
    return false;
}

// The namespace part of a node's name: the node's own namespace, or the text
// before the last ':' of its name (host names carry their namespace).
VString NamespaceOf(VQmtNode* node)
{
    const VString own = node->GetNameSpaceOnly();
    if (!own.IsEmpty())
        return own;
    const std::string name = node->GetName();
    const size_t colon = name.rfind(':');
    // For "a:b:mesh" the last colon is at index 3 and the result is "a:b"; "mesh" has no colon and
    // gives an empty text.
    return VString(colon == std::string::npos ? "" : name.substr(0, colon).c_str());
}

} // namespace

QmtHoxaExport::QmtHoxaExport(QmtHoxaSdkManager* manager)
    : mSdkManager(manager), mAllocationFailuresAtStart(QmtSdkAllocationFailures())
{
    // Made before the try block, so the engine exists whenever the handler below destroys it.
    CreateBakeEngine();
    mSdkManager->SetEMode(QmtHoxaSdkManager::eExport);
    try {
        mScene = VQmtScene::Create(mSdkManager, "");
        mRootNode = static_cast<QmtHoxaNode*>(mScene->GetRootNode());
        if (OptionBool("Export|AdvOptGrp|AxisConvGrp|UseTmpFilePeripheral", false))
            mScene->SetPeripheral(TMPFILE_PERIPHERAL);
    } catch (const std::bad_alloc&) {
        // No destructor runs for an exporter that was not made: what it
        // made so far goes here.
        if (mScene != nullptr)
            mScene->Destroy(false, false);
        DestroyBakeEngine();
        throw;
    }
}

QmtHoxaExport::~QmtHoxaExport()
{
    DestroyConstraintExport();
    if (OptionBool("Export|AdvOptGrp|AxisConvGrp|UseTmpFilePeripheral", false) && TMPFILE_PERIPHERAL != nullptr)
        TMPFILE_PERIPHERAL->Reset();
    if (mScene != nullptr)
        mScene->Destroy(false, false);
    mScene = nullptr;
    mRootNode = nullptr;
    // Both returns of Export delete these lists and null the pointers, so this matters when an
    // exception cut Export short.
    delete mExportList;
    delete mParentList;
    mExportList = nullptr;
    mParentList = nullptr;
    mSdkManager->Reset();
    mTextures.Clear();
    mTextureObjects.clear();
    mTargetShapeNodes.Clear();
    // The map holds its values as untyped pointers, so the camera infos must be deleted one by one
    // before Clear drops the entries.
    for (int i = 0; i < mCameraInfoByPath.GetCount(); ++i)
        delete reinterpret_cast<QmtHoxaExportCameraInfo*>(mCameraInfoByPath.GetFromIndex(i));
    mCameraInfoByPath.Clear();
    DestroyBakeEngine();
}

bool QmtHoxaExport::NeedQmtRoot(VQmtNode*)
{
    return false;
}

// The matrix stays as the caller passed it.
void QmtHoxaExport::ComputeWorldTransform(VgeAMatrix&) {}

void QmtHoxaExport::CustomApplyWorldTransform(VQmtNode*, VgeAMatrix&, bool) {}

bool QmtHoxaExport::OptionBool(const char* path, bool defaultValue)
{
    // The settings object is global and may be absent; the caller's default then stands, here and
    // in the number readers below.
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    return settings != nullptr ? settings->GetBoolProp(path, defaultValue) : defaultValue;
}

int QmtHoxaExport::OptionInt(const char* path, int defaultValue)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    return settings != nullptr ? settings->GetIntProp(path, defaultValue) : defaultValue;
}

double QmtHoxaExport::OptionDouble(const char* path, double defaultValue)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    return settings != nullptr ? settings->GetDoubleProp(path, defaultValue) : defaultValue;
}

int QmtHoxaExport::OptionEnumIndex(const char* path, int defaultValue)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    return settings != nullptr ? settings->GetEnumProp(path, defaultValue) : defaultValue;
}

VString QmtHoxaExport::OptionEnumText(const char* path)
{
    // Without settings the answer is an empty text, which IsVersionWithoutNurbsCurves does not
    // take for an old version.
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    return settings != nullptr ? settings->GetEnumProp(path, VString("")) : VString("");
}

VString QmtHoxaExport::OptionString(const char* path)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    return settings != nullptr ? settings->GetStringProp(path, VString("")) : VString("");
}

void QmtHoxaExport::SetOptionBool(const char* path, bool value)
{
    if (VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef())
        settings->SetBoolProp(path, value);
}

void QmtHoxaExport::CopyCurveInto(VFCurveNode* channel, VFCurve& curve)
{
    // A missing channel or curve is passed over, so a caller can hand in the result of a lookup
    // such as FindRecursive unchecked.
    if (channel == nullptr)
        return;
    if (VFCurve* target = channel->FCurveGet())
        target->CopyFrom(curve, true);
}

void QmtHoxaExport::CopyColorCurves(VQmtProperty& property, VFCurve* const curves[3])
{
    // The three curves are read before anything else is checked, so none of them may be null.
    const bool keys = curves[0]->KeyGetCount() > 0 || curves[1]->KeyGetCount() > 0 || curves[2]->KeyGetCount() > 0;
    if (!property.IsValid() || !keys)
        return;
    VFCurveNode* channel = property.GetVFCurveNode(true);
    if (channel == nullptr)
        return;
    static const char* const kAxes[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        // The axes are copied independently: with key counts 0, 4 and 0 only Y is written, and X
        // and Z keep what they had.
        if (curves[i]->KeyGetCount() > 0)
            CopyCurveInto(channel->FindRecursive(kAxes[i]), *curves[i]);
    }
}

HDagPath QmtHoxaExport::ShapePathOf(const HDagPath& path)
{
    // extendToShape changes the path it is called on, so it works on a copy; if it fails, the
    // caller gets the path back as given.
    HDagPath shape(path);
    if (!shape.extendToShape())
        return path;
    return shape;
}

void QmtHoxaExport::AddDetail(int category, const VString& text)
{
    // Without a report the detail is dropped, so callers need not ask whether there is one.
    if (VQmtUserNotification* report = mSdkManager->GetUserNotification())
        report->AddDetail(category, text);
}

void QmtHoxaExport::SetGlobalTimeFrame()
{
    // The scene runs at the host's rate: of its frame unit, 1 for seconds,
    // 1000 for milliseconds; hours and minutes have no frames of theirs.
    const HTime::Unit unit = HTime::uiUnit();
    const double seconds = HTime::secondsPerUnit(unit);
    // A frame unit of 1/24 second gives a rate of 24. A minute is 60 seconds, fails the upper
    // bound and takes the default mode. The lower bound also keeps zero out of the division.
    if (seconds > 0.0 && seconds <= 1.0)
        mScene->GetGlobalTimeSettings()->SetFrameRate(1.0 / seconds);
    else
        mScene->GetGlobalTimeSettings()->SetTimeMode(VTime::eModeDefault);
}

HStatus QmtHoxaExport::parseArgs(const HArgList& args, char* fileName, unsigned int size)
{
    HStatus status = HStatus::kFailure;
    for (unsigned int i = 0; i < args.length(); ++i) {
        const HString text = args.asString(i, &status);
        if (status && text == HString("-f")) {
            const HString name = args.asString(i + 1, &status);
            if (status && size > 0) {
                // strncpy adds no terminator when the name fills the space. With size 8, at most 7
                // characters are copied and index 7 gets the zero, so a longer name is cut short.
                std::strncpy(fileName, name.asChar(), size - 1);
                fileName[size - 1] = '\0';
            }
            break;
        }
    }
    return status;
}

void QmtHoxaExport::OutputReport()
{
    if (auto* warning = dynamic_cast<VQmtHoxaWarning*>(mSdkManager->GetUserNotification())) {
        // The window shows only when both options are on; either one being off hides it.
        warning->mHideWindow = !(OptionBool("Export|AdvOptGrp|UI|ShowWarningsManager", true) &&
                                 OptionBool("Export|AdvOptGrp|UI|ShowUIMode", true));
        warning->OutputFormatted();
    }
    // Runs whatever kind of notification was found, so the report is gone after this call and
    // details have to be added before it.
    VQmtHoxaWarning::Destroy(mSdkManager);
}

HStatus QmtHoxaExport::Export(const char* fileName, int writerId)
{
    mTextureObjects.clear();
    mTextures.Clear();
    mFailureReason = VString("");
    // Noted here so that mRootNode can be put back after the export passes.
    QmtHoxaNode* const rootNode = mRootNode;

    VQmtUserNotification* report =
        VQmtHoxaWarning::Create(mSdkManager, kLogFileName, VString("Export: ") + VString(fileName));
    // An export that ends early (memory running out in a call of the host's
    // or the library's) gives back its report and the images it converted,
    // as its own ends do: the next export would take the old report as its
    // own and the files would stay behind.
    struct Leftovers
    {
        VQmtSdkManager* manager;
        // Set once the export's own end has given them back.
        bool given = false;
        ~Leftovers()
        {
            // Both returns of Export destroy the report through OutputReport and set this flag,
            // which leaves the work below to exits by exception.
            if (given)
                return;
            // This may run while another exception unwinds the stack, and a second one leaving the
            // destructor would end the program.
            try {
                VQmtHoxaWarning::Destroy(manager);
                QmtHoxaRemoveImageConverterFiles();
            } catch (const std::bad_alloc&) {
                // Nothing more can be given back without memory.
            }
        }
    } leftovers{mSdkManager};
    if (report != nullptr) {
        const VString directory = VLib_GetMasterDirectory();
        HGlobal::displayInfo(HString("Logfile: \"") + HString(directory.Buffer()) + HString(kLogFileName) +
                             HString("\""));
    }

    if (OptionBool("Export|IncludeGrp|SelectionOnly", false)) {
        mExportList = new HSelectionList;
        mParentList = new HSelectionList;
        HSelectionList active;
        HGlobal::getActiveSelectionList(active);
        for (HItSelectionList it(active); !it.isDone(); it.next()) {
            HDagPath path;
            // Selected items that have no DAG path are skipped.
            if (!it.getDagPath(path))
                continue;
            AddRequiredNodesToSelection(path.node(), *mExportList, *mParentList);
        }
    }

    // The options asked for at every node and curve, read once.
    const QmtHoxaExportOptions::Scope options;

    MakeCurrentTake(mScene);
    QMTCharacterPreSave(mScene);

    double scale = 1.0;
    if (HGlobal::executeCommand(HString("jointDisplayScale -q -a"), scale, false, false)) {
        if (scale < 1e-7)
            scale = 1e-7;
    } else {
        // Set again because the failed command was handed this variable and may have changed it.
        scale = 1.0;
    }
    // A scale of 1 gives 100. A scale of 0 has been raised to 1e-7 and gives 0.00001, so the size
    // is never zero or negative.
    mDefaultJointSize = scale * 100.0;

    QmtHoxaRegisterImageConverters(mSdkManager);

    QmtHoxaProgressMeter::Section("Exporting geometry...");
    mVertexCacheFlag = false;
    // The passes below start from mRootNode and walk its children, so the nodes have to be made
    // first.
    BuildGeometry(HItDag::kDepthFirst, HFn::kInvalid);

    AddUserProperties(mRootNode);

    // Two top nodes in one namespace: reported once.
    bool namespaceReported = false;
    for (int i = 0; i < mRootNode->GetChildCount() && !namespaceReported; ++i) {
        const VString first = NamespaceOf(mRootNode->GetChild(i));
        // Two nodes without a namespace would compare equal, so empty ones are left out.
        if (first.IsEmpty())
            continue;
        for (int j = i + 1; j < mRootNode->GetChildCount(); ++j) {
            // With top nodes "a:x", "b:y" and "a:z", the first is compared with the second, then
            // matches the third, and "a" is reported. The flag then ends the outer loop as well.
            if (NamespaceOf(mRootNode->GetChild(j)) == first) {
                AddDetail(57, first + VString("\\n"));
                namespaceReported = true;
                break;
            }
        }
    }

    // Paired with DestroyConstraintExport on both returns; after an exception the destructor makes
    // that call.
    CreateConstraintExport();
    const bool bake = OptionBool("Export|IncludeGrp|Animation|BakeComplexAnimation", false);
    const bool constraints = OptionBool("Export|IncludeGrp|Animation|Constraint", false);
    if (bake) {
        // The bake stays open until BakeAnimationEnd, after the caches, so the transforms,
        // bindings, shapes, constraints and caches are all exported while it is active.
        BakeAnimationBegin();
        if (constraints)
            CheckForBakedConstraints();
        const int start = OptionInt("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStart", 1);
        const int end = OptionInt("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEnd", 30);
        const int step = OptionInt("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStep", 1);
        BakeAnimationSample(start, end, step);
    } else {
        if (constraints) {
            // Nothing is sampled in this branch. The check runs to learn whether constraints would
            // need baking, which a sample count above zero tells, and BakeClear then drops what it
            // gathered.
            CheckForBakedConstraints();
            if (BakeSampleCount() > 0)
                AddDetail(66, VString(""));
            BakeClear();
        }
        const bool checkCharacters = !OptionBool("Export|IncludeGrp|Animation|Character", false);
        // The scene is searched only when the answer can lead to a detail. With constraints and
        // characters both exported the search is skipped; with constraints on and characters off
        // only detail 67 can follow.
        if (!constraints || checkCharacters) {
            const QmtHoxaUtility::SceneConstraintContents contents = QmtHoxaUtility::SceneConstraintContentsOf();
            if (!constraints && contents.supportedConstraints)
                AddDetail(64, VString(""));
            if (!constraints && contents.unsupportedConstraints)
                AddDetail(65, VString(""));
            if (checkCharacters && contents.characters)
                AddDetail(67, VString(""));
        }
    }

    QmtHoxaProgressMeter::Section("Exporting transforms/animations...");
    if (!ExportTransform(*mRootNode)) {
        // The reason is built and added before OutputReport, which shows the report and destroys
        // it. Returning here also keeps the write below from running.
        mFailureReason = VString("The transforms could not be exported; \"") + VString(fileName) +
                         VString("\" was not written.");
        AddDetail(8, mFailureReason);
        delete mExportList;
        delete mParentList;
        mExportList = nullptr;
        mParentList = nullptr;
        QmtHoxaUtility::SetLogger(nullptr, nullptr);
        OutputReport();
        leftovers.given = true;
        DestroyConstraintExport();
        return HStatus::kFailure;
    }

    ExtractGlobalTransforms(mRootNode);

    // Governs skins and shapes alike: when it is off, their own options have no effect.
    const bool deformation = OptionBool("Export|IncludeGrp|Animation|Deformation", true);
    if (deformation && OptionBool("Export|IncludeGrp|Animation|Deformation|Skins", true)) {
        QmtHoxaProgressMeter::Section("Exporting clusters...");
        ExportRigidBinding(mRootNode);
        ExportSmoothBinding();
    }
    if (OptionBool("Export|IncludeGrp|PivotToNulls", false))
        ReplacePivotExport(mRootNode, VQmtNode::eSourcePivotSet, mSdkManager);
    if (OptionBool("Export|IncludeGrp|Geometry|HardEdges", false)) {
        QmtHoxaProgressMeter::Section("Computing 'split per-vertex nonrmals'...");
        // Comes after the skin bindings and before the shapes, so ExportShape meets the meshes
        // already split.
        SplitMeshOnNormalPerPolyVertex(mRootNode);
        AddDetail(71, VString(""));
    }
    if (deformation && OptionBool("Export|IncludeGrp|Animation|Deformation|Shape", true)) {
        QmtHoxaProgressMeter::Section("Exporting shapes...");
        ExportShape(mRootNode);
    }
    if (constraints)
        ExportConstraints();
    if (OptionBool("Export|IncludeGrp|Animation|PointCache", false)) {
        QmtHoxaProgressMeter::Section("Exporting caches...");
        ExportCache(mRootNode, VString(fileName));
    }
    if (bake)
        BakeAnimationEnd();
    QMTCharacterPostSave(mScene, mSdkManager);

    // Whatever the passes did to mRootNode, the steps below start from the scene's own root again.
    mRootNode = rootNode;
    ConnectShaderDependencies();
    RemoveTargetShapeGeometry();
    // Index 0, also the default, leaves the NURBS surfaces as they are; any other choice turns
    // them into meshes.
    if (OptionEnumIndex("Export|IncludeGrp|Geometry|GeometryNurbsSurfaceAs", 0) != 0)
        ConvertAllNurbsToMeshes(mRootNode);

    // Every take spans the host's playback range.
    const VTimeSpan playback(SecondsToTime(HAnimControl::minTime()), SecondsToTime(HAnimControl::maxTime()));
    // The names are the list's: they are given back also when filling the
    // list or storing a take runs out of memory part-way.
    VOwnedStrings takeNames;
    mScene->FillTakeNameArray(takeNames.Strings());
    for (int i = 0; i < takeNames.GetCount(); ++i) {
        VQmtTakeInfo info;
        info.mName = takeNames[i];
        info.mLocalTimeSpan = playback;
        info.mReferenceTimeSpan = playback;
        mScene->SetTakeInfo(info);
    }

    // The timeline takes the animation range, not the playback range given to the takes. With
    // animation from 1 to 200 and playback from 50 to 100, the takes span 50 to 100 and the
    // timeline 1 to 200.
    mScene->GetGlobalTimeSettings()->SetTimelineDefautTimeSpan(
        VTimeSpan(SecondsToTime(HAnimControl::animationStartTime()), SecondsToTime(HAnimControl::animationEndTime())));
    SetGlobalTimeFrame();

    SetActiveCamera();
    MarkAlternativeQmtRoots(mScene);
    // Left until the passes that fill the scene are done, so the conversion meets the finished
    // node tree.
    ConvertAxisSystem();
    mScene->GetGlobalLightSettings()->SetAmbientColor(VQmtColor(0.0, 0.0, 0.0, 1.0));

    QmtHoxaProgressMeter::Section("Writing output file...");
    // Made current again in case a step since the start has switched takes.
    MakeCurrentTake(mScene);

    // Follows the optional conversion to meshes, so the details name the curves and trims still in
    // the scene when it is written.
    if (IsVersionWithoutNurbsCurves(OptionEnumText("Export|AdvOptGrp|Qmt|kExportFileVersion"))) {
        VArrayTemplate<VQmtNode*> nodes;
        mScene->FillNodeArray(nodes, VQmtNodeAttribute::eNurbsCurve, false);
        for (int i = 0; i < nodes.GetCount(); ++i)
            AddDetail(48, VString(nodes[i]->GetName()));
        // Emptied before the second search, so that curves are not reported again as trimmed
        // surfaces.
        nodes.Clear();
        mScene->FillNodeArray(nodes, VQmtNodeAttribute::eTrimNurbsSurface, false);
        for (int i = 0; i < nodes.GetCount(); ++i)
            AddDetail(49, VString(nodes[i]->GetName()));
    }

    // Declared outside the block, so the result outlives the progress object, which ends as soon
    // as the write does.
    HStatus written;
    {
        // The bar tells how far the write has come.
        const QmtHoxaLibraryProgress shown;
        written = WriteQmtFile(fileName, writerId);
    }
    delete mExportList;
    delete mParentList;
    mExportList = nullptr;
    mParentList = nullptr;
    // Cleared while the report still exists; OutputReport destroys it below.
    QmtHoxaUtility::SetLogger(nullptr, nullptr);
    // The file is written whole, or left alone, already: memory running out
    // from here on costs the report, not the export's result.
    try {
        // A failed write does not return early: the cleanup and the option resets are the same for
        // both results.
        if (!written)
            AddDetail(8, mFailureReason);
        // The images converted for this transfer are not needed any more.
        QmtHoxaRemoveImageConverterFiles();
        // Turned off after the write, so a later export covers the whole scene unless the option
        // is set again.
        SetOptionBool("Export|IncludeGrp|SelectionOnly", false);

        OutputReport();
        // Set only once OutputReport has returned; if that throws, Leftovers still destroys the
        // report.
        leftovers.given = true;

        SetOptionBool("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEndNoReset", false);
        SetOptionBool("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStartNoReset", false);
        SetOptionBool("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStepNoReset", false);
    } catch (const std::bad_alloc&) {
        // Making the warning text needs memory too, so a second failure is swallowed and the
        // caller still gets the result of the write.
        try {
            HGlobal::displayWarning("QMTExport: the export's report is not complete: out of memory");
        } catch (const std::bad_alloc&) {
        }
    }
    // Stands outside the try block, so it runs whether or not the report was completed.
    DestroyConstraintExport();
    return written;
}
