/*
 * Runs every option-setting command from one table, kRows. A creator bound to a row index makes
 * the command, doIt picks the argument form, ReadValue parses the argument into a member, and
 * Store writes that member to the row's option path. Some import options are also copied by Hold
 * into a shared list. The import is expected to call ReapplyHeldImportValues after it has set its
 * defaults, and ForgetHeldImportValues once it is done with them.
 */
#include "commands/QmtHoxaOptionCommand.h"

#include "api/HAnimControl.h"
#include "api/HTime.h"
#include "vqmtio/VQmtIOSettings.h"

#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Row = QmtHoxaOptionRow;

// The position of a word is the number that gets stored, so the order here is fixed by the option
// and not by the usage text: merge is 0, exmerge 1, add 2. Words must be lower case, because
// FindWord lowers only the typed text, and each list must end in nullptr, which is what stops its
// loop.
const char* const kMergeWords[] = {"merge", "exmerge", "add", nullptr};
const char* const kQuaternionWords[] = {"quaternion", "euler", "resample", nullptr};
const char* const kAxisWords[] = {"y", "z", nullptr};
const char* const kAxisMethodWords[] = {"none", "convertanimation", "addqmtroot", nullptr};
// This list only checks the input. The option is stored as text, just as typed, so "HOXA" passes
// and is stored as "HOXA".
const char* const kRateSourceWords[] = {"hoxa", "qmt", "custom", nullptr};

const char kBool[] = "-v true|false";
const char kBakeGroup[] = "Export|IncludeGrp|Animation|BakeComplexAnimation";

constexpr Row Flag(const char* name, Row::EValue value, const char* usage, const char* path,
                   const char* const* words = nullptr, Row::EAfter after = Row::eNothing,
                   const char* secondPath = nullptr)
{
    return Row{name, Row::eFlag, value, usage, path, words, after, secondPath};
}
constexpr Row FlagBool(const char* name, const char* path)
{
    return Flag(name, Row::eBool, kBool, path);
}
// Bare rows carry no second path, so they can't use eSamePathToo or eSetNoReset, for which Store
// writes to mSecondPath.
constexpr Row Bare(const char* name, Row::EValue value, const char* usage, const char* path,
                   const char* const* words = nullptr, Row::EAfter after = Row::eNothing)
{
    return Row{name, Row::eBare, value, usage, path, words, after, nullptr};
}
// An import option that the import otherwise recomputes.
constexpr Row BareHeld(const char* name, Row::EValue value, const char* usage, const char* path,
                       const char* const* words = nullptr)
{
    return Bare(name, value, usage, path, words, Row::eHoldForImport);
}
// The usage text is empty because RunUnchecked shows no messages.
constexpr Row Unchecked(const char* name, Row::EValue value, const char* path)
{
    return Row{name, Row::eUnchecked, value, "", path, nullptr, Row::eNothing, nullptr};
}

