/*
 * Compares the option tree built by FillWholeTree with a table that lists every path, its kind,
 * default, flags and number of choices. Two helpers turn the table's letters into flag bits and
 * data types, and the main test looks up each row and then counts the tree's nodes, so both a
 * missing and an extra option fail. Further tests fix the order of children and the effect of
 * filling twice or without parent groups. The last one works on the shared settings object instead
 * of the fixture's tree, since KsoInfo is given no tree of its own.
 */
#include "OptionsTestSupport.h"

#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/KsoInfo.h"
#include "vqmtio/VQmtCommonIOSettings.h"
#include "vqmtio/VQmtMotionIOSettings.h"
#include "vqmtio/VQmtStreamOptionsDxfWriter.h"
#include "vqmtio/VQmtStreamOptionsObjReader.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// One option path of the whole tree with its kind, default and flags.
// Kinds: g group, b bool, i integer, d double ("rate" for the global time
// mode's rate), s string, e enumeration (the selected text; then the number
// of values), t time, P presets, S statistics, U units, W warning text.
// Flags: g group, h hidden, u not saved, d disabled, B boolean group,
// x expanded, f no frame, p panel.
struct Expected
{
    // The full path from below the root, with its parts joined by a bar. Each group on the way has
    // a row of its own, and a path may appear only once, since the number of rows is compared with
    // the number of nodes in the tree.
    const char* mPath;
    // Used twice: KindType turns it into the expected data type, and the switch in the main test
    // picks the getter and the comparison. Kinds g, P, S and U have only their type, flags and
    // property info checked.
    char mKind;
    // Text for every kind, converted when it is checked: the first character for b, stoi for i,
    // stod for d. Two words are markers and not values: "rate" for a double and "URL" for a string
    // are replaced by values known only when the test runs. Time rows do not read this field.
    const char* mValue;
    // The letters may stand in any order. An empty string is a demand too: none of the flags that
    // have a letter may be set on that option.
    const char* mFlags;
    // Read only for kind e. Zero there means a list that starts without choices, as for the import
    // Take and the export UnitsSelector, whose selected text is then empty.
    int mEnumCount;
};

// The two literals join into one string that must equal the option's text exactly, so the space
// before the break belongs to the text.
const char kImportWarning[] =
    "Note: If [ Show UI ] option is unchecked, this UI will NOT be visible for future import operation. Hold down "
    "the SHIFT key during import to restore UI visibility.";
// Same wording as the import text except for the word export in both sentences, so a change to one
// usually needs the same change in the other.
const char kExportWarning[] =
    "Note: If [ Show UI ] option is unchecked, this UI will NOT be visible for future export operation. Hold down "
    "the SHIFT key during export to restore UI visibility.";

