/*
 * Builds the import and export option trees from constant tables. A table row gives a path
 * relative to its parent, a label and, depending on its kind, a default, a value list and flags;
 * helper calls add the rows in table order. Groups have to be made first, since the option tables
 * are added under paths that those groups create, and the file format group must exist before the
 * motion options go below it. FillOptionTree runs the whole sequence: common options for both
 * sides, host options, motion options, then whatever the registry's readers and writers add.
 */
#include "vqmtio/VQmtCommonIOSettings.h"

#include "base/time/VTime.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtIOSettingsEntry.h"

// No address is built in: the version check contacts only a server that the
// user names in the option, and without one it has nowhere to ask.
const char* const kQmtPluginVersionsURL = "";

namespace {

using namespace qmtiosettings;

// For entries that stay in the tree, where code can reach them by path, but are neither shown nor
// saved. Plain kHidden leaves the saving as it is.
constexpr unsigned int kHiddenUnsaved = kHidden | kUnsaved;
constexpr unsigned int kFrameless = QmtPropertyFlags::eUINoCaption;
// This flag and the next two describe how a group is drawn. They go in the last argument of Group
// and Bool, after the visibility flags, which is why rows that need one spell out kShown first.
constexpr unsigned int kExpanded = QmtPropertyFlags::eUIExpanded;
constexpr unsigned int kPanel = QmtPropertyFlags::eUIPanel;
constexpr unsigned int kBooleanGroup = QmtPropertyFlags::eUIBooleanGroup;

// ---- Value lists -------------------------------------------------------------------------------

const char* const kLanguages[] = {"ENU", "DEU", "FRA", "JPN", "KOR", "CHS", nullptr};

// UnitsSelector holds an index into this list, so inserting an entry shifts the meaning of the
// indices after it. The order is not that of the master unit lists below: centimeters are 1 here
// and 6 there. The closing null marks the end, as Enum is given no count.
const char* const kImportUnits[] = {"Millimeters", "Centimeters", "Decimeters", "Meters", "Kilometers",
                                    "Inches",      "Feet",        "Yards",      "Miles",  nullptr};

// Each entry is one text of two lines, the detected unit and its conversion. The units stand in
// the same order as in kExportMasterUnits, so an index names the same unit on both sides: 1 is
// inches, 6 centimeters, 8 kilometers.
const char* const kImportMasterUnits[] = {
    "Detected destination world unit = Unit\n1 centimeter = 1 unit",
    "Detected destination world unit = Inches\n1 centimeter = 0.3937000 inches",
    "Detected destination world unit = Feet\n1 centimeter = 0.0328080 feet",
    "Detected destination world unit = Yard\n1 centimeter = 0.010936 yards",
    "Detected destination world unit = Miles\n1 centimeter = 0.0000062 miles",
    "Detected destination world unit = Millimeters\n1 centimeter = 10 millimeters",
    "Detected destination world unit = Centimeters\n1 centimeter = 1 centimeter",
    "Detected destination world unit = Meter\n1 centimeter = 0.01 meter",
    "Detected destination world unit = Kilometer\n1 centimeter = 0.0000001 kilometer",
    nullptr};

// The conversion reads the other way round from the import list: it tells how many centimeters one
// source unit holds. An inch is 2.54 centimeters here, while the import text gives 1 / 2.54, about
// 0.3937 inches, for one centimeter.
const char* const kExportMasterUnits[] = {"Detected source world unit = Unit\n1 unit = 1 centimeter",
                                          "Detected source world unit = Inches\n1 inch = 2.54 centimeters",
                                          "Detected source world unit = Feet\n1 feet = 30.48 centimeters",
                                          "Detected source world unit = Yards\n1 yard = 91.44 centimeters",
                                          "Detected source world unit = Miles\n1 mile = 160934.4 centimeters",
                                          "Detected source world unit = Millimeters\n1 millimeter = 0.1 centimeters",
                                          "Detected source world unit = Centimeters\n1 centimeter = 1 centimeter",
                                          "Detected source world unit = Meters\n1 meter = 100 centimeters",
                                          "Detected source world unit = Kilometers\n1 kilometer = 100000 centimeters",
                                          nullptr};

// Index 0 stands for a rate set by the user and 1 to 4 for units of time; the fixed rates rise
// from 15 fps at index 5 to 60 fps at index 11. The default 6 in kImportAnimation is therefore
// Film (24 fps) and has to follow any reordering here.
const char* const kMasterFrameRates[] = {"Detected destination frame rate = User defined frame rate",
                                         "Detected destination frame rate = Hours",
                                         "Detected destination frame rate = Minutes",
                                         "Detected destination frame rate = Seconds",
                                         "Detected destination frame rate = Milliseconds",
                                         "Detected destination frame rate = Games (15 fps)",
                                         "Detected destination frame rate = Film (24 fps)",
                                         "Detected destination frame rate = PAL (25 fps)",
                                         "Detected destination frame rate = NTSC (30 fps)",
                                         "Detected destination frame rate = Show (48 fps)",
                                         "Detected destination frame rate = PAL Field (50 fps)",
                                         "Detected destination frame rate = NTSC Field (60 fps)",
                                         nullptr};

const char* const kSamplingRateSources[] = {"Scene", "File", "Custom", nullptr};

// MergeMode starts at index 0, so the default is to add and update; the other two entries each do
// one half of that.
const char* const kMergeModes[] = {"Add and Update scene elements", "Update scene elements", "Add to scene", nullptr};

// The adjacent literals join into one string, so the space that ends the first piece is needed to
// keep its last word apart from the next.
const char kImportUIWarning[] =
    "Note: If [ Show UI ] option is unchecked, this UI will NOT be visible for future import operation. Hold down "
    "the SHIFT key during import to restore UI visibility.";
const char kExportUIWarning[] =
    "Note: If [ Show UI ] option is unchecked, this UI will NOT be visible for future export operation. Hold down "
    "the SHIFT key during export to restore UI visibility.";

// ---- Groups ------------------------------------------------------------------------------------------

// Below the top group, in the order made.
const Entry kImportGroups[] = {
    Group("PlugInGrp", "Plugin Information", kHidden),
    Group("PresetsGrp", "Presets"),
    Typed("PresetsGrp|Presets", Entry::ePresets, "Current Preset:"),
    Group("StatisticsGrp", "Statistics", kShown, kExpanded),
    Typed("StatisticsGrp|Statistics", Entry::eStatistics, "Statistics"),
    Group("IncludeGrp", "Include", kShown, kExpanded),
    Group("IncludeGrp|Geometry", "Geometry", kShown, kPanel),
    Bool("IncludeGrp|Animation", "Animation", true, kShown, kBooleanGroup),
    Group("AdvOptGrp", "Advanced Options"),
    Group("AdvOptGrp|UnitsGrp", "Units"),
    Group("AdvOptGrp|AxisConvGrp", "Axis Conversion", kHiddenUnsaved),
    Group("AdvOptGrp|UI", "UI"),
    Bool("IncludeGrp|Animation|Deformation", "Deformations", true, kShown, kBooleanGroup),
};

// A row whose path contains a bar needs its parent made by an earlier row, so sorting this table
// by label or moving IncludeGrp down would break it. Rows made with Bool and kBooleanGroup are
// switches that also hold options below them. Compared with the import groups there is one more
// switch, BakeComplexAnimation, and AxisConvGrp lacks the hidden and unsaved flags.
const Entry kExportGroups[] = {
    Group("PlugInGrp", "Plugin Information", kHidden),
    Group("PresetsGrp", "Presets"),
    Typed("PresetsGrp|Presets", Entry::ePresets, "Current Preset:"),
    Group("StatisticsGrp", "Statistics", kShown, kExpanded),
    Typed("StatisticsGrp|Statistics", Entry::eStatistics, "Statistics"),
    Group("IncludeGrp", "Include", kShown, kExpanded),
    Group("IncludeGrp|Geometry", "Geometry", kShown, kPanel),
    Bool("IncludeGrp|Animation", "Animation", true, kShown, kBooleanGroup),
    Bool("IncludeGrp|Animation|BakeComplexAnimation", "Bake Animations", false, kShown, kBooleanGroup),
    Group("AdvOptGrp", "Advanced Options"),
    Group("AdvOptGrp|UnitsGrp", "Units"),
    Group("AdvOptGrp|AxisConvGrp", "Axis Conversion"),
    Group("AdvOptGrp|UI", "UI"),
    Bool("IncludeGrp|Animation|Deformation", "Deformations", true, kShown, kBooleanGroup),
};

// ---- Common import options, block by block ---------------------------------------------------------------

const Entry kImportPlugIn[] = {
    String("PlugInVersion", "Plugin Version", "2009.1", kHidden),
    String("BuildNumber", "Plugin Build Number", "20080516", kHidden),
    Integer("PlugInUIWidth", "Plugin UI Width", 500, kHidden),
    Integer("PlugInUIHeight", "Plugin UI Height", 500, kHidden),
    Integer("PlugInUIXpos", "Plugin UI X Position", 100, kHidden),
    Integer("PlugInUIYpos", "Plugin UI Y Position", 100, kHidden),
    String("PresetSelected", "Preset Selected", "", kHidden),
    Enum("UILIndex", "UI language", 0, kLanguages, kHidden),
    Integer("PlugInUIScrollPos", "UI Scroll Position", 0, kHidden),
    String("PluginProductFamily", "Plugin product family", "", kHidden),
    String("WebUpdateButton", "Web updates", "", kHidden),
    String("EditButton", "Edit ...", "", kHidden),
    String("OKButton", "OK", "", kHidden),
    String("CancelButton", "Cancel", "", kHidden),
    String("EditPresetMenu", "Edit preset", "", kHidden),
    String("SavePresetMenu", "Save preset", "", kHidden),
};

// Both factors start at 1.0, the neutral value for a multiplier. They are hidden and unsaved, as
// is MasterUnitStr, so they are meant to be set by code for the current run and not carried over
// from an earlier one.
const Entry kImportUnitsOptions[] = {
    Bool("ScaleConversion", "Use Scale Conversion", true, kHiddenUnsaved),
    Typed("TotalUnitsScale", Entry::eUnits, "Total Units Scale"),
    Enum("UnitsSelector", "File units converted to:", 0, kImportUnits),
    Double("MasterScale", "Additional Scale Factor", 1.0, kHiddenUnsaved),
    Double("UnitsScale", "Units Conversion Factor", 1.0, kHiddenUnsaved),
    Enum("MasterUnitStr", "Master Unit", 0, kImportMasterUnits, kHiddenUnsaved),
};

// Take has no value list because take names differ from file to file. CurveFilter and
// SamplingPanel must precede the rows that use them as a prefix. In
// CurveFilter|kImportMasterFrameRateStr the last part is the literal option name, leading k
// included, and a lookup has to spell it the same way.
const Entry kImportAnimation[] = {
    Enum("Take", "Animation Take:", 0, nullptr),
    Bool("TimeLine", "Fill Timeline", false),
    Bool("BakeAnimationLayers", "Bake Animation Layers", true),
    Bool("Markers", "Optical Markers", false),
    Bool("CurveFilter", "Curve Filters", false, kShown, kBooleanGroup),
    Enum("CurveFilter|kImportMasterFrameRateStr", "Master Frame Rate", 6, kMasterFrameRates, kHiddenUnsaved),
    Group("SamplingPanel", "Resampling Frame Rate", kHiddenUnsaved, kPanel),
    Enum("SamplingPanel|SamplingRateSelector", "Use frame rate from", 0, kSamplingRateSources),
    Double("SamplingPanel|CurveFilterSamplingRate", "Convert Animation Curves At: (fps)", 30.0),
    Bool("KeepFrameRate", "Keep Frame Rate", false, kHiddenUnsaved),
};

// These go directly below IncludeGrp, which makes them siblings of Geometry and Animation and not
// part of either.
const Entry kImportInclude[] = {
    Enum("MergeMode", "File content", 0, kMergeModes),
    Bool("Camera", "Cameras", true),
    Bool("Light", "Lights", true),
};

// For ShowUIWarning the last argument is the message to display, not a setting that a user
// changes. The version address row is hidden and takes its default from the constant at the top,
// so both sides start with the same value.
const Entry kImportUI[] = {
    Bool("ShowWarningsManager", "Show Warning Manager", true),
    String("kPluginVersionsURL", "Plugin Versions URL", kQmtPluginVersionsURL, kHidden),
    Bool("ShowUIMode", "Show UI", true),
    Typed("ShowUIWarning", Entry::eWarning, "Show UI Warning", kImportUIWarning),
};

// The parent is itself a switch below another switch, so the full path of the first row is
// Import|IncludeGrp|Animation|Deformation|Skins.
const Entry kImportDeformation[] = {
    Bool("Skins", "Skins", true),
    Bool("UseMatrixFromPose", "Use Matrix From Pose", false, kHiddenUnsaved),
};

// The switch is on by default although its group is hidden and unsaved on import. The common
// export options add no such row to their own AxisConvGrp.
const Entry kImportAxisConversion[] = {
    Bool("AxisConversion", "Axis Conversion", true),
};

// ---- Common export options --------------------------------------------------------------------------------

const Entry kExportPlugIn[] = {
    String("PlugInVersion", "Plugin Version", "2009.1", kHidden),
    String("BuildNumber", "Plugin Build Number", "20080516", kHidden),
    Integer("PlugInUIWidth", "Plugin UI Width", 500, kHidden),
    Integer("PlugInUIHeight", "Plugin UI Height", 500, kHidden),
    Integer("PlugInUIXpos", "Plugin UI X Position", 100, kHidden),
    Integer("PlugInUIYpos", "Plugin UI Y Position", 100, kHidden),
    Enum("UILIndex", "UI language", 0, kLanguages, kHidden),
    String("PluginProductFamily", "Plugin product family", "", kHidden),
    Integer("PlugInUIScrollPos", "UI Scroll Position", 0, kHidden),
    String("PresetSelected", "Preset Selected", "", kHidden),
    String("WebUpdateButton", "Web updates", "", kHidden),
    String("EditButton", "Edit ...", "", kHidden),
    String("OKButton", "OK", "", kHidden),
    String("CancelButton", "Cancel", "", kHidden),
    String("EditPresetMenu", "Edit preset", "", kHidden),
    String("SavePresetMenu", "Save preset", "", kHidden),
};

// UnitsSelector gets no value list here, whereas the import side uses kImportUnits. The option
// names are those of the import table, so a path to one of them differs between the sides only in
// its first part.
const Entry kExportUnitsOptions[] = {
    Typed("TotalUnitsScale", Entry::eUnits, "Total Units Scale"),
    Enum("UnitsSelector", "Scene units converted to:", 0, nullptr),
    Double("UnitsScale", "Unit Scale Factor", 1.0, kHiddenUnsaved),
    Double("MasterScale", "Additional Scale Factor", 1.0, kHiddenUnsaved),
    Enum("MasterUnitStr", "Master Unit", 0, kExportMasterUnits, kHiddenUnsaved),
};

// Added only when BakeComplexAnimation exists.
const Entry kExportBake[] = {
    Integer("BakeFrameStart", "Start", 1),
    Integer("BakeFrameEnd", "End", 200),
    Integer("BakeFrameStep", "Step", 1),
    Bool("BakeFrameStartNoReset", "Bake Frame Start No Reset", false, kHiddenUnsaved),
    Bool("BakeFrameEndNoReset", "Bake Frame End No Reset", false, kHiddenUnsaved),
    Bool("BakeFrameStepNoReset", "Bake Frame Step No Reset", false, kHiddenUnsaved),
};

// Rows run from CurveFilter through CurveFilterApplyCstKeyRed to the single values because each
// level needs the one above it. DoubleLimited takes the default first, then the lowest and highest
// value: translation precision starts at 0.00009 and stays within 0 to 1. CurveFilterSamplingRate
// lies below the key reducer here but below SamplingPanel on import, so the two paths differ in
// more than their first part.
const Entry kExportAnimation[] = {
    Bool("CurveFilter", "Curve Filters", false, kShown, kBooleanGroup),
    Bool("CurveFilter|CurveFilterApplyCstKeyRed", "Constant Key Reducer", false, kShown, kBooleanGroup),
    Double("CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterSamplingRate", "Resampling Rate (fps)", 30.0,
           kHiddenUnsaved),
    DoubleLimited("CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterCstKeyRedTPrec", "Translation Precision", 0.00009,
                  0.0, 1.0),
    DoubleLimited("CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterCstKeyRedRPrec", "Rotation Precision", 0.009, 0.0,
                  1.0),
    DoubleLimited("CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterCstKeyRedSPrec", "Scaling Precision", 0.004, 0.0,
                  1.0),
    DoubleLimited("CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterCstKeyRedOPrec", "Other Precision", 0.009, 0.0,
                  1.0),
    Bool("CurveFilter|CurveFilterApplyCstKeyRed|AutoTangentsOnly", "Auto tangents only", true),
};

// BindPose and PivotToNulls are hidden without being marked unsaved, unlike most hidden rows of
// the units tables. EmbedTexture has to come before Convert_2Tiff, which lies below it.
const Entry kExportInclude[] = {
    Bool("BindPose", "Bind Pose", true, kHidden),
    Bool("Camera", "Cameras", true),
    Bool("Light", "Lights", true),
    Bool("PivotToNulls", "Pivot To Null", false, kHidden),
    Bool("EmbedTexture", "Embed Media", false, kShown, kBooleanGroup),
    Bool("EmbedTexture|Convert_2Tiff", "Convert images to portable format (TIFF)", false),
};

const Entry kExportDeformation[] = {
    Bool("Skins", "Skins", true),
};

// The rows match kImportUI in name, order and default, and only the warning text differs. A change
// to one table usually belongs in the other too.
const Entry kExportUI[] = {
    Bool("ShowWarningsManager", "Show Warning Manager", true),
    String("kPluginVersionsURL", "Plugin Versions URL", kQmtPluginVersionsURL, kHidden),
    Bool("ShowUIMode", "Show UI", true),
    Typed("ShowUIWarning", Entry::eWarning, "Show UI Warning", kExportUIWarning),
};

// ---- File-format and motion groups ---------------------------------------------------------------------------

const Entry kFileFormatGroup = Group("FileFormat", "File Format", kHiddenUnsaved);
// One entry serves both sides: the parent path given to FillMotionBase decides whether the group
// lands below Import or Export.
const Entry kMotionBaseGroup = Group("Motion_Base", "Motion_Base");

// The rate of 0.0 is a placeholder that FillMotionBase replaces at once. KsoInfo reaches
// SOPT_MOTION_FRAME_RATE and SOPT_MOTION_ASF_SCENE_OWNED through full paths written out as
// constants, so renaming either row, or a group above it, means changing those constants as well.
const Entry kMotionReaderOptions[] = {
    Time("SOPT_MOTION_START", "Frame Start"),
    Integer("SOPT_MOTION_FRAME_COUNT", "Frame Count", 0),
    Double("SOPT_MOTION_FRAME_RATE", "Frame Rate", 0.0),
    Bool("SOPT_MOTION_ACTOR_PREFIX", "Actor Prefix", true),
    Bool("SOPT_MOTION_RENAME_DUPLICATE_NAMES", "Rename Duplicate Names", true),
    Bool("SOPT_MOTION_EXACT_ZERO_AS_OCCLUDED", "Exact Zero As Occluded", true),
    Bool("SOPT_MOTION_SET_OCCLUDED_TO_LAST_VALID_POSITION", "Set Occluded To Last Valid Pos", true),
    Bool("SOPT_MOTION_AS_OPTICAL_SEGMENTS", "As Optical Segments", true),
    Bool("SOPT_MOTION_ASF_SCENE_OWNED", "ASF Scene Owned", true),
};

// The start, frame count, frame rate and scene ownership rows have the same names, types and
// defaults as in the reader table. KsoInfo depends on this for the rate and the ownership, since
// it switches sides by path alone. The ownership default, true, is also what KsoInfo assumes when
// it finds no settings.
const Entry kMotionWriterOptions[] = {
    Time("SOPT_MOTION_START", "Frame Start"),
    Integer("SOPT_MOTION_FRAME_COUNT", "Frame Count", 0),
    Bool("SOPT_MOTION_FROM_GLOBAL_POSITION", "From Global Position", true),
    Double("SOPT_MOTION_FRAME_RATE", "Frame Rate", 0.0),
    Bool("SOPT_MOTION_GAPS_AS_VALID_DATA", "Gaps As Valid Data", false),
    Bool("SOPT_MOTION_C3D_REAL_FORMAT", "C3d Real Format", false),
    Bool("SOPT_MOTION_ASF_SCENE_OWNED", "ASF Scene Owned", true),
};

// Makes the top group and then adds the rows below it in table order, so that a row can rely on a
// parent from an earlier row. The count is a parameter because an array passed as a pointer no
// longer knows its length.
void CreateGroups(VQmtIOSettings& settings, const char* top, const Entry* groups, size_t count)
{
    VQmtProperty group = settings.AddPropertyGroup(top, DTString, top);
    // Every row is attached relative to this group, so without it none is added.
    if (!group.IsValid())
        return;
    group.ModifyFlag(QmtPropertyFlags::eUINoCaption, true);
    for (size_t i = 0; i < count; ++i)
        AddIOSettingsEntry(settings, group, groups[i]);
}

// Adds Motion_Base with its options below fileFormatPath and then gives the frame rate its real
// starting value. The FileFormat group must already be there; the Add_Common_RW functions make it.
void FillMotionBase(VQmtIOSettings& settings, const char* fileFormatPath, const Entry* options, size_t count)
{
    VQmtProperty group = AddIOSettingsGroup(settings, fileFormatPath, kMotionBaseGroup, options, count);
    if (!group.IsValid())
        return;
    // The lookup is relative to the new group, so the same line serves import and export. Both
    // option tables must keep a row of this name.
    VQmtProperty rate = settings.GetProperty(group, "SOPT_MOTION_FRAME_RATE");
    // The global time mode is read once, when the tree is filled: at 30 fps the row changes from
    // 0.0 to 30.0. A later change of the global mode does not reach the tree by itself;
    // KsoInfo::Reset writes the rate anew.
    const double globalRate = VTime::GetFrameRate(VTime::GetGlobalTimeMode());
    // The value is passed by address with a type tag, so the variable has to be a double to agree
    // with eQmtDouble.
    rate.Set(&globalRate, eQmtDouble);
}

} // namespace

