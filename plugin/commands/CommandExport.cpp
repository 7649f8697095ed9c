/*
 * Turns the arguments of the export command into a written file or an open options dialog.
 * ExportCommand picks a road from the caller word, then settles the writer description and the
 * file name. Apart from opening the dialog, the roads end in ExportFile, which does the writing.
 * The global VQmtIOSettings carries the options between the steps, so values must be stored there
 * before ExportFile runs. ExportFile leaves the result at "Fail", so its callers set the final
 * answer after it returns.
 */
#include "commands/CommandExport.h"
#include "commands/CommandOutOfMemory.h"

#include "core/QmtHoxaFileName.h"
#include "api/HGlobal.h"
#include "base/math/VQmtSystemUnit.h"
#include "commands/QmtHoxaLegacyWindow.h"
#include "commands/QmtHoxaImportedFiles.h"
#include "commands/QmtHoxaOptionsDialogGate.h"
#include "convert/QmtHoxaUtility.h"
#include "core/QmtHoxaSdkManager.h"
#include "dialog/HWindow.h"
#include "export/QmtHoxaExport.h"
#include "ui/QmtHoxaProgressMeter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtOutputTarget.h"
#include "base/files/VFileReplacement.h"

#include <memory>

namespace {

const char* const kExportShowUIMode = "Export|AdvOptGrp|UI|ShowUIMode";
// Bounds the index into VQmtSystemUnit::sPredefinedUnits, so valid entries are 0 to 8. It must not
// exceed the length of that table.
const int kExportPredefinedUnitCount = 9;

// The road taken follows from the -caller word. Direct stands when there is no such word or its
// value is not recognised.
enum class ExportRoad
{
    Direct,
    Translator,
    Dialog
};

} // namespace

// Position and spelling both matter: the text is compared with the menu's text, and the position
// found is the value stored in the option.
const char* const CommandExport::TheGeometryStrings[3] = {"Nurbs", "Interactive display mesh", "Software render mesh"};

void* CommandExport::creator()
{
    return new CommandExport;
}

CommandExport::~CommandExport() = default;

HStatus CommandExport::doIt(const HArgList& args)
{
    // The lambda holds args by reference, so it may run only while this call lasts.
    return RunFileCommand("QMTExport", "write", args, [&] { return ExportCommand(args); });
}

