// The scene-wide settings of the export (axis system and unit, default
// camera) and the hand-over of the built scene to the chosen writer.

#include "export/QmtHoxaExport.h"

#include "api/H3dView.h"
#include "api/HGlobal.h"
#include "base/core/QmtSdkMemory.h"
#include "base/core/VLibEnvironment.h"
#include "base/math/VQmtSystemUnit.h"
#include "commands/CommandOutOfMemory.h"
#include "core/QmtHoxaSdkManager.h"
#include "object/datatypes/qmtDateTime.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtRootNodeUtility.h"
#include "scene/graph/VQmtScene.h"
#include "scene/processing/VQmtProcessorShaderDependency.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtShadingObject.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtStreamOptionsColladaWriter.h"
#include "vqmtio/VQmtStreamOptionsDxfWriter.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

namespace {

const char kBinary[] = "QMT binary (*.qmt)";
const char kAscii[] = "QMT ascii (*.qmt)";
const char kEncrypted[] = "QMT encrypted (*.qmt)";
const char kBinary5[] = "QMT 5.0 binary (*.qmt)";
const char kAscii5[] = "QMT 5.0 ascii (*.qmt)";
const char kDxf[] = "Draftel DXF (*.dxf)";
const char kCollada[] = "Collada DAE (*.dae)";
const char kVersion5[] = "QMT53_PL55";
// The report's category of what the file format could not keep.
const int kWriterWarningCategory = 74;

void SetBoolOption(VQmtStreamOptions* options, const char* name, bool value)
{
    VQmtProperty option = options->GetOption(name);
    if (option.IsValid())
        option.Set(&value, eQmtBool, true);
}

void SetTextOption(VQmtStreamOptions* options, const char* name, const VString& value)
{
    VQmtProperty option = options->GetOption(name);
    if (option.IsValid())
        option.Set(&value, eQmtString, true);
}

bool GetBoolOption(VQmtStreamOptions* options, const char* name)
{
    bool value = false;
    const VQmtProperty option = options->GetOption(name);
    return option.IsValid() && option.Get(&value, eQmtBool) && value;
}

void SetText(VQmtProperty property, const char* text)
{
    const VString value(text);
    property.Set(&value, eQmtString, true);
}

// The GMT date-time of a second since 1970 and its millisecond.
qmtDateTime DateTimeOf(time_t seconds, int millisecond)
{
    struct tm parts;
    if (gmtime_r(&seconds, &parts) == nullptr)
        return qmtDateTime();
    return qmtDateTime(parts.tm_mday, parts.tm_mon + 1, parts.tm_year + 1900, parts.tm_hour, parts.tm_min,
                       parts.tm_sec, millisecond);
}

// The time an export stamps its file with: the seconds that
// SOURCE_DATE_EPOCH gives, so that the same scene gives the same bytes,
// else the current time. A value that is not a whole number of seconds
// from 1970 to the year 9999 is not used, and the user is told.
qmtDateTime StampTime()
{
    long long fixed = 0;
    bool invalid = false;
    if (VLib_GetSourceDateEpoch(fixed, &invalid))
        return DateTimeOf(static_cast<time_t>(fixed), 0);
    if (invalid)
        HGlobal::displayWarning(
            HString("SOURCE_DATE_EPOCH is not a number of seconds since 1970: the file is stamped with the "
                    "current time"));
    struct timespec now;
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return qmtDateTime();
    return DateTimeOf(now.tv_sec, static_cast<int>(now.tv_nsec / 1000000));
}

void StampDocumentInfo(VQmtDocumentInfo& info, const char* fileName)
{
    const qmtDateTime now = StampTime();
    SetText(info.Original_ApplicationVendor, "Corvanta");
    SetText(info.Original_ApplicationName, "Hoxa");
    SetText(info.Original_ApplicationVersion, "2009.1");
    SetText(info.Original_FileName, fileName);
    info.Original_DateTime_GMT.Set(now, true);
    SetText(info.LastSaved_ApplicationVendor, "Corvanta");
    SetText(info.LastSaved_ApplicationName, "Hoxa");
    SetText(info.LastSaved_ApplicationVersion, "2009.1");
    info.LastSaved_DateTime_GMT.Set(now, true);
}

} // namespace