// The position of a row ties its name to its creator, and the address of a row identifies its
// option in Hold, so commands must refer to these elements and not to copies. Rows of kind
// eWordIndex or eWordNumber need a word list, since FindWord walks it without a null test; an
// eString row may go without one and then takes any text. The row count and the creators follow
// the table by themselves when a row is added.
const Row kRows[] = {
    Flag("QMTImportMode", Row::eWordIndex, "-v exmerge | add | merge", "Import|IncludeGrp|MergeMode", kMergeWords),
    FlagBool("QMTImportMergeBackNullPivots", "Import|IncludeGrp|Animation|NullsToPivot"),
    FlagBool("QMTImportConvertDeformingNullsToJoint", "Import|IncludeGrp|Animation|DeformNullsAsJoints"),
    FlagBool("QMTImportHardEdges", "Import|IncludeGrp|Geometry|HardEdges"),
    FlagBool("QMTImportEdgeSmoothing", "Import|IncludeGrp|Geometry|Smoothing"),
    FlagBool("QMTImportOverrideNormalsLock", "Import|IncludeGrp|Geometry|OverrideNormalsLock"),
    FlagBool("QMTImportProtectDrivenKeys", "Import|IncludeGrp|Animation|ProtectDrivenKeys"),
    FlagBool("QMTImportMergeAnimationLayers", "Import|IncludeGrp|Animation|BakeAnimationLayers"),
    Flag("QMTImportResamplingRateSource", Row::eString, "-v Hoxa|QMT|Custom",
         "Import|IncludeGrp|Animation|kImportResamplingRate", kRateSourceWords),
    FlagBool("QMTImportSetHoxaFrameRate", "Import|IncludeGrp|Animation|KeepFrameRate"),
    Flag("QMTImportQuaternion", Row::eWordIndex, "-v quaternion | euler | resample",
         "Import|IncludeGrp|Animation|Quaternion", kQuaternionWords),
    FlagBool("QMTImportSetLockedAttribute", "Import|IncludeGrp|LockedAttribute"),
    BareHeld("QMTImportAxisConversionEnable", Row::eBool, "true | false",
             "Import|AdvOptGrp|AxisConvGrp|AxisConversion"),
    BareHeld("QMTImportScaleFactorEnable", Row::eBool, "true | false", "Import|AdvOptGrp|UnitsGrp|ScaleConversion"),
    BareHeld("QMTImportScaleFactor", Row::ePositiveDouble, "scaleFactor", "Import|AdvOptGrp|UnitsGrp|MasterScale"),
    BareHeld("QMTImportUpAxis", Row::eWordIndex, "y | z", "Import|AdvOptGrp|AxisConvGrp|UpAxis", kAxisWords),
    FlagBool("QMTImportCacheFile", "Import|IncludeGrp|Animation|PointCache"),
    FlagBool("QMTExportApplyConstantKeyReducer", "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed"),
    Flag("QMTExportQuaternion", Row::eWordIndex, "-v quaternion | euler | resample",
         "Export|IncludeGrp|Animation|Quaternion", kQuaternionWords),
    FlagBool("QMTExportSkins", "Export|IncludeGrp|Animation|Deformation|Skins"),
    FlagBool("QMTExportShapes", "Export|IncludeGrp|Animation|Deformation|Shape"),
    FlagBool("QMTExportCameras", "Export|IncludeGrp|Camera"),
    FlagBool("QMTExportLights", "Export|IncludeGrp|Light"),
    FlagBool("QMTImportSkins", "Import|IncludeGrp|Animation|Deformation|Skins"),
    FlagBool("QMTImportShapes", "Import|IncludeGrp|Animation|Deformation|Shape"),
    FlagBool("QMTImportCameras", "Import|IncludeGrp|Camera"),
    FlagBool("QMTImportLights", "Import|IncludeGrp|Light"),
    Flag("QMTResamplingRate", Row::eDouble, "-v float",
         "Import|IncludeGrp|Animation|SamplingPanel|CurveFilterSamplingRate", nullptr, Row::eSamePathToo,
         "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterSamplingRate"),
    Flag("QMTExportBakeComplexStart", Row::eInt, "-v int",
         "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStart", nullptr, Row::eSetNoReset,
         "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStartNoReset"),
    Flag("QMTExportBakeComplexEnd", Row::eInt, "-v int",
         "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEnd", nullptr, Row::eSetNoReset,
         "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEndNoReset"),
    Flag("QMTExportBakeComplexStep", Row::eInt, "-v int",
         "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStep", nullptr, Row::eSetNoReset,
         "Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStepNoReset"),
    FlagBool("QMTExportEmbeddedTextures", "Export|IncludeGrp|EmbedTexture"),
    FlagBool("QMTExportConvert2Tif", "Export|IncludeGrp|EmbedTexture|Convert_2Tiff"),
    Flag("QMTExportInAscii", Row::eBoolAsEnum, kBool, "Export|AdvOptGrp|Qmt|AsciiQmt"),
    Flag("QMTExportBakeComplexAnimation", Row::eBool, kBool, kBakeGroup, nullptr, Row::eBakeHostRange),
    FlagBool("QMTExportAnimationOnly", "Export|IncludeGrp|Geometry|AnimationOnly"),
    FlagBool("QMTExportHardEdges", "Export|IncludeGrp|Geometry|HardEdges"),
    FlagBool("QMTExportEdgeSmoothing", "Export|IncludeGrp|Geometry|Smoothing"),
    FlagBool("QMTExportConstraints", "Export|IncludeGrp|Animation|Constraint"),
    FlagBool("QMTImportConstraints", "Import|IncludeGrp|Animation|Constraint"),
    FlagBool("QMTExportCharacter", "Export|IncludeGrp|Animation|Character"),
    FlagBool("QMTImportCharacter", "Import|IncludeGrp|Animation|Character"),
    Bare("QMTExportAxisConversionMethod", Row::eWordNumber, "none | convertAnimation | addQmtRoot",
         "Export|AdvOptGrp|AxisConvGrp|AxisConversionMethod", kAxisMethodWords),
    Bare("QMTExportUpAxis", Row::eWordIndex, "y | z", "Export|AdvOptGrp|AxisConvGrp|UpAxis", kAxisWords),
    Bare("QMTExportScaleFactor", Row::ePositiveDouble, "scaleFactor", "Export|AdvOptGrp|UnitsGrp|MasterScale"),
    FlagBool("QMTExportCacheFile", "Export|IncludeGrp|Animation|PointCache"),
    Unchecked("QMTExportColladaTriangulate", Row::eBool, "Export|AdvOptGrp|Collada|Triangulate"),
    Unchecked("QMTExportColladaSingleMatrix", Row::eBool, "Export|AdvOptGrp|Collada|SingleMatrix"),
    Unchecked("QMTExportColladaFrameRate", Row::eDouble, "Export|AdvOptGrp|Collada|FrameRate"),
};
constexpr size_t kRowCount = sizeof(kRows) / sizeof(kRows[0]);

