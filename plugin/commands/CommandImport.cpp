#include "commands/CommandImport.h"
#include "commands/CommandOutOfMemory.h"

#include "core/QmtHoxaFileName.h"
#include "commands/QmtHoxaImportedFiles.h"
#include "vqmtio/VQmtOutputTarget.h"
#include "api/HCommandJournal.h"
#include "api/HGlobal.h"
#include "api/HIntArray.h"
#include "api/HTime.h"
#include "commands/QmtHoxaLegacyWindow.h"
#include "commands/QmtHoxaOptionCommand.h"
#include "commands/QmtHoxaOptionsDialogGate.h"
#include "convert/QmtHoxaUtility.h"
#include "core/QmtHoxaSdkManager.h"
#include "dialog/HWindow.h"
#include "import/QmtHoxaImport.h"
#include "object/VQmtTakeInfo.h"
#include "base/core/QmtSdkMemory.h"
#include "base/math/VQmtSystemUnit.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "ui/QmtHoxaProgressMeter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStreamOptions.h"

#include <new>
#include <string>
#include <sys/stat.h>

namespace {

const char* const kImportUsage = "Use syntax: QMTImport -f \"filename\" [-t take_index_zero_based] "
                                 "[-markers true|false] [-asf \"skeleton.asf\"]";
const char* const kMarkers = "Import|IncludeGrp|Animation|Markers";
const char* const kShowUIMode = "Import|AdvOptGrp|UI|ShowUIMode";
// Entries of the library's table of predefined units.
const int kPredefinedUnitCount = 9;

enum class ImportRoad
{
    Direct,
    Translator,
    Dialog
};

bool IsImportTranslatorCaller(const HString& caller)
{
    return caller == "QMTHoxaTranslator" || caller == "QMTDXFHoxaTranslator" || caller == "QMTDAEHoxaTranslator";
}

bool ImportFileExists(const HString& fileName)
{
    struct stat info
    {
    };
    return stat(fileName.asChar(), &info) == 0;
}

// The scene-dependent import defaults, from the held file's axis system
// and unit when it gives them.
void ComputeImportDefaults(VQmtIOSettings& settings)
{
    VQmtAxisSystem axisSystem(VQmtAxisSystem::HoxaYUp);
    VQmtSystemUnit unit(VQmtSystemUnit::cm);
    VQmtImporter* importer =
        CommandImportBase::smImporter != nullptr ? CommandImportBase::smImporter->GetImporter() : nullptr;
    if (importer != nullptr && importer->GetAxisInfo(&axisSystem, &unit))
        QmtHoxaUtility::ComputeDynamicImportOptions(settings, &axisSystem, &unit);
    else
        QmtHoxaUtility::ComputeDynamicImportOptions(settings, nullptr, nullptr);
    // What a script chose since the last import stands over the defaults.
    QmtHoxaOptionCommand::ReapplyHeldImportValues();
}

// Frames per second of the host's time units that the older window offers.
double HostFrameRate()
{
    struct Rate
    {
        HTime::Unit unit;
        double fps;
    };
    const Rate rates[] = {{HTime::kFilm, 24.0},     {HTime::kPALFrame, 25.0}, {HTime::kNTSCFrame, 30.0},
                          {HTime::kShowScan, 48.0}, {HTime::kPALField, 50.0}, {HTime::kNTSCField, 60.0},
                          {HTime::k100FPS, 100.0},  {HTime::k120FPS, 120.0}};
    const HTime::Unit unit = HTime::uiUnit();
    for (const Rate& rate : rates) {
        if (rate.unit == unit)
            return rate.fps;
    }
    return 0.0;
}

} // namespace

void* CommandImport::creator()
{
    return new CommandImport;
}

CommandImport::~CommandImport() = default;

HStatus CommandImport::doIt(const HArgList& args)
{
    return RunFileCommand("QMTImport", "read", args, [&] { return ImportCommand(args); });
}