// Fills one side per call. In both branches the groups come first, because the two calls after
// them only add below existing paths. The sides have separate top groups, so neither needs the
// other.
void FillCommonIOSettings(VQmtIOSettings& settings, bool import)
{
    if (import) {
        Create_Common_Import_IOSettings_Groups(settings);
        Add_Common_Import_IOSettings(settings);
        Add_Common_RW_Import_IOSettings(settings);
    } else {
        Create_Common_Export_IOSettings_Groups(settings);
        Add_Common_Export_IOSettings(settings);
        Add_Common_RW_Export_IOSettings(settings);
    }
}

void Create_Common_Import_IOSettings_Groups(VQmtIOSettings& settings)
{
    // The count is worked out from the array, so a row added to the table is picked up without a
    // change here.
    CreateGroups(settings, "Import", kImportGroups, sizeof(kImportGroups) / sizeof(kImportGroups[0]));
}

void Create_Common_Export_IOSettings_Groups(VQmtIOSettings& settings)
{
    CreateGroups(settings, "Export", kExportGroups, sizeof(kExportGroups) / sizeof(kExportGroups[0]));
}

// Each table is paired with the path it goes below, and all these paths come from kImportGroups. A
// group renamed there has to be renamed here too, as the paths are plain strings that the compiler
// cannot check.
void Add_Common_Import_IOSettings(VQmtIOSettings& settings)
{
    AddIOSettingsEntries(settings, "Import|PlugInGrp", kImportPlugIn);
    AddIOSettingsEntries(settings, "Import|AdvOptGrp|UnitsGrp", kImportUnitsOptions);
    AddIOSettingsEntries(settings, "Import|IncludeGrp|Animation", kImportAnimation);
    AddIOSettingsEntries(settings, "Import|IncludeGrp", kImportInclude);
    AddIOSettingsEntries(settings, "Import|AdvOptGrp|UI", kImportUI);
    AddIOSettingsEntries(settings, "Import|IncludeGrp|Animation|Deformation", kImportDeformation);
    AddIOSettingsEntries(settings, "Import|AdvOptGrp|AxisConvGrp", kImportAxisConversion);
}