// A creator takes no arguments, so the row it serves has to be part of its type: each index yields
// a separate function with its own address.
template <size_t I>
void* CreateRowCommand()
{
    return new QmtHoxaOptionCommand(kRows[I]);
}

// Expands the indices into a list of function addresses; for three rows it would be
// CreateRowCommand<0>, CreateRowCommand<1> and CreateRowCommand<2>.
template <size_t... I>
constexpr std::array<void* (*)(), sizeof...(I)> MakeCreators(std::index_sequence<I...>)
{
    return {&CreateRowCommand<I>...};
}

constexpr auto kCreators = MakeCreators(std::make_index_sequence<kRowCount>());

// The index of the lower-cased word in words, -1 when absent.
int FindWord(const char* const* words, HString text)
{
    // text is a copy, so the caller's string keeps the case in which it was typed.
    text.toLowerCase();
    for (int i = 0; words[i] != nullptr; ++i) {
        if (text == words[i])
            return i;
    }
    return -1;
}

bool IsValueFlag(const HString& flag)
{
    return flag == "-v" || flag == "-value";
}

// The commands whose values hold until the next import, the last per option.
std::vector<std::unique_ptr<QmtHoxaOptionCommand>>& HeldImportValues()
{
    // Built on first use, so it doesn't depend on the order in which static objects of different
    // files are constructed.
    static std::vector<std::unique_ptr<QmtHoxaOptionCommand>> held;
    return held;
}

} // namespace

// Keeps a full copy of the command, so the held value doesn't depend on how long the command
// object itself lives. Setting a scale factor of 2 and then 5 leaves one entry, holding 5.
void QmtHoxaOptionCommand::Hold() const
{
    auto& held = HeldImportValues();
    for (auto& command : held) {
        if (&command->mRow == &mRow) {
            // A new object takes the place of the old one because the reference member mRow rules
            // out copy assignment.
            command = std::make_unique<QmtHoxaOptionCommand>(*this);
            return;
        }
    }
    held.push_back(std::make_unique<QmtHoxaOptionCommand>(*this));
}