HStatus CommandImport::ImportCommand(const HArgList& args)
{
    HString fileName;
    int take = -1;
    // -1: the stored marker option serves.
    int markers = -1;
    HString skeletonFile;
    ImportRoad road = ImportRoad::Direct;
    const unsigned int count = args.length();
    // A flag's value is visited in its turn like any other argument.
    for (unsigned int i = 0; i < count; ++i) {
        const HString word = args.asString(i);
        if (i + 1 >= count)
            break;
        if (word == "-f" || word == "-file") {
            fileName = args.asString(i + 1);
        } else if (word == "-t" || word == "-take") {
            take = args.asInt(i + 1);
        } else if (word == "-markers") {
            const HString value = args.asString(i + 1);
            if (value == "true" || value == "on" || value == "1") {
                markers = 1;
            } else if (value == "false" || value == "off" || value == "0") {
                markers = 0;
            } else {
                displayError(HString("QMTImport error: -markers takes true or false, not \"") + value + "\".");
                return HStatus::kInvalidParameter;
            }
        } else if (word == "-asf") {
            skeletonFile = args.asString(i + 1);
        } else if (word == "-caller") {
            const HString caller = args.asString(i + 1);
            if (IsImportTranslatorCaller(caller)) {
                road = ImportRoad::Translator;
                break;
            }
            if (caller == "QMTImportDialog")
                road = ImportRoad::Dialog;
        }
    }
    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();

    if (QmtHoxaFileName::HasNulByte(fileName) || QmtHoxaFileName::HasNulByte(skeletonFile)) {
        displayError(QmtHoxaFileName::NulByteError("QMTImport"));
        return HStatus::kInvalidParameter;
    }
    if (skeletonFile.length() > 0 && !ImportFileExists(skeletonFile)) {
        displayError(HString("QMTImport error: skeleton file not found: \"") + skeletonFile + "\".");
        return HStatus::kNotFound;
    }
    if (road != ImportRoad::Dialog) {
        if (fileName.length() == 0) {
            DeleteImporter(&smImporter);
            displayError(kImportUsage);
            return HStatus::kFailure;
        }
        // The held importer serves only the file it has open; another file
        // is opened in its place.
        const bool held =
            smImporter != nullptr && smImporter->GetImporter() != nullptr && smHeldFileName == fileName.asChar();
        if (!held) {
            const HStatus status = OpenForImport(fileName);
            if (!status)
                return status;
        }
        if (smImporter == nullptr || smImporter->GetImporter() == nullptr) {
            displayError(kImportUsage);
            DeleteImporter(&smImporter);
            return HStatus::kFailure;
        }
        if (take > smImporter->GetImporter()->GetTakeCount()) {
            displayError(HString("QMTImport error: take ") + HString(std::to_string(take).c_str()) +
                         " not found: \"" + fileName + "\" holds " +
                         HString(std::to_string(smImporter->GetImporter()->GetTakeCount()).c_str()) + " takes.");
            return HStatus::kNotFound;
        }
    }

    switch (road) {
    case ImportRoad::Direct:
    {
        const bool showUI = settings.GetBoolProp(kShowUIMode, true);
        settings.SetBoolProp(kShowUIMode, false);
        ComputeImportDefaults(settings);
        const HStatus status = ImportWithChoices(take, markers, skeletonFile);
        setResult(status ? "Success" : "Fail");
        settings.SetBoolProp(kShowUIMode, showUI);
        return status;
    }
    case ImportRoad::Translator:
    {
        // A translator that asks for no dialog (the Collada one) imports at
        // once: the dialog would close before anything was read. So does a
        // batch run, with the stored options: nobody would answer the dialog.
        const bool showUI = settings.GetBoolProp(kShowUIMode, true);
        ComputeImportDefaults(settings);
        if (showUI && HGlobal::hostState() != HGlobal::kBatch)
            return NewDisplayImportDialog(fileName, smImporter);
        settings.SetBoolProp(kShowUIMode, false);
        const HStatus status = ImportWithChoices(take, markers, skeletonFile);
        setResult(status ? "Success" : "Fail");
        settings.SetBoolProp(kShowUIMode, showUI);
        return status;
    }
    case ImportRoad::Dialog:
        break;
    }
    if (fileName.length() > 0 && HWindow::IsAllocated() && HWindow::Ref()->IsImport() &&
        !HWindow::Ref()->HasImporter()) {
        // The window imports the file it shows (its Import button names
        // it), also when a later command opened another file in place of
        // the window's, or failed to.
        const HStatus status = OpenForImport(fileName);
        if (!status)
            return status;
    }
    if (smImporter == nullptr || smImporter->GetImporter() == nullptr) {
        displayError("QMTImport error: no file is open for the import dialog.");
        return HStatus::kFailure;
    }
    if (!HWindow::IsAllocated())
        return ImportFromLegacyWindow();
    // The window lists named takes only: its choice maps back to the take's
    // place in the file (counted from 1 here; 0 imports no animation).
    const int option = settings.GetEnumProp("Import|IncludeGrp|Animation|Take", 0);
    const int fileIndex = option > 0 ? HWindow::Ref()->FileTakeIndex(option) : -1;
    const HStatus status = ImportFile(fileIndex >= 0 ? fileIndex + 1 : 0);
    setResult(status ? "Success" : "Fail");
    return status;
}