HStatus QmtHoxaExport::WriteQmtFile(const char* fileName, int writerId)
{
    VQmtIOPluginRegistry* registry = mSdkManager->GetIOPluginRegistry();
    const char* found = registry != nullptr ? registry->GetWriterFormatDescription(writerId) : nullptr;
    const VString description(found != nullptr ? found : "");
    const bool binary = description == kBinary;
    const bool ascii = description == kAscii;
    const bool encrypted = description == kEncrypted;
    if (found == nullptr) {
        mFailureReason = VString("No writer for the file format chosen; \"") + VString(fileName) +
                         VString("\" was not written.");
        return HStatus::kFailure;
    }
    if (encrypted && OptionEnumText("Export|AdvOptGrp|Qmt|kExportFileVersion") == kVersion5) {
        // Version 5 has a binary and an ASCII writer, no encrypted one.
        mFailureReason = VString("The QMT file version ") + VString(kVersion5) +
                         VString(" cannot be written encrypted; choose another file version. \"") +
                         VString(fileName) + VString("\" was not written.");
        return HStatus::kFailure;
    }

    VQmtStreamOptionsQmtWriter* qmtOptions = VQmtStreamOptionsQmtWriter::Create(mSdkManager, "");
    VQmtStreamOptionsDxfWriter* dxfOptions = VQmtStreamOptionsDxfWriter::Create(mSdkManager, "");
    VQmtStreamOptionsColladaWriter* colladaOptions = VQmtStreamOptionsColladaWriter::Create(mSdkManager, "");

    VQmtDocumentInfo* info = mScene->GetDocumentInfo();
    if (info == nullptr) {
        info = VQmtDocumentInfo::Create(mSdkManager, "");
        mScene->SetDocumentInfo(info);
    }
    if (info != nullptr)
        StampDocumentInfo(*info, fileName);

    VQmtExporter* exporter = VQmtExporter::Create(mScene, "");
    exporter->Initialize(fileName);

    VQmtStreamOptions* options = nullptr;
    VQmtStreamOptionsMotionWriter* motionOptions = nullptr;
    VQmtProcessorShaderDependency* processor = nullptr;
    if (binary || ascii || encrypted) {
        options = qmtOptions;
        SetBoolOption(options, "EMBEDDED", OptionBool("Export|IncludeGrp|EmbedTexture", false));
        SetBoolOption(options, "MODEL", !OptionBool("Export|IncludeGrp|Geometry|AnimationOnly", false));
        SetBoolOption(options, "CHARACTER", OptionBool("Export|IncludeGrp|Animation|Character", false));

        const VString version = OptionEnumText("Export|AdvOptGrp|Qmt|kExportFileVersion");
        const bool version5 = version == kVersion5;
        const char* writer = nullptr;
        // The ASCII writer named is the ASCII form, whatever the option
        // that turns the binary one into it says.
        const bool asciiFile = !encrypted && (ascii || OptionEnumIndex("Export|AdvOptGrp|Qmt|AsciiQmt", 0) != 0);
        if (encrypted || asciiFile) {
            // The encrypted writer keeps the file's content unreadable
            // without the password that the export options give, if any.
            // An ASCII file carries no password: one asked for is handed on
            // all the same, so that the export is refused with that reason
            // rather than written without it.
            const VString password = OptionString("Export|AdvOptGrp|Qmt|Password");
            SetBoolOption(options, "PASSWORD ENABLE", !password.IsEmpty());
            SetTextOption(options, "PASSWORD", password);
        }
        if (encrypted) {
            writer = kEncrypted;
        } else if (asciiFile) {
            writer = version5 ? kAscii5 : kAscii;
        } else {
            writer = version5 ? kBinary5 : kBinary;
        }
        const int id = registry != nullptr ? registry->FindWriterIDByDescription(writer) : -1;
        exporter->SetFileFormat(id);
        exporter->SetFileExportVersion(OptionEnumText("Export|AdvOptGrp|Qmt|kExportFileVersion"), 6);
        exporter->SetResamplingRate(OptionDouble(
            "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterSamplingRate", 30.0));

        if (std::strcmp(writer, kBinary) == 0 && GetBoolOption(options, "EMBEDDED")) {
            processor = VQmtProcessorShaderDependency::Create(mSdkManager, "DependCrawler");
            const int count = mScene->GetMaterialCount();
            for (int i = 0; i < count; ++i) {
                VQmtSurfaceMaterial* material = mScene->GetMaterial(i);
                if (material == nullptr)
                    break;
                VQmtImplementation* implementation = GetImplementation(material, eTargetCgfx);
                if (implementation != nullptr && processor != nullptr)
                    processor->ProcessObject(implementation->GetTable(0));
            }
        }
    } else if (description == kDxf) {
        options = dxfOptions;
        SetBoolOption(options, "TRIANGULATE", OptionBool("Export|AdvOptGrp|Dxf|Triangulate", true));
        SetBoolOption(options, "DEFORMATION", OptionBool("Export|AdvOptGrp|Dxf|Deformation", true));
        exporter->SetFileFormat(writerId);
    } else if (description == kCollada) {
        options = colladaOptions;
        SetBoolOption(options, "TRIANGULATE", OptionBool("Export|AdvOptGrp|Collada|Triangulate", true));
        SetBoolOption(options, "SINGLE MATRIX", OptionBool("Export|AdvOptGrp|Collada|SingleMatrix", false));
        const double rate = OptionDouble("Export|AdvOptGrp|Collada|FrameRate", 30.0);
        colladaOptions->SetTimeMode(VTime::eModeDefault, rate);
        exporter->SetFileFormat(writerId);
        // The writer samples from time 0 (or the first key before it) to the
        // last key.
        if (rate > 0.0)
            ReportSampledFrames(fileName, rate, VTime(0), VTime(0), true);
    } else {
        exporter->SetFileFormat(writerId);
        // The other writers keep their own options' defaults; a motion
        // writer's options name the frames, and the skeleton is chosen.
        VQmtStreamOptions* own = exporter->GetExportOptions();
        motionOptions = dynamic_cast<VQmtStreamOptionsMotionWriter*>(own);
        if (motionOptions != nullptr)
            options = motionOptions;
        else if (own != nullptr)
            exporter->ReleaseExportOptions(own);
    }

    const bool prepared =
        motionOptions == nullptr || PrepareMotionExport(description, *motionOptions, fileName);
    // A scene built while the library ran short of memory may lack a
    // property or an object that could not be held: the target is left
    // as it is.
    const bool whole = QmtSdkAllocationFailures() == mAllocationFailuresAtStart;
    const bool written = prepared && whole && exporter->Export(mScene, options);
    // What the writer could not keep reaches the report and the log. A line
    // the report cannot hold for want of memory is lost from it, not the
    // file already written nor the objects given back below.
    try {
        for (const std::string& warning : exporter->GetWarnings())
            AddDetail(kWriterWarningCategory, VString(warning.c_str()));
    } catch (const std::bad_alloc&) {
    }
    if (prepared && !written) {
        const char* reason = whole ? exporter->GetLastErrorString() : "out of memory";
        // The library's out-of-memory reason names the file again.
        if (IsOutOfMemoryReason(reason, "write", fileName))
            reason = "out of memory";
        mFailureReason = VString("Cannot write \"") + VString(fileName) + VString("\": ") +
                         VString(reason != nullptr && reason[0] != '\0' ? reason : "the writer gave no reason");
    }

    if (motionOptions != nullptr)
        exporter->ReleaseExportOptions(motionOptions);
    exporter->Destroy();
    qmtOptions->Destroy();
    dxfOptions->Destroy();
    colladaOptions->Destroy();
    if (processor != nullptr)
        processor->Destroy();
    return written ? HStatus::kSuccess : HStatus::kFailure;
}