void QmtHoxaOptionCommand::ReapplyHeldImportValues()
{
    // Store is called and not doIt: the value was parsed and checked when the command ran, and
    // nothing is added to the list while it is being walked.
    for (auto& command : HeldImportValues())
        command->Store();
}

void QmtHoxaOptionCommand::ForgetHeldImportValues() noexcept
{
    HeldImportValues().clear();
}

const QmtHoxaOptionRow* QmtHoxaOptionCommand::Rows()
{
    return kRows;
}

size_t QmtHoxaOptionCommand::RowCount()
{
    return kRowCount;
}

void* (*QmtHoxaOptionCommand::Creator(size_t index))()
{
    // An index past the table gives nullptr instead of a creator.
    return index < kRowCount ? kCreators[index] : nullptr;
}

HStatus QmtHoxaOptionCommand::doIt(const HArgList& args)
{
    switch (mRow.mForm) {
    case QmtHoxaOptionRow::eFlag:
        return RunFlag(args);
    case QmtHoxaOptionRow::eBare:
        return RunBare(args);
    case QmtHoxaOptionRow::eUnchecked:
        return RunUnchecked(args);
    }
    return HStatus::kFailure;
}

void QmtHoxaOptionCommand::DisplayUsage() const
{
    HString usage("Use syntax: ");
    usage += mRow.mName;
    usage += " ";
    usage += mRow.mUsage;
    displayError(usage);
}

// Fills the one member that Store later reads for the same kind of value. The two answers differ:
// status tells whether the host could convert the argument, the return value whether the row
// accepts it. The word "x" for an up axis thus gives false with a good status, a difference
// RunBare builds on. After false the member may hold a meaningless value, so callers must not go
// on to Store.
bool QmtHoxaOptionCommand::ReadValue(const HArgList& args, unsigned int index, HStatus& status)
{
    status = HStatus::kSuccess;
    switch (mRow.mValue) {
    case QmtHoxaOptionRow::eBool:
    case QmtHoxaOptionRow::eBoolAsEnum:
        mBool = args.asBool(index, &status);
        return static_cast<bool>(status);
    case QmtHoxaOptionRow::eInt:
        mInt = args.asInt(index, &status);
        return static_cast<bool>(status);
    case QmtHoxaOptionRow::eDouble:
    case QmtHoxaOptionRow::ePositiveDouble:
        mDouble = args.asDouble(index, &status);
        return static_cast<bool>(status);
    case QmtHoxaOptionRow::eString:
        mText = args.asString(index, &status);
        return status && (mRow.mWords == nullptr || FindWord(mRow.mWords, mText) >= 0);
    case QmtHoxaOptionRow::eWordIndex:
    case QmtHoxaOptionRow::eWordNumber:
        mText = args.asString(index, &status);
        // A failed read and an unknown word both end as -1, which the test below turns into a
        // refusal.
        mInt = status ? FindWord(mRow.mWords, mText) : -1;
        return mInt >= 0;
    }
    return false;
}