HStatus CommandImport::ImportFile(int take)
{
    // However the import ends, the held importer and the values a script
    // set for this import only go with it, also when memory runs out before
    // they are released below: an importer left held would be imported
    // again by the next QMTImport, whatever file it names.
    struct HeldImportRelease
    {
        ~HeldImportRelease()
        {
            ReleaseImporter(&smImporter);
            QmtHoxaOptionCommand::ForgetHeldImportValues();
        }
    } release;
    // The result holds "Fail" until the scene is imported: the answer set
    // afterwards then takes no memory, and an import kept cannot end as a
    // command that failed.
    setResult("Fail");
    // A scene read or built while the library ran short of memory may lack
    // a value, a name or an object that could not be held: such an import
    // fails for want of memory and is undone, however far it got.
    const unsigned long allocationFailuresAtStart = QmtSdkAllocationFailures();
    VQmtImporter* library = smImporter != nullptr ? smImporter->GetImporter() : nullptr;
    if (library == nullptr) {
        DeleteImporter(&smImporter);
        return HStatus::kFailure;
    }
    VString label;
    VQmtStreamOptions* options = library->GetImportOptions(VQmtImporter::eParseFile);
    // Options that could not be made for want of memory: the import fails
    // with that reason (the importer's own reason stays for it to say), and
    // no take count is asked of a reader that was given up.
    const bool optionsLost =
        options == nullptr && IsOutOfMemoryReason(library->GetLastErrorString(), "read", library->GetFileName().Buffer());
    const int takeCount = optionsLost ? 0 : library->GetTakeCount();
    if (take == -1)
        take = takeCount;
    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    if (settings.GetBoolProp("Import|IncludeGrp|Animation", true) && take >= 1 && take <= takeCount) {
        if (library->IsQMT()) {
            for (int i = 0; i < takeCount; ++i) {
                if (VQmtTakeInfo* info = library->GetTakeInfo(i))
                    info->mSelect = i == take - 1;
            }
            if (VQmtTakeInfo* chosen = library->GetTakeInfo(take - 1)) {
                smImporter->SetTakeName(chosen->mName.Buffer());
                label = VString("Importing take ") + chosen->mName;
            }
        }
    } else {
        if (library->IsQMT() && options != nullptr) {
            VQmtProperty animation = options->GetOption("ANIMATION");
            if (animation.IsValid() && animation.GetPropertyDataType().GetType() == eQmtBool) {
                bool off = false;
                animation.Set(&off, eQmtBool);
            }
        }
        smImporter->SetTakeName("Default");
    }
    QmtHoxaProgressMeter::Show();
    QmtHoxaProgressMeter::Label(label.Buffer());
    // An import that fails gives the scene back as it was, also when it
    // fails part-way, the host running out of memory included.
    HCommandJournal journal;
    const VString fileName = library->GetFileName();
    const int format = library->GetFileFormat();
    HStatus status;
    bool outOfMemory = false;
    try {
        status = smImporter->Import(options);
        if (status && QmtSdkAllocationFailures() != allocationFailuresAtStart)
            throw std::bad_alloc();
        if (status) {
            // The file is noted for later exports before the import counts
            // as done: one that cannot be noted for want of memory fails
            // and is undone like any other.
            QmtHoxaSdkManager* manager = QmtHoxaSdkManager::HoxaSdkManagerPtr();
            VQmtIOPluginRegistry* registry = manager != nullptr ? manager->GetIOPluginRegistry() : nullptr;
            int major = 0;
            int minor = 0;
            int revision = 0;
            library->GetFileVersion(major, minor, revision);
            QmtHoxaImportedFiles::Remember(
                library->GetReadFiles(),
                VQmtOutputTarget::SameFormatWriter(registry, format, fileName.Buffer(), major));
        }
    } catch (const std::bad_alloc&) {
        status = HStatus(HStatus::kFailure);
        outOfMemory = true;
    }
    if (options != nullptr && smImporter->GetImporter() == library)
        library->ReleaseImportOptions(options);
    QmtHoxaProgressMeter::Hide();
    if (!status) {
        // What it changed is given back; a failure that changed nothing
        // has nothing to say about it.
        const bool changed = journal.hasChanges();
        const unsigned int removed = journal.rollBack();
        const std::string restored =
            !changed      ? std::string()
            : removed == 0 ? std::string(" The scene is as it was before the import.")
                           : " The scene is as it was before the import: the " + std::to_string(removed) +
                                 (removed == 1 ? " node it had made was" : " nodes it had made were") + " removed.";
        // The copy of the file's name is made through the library's
        // allocation hooks and is empty when that allocation was the one
        // that failed: the name the importer was opened with stands in.
        const char* shownName = !fileName.IsEmpty() ? fileName.Buffer() : smHeldFileName.Buffer();
        if (outOfMemory)
            displayError(HString("QMTImport error: Cannot read \"") + shownName + "\": out of memory." +
                         restored.c_str());
        else
            DisplayFailure(restored);
    }
    DeleteImporter(&smImporter);
    return status;
}