void QmtHoxaExport::ConvertAxisSystem()
{
    const int method = static_cast<int>(OptionDouble("Export|AdvOptGrp|AxisConvGrp|AxisConversionMethod", 2.0));
    // A scene made without room for its settings cannot be written whole.
    VQmtGlobalSettings* settings = mScene->GetGlobalSettings();
    if (settings == nullptr)
        throw std::bad_alloc();
    settings->SetAxisSystem(HGlobal::isYAxisUp() ? VQmtAxisSystem::HoxaYUp : VQmtAxisSystem::HoxaZUp);
    settings->SetSystemUnit(VQmtSystemUnit::cm);
    if (method != 2 && method != 3)
        return;

    const VQmtAxisSystem& axes = OptionEnumIndex("Export|AdvOptGrp|AxisConvGrp|UpAxis", 0) == 1
                                     ? VQmtAxisSystem::HoxaZUp
                                     : VQmtAxisSystem::HoxaYUp;
    double masterScale = OptionDouble("Export|AdvOptGrp|UnitsGrp|MasterScale", 1.0);
    if (masterScale <= 1e-6 && masterScale >= -1e-6)
        masterScale = 1.0;
    const VQmtSystemUnit unit(OptionDouble("Export|AdvOptGrp|UnitsGrp|UnitsScale", 1.0), masterScale);
    if (method == 2) {
        VQmtRootNodeUtility::RemoveAllQmtRoots(mScene);
        axes.ConvertScene(mScene);
        unit.ConvertScene(mScene, VQmtSystemUnit::DefaultConversionOptions);
    } else {
        VQmtRootNodeUtility::InsertQmtRoot(mScene, axes, unit, VQmtSystemUnit::DefaultConversionOptions);
    }
}

bool QmtHoxaExport::SetActiveCamera()
{
    HStatus status;
    const H3dView view = H3dView::active3dView(&status);
    if (!status)
        return false;
    HDagPath camera;
    if (!view.getCamera(camera) || !camera.pop())
        return false;
    const HString name = camera.partialPathName();
    static const char* const kHostNames[] = {"top", "front", "side", "persp"};
    static const char* const kProducerNames[] = {"Producer Top", "Producer Front", "Producer Left",
                                                 "Producer Perspective"};
    const char* chosen = name.asChar();
    for (int i = 0; i < 4; ++i) {
        if (std::strcmp(name.asChar(), kHostNames[i]) == 0) {
            chosen = kProducerNames[i];
            break;
        }
    }
    mScene->GetGlobalCameraSettings()->SetDefaultCamera(chosen);
    return true;
}