// A new option in the tree needs a row here, or the final count fails; a removed one fails at its
// lookup. The rows follow the groups of the tree for reading only: each is found by its path, and
// the order of children has its own test.
const Expected kWholeTree[] = {
    // Import groups
    {"Import", 'g', "", "gf", 0},
    {"Import|PlugInGrp", 'g', "", "gh", 0},
    {"Import|PresetsGrp", 'g', "", "g", 0},
    {"Import|PresetsGrp|Presets", 'P', "", "", 0},
    {"Import|StatisticsGrp", 'g', "", "gx", 0},
    {"Import|StatisticsGrp|Statistics", 'S', "", "", 0},
    {"Import|IncludeGrp", 'g', "", "gx", 0},
    {"Import|IncludeGrp|Geometry", 'g', "", "gp", 0},
    {"Import|IncludeGrp|Animation", 'b', "1", "B", 0},
    {"Import|AdvOptGrp", 'g', "", "g", 0},
    {"Import|AdvOptGrp|UnitsGrp", 'g', "", "g", 0},
    {"Import|AdvOptGrp|AxisConvGrp", 'g', "", "ghu", 0},
    {"Import|AdvOptGrp|UI", 'g', "", "g", 0},
    {"Import|IncludeGrp|Animation|Deformation", 'b', "1", "B", 0},
    // Common import options
    {"Import|PlugInGrp|PlugInVersion", 's', "2009.1", "h", 0},
    {"Import|PlugInGrp|BuildNumber", 's', "20080516", "h", 0},
    {"Import|PlugInGrp|PlugInUIWidth", 'i', "500", "h", 0},
    {"Import|PlugInGrp|PlugInUIHeight", 'i', "500", "h", 0},
    {"Import|PlugInGrp|PlugInUIXpos", 'i', "100", "h", 0},
    {"Import|PlugInGrp|PlugInUIYpos", 'i', "100", "h", 0},
    {"Import|PlugInGrp|PresetSelected", 's', "", "h", 0},
    {"Import|PlugInGrp|UILIndex", 'e', "ENU", "h", 6},
    {"Import|PlugInGrp|PlugInUIScrollPos", 'i', "0", "h", 0},
    {"Import|PlugInGrp|PluginProductFamily", 's', "", "h", 0},
    {"Import|PlugInGrp|WebUpdateButton", 's', "", "h", 0},
    {"Import|PlugInGrp|EditButton", 's', "", "h", 0},
    {"Import|PlugInGrp|OKButton", 's', "", "h", 0},
    {"Import|PlugInGrp|CancelButton", 's', "", "h", 0},
    {"Import|PlugInGrp|EditPresetMenu", 's', "", "h", 0},
    {"Import|PlugInGrp|SavePresetMenu", 's', "", "h", 0},
    {"Import|AdvOptGrp|UnitsGrp|ScaleConversion", 'b', "1", "hu", 0},
    {"Import|AdvOptGrp|UnitsGrp|TotalUnitsScale", 'U', "", "", 0},
    {"Import|AdvOptGrp|UnitsGrp|UnitsSelector", 'e', "Millimeters", "", 9},
    {"Import|AdvOptGrp|UnitsGrp|MasterScale", 'd', "1", "hu", 0},
    {"Import|AdvOptGrp|UnitsGrp|UnitsScale", 'd', "1", "hu", 0},
    {"Import|AdvOptGrp|UnitsGrp|MasterUnitStr", 'e', "Detected destination world unit = Unit\n1 centimeter = 1 unit",
     "hu", 9},
    {"Import|IncludeGrp|Animation|Take", 'e', "", "", 0},
    {"Import|IncludeGrp|Animation|TimeLine", 'b', "0", "", 0},
    {"Import|IncludeGrp|Animation|BakeAnimationLayers", 'b', "1", "", 0},
    {"Import|IncludeGrp|Animation|Markers", 'b', "0", "", 0},
    {"Import|IncludeGrp|Animation|CurveFilter", 'b', "0", "B", 0},
    {"Import|IncludeGrp|Animation|CurveFilter|kImportMasterFrameRateStr", 'e',
     "Detected destination frame rate = Film (24 fps)", "hu", 12},
    {"Import|IncludeGrp|Animation|SamplingPanel", 'g', "", "ghup", 0},
    {"Import|IncludeGrp|Animation|SamplingPanel|SamplingRateSelector", 'e', "Scene", "", 3},
    {"Import|IncludeGrp|Animation|SamplingPanel|CurveFilterSamplingRate", 'd', "30", "", 0},
    {"Import|IncludeGrp|Animation|KeepFrameRate", 'b', "0", "hu", 0},
    {"Import|IncludeGrp|MergeMode", 'e', "Add and Update scene elements", "", 3},
    {"Import|IncludeGrp|Camera", 'b', "1", "", 0},
    {"Import|IncludeGrp|Light", 'b', "1", "", 0},
    {"Import|AdvOptGrp|UI|ShowWarningsManager", 'b', "1", "", 0},
    {"Import|AdvOptGrp|UI|kPluginVersionsURL", 's', "URL", "h", 0},
    {"Import|AdvOptGrp|UI|ShowUIMode", 'b', "1", "", 0},
    {"Import|AdvOptGrp|UI|ShowUIWarning", 'W', kImportWarning, "", 0},
    {"Import|IncludeGrp|Animation|Deformation|Skins", 'b', "1", "", 0},
    {"Import|IncludeGrp|Animation|Deformation|UseMatrixFromPose", 'b', "0", "hu", 0},
    {"Import|AdvOptGrp|AxisConvGrp|AxisConversion", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat", 'g', "", "ghu", 0},
    // Export groups
    {"Export", 'g', "", "gf", 0},
    {"Export|PlugInGrp", 'g', "", "gh", 0},
    {"Export|PresetsGrp", 'g', "", "g", 0},
    {"Export|PresetsGrp|Presets", 'P', "", "", 0},
    {"Export|StatisticsGrp", 'g', "", "gx", 0},
    {"Export|StatisticsGrp|Statistics", 'S', "", "", 0},
    {"Export|IncludeGrp", 'g', "", "gx", 0},
    {"Export|IncludeGrp|Geometry", 'g', "", "gp", 0},
    {"Export|IncludeGrp|Animation", 'b', "1", "B", 0},
    {"Export|IncludeGrp|Animation|BakeComplexAnimation", 'b', "0", "B", 0},
    {"Export|AdvOptGrp", 'g', "", "g", 0},
    {"Export|AdvOptGrp|UnitsGrp", 'g', "", "g", 0},
    {"Export|AdvOptGrp|AxisConvGrp", 'g', "", "g", 0},
    {"Export|AdvOptGrp|UI", 'g', "", "g", 0},
    {"Export|IncludeGrp|Animation|Deformation", 'b', "1", "B", 0},
    // Common export options
    {"Export|PlugInGrp|PlugInVersion", 's', "2009.1", "h", 0},
    {"Export|PlugInGrp|BuildNumber", 's', "20080516", "h", 0},
    {"Export|PlugInGrp|PlugInUIWidth", 'i', "500", "h", 0},
    {"Export|PlugInGrp|PlugInUIHeight", 'i', "500", "h", 0},
    {"Export|PlugInGrp|PlugInUIXpos", 'i', "100", "h", 0},
    {"Export|PlugInGrp|PlugInUIYpos", 'i', "100", "h", 0},
    {"Export|PlugInGrp|UILIndex", 'e', "ENU", "h", 6},
    {"Export|PlugInGrp|PluginProductFamily", 's', "", "h", 0},
    {"Export|PlugInGrp|PlugInUIScrollPos", 'i', "0", "h", 0},
    {"Export|PlugInGrp|PresetSelected", 's', "", "h", 0},
    {"Export|PlugInGrp|WebUpdateButton", 's', "", "h", 0},
    {"Export|PlugInGrp|EditButton", 's', "", "h", 0},
    {"Export|PlugInGrp|OKButton", 's', "", "h", 0},
    {"Export|PlugInGrp|CancelButton", 's', "", "h", 0},
    {"Export|PlugInGrp|EditPresetMenu", 's', "", "h", 0},
    {"Export|PlugInGrp|SavePresetMenu", 's', "", "h", 0},
    {"Export|AdvOptGrp|UnitsGrp|TotalUnitsScale", 'U', "", "", 0},
    {"Export|AdvOptGrp|UnitsGrp|UnitsSelector", 'e', "", "", 0},
    {"Export|AdvOptGrp|UnitsGrp|UnitsScale", 'd', "1", "hu", 0},
    {"Export|AdvOptGrp|UnitsGrp|MasterScale", 'd', "1", "hu", 0},
    {"Export|AdvOptGrp|UnitsGrp|MasterUnitStr", 'e', "Detected source world unit = Unit\n1 unit = 1 centimeter", "hu",
     9},
    {"Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStart", 'i', "1", "", 0},
    {"Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEnd", 'i', "200", "", 0},
    {"Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStep", 'i', "1", "", 0},
    {"Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStartNoReset", 'b', "0", "hu", 0},
    {"Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameEndNoReset", 'b', "0", "hu", 0},
    {"Export|IncludeGrp|Animation|BakeComplexAnimation|BakeFrameStepNoReset", 'b', "0", "hu", 0},
    {"Export|IncludeGrp|Animation|CurveFilter", 'b', "0", "B", 0},
    {"Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed", 'b', "0", "B", 0},
    {"Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterSamplingRate", 'd', "30", "hu", 0},
    {"Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterCstKeyRedTPrec", 'd', "9e-05", "",
     0},
    {"Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterCstKeyRedRPrec", 'd', "0.009", "",
     0},
    {"Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterCstKeyRedSPrec", 'd', "0.004", "",
     0},
    {"Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterCstKeyRedOPrec", 'd', "0.009", "",
     0},
    {"Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|AutoTangentsOnly", 'b', "1", "", 0},
    {"Export|IncludeGrp|BindPose", 'b', "1", "h", 0},
    {"Export|IncludeGrp|Camera", 'b', "1", "", 0},
    {"Export|IncludeGrp|Light", 'b', "1", "", 0},
    {"Export|IncludeGrp|PivotToNulls", 'b', "0", "h", 0},
    {"Export|IncludeGrp|EmbedTexture", 'b', "0", "B", 0},
    {"Export|IncludeGrp|EmbedTexture|Convert_2Tiff", 'b', "0", "", 0},
    {"Export|IncludeGrp|Animation|Deformation|Skins", 'b', "1", "", 0},
    {"Export|AdvOptGrp|UI|ShowWarningsManager", 'b', "1", "", 0},
    {"Export|AdvOptGrp|UI|kPluginVersionsURL", 's', "URL", "h", 0},
    {"Export|AdvOptGrp|UI|ShowUIMode", 'b', "1", "", 0},
    {"Export|AdvOptGrp|UI|ShowUIWarning", 'W', kExportWarning, "", 0},
    {"Export|AdvOptGrp|FileFormat", 'g', "", "ghu", 0},
    // Motion_Base
    {"Import|AdvOptGrp|FileFormat|Motion_Base", 'g', "", "g", 0},
    {"Import|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_START", 't', "0", "", 0},
    {"Import|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_FRAME_COUNT", 'i', "0", "", 0},
    {"Import|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_FRAME_RATE", 'd', "rate", "", 0},
    {"Import|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_ACTOR_PREFIX", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_RENAME_DUPLICATE_NAMES", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_EXACT_ZERO_AS_OCCLUDED", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_SET_OCCLUDED_TO_LAST_VALID_POSITION", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_AS_OPTICAL_SEGMENTS", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_ASF_SCENE_OWNED", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Motion_Base", 'g', "", "g", 0},
    {"Export|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_START", 't', "0", "", 0},
    {"Export|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_FRAME_COUNT", 'i', "0", "", 0},
    {"Export|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_FROM_GLOBAL_POSITION", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_FRAME_RATE", 'd', "rate", "", 0},
    {"Export|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_GAPS_AS_VALID_DATA", 'b', "0", "", 0},
    {"Export|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_C3D_REAL_FORMAT", 'b', "0", "", 0},
    {"Export|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_ASF_SCENE_OWNED", 'b', "1", "", 0},
    // Native reader
    {"Import|AdvOptGrp|FileFormat|Qmt", 'g', "", "g", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_CURRENT_TAKE_NAME", 's', "", "hu", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_MODEL", 'b', "1", "hu", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_TEXTURE", 'b', "1", "hu", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_MATERIAL", 'b', "1", "hu", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_MEDIA", 'b', "1", "hu", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_LINK", 'b', "1", "hu", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_SHAPE", 'b', "1", "hu", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_GOBO", 'b', "1", "hu", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_ANIMATION", 'b', "1", "hu", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_CHARACTER", 'b', "1", "hu", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_GLOBAL_SETTINGS", 'b', "1", "hu", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_PIVOT", 'b', "1", "hu", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_MERGE_LAYER_AND_TIMEWARP", 'b', "0", "hu", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_TEMPLATE", 'b', "0", "hu", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_CONSTRAINT", 'b', "1", "hu", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_MODEL_COUNT", 'i', "0", "hu", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_DEVICE_COUNT", 'i', "0", "hu", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_CHARACTER_COUNT", 'i', "0", "hu", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_ACTOR_COUNT", 'i', "0", "hu", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_CONSTRAINT_COUNT", 'i', "0", "hu", 0},
    {"Import|AdvOptGrp|FileFormat|Qmt|SOPT_QMT_MEDIA_COUNT", 'i', "0", "hu", 0},
    // DXF, 3DS, OBJ readers
    {"Import|AdvOptGrp|Dxf", 'g', "", "gh", 0},
    {"Import|AdvOptGrp|Dxf|WeldVertices", 'b', "1", "", 0},
    {"Import|AdvOptGrp|Dxf|ObjectDerivation", 'e', "By layer", "", 3},
    {"Import|AdvOptGrp|Dxf|ReferenceNode", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Solvane_3ds", 'g', "", "g", 0},
    {"Import|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_REFERENCENODE", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_AMBIENT_LIGHT", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_TEXTURE", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_MATERIAL", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_ANIMATION", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_MESH", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_LIGHT", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_CAMERA", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_RESCALING", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_FILTER", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_SMOOTHGROUP", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_TAKE_NAME", 's', "", "", 0},
    {"Import|AdvOptGrp|FileFormat|Obj", 'g', "", "g", 0},
    {"Import|AdvOptGrp|FileFormat|Obj|SOPT_OBJ_REFERENCENODE", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Obj|SOPT_OBJ_OUTSIDEPATHS", 'b', "0", "", 0},
    // Motion readers
    {"Import|AdvOptGrp|FileFormat|Biovision_BVH", 'g', "", "gu", 0},
    {"Import|AdvOptGrp|FileFormat|Biovision_BVH|SOPT_MOTION_CREATE_REFERENCE_NODE", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|MotionAnalysis_HTR", 'g', "", "gu", 0},
    {"Import|AdvOptGrp|FileFormat|MotionAnalysis_HTR|SOPT_MOTION_CREATE_REFERENCE_NODE", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|MotionAnalysis_HTR|SOPT_MOTION_BASE_T_IN_OFFSET", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|MotionAnalysis_HTR|SOPT_MOTION_BASE_R_IN_PREROTATION", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|MotionAnalysis_TRC", 'g', "", "gu", 0},
    {"Import|AdvOptGrp|FileFormat|MotionAnalysis_TRC|SOPT_MOTION_UNUSED_SEGMENTS", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Acclaim_ASF", 'g', "", "gu", 0},
    {"Import|AdvOptGrp|FileFormat|Acclaim_ASF|SOPT_MOTION_CREATE_REFERENCE_NODE", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Acclaim_ASF|SOPT_MOTION_DUMMY_NODES", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Acclaim_ASF|SOPT_MOTION_LIMITS", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Acclaim_ASF|SOPT_MOTION_BASE_T_IN_OFFSET", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Acclaim_ASF|SOPT_MOTION_BASE_R_IN_PREROTATION", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Acclaim_AMC", 'g', "", "gu", 0},
    {"Import|AdvOptGrp|FileFormat|Acclaim_AMC|SOPT_MOTION_CREATE_REFERENCE_NODE", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Acclaim_AMC|SOPT_MOTION_DUMMY_NODES", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Acclaim_AMC|SOPT_MOTION_LIMITS", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Acclaim_AMC|SOPT_MOTION_BASE_T_IN_OFFSET", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Acclaim_AMC|SOPT_MOTION_BASE_R_IN_PREROTATION", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Vicon_C3D", 'g', "", "gu", 0},
    {"Import|AdvOptGrp|FileFormat|Vicon_C3D|SOPT_MOTION_UNUSED_SEGMENTS", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Tidevane_MOV", 'g', "", "gu", 0},
    {"Import|AdvOptGrp|FileFormat|Tidevane_MOV|SOPT_MOTION_TRANSLATION", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Tidevane_MOV|SOPT_MOTION_ROTATION", 'b', "1", "", 0},
    {"Import|AdvOptGrp|FileFormat|Tidevane_MOV|SOPT_MOTION_SCALING", 'b', "1", "", 0},
    // Native writers
    {"Export|AdvOptGrp|Qmt", 'g', "", "g", 0},
    {"Export|AdvOptGrp|Qmt|AsciiQmt", 'e', "Binary", "", 2},
    {"Export|AdvOptGrp|Qmt|kExportFileVersion", 'e', "QMT200900", "", 7},
    {"Export|AdvOptGrp|Qmt|SOPT_QMT_MODEL", 'b', "1", "hu", 0},
    {"Export|AdvOptGrp|Qmt|SOPT_QMT_TEXTURE", 'b', "1", "hu", 0},
    {"Export|AdvOptGrp|Qmt|SOPT_QMT_MATERIAL", 'b', "1", "hu", 0},
    {"Export|AdvOptGrp|Qmt|SOPT_QMT_MEDIA", 'b', "1", "hu", 0},
    {"Export|AdvOptGrp|Qmt|SOPT_QMT_LINK", 'b', "1", "hu", 0},
    {"Export|AdvOptGrp|Qmt|SOPT_QMT_SHAPE", 'b', "1", "hu", 0},
    {"Export|AdvOptGrp|Qmt|SOPT_QMT_GOBO", 'b', "1", "hu", 0},
    {"Export|AdvOptGrp|Qmt|SOPT_QMT_ANIMATION", 'b', "1", "hu", 0},
    {"Export|AdvOptGrp|Qmt|SOPT_QMT_CHARACTER", 'b', "1", "hu", 0},
    {"Export|AdvOptGrp|Qmt|SOPT_QMT_GLOBAL_SETTINGS", 'b', "1", "hu", 0},
    {"Export|AdvOptGrp|Qmt|SOPT_QMT_PIVOT", 'b', "1", "hu", 0},
    {"Export|AdvOptGrp|Qmt|SOPT_QMT_TEMPLATE", 'b', "0", "hu", 0},
    {"Export|AdvOptGrp|Qmt|SOPT_QMT_CONSTRAINT", 'b', "1", "hu", 0},
    {"Export|AdvOptGrp|Qmt|SOPT_QMT_EMBEDDED", 'b', "0", "hu", 0},
    // DXF, 3DS, OBJ, Collada writers
    {"Export|AdvOptGrp|Dxf", 'g', "", "gh", 0},
    {"Export|AdvOptGrp|Dxf|Deformation", 'b', "1", "", 0},
    {"Export|AdvOptGrp|Dxf|Triangulate", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Solvane_3ds", 'g', "", "g", 0},
    {"Export|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_REFERENCENODE", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_AMBIENT_LIGHT", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_TEXTURE", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_MATERIAL", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_ANIMATION", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_MESH", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_LIGHT", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_CAMERA", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_RESCALING", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_FILTER", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_SMOOTHGROUP", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Solvane_3ds|SOPT_3DS_TEXUVBYPOLY", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Obj", 'g', "", "g", 0},
    {"Export|AdvOptGrp|FileFormat|Obj|SOPT_OBJ_TRIANGULATE", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Obj|SOPT_OBJ_DEFORMATION", 'b', "1", "", 0},
    {"Export|AdvOptGrp|Collada", 'g', "", "g", 0},
    {"Export|AdvOptGrp|Collada|Triangulate", 'b', "1", "", 0},
    {"Export|AdvOptGrp|Collada|SingleMatrix", 'b', "1", "", 0},
    {"Export|AdvOptGrp|Collada|FrameRate", 'd', "30", "", 0},
    // Motion writers
    {"Export|AdvOptGrp|FileFormat|Biovision_BVH", 'g', "", "gu", 0},
    {"Export|AdvOptGrp|FileFormat|Biovision_BVH|SOPT_MOTION_TRANSLATION", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Biovision_BVH|SOPT_MOTION_REQUIRE_SINGLE_ROOT_NODE", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|MotionAnalysis_HTR", 'g', "", "gu", 0},
    {"Export|AdvOptGrp|FileFormat|MotionAnalysis_HTR|SOPT_MOTION_REQUIRE_SINGLE_ROOT_NODE", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|MotionAnalysis_TRC", 'g', "", "gu", 0},
    {"Export|AdvOptGrp|FileFormat|MotionAnalysis_TRC|SOPT_MOTION_UNUSED_SEGMENTS", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Acclaim_ASF", 'g', "", "gu", 0},
    {"Export|AdvOptGrp|FileFormat|Acclaim_ASF|SOPT_MOTION_TRANSLATION", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Acclaim_ASF|SOPT_MOTION_DEFAULT_AS_BASE_T_R", 'b', "0", "", 0},
    {"Export|AdvOptGrp|FileFormat|Acclaim_ASF|SOPT_MOTION_REQUIRE_SINGLE_ROOT_NODE", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Acclaim_ASF|SOPT_MOTION_FRAME_RATE_USED", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Acclaim_ASF|SOPT_MOTION_FRAME_RANGE", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Acclaim_AMC", 'g', "", "gu", 0},
    {"Export|AdvOptGrp|FileFormat|Acclaim_AMC|SOPT_MOTION_TRANSLATION", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Acclaim_AMC|SOPT_MOTION_REQUIRE_SINGLE_ROOT_NODE", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Acclaim_AMC|SOPT_MOTION_FRAME_RATE_USED", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Acclaim_AMC|SOPT_MOTION_FRAME_RANGE", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Vicon_C3D", 'g', "", "gu", 0},
    {"Export|AdvOptGrp|FileFormat|Vicon_C3D|SOPT_MOTION_UNUSED_SEGMENTS", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Tidevane_MOV", 'g', "", "gu", 0},
    {"Export|AdvOptGrp|FileFormat|Tidevane_MOV|SOPT_MOTION_TRANSLATION", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Tidevane_MOV|SOPT_MOTION_ROTATION", 'b', "1", "", 0},
    {"Export|AdvOptGrp|FileFormat|Tidevane_MOV|SOPT_MOTION_SCALING", 'b', "1", "", 0},
};

// Adds up the bits of the letters: "hu" gives 64 + 32 = 96, "gx" gives 256 + 1024 = 1280, and an
// empty string gives 0. A letter that is not in the map makes at() throw, so a typing error in the
// table fails the test instead of being passed over.
unsigned int FlagBits(const char* letters)
{
    // Each letter has one bit of its own, so the order or repetition of letters does not change
    // the result. The numbers are compared directly with what GetFlags returns and must stay equal
    // to the library's flag values. The map is built once, on the first call.
    static const std::map<char, unsigned int> kBits = {{'h', 64},  {'u', 32},   {'d', 128},  {'g', 256},
                                                       {'B', 512}, {'x', 1024}, {'f', 2048}, {'p', 4096}};
    unsigned int bits = 0;
    for (const char* c = letters; *c != 0; ++c)
        bits |= kBits.at(*c);
    return bits;
}

// Returns a reference to one of the library's type objects, so nothing is copied or owned here.
const VQmtDataType& KindType(char kind)
{
    switch (kind) {
    case 'b':
        return DTBool;
    case 'i':
        return DTInteger;
    case 'd':
        return DTDouble;
    case 'e':
        return DTEnum;
    case 't':
        return DTTime;
    case 'P':
        return DTPresets;
    case 'S':
        return DTStatistics;
    case 'U':
        return DTUnits;
    case 'W':
        return DTWarning;
    // Takes both s and g: a group is expected to have the string type as well, and only its g flag
    // tells it from a text option. A new kind needs a case above, or it would be treated as a
    // string.
    default:
        return DTString;
    }
}

// Collects the names of the direct children in the order in which the tree links them: first
// GetChild, then GetSibling until the handle is no longer valid. Grandchildren are left out, and
// an option without children gives an empty list.
std::vector<std::string> ChildNames(VQmtIOSettings& settings, const char* path)
{
    std::vector<std::string> names;
    VQmtProperty parent = settings.GetProperty(path);
    for (VQmtPropertyHandle h = parent.GetPropertyHandle().GetChild(); h.Valid(); h = h.GetSibling())
        names.push_back(h.GetName());
    return names;
}

} // namespace

// Works in two halves: every row must be found in the tree with the right content, then the number
// of nodes must equal the number of rows. With distinct paths in the table, the two together leave
// no room for an option that is not listed.
TEST_F(OptionsTest, TheWholeTreeHoldsEveryOptionWithItsDefaultAndNothingElse)
{
    FillWholeTree(*settings);
    // The default of the motion frame rates follows the global time mode, so the expected number
    // is computed here and takes the place of the "rate" marker.
    const double globalRate = VTime::GetFrameRate(VTime::GetGlobalTimeMode());
    // All eight letters together give 8160. Flags outside these bits are ignored, while those
    // inside must match exactly. No row uses d, so its presence in the mask means that no option
    // may be disabled.
    const unsigned int mask = FlagBits("huxgBdfp");
    for (const Expected& row : kWholeTree) {
        SCOPED_TRACE(row.mPath);
        VQmtProperty option = settings->GetProperty(row.mPath);
        // Stops at the first path that is missing, because the checks after it read from the
        // property.
        ASSERT_TRUE(option.IsValid());
        EXPECT_TRUE(option.GetPropertyDataType() == KindType(row.mKind));
        // Equality and not a test for set bits, so an extra flag fails as well: an option listed
        // as "h" must give 64, and 96 would mean that it is also marked as not saved.
        EXPECT_EQ(option.GetPropertyHandle().GetFlags() & mask, FlagBits(row.mFlags));
        // Holds for every row, groups included: each property must have an info object in these
        // settings.
        EXPECT_NE(settings->GetPropInfo(option), nullptr);
        switch (row.mKind) {
        case 'b':
            // The fallback passed is the opposite of the expected value, so a getter that only
            // returned its fallback would fail. For "1" the fallback is false and true is
            // expected; for "0" it is the other way round.
            EXPECT_EQ(settings->GetBoolProp(row.mPath, row.mValue[0] != '1'), row.mValue[0] == '1');
            break;
        case 'i':
            // No row has this fallback as its default, so it can only appear when the value was
            // not read.
            EXPECT_EQ(settings->GetIntProp(row.mPath, -12345), std::stoi(row.mValue));
            break;
        case 'd':
            // The fallback of -1 is no row's default. The comparison allows a few units in the
            // last place, which suits defaults such as 9e-05 that are parsed from text.
            EXPECT_DOUBLE_EQ(settings->GetDoubleProp(row.mPath, -1.0),
                             strcmp(row.mValue, "rate") == 0 ? globalRate : std::stod(row.mValue));
            break;
        case 's':
            // Many of the defaults are empty strings, so the fallback is a question mark: an empty
            // result then shows a stored empty text and not a failed read. The "URL" marker stands
            // for the library's constant.
            EXPECT_STREQ(settings->GetStringProp(row.mPath, VString("?")),
                         strcmp(row.mValue, "URL") == 0 ? kQmtPluginVersionsURL : row.mValue);
            break;
        case 'W':
            // The warning has a data type of its own but is read through the string getter, and
            // its whole text is compared.
            EXPECT_STREQ(settings->GetStringProp(row.mPath, VString("?")), row.mValue);
            break;
        case 'e':
            // The number of choices is checked apart from the selected one, so a choice added to
            // or lost from the list fails even when the default stays the same. The selection is
            // compared by its text, not by its index.
            EXPECT_EQ(option.GetEnumCount(), row.mEnumCount);
            EXPECT_STREQ(settings->GetEnumProp(row.mPath, VString("")), row.mValue);
            break;
        case 't':
            // Every time row defaults to zero, so the expected value is fixed here. The fallback
            // of 7 differs from it and would show a value that was not read.
            EXPECT_EQ(settings->GetVTimeProp(row.mPath, VTime(7)).Get(), 0);
            break;
        default:
            break;
        }
    }
    // The walk starts at the first node below the root and visits all levels. The root itself has
    // no row in the table and is not counted.
    int count = 0;
    const VQmtPropertyHandle root = settings->GetRootProperty().GetPropertyHandle();
    for (VQmtPropertyHandle h = root.GetFirstDescendent(); h.Valid(); h = root.GetNextDescendent(h))
        ++count;
    EXPECT_EQ(count, static_cast<int>(sizeof(kWholeTree) / sizeof(kWholeTree[0])));
}

// The main test finds options by path and would not notice a changed order, so the order of
// children is fixed here for some of the groups.
TEST_F(OptionsTest, ChildrenComeInTheOrderOfTheirMaking)
{
    FillWholeTree(*settings);
    EXPECT_EQ(ChildNames(*settings, "Import|IncludeGrp"),
              (std::vector<std::string>{"Geometry", "Animation", "MergeMode", "Camera", "Light"}));
    // Deformation comes first although most of its siblings belong to the common options: it is
    // made together with the groups, before those options are added. Moving its creation to a
    // later fill would change this list.
    EXPECT_EQ(ChildNames(*settings, "Import|IncludeGrp|Animation"),
              (std::vector<std::string>{"Deformation", "Take", "TimeLine", "BakeAnimationLayers", "Markers",
                                        "CurveFilter", "SamplingPanel", "KeepFrameRate"}));
    // The same holds for export: the two boolean groups are made with the other groups, and
    // CurveFilter follows with the common options.
    EXPECT_EQ(ChildNames(*settings, "Export|IncludeGrp|Animation"),
              (std::vector<std::string>{"BakeComplexAnimation", "Deformation", "CurveFilter"}));
    // The choices of an enumeration are values of the property and not children, so this option
    // has seven choices and still no child.
    EXPECT_EQ(ChildNames(*settings, "Export|AdvOptGrp|Qmt|kExportFileVersion").size(), 0u);
    VQmtProperty versions = settings->GetProperty("Export|AdvOptGrp|Qmt|kExportFileVersion");
    // Indices start at zero, so 6 is the last of the seven versions that the table lists.
    EXPECT_STREQ(versions.GetEnumValue(6), "QMT53_PL55");
}

// Two rules for the fill functions: a repeated fill must change nothing, and a fill must not
// create the groups it expects to find.
TEST_F(OptionsTest, FillsRunTwiceAddNoSecondValuesAndNeedTheirParents)
{
    FillWholeTree(*settings);
    FillWholeTree(*settings);
    // Each list has three choices after one fill; a fill that appended them again would give six.
    EXPECT_EQ(settings->GetProperty("Import|AdvOptGrp|Dxf|ObjectDerivation").GetEnumCount(), 3);
    EXPECT_EQ(settings->GetProperty("Import|IncludeGrp|MergeMode").GetEnumCount(), 3);

    // Without the common groups nothing has a parent to go under.
    VQmtIOSettings* bare = NewTree();
    ASSERT_NE(bare, nullptr);
    // A sample of the fills for import and export, readers and writers, run on a tree that has no
    // groups. Each must do nothing when its parent is absent, so the root still has no child
    // afterwards.
    Add_Common_Import_IOSettings(*bare);
    Add_Common_RW_Export_IOSettings(*bare);
    Fill_Motion_Base_ReaderIOSettings(*bare);
    FillObjReaderIOSettings(*bare);
    FillDxfWriterIOSettings(*bare);
    Fill_Acclaim_ASF_WriterIOSettings(*bare);
    EXPECT_FALSE(bare->GetRootProperty().GetPropertyHandle().GetChild().Valid());
    bare->Destroy();
}

// Follows one KsoInfo object through its resets, checking the time mode, the frame period, the
// rate in the tree and the ownership of the skeleton object.
TEST_F(OptionsTest, KsoInfoKeepsTheTimeModeInStepWithTheTree)
{
    // KsoInfo is not passed any settings, so this test needs the shared object and not the
    // fixture's tree. It has to be allocated and filled before KsoInfo is used, because the rate
    // is expected at a path that exists only after the fill.
    VQmtIOSettings::AllocateIOSettings(*manager);
    VQmtIOSettings* shared = VQmtIOSettings::IOSettingsRef();
    ASSERT_NE(shared, nullptr);
    FillWholeTree(*shared);
    const char* importRate = "Import|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_FRAME_RATE";
    const char* exportRate = "Export|AdvOptGrp|FileFormat|Motion_Base|SOPT_MOTION_FRAME_RATE";

    KsoInfo info;
    // The argument selects the export side: the checks below expect the export rate to follow the
    // time mode and the import rate to stay as it was filled.
    info.Reset(KsoInfo::eEXPORT);
    EXPECT_EQ(info.GetTimeMode(), VTime::GetGlobalTimeMode());
    // Only the rate is given, and the matching mode is found from it: 25 frames per second becomes
    // eModePal.
    info.SetTimeMode(VTime::eModeDefault, 25.0);
    EXPECT_EQ(info.GetTimeMode(), VTime::eModePal);
    EXPECT_DOUBLE_EQ(shared->GetDoubleProp(exportRate, 0.0), 25.0);
    // The import rate still has the default from the fill, the rate of the global time mode, so
    // setting the mode changed one side of the tree only.
    EXPECT_DOUBLE_EQ(shared->GetDoubleProp(importRate, 0.0), VTime::GetFrameRate(VTime::GetGlobalTimeMode()));
    VTime frame;
    // One frame counted in the PAL mode, that is a 25th of a second, which is what the frame
    // period must be at this rate.
    frame.SetTime(0, 0, 0, 1, 0, VTime::eModePal);
    EXPECT_EQ(info.GetFramePeriod().Get(), frame.Get());

    // A rate without a mode: the period comes from the tree.
    info.SetTimeMode(VTime::eModeDefault, 59.5);
    EXPECT_EQ(info.GetTimeMode(), VTime::eModeDefault);
    VTime expected;
    expected.SetSecondDouble(1.0 / 59.5);
    EXPECT_EQ(info.GetFramePeriod().Get(), expected.Get());

    // An unowned skeleton survives Reset; an owned one is destroyed.
    VQmtObject* skeleton = VQmtObject::Create(manager, "skeleton");
    ASSERT_NE(skeleton, nullptr);
    // Counted after the skeleton was made, so this number includes it; the two checks below
    // compare with it.
    const int objects = manager->GetObjectCount();
    // The second argument tells whether KsoInfo owns the object. With false, Reset only drops its
    // pointer, and the number of objects stays the same.
    info.SetASFScene(skeleton, false);
    info.Reset(KsoInfo::eEXPORT);
    EXPECT_EQ(info.GetASFScene(), nullptr);
    EXPECT_EQ(manager->GetObjectCount(), objects);
    // The same object can be handed over again because it survived the first reset. With
    // ownership, the next Reset destroys it and the count falls by one; the local pointer must not
    // be used after that.
    info.SetASFScene(skeleton, true);
    info.Reset(KsoInfo::eEXPORT);
    EXPECT_EQ(manager->GetObjectCount(), objects - 1);
    // The shared settings would outlive this test otherwise, so they are freed here, after the
    // last use of KsoInfo's tree values.
    VQmtIOSettings::FreeIOSettings();
}