HStatus CommandImport::ImportWithChoices(int take, int markers, const HString& skeletonFile)
{
    // The command's choices hold for this import only.
    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    const bool storedMarkers = settings.GetBoolProp(kMarkers, false);
    if (markers >= 0)
        settings.SetBoolProp(kMarkers, markers == 1);
    if (smImporter != nullptr)
        smImporter->SetSkeletonFile(VString(skeletonFile.asChar()));
    const HStatus status = ImportFile(take);
    settings.SetBoolProp(kMarkers, storedMarkers);
    return status;
}

HStatus CommandImport::OpenForImport(const HString& fileName)
{
    const HStatus status = ImportFileExists(fileName) ? OpenHeldImporter(fileName) : HStatus(HStatus::kNotFound);
    if (!status) {
        if (status.statusCode() == HStatus::kNotFound)
            displayError(HString("QMTImport error: file not found: \"") + fileName + "\".");
        else
            DisplayFailure();
        DeleteImporter(&smImporter);
    }
    return status;
}

void CommandImport::DisplayFailure(const std::string& note)
{
    const VString reason = smImporter != nullptr ? smImporter->GetFailureReason() : VString("");
    std::string text = reason.IsEmpty() ? "the file could not be imported." : reason.Buffer();
    if (!note.empty() && !text.empty() && text.back() != '.')
        text += '.';
    displayError(HString("QMTImport error: ") + HString((text + note).c_str()));
}

HStatus CommandImport::DisplayImportDialog(const HString& fileName)
{
    return NewDisplayImportDialog(fileName, smImporter);
}

double CommandImport::ReadScaleFactor(const HString&)
{
    return 1.0;
}

HStatus NewDisplayImportDialog(const HString& fileName, const QmtHoxaImport* importer)
{
    if (QmtHoxaOptionsDialogGate::WarnIfOpen())
        return HStatus::kFailure;
    HWindow::Allocate(importer, fileName, HString(), QmtHoxaOptionsDialogGate::Title("QMT Importer"),
                      "QMTIMPORTWINDOWUI", 200, 200, 550, 700, true);
    return HStatus::kSuccess;
}