HStatus CommandExport::ExportCommand(const HArgList& args)
{
    const unsigned int count = args.length();
    HString description;
    ExportRoad road = ExportRoad::Direct;
    // Stopping at i + 1 < count keeps the read of the value in range, so a flag that ends the line
    // without a value is ignored. With no arguments the loop does not run, whereas an unsigned
    // count - 1 would wrap round.
    for (unsigned int i = 0; i + 1 < count; ++i) {
        if (!(args.asString(i) == "-caller"))
            continue;
        const HString caller = args.asString(i + 1);
        if (caller == "QMTHoxaTranslator" || caller == "QMTDXFHoxaTranslator" || caller == "QMTDAEHoxaTranslator") {
            // The plain translator leaves the description empty, which makes ExportFile take the
            // native writer. The DXF and DAE translators name their own writer here.
            road = ExportRoad::Translator;
            if (caller == "QMTDXFHoxaTranslator")
                description = "Draftel DXF (*.dxf)";
            else if (caller == "QMTDAEHoxaTranslator")
                description = "Collada DAE (*.dae)";
            break;
        }
        if (caller == "QMTExportDialog") {
            road = ExportRoad::Dialog;
            break;
        }
    }
    // This pass comes after the caller's, so an explicit -exportFormat replaces the description a
    // translator implied. There is no break: of two -exportFormat flags the last one counts.
    for (unsigned int i = 0; i + 1 < count; ++i) {
        if (args.asString(i) == "-exportFormat")
            description = args.asString(i + 1);
    }
    HString fileName;
    for (unsigned int i = 0; i + 1 < count; ++i) {
        const HString word = args.asString(i);
        if (word == "-f" || word == "-file") {
            fileName = args.asString(i + 1);
            // Unlike the format, the first file flag wins.
            break;
        }
    }
    if (fileName.length() == 0) {
        displayError("Use syntax: QMTExport -f \"filename\"");
        return HStatus::kFailure;
    }
    // A C string ends at its first NUL, so the asChar() calls further on would name a shorter path
    // than the one given: "a", NUL, "b" would become "a".
    if (QmtHoxaFileName::HasNulByte(fileName)) {
        displayError(QmtHoxaFileName::NulByteError("QMTExport"));
        return HStatus::kInvalidParameter;
    }
    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    switch (road) {
    case ExportRoad::Direct:
    {
        // The stored choice is kept aside because the export runs with the dialog option off. It
        // is put back below whether the export succeeded or failed.
        const bool showUI = settings.GetBoolProp(kExportShowUIMode, true);
        settings.SetBoolProp(kExportShowUIMode, false);
        QmtHoxaUtility::FollowHostFrameRate(settings);
        const HStatus status = ExportFile(fileName, description);
        // Must follow ExportFile, which overwrites the result with "Fail" at its start.
        setResult(status ? "Success" : "Fail");
        settings.SetBoolProp(kExportShowUIMode, showUI);
        return status;
    }
    case ExportRoad::Translator:
    {
        // A translator that asks for no dialog (the Collada one) exports at
        // once: the dialog would close before anything was written. So does
        // a batch run, with the stored options: nobody would answer the
        // dialog.
        const bool showUI = settings.GetBoolProp(kExportShowUIMode, true);
        // Runs ahead of the branch, so the dialog and the immediate export both start from the
        // computed options.
        QmtHoxaUtility::ComputeDynamicExportOptions(settings);
        if (showUI && HGlobal::hostState() != HGlobal::kBatch)
            return NewDisplayExportDialog(fileName, description);
        // Only the immediate export changes the option. The dialog path has returned by now with
        // the option untouched, so it has nothing to restore.
        settings.SetBoolProp(kExportShowUIMode, false);
        const HStatus status = ExportFile(fileName, description);
        setResult(status ? "Success" : "Fail");
        settings.SetBoolProp(kExportShowUIMode, showUI);
        return status;
    }
    case ExportRoad::Dialog:
        // Leaving the switch is what reaches the code below; the two other roads return inside it.
        break;
    }
    if (!HWindow::IsAllocated())
        return ExportFromLegacyWindow(fileName, description);
    const HStatus status = ExportFile(fileName, description);
    setResult(status ? "Success" : "Fail");
    return status;
}

// Writes the file with the current settings and returns the exporter's status. It sets no success
// text itself, so a caller that wants one must do so. Without an SDK manager it fails without
// displaying an error.
HStatus CommandExport::ExportFile(const HString& fileName, const HString& writerDescription)
{
    // The result holds "Fail" until the file is written: the answer set
    // afterwards then takes no memory, and a file written whole cannot end
    // as a command that failed.
    setResult("Fail");
    QmtHoxaSdkManager* manager = QmtHoxaSdkManager::HoxaSdkManagerPtr();
    if (manager == nullptr)
        return HStatus::kFailure;
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    // Stays -1 when there is no registry, and is then passed on as it is to the overwrite check
    // and to the exporter.
    int writerId = -1;
    if (registry != nullptr) {
        writerId = writerDescription.length() > 0 ? registry->FindWriterIDByDescription(writerDescription.asChar())
                                                  : registry->GetNativeWriterFormat();
    }
    // A file the scene was imported from is not written over in another
    // format.
    std::string imported;
    std::string writtenName;
    // Refusing here, before the exporter is made and the progress meter shown, leaves nothing to
    // undo. The two strings are filled by the call and serve the message.
    if (QmtHoxaImportedFiles::FindWrittenOver(registry, writerId, fileName.asChar(), imported, writtenName)) {
        displayError(HString("QMTExport error: ") +
                     HString(VQmtOutputTarget::Refusal(writtenName, imported.c_str()).c_str()));
        return HStatus::kFailure;
    }
    // The exporter has to outlive the Export call, because the failure reason is read from it
    // afterwards.
    std::unique_ptr<QmtHoxaExport> exporter(new QmtHoxaExport(manager));
    QmtHoxaProgressMeter::Show();
    QmtHoxaProgressMeter::Label("Exporting...");
    // Nor is any file beside it that an import read (a material library,
    // a skeleton), whatever the writer writes beside the file.
    const VFileReplacement::Inputs kept(QmtHoxaImportedFiles::KeptFrom(registry, writerId, fileName.asChar()));
    // The named object kept above lives until this function returns, so it spans the whole export;
    // an unnamed temporary would be gone before this line.
    const HStatus status = exporter->Export(fileName.asChar(), writerId);
    // Placed ahead of the status test so that the meter is hidden after a failure as well.
    QmtHoxaProgressMeter::Hide();
    if (!status) {
        // The command's own error says what failed and why.
        displayError(HString("QMTExport error: ") + HString(exporter->GetFailureReason().Buffer()));
    }
    return status;
}