void QmtHoxaOptionCommand::Store()
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    if (settings == nullptr)
        return;
    switch (mRow.mValue) {
    case QmtHoxaOptionRow::eBool:
        settings->SetBoolProp(mRow.mPath, mBool);
        break;
    case QmtHoxaOptionRow::eBoolAsEnum:
        settings->SetEnumProp(mRow.mPath, mBool ? 1 : 0);
        break;
    case QmtHoxaOptionRow::eInt:
        settings->SetIntProp(mRow.mPath, mInt);
        break;
    case QmtHoxaOptionRow::eDouble:
    case QmtHoxaOptionRow::ePositiveDouble:
        settings->SetDoubleProp(mRow.mPath, mDouble);
        // QMTResamplingRate -v 24 thus writes 24 to both the import and the export sampling rate.
        if (mRow.mAfter == QmtHoxaOptionRow::eSamePathToo)
            settings->SetDoubleProp(mRow.mSecondPath, mDouble);
        break;
    case QmtHoxaOptionRow::eString:
        settings->SetStringProp(mRow.mPath, VString(mText.asChar()));
        break;
    case QmtHoxaOptionRow::eWordIndex:
        settings->SetEnumProp(mRow.mPath, mInt);
        break;
    case QmtHoxaOptionRow::eWordNumber:
        // The stored numbers start at 1: convertAnimation has index 1 in its list and is stored as
        // 2.0.
        settings->SetDoubleProp(mRow.mPath, mInt + 1.0);
        break;
    }
    // QMTExportBakeComplexStart -v 10 stores 10 as BakeFrameStart and also turns
    // BakeFrameStartNoReset on.
    if (mRow.mAfter == QmtHoxaOptionRow::eSetNoReset)
        settings->SetBoolProp(mRow.mSecondPath, true);
    // This overwrites start, end and step even when they were set by their own commands before, so
    // a script that wants its own range has to set it after the bake switch.
    if (mRow.mAfter == QmtHoxaOptionRow::eBakeHostRange) {
        // Whatever the switch, the bake range follows the host's animation
        // range, frames truncated toward zero.
        VString group(mRow.mPath);
        // A host range of -2.5 to 48.7 is stored as -2 to 48, with a step of 1.
        settings->SetIntProp((group + "|BakeFrameStart").Buffer(),
                             static_cast<int>(HAnimControl::animationStartTime().value()));
        settings->SetIntProp((group + "|BakeFrameEnd").Buffer(),
                             static_cast<int>(HAnimControl::animationEndTime().value()));
        settings->SetIntProp((group + "|BakeFrameStep").Buffer(), 1);
    }
}

HStatus QmtHoxaOptionCommand::RunFlag(const HArgList& args)
{
    HStatus status;
    // The tests run from left to right, so neither argument is touched until the count is known to
    // be exactly 2.
    if (args.length() != 2 || !IsValueFlag(args.asString(0)) || !ReadValue(args, 1, status)) {
        DisplayUsage();
        return HStatus::kFailure;
    }
    Store();
    setResult("Success");
    return HStatus::kSuccess;
}

// Handles the commands that take the value alone. The value is stored only after every test has
// passed, and held only after it is stored, so a refused value changes neither the settings nor
// the held list.
HStatus QmtHoxaOptionCommand::RunBare(const HArgList& args)
{
    // Among the bare rows only the two up-axis commands store a word index, so this kind picks out
    // the commands that also answer with a number.
    const bool upAxis = mRow.mValue == QmtHoxaOptionRow::eWordIndex;
    // There is no return here: the read of the missing argument below is what ends the command.
    if (args.length() == 0)
        DisplayUsage();
    HStatus status;
    if (!ReadValue(args, 0, status)) {
        displayError("Syntax Error");
        // For an up axis, a readable word other than y or z answers 0, and an argument the host
        // couldn't read answers 1.
        if (upAxis)
            setResult(status ? 0 : 1);
        // A refused word leaves status good, so returning it as it is would report success; a real
        // read error is passed on unchanged.
        return status ? HStatus(HStatus::kFailure) : status;
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative numbers;
    // every comparison with NaN is false.
    if (mRow.mValue == QmtHoxaOptionRow::ePositiveDouble && !(mDouble > 0.0)) {
        displayError("Scale factor must be greater than zero.");
        return HStatus::kFailure;
    }
    Store();
    // The value is already in the settings at this point; the held copy is there to put it back
    // after the import has written its own defaults.
    if (mRow.mAfter == QmtHoxaOptionRow::eHoldForImport)
        Hold();
    if (upAxis)
        setResult(1);
    return HStatus::kSuccess;
}

HStatus QmtHoxaOptionCommand::RunUnchecked(const HArgList& args)
{
    // These take whatever the host makes of the first argument, but an
    // argument that is no value at all leaves the option as it is.
    HStatus status;
    if (!ReadValue(args, 0, status))
        return HStatus::kFailure;
    Store();
    return HStatus::kSuccess;
}