// The older import window: its controls hold the options; the import
// answers its real result.
HStatus CommandImport::ImportFromLegacyWindow()
{
    VQmtIOSettings& settings = *VQmtIOSettings::IOSettingsRef();
    HGlobal::executeCommand("text -e -label \"Importing...\" QMTHOXASTATUS");

    int mergeMode = 0;
    if (QmtHoxaLegacyWindow::AnyNonZero("radioButton -q -sl $rb1_ExclusiveMerge"))
        mergeMode = 1;
    else if (QmtHoxaLegacyWindow::AnyNonZero("radioButton -q -sl $rb2_AddToNewScene"))
        mergeMode = 2;
    settings.SetEnumProp("Import|IncludeGrp|MergeMode", mergeMode);

    settings.SetEnumProp("Import|IncludeGrp|Animation|Quaternion", QmtHoxaLegacyWindow::QuaternionMode());

    // The list position counts from 1 and its first entries are not takes.
    HIntArray positions;
    HGlobal::executeCommand("textScrollList -q -sii QMTTAKELIST", positions);
    int take = positions.length() > 0 ? positions[0] - 2 : -1;
    if (take < 0)
        take = -1;

    settings.SetBoolProp("Import|AdvOptGrp|AxisConvGrp|AxisConversion",
                         QmtHoxaLegacyWindow::CheckBox("checkBox -q -value QMTIMPORTUPAXISENABLE"));
    settings.SetBoolProp("Import|AdvOptGrp|UnitsGrp|ScaleConversion",
                         QmtHoxaLegacyWindow::CheckBox("checkBox -q -value QMTIMPORTSCALEENABLE"));
    settings.SetDoubleProp("Import|AdvOptGrp|UnitsGrp|MasterScale",
                           QmtHoxaLegacyWindow::Double("floatFieldGrp -q -value1 QMTIMPORTSCALEFACTOR", 1.0));
    // A menu position outside the table of predefined units stores -1.
    const int unitEntry = QmtHoxaLegacyWindow::Integer("optionMenu -q -select QMTIMPORTSCALEUNIT", 0) - 1;
    settings.SetDoubleProp("Import|AdvOptGrp|UnitsGrp|UnitsScale",
                           unitEntry >= 0 && unitEntry < kPredefinedUnitCount
                               ? VQmtSystemUnit::sPredefinedUnits[unitEntry].GetScaleFactor()
                               : -1.0);
    settings.SetEnumProp("Import|AdvOptGrp|AxisConvGrp|UpAxis",
                         QmtHoxaLegacyWindow::Integer("optionMenu -q -select QMTIMPORTUPAXIS", 1) - 1);

    struct Box
    {
        const char* query;
        const char* option;
    };
    const Box boxes[] = {
        {"checkBox -q -v QMTIMPORTFORCEWEIGHTNORMALIZE",
         "Import|IncludeGrp|Animation|Deformation|ForceWeightNormalize"},
        {"checkBox -q -v QMTIMPORTCONSTRAINTS", "Import|IncludeGrp|Animation|Constraint"},
        {"checkBox -q -v QMTIMPORTCHARACTER", "Import|IncludeGrp|Animation|Character"},
        {"checkBox -q -v QMTCONVERTDEFORMINGNULLTOJOINT", "Import|IncludeGrp|Animation|DeformNullsAsJoints"},
    };
    for (const Box& box : boxes)
        settings.SetBoolProp(box.option, QmtHoxaLegacyWindow::CheckBox(box.query));
    settings.SetBoolProp("Import|IncludeGrp|Animation|NullsToPivot",
                         mergeMode == 2 ? QmtHoxaLegacyWindow::CheckBox("checkBox -q -v QMTREPLACENULLBYPIVOTS")
                                        : true);

    const HString source = QmtHoxaLegacyWindow::Text("optionMenu -q -v QMTIMPORTRESAMPLINGSOURCE");
    const char* sourcePath = "Import|IncludeGrp|Animation|kImportResamplingRate";
    settings.SetStringProp(sourcePath, source.asChar());
    const VString rateSource = settings.GetStringProp(sourcePath, "Hoxa");
    if (!(rateSource == "QMT")) {
        const double rate = rateSource == "Hoxa"
                                ? HostFrameRate()
                                : QmtHoxaLegacyWindow::Double("floatField -q -v QMTFRAMERATEFIELD", 0.0);
        settings.SetDoubleProp("Import|IncludeGrp|Animation|SamplingPanel|CurveFilterSamplingRate", rate);
        settings.SetDoubleProp(
            "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterSamplingRate", rate);
    }

    const Box lastBoxes[] = {
        {"checkBox -q -v QMTIMPORTHARDEDGES", "Import|IncludeGrp|Geometry|HardEdges"},
        {"checkBox -q -v QMTIMPORTSMOOTHING", "Import|IncludeGrp|Geometry|Smoothing"},
        {"checkBox -q -v QMTIMPORTBLINDDATA", "Import|IncludeGrp|Geometry|BlindData"},
        {"checkBox -q -v QMTIMPORTPROTECTDRIVENKEYS", "Import|IncludeGrp|Animation|ProtectDrivenKeys"},
        {"checkBox -q -v QMTIMPORTMERGEANIMATIONLAYERS", "Import|IncludeGrp|Animation|BakeAnimationLayers"},
        {"checkBox -q -v QMTIMPORTSHOWWARNINGDIALOG", "Import|AdvOptGrp|UI|ShowWarningsManager"},
        {"checkBox -q -v QMTIMPORTKEEPFRAMERATE", "Import|IncludeGrp|Animation|KeepFrameRate"},
    };
    for (const Box& box : lastBoxes)
        settings.SetBoolProp(box.option, QmtHoxaLegacyWindow::CheckBox(box.query));

    const HStatus status = ImportFile(take);
    setResult(status ? "Success" : "Fail");
    QmtHoxaLegacyWindow::Close("QMTIMPORTWINDOWUI", "LastSavedImport", "Import");
    return status;
}