// Takes the same two steps as the translator road, but tests neither the batch state nor the
// stored dialog option.
HStatus CommandExport::DisplayExportDialog(const HString& fileName, const HString& writerDescription)
{
    QmtHoxaUtility::ComputeDynamicExportOptions(*VQmtIOSettings::IOSettingsRef());
    return NewDisplayExportDialog(fileName, writerDescription);
}

// Success means that the dialog was opened, not that a file was written.
HStatus NewDisplayExportDialog(const HString& fileName, const HString& writerDescription)
{
    if (QmtHoxaOptionsDialogGate::WarnIfOpen())
        return HStatus::kFailure;
    // The null importer and the final false set this call apart from the import dialog's, which
    // passes its importer and true.
    HWindow::Allocate(nullptr, fileName, writerDescription, QmtHoxaOptionsDialogGate::Title("QMT Exporter"),
                      "QMTEXPORTWINDOW", 200, 200, 550, 700, false);
    return HStatus::kSuccess;
}

// The older export window: its controls hold the options; the export
// answers its real result.
HStatus CommandExport::ExportFromLegacyWindow(const HString& fileName, const HString& writerDescription)
{
    // The values copied from the window stay in the settings after the export; nothing here puts
    // the earlier ones back.
    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    settings.SetDoubleProp("Export|AdvOptGrp|AxisConvGrp|AxisConversionMethod",
                           QmtHoxaLegacyWindow::Integer("optionMenu -q -select QMTEXPORTAXISCONVERSION;", 1));
    settings.SetDoubleProp("Export|AdvOptGrp|UnitsGrp|MasterScale",
                           QmtHoxaLegacyWindow::Double("floatFieldGrp -q -value1 QMTEXPORTSCALEFACTOR", 1.0));
    // A menu position outside the table of predefined units keeps the factor.
    const int unitEntry = QmtHoxaLegacyWindow::Integer("optionMenu -q -select QMTEXPORTSCALEOPTION", 0) - 1;
    // The menu counts from 1 and the table from 0: position 1 gives entry 0 and position 9 gives
    // entry 8. The fallback position 0 gives -1 and position 10 gives 9, so both fail this test.
    if (unitEntry >= 0 && unitEntry < kExportPredefinedUnitCount)
        settings.SetDoubleProp("Export|AdvOptGrp|UnitsGrp|UnitsScale",
                               VQmtSystemUnit::sPredefinedUnits[unitEntry].GetScaleFactor());
    settings.SetEnumProp("Export|IncludeGrp|Animation|Quaternion", QmtHoxaLegacyWindow::QuaternionMode());
    settings.SetBoolProp("Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed",
                         QmtHoxaLegacyWindow::AnyNonZero("checkBox -q -v QMTAPPLYCONSTANTKEYREDUCER"));
    // One field feeds two options, so exporting from this window also changes the sampling rate
    // stored for imports.
    const double rate = QmtHoxaLegacyWindow::Double("floatField -q -v QMTFRAMERATEFIELD", 0.0);
    settings.SetDoubleProp("Import|IncludeGrp|Animation|SamplingPanel|CurveFilterSamplingRate", rate);
    settings.SetDoubleProp("Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterSamplingRate",
                           rate);
    settings.SetBoolProp("Export|IncludeGrp|Geometry|AnimationOnly",
                         QmtHoxaLegacyWindow::CheckBox("checkBox -q -v QMTEXPORTANIMATIONONLY"));
    settings.SetBoolProp("Export|IncludeGrp|Animation|BakeComplexAnimation",
                         QmtHoxaLegacyWindow::CheckBox("checkBox -q -v QMTEXPORTBAKECOMPLEXANIMATION"));
    settings.SetIntProp("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStart",
                        QmtHoxaLegacyWindow::Integer("intField -q -v QMTEXPORTBAKEFRAMESTART", 0));
    settings.SetIntProp("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEnd",
                        QmtHoxaLegacyWindow::Integer("intField -q -v QMTEXPORTBAKEFRAMEEND", 0));
    settings.SetIntProp("Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStep",
                        QmtHoxaLegacyWindow::Integer("intField -q -v QMTEXPORTBAKEFRAMESTEP", 0));
    const bool pointCache = QmtHoxaLegacyWindow::CheckBox("checkBox -q -v QMTEXPORTQUICKSELECTASPOINTCACHE");
    settings.SetBoolProp("Export|IncludeGrp|Animation|PointCache", pointCache);
    // The set name is read only when the box is ticked; otherwise the name stored before remains.
    if (pointCache) {
        const HString setName = QmtHoxaLegacyWindow::Text("optionMenu -q -v QMTEXPORTQUICKSELECTSETNAMES");
        settings.SetEnumProp("Export|IncludeGrp|Animation|PointCache|SelectionSetNameAsPointCache",
                             VString(setName.asChar()));
    }
    // Pairs the script query that reads a checkbox with the option that receives its value, so a
    // further plain checkbox needs only a new row.
    struct Box
    {
        const char* query;
        const char* option;
    };
    const Box boxes[] = {
        {"checkBox -q -v QMTEXPORTHARDEDGES", "Export|IncludeGrp|Geometry|HardEdges"},
        {"checkBox -q -v QMTEXPORTSMOOTHING", "Export|IncludeGrp|Geometry|Smoothing"},
        {"checkBox -q -v QMTEXPORTBLINDDATA", "Export|IncludeGrp|Geometry|BlindData"},
        {"checkBox -q -v QMTEXPORTCONSTRAINTS", "Export|IncludeGrp|Animation|Constraint"},
        {"checkBox -q -v QMTEXPORTCHARACTER", "Export|IncludeGrp|Animation|Character"},
        {"checkBox -q -v QMTEXPORTEMBEDTEXTURES", "Export|IncludeGrp|EmbedTexture"},
        {"checkBox -q -v QMTEXPORTCONVERT2TIF", "Export|IncludeGrp|EmbedTexture|Convert_2Tiff"},
    };
    for (const Box& box : boxes)
        settings.SetBoolProp(box.option, QmtHoxaLegacyWindow::CheckBox(box.query));
    // This option is an enum, not a bool: 1 when the ASCII box is ticked, else 0.
    settings.SetEnumProp("Export|AdvOptGrp|Qmt|AsciiQmt",
                         QmtHoxaLegacyWindow::CheckBox("checkBox -q -v QMTEXPORTASCII") ? 1 : 0);
    settings.SetBoolProp("Export|AdvOptGrp|UI|ShowWarningsManager",
                         QmtHoxaLegacyWindow::CheckBox("checkBox -q -v QMTEXPORTSHOWWARNINGS"));
    const HString version = QmtHoxaLegacyWindow::Text("optionMenu -q -v QMTEXPORTVERSION");
    settings.SetEnumProp("Export|AdvOptGrp|Qmt|kExportFileVersion", VString(version.asChar()));
    const HString nurbsAs = QmtHoxaLegacyWindow::Text("optionMenu -q -v QMTEXPORTNURBSAS");
    // A menu text that matches no entry keeps 0, "Nurbs". "Software render mesh" gives 2.
    int geometry = 0;
    for (int i = 0; i < 3; ++i) {
        if (nurbsAs == TheGeometryStrings[i]) {
            geometry = i;
            break;
        }
    }
    settings.SetEnumProp("Export|IncludeGrp|Geometry|GeometryNurbsSurfaceAs", geometry);

    // Comes after the last option is stored, as the export takes no options as arguments.
    const HStatus status = ExportFile(fileName, writerDescription);
    setResult(status ? "Success" : "Fail");
    // Called whatever the status, so a failed export closes the window too.
    QmtHoxaLegacyWindow::Close("QMTEXPORTWINDOW", "LastSavedExport", "Export");
    return status;
}