void Add_Common_Export_IOSettings(VQmtIOSettings& settings)
{
    AddIOSettingsEntries(settings, "Export|PlugInGrp", kExportPlugIn);
    AddIOSettingsEntries(settings, "Export|AdvOptGrp|UnitsGrp", kExportUnitsOptions);
    // The path runs through the BakeComplexAnimation switch, so the first row becomes
    // Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStart.
    AddIOSettingsEntries(settings, "Export|IncludeGrp|Animation|BakeComplexAnimation", kExportBake);
    AddIOSettingsEntries(settings, "Export|IncludeGrp|Animation", kExportAnimation);
    AddIOSettingsEntries(settings, "Export|IncludeGrp", kExportInclude);
    AddIOSettingsEntries(settings, "Export|IncludeGrp|Animation|Deformation", kExportDeformation);
    AddIOSettingsEntries(settings, "Export|AdvOptGrp|UI", kExportUI);
}

void Add_Common_RW_Import_IOSettings(VQmtIOSettings& settings)
{
    // A single entry is not an array, so its address and a count of 1 are passed. This makes
    // Import|AdvOptGrp|FileFormat, the parent that Fill_Motion_Base_ReaderIOSettings expects.
    AddIOSettingsEntries(settings, "Import|AdvOptGrp", &kFileFormatGroup, 1);
}

void Add_Common_RW_Export_IOSettings(VQmtIOSettings& settings)
{
    AddIOSettingsEntries(settings, "Export|AdvOptGrp", &kFileFormatGroup, 1);
}

void Fill_Motion_Base_ReaderIOSettings(VQmtIOSettings& settings)
{
    FillMotionBase(settings, "Import|AdvOptGrp|FileFormat", kMotionReaderOptions,
                   sizeof(kMotionReaderOptions) / sizeof(kMotionReaderOptions[0]));
}

// Needs Add_Common_RW_Export_IOSettings to have run, since the path given here is the group it
// makes.
void Fill_Motion_Base_WriterIOSettings(VQmtIOSettings& settings)
{
    FillMotionBase(settings, "Export|AdvOptGrp|FileFormat", kMotionWriterOptions,
                   sizeof(kMotionWriterOptions) / sizeof(kMotionWriterOptions[0]));
}

// The order of the steps is what lets each one build on the paths of those before it. Both
// hostOptions and registry may be null, and their steps are then left out.
void FillOptionTree(VQmtIOSettings& settings, const VQmtIOPluginRegistry* registry,
                    void (*hostOptions)(VQmtIOSettings& settings))
{
    FillCommonIOSettings(settings, true);
    FillCommonIOSettings(settings, false);
    // The host's function runs when the common groups of both sides exist, so it can add options
    // below them, but before Motion_Base is made.
    if (hostOptions != nullptr)
        hostOptions(settings);
    Fill_Motion_Base_ReaderIOSettings(settings);
    Fill_Motion_Base_WriterIOSettings(settings);
    // Readers and writers come last, when FileFormat and Motion_Base are in place for options that
    // belong below them.
    if (registry != nullptr) {
        registry->FillIOSettingsForReadersRegistered(settings);
        registry->FillIOSettingsForWritersRegistered(settings);
    }
}
