/*
 * Describes the host-only options in constant tables and adds them to the settings tree. Each
 * table lists the entries of one group with name, label, default and flags. The two functions at
 * the end pair each table with a group path and hand both to AddIOSettingsEntries, so an option's
 * full path is the group path followed by the entry name. Import and export share the item lists
 * but keep their own tables, and the defaults can differ between them.
 */
#include "core/QmtHoxaSpecificIOSettings.h"

#include "object/properties/VQmtPropertyFlags.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtIOSettingsEntry.h"

namespace {

using namespace qmtiosettings;

// An enum default is an index into its list, so the order of the items matters: default 0 of both
// UpAxis entries means "Y". The closing null ends the list and is not an item.
const char* const kUpAxisItems[] = {"Y", "Z", nullptr};
// Both Quaternion entries, import and export, default to index 2, "Resample As Euler
// Interpolation". An item inserted before it would change both defaults.
const char* const kQuaternionItems[] = {"Retain Quaternion Interpolation", "Set As Euler Interpolation",
                                        "Resample As Euler Interpolation", nullptr};
// The options dialog refills the set names; the blank item means no set.
const char* const kCacheSetItems[] = {" ", nullptr};
const char* const kNurbsSurfaceItems[] = {"NURBS", "Interactive Display Mesh", "Software Render Mesh", nullptr};

const Entry kImportInclude[] = {
    Bool("LockedAttribute", "Set locked attribute", false, kHidden | kUnsaved),
};
const Entry kImportAxis[] = {
    Enum("UpAxis", "Up axis", 0, kUpAxisItems),
    Bool("AxisConversion", "Axis conversion", true),
};
const Entry kImportGeometry[] = {
    Bool("Smoothing", "Smoothing Groups", true),
    Bool("HardEdges", "Combine per-vertex Normals", false),
    Bool("BlindData", "Blind Data", true, kHidden),
    Bool("OverrideNormalsLock", "Override Normals Lock", false),
};
// PointCache starts on here but off in kExportAnimation, so the two tables cannot be merged.
const Entry kImportAnimation[] = {
    Bool("Constraint", "Constraint", false),
    Bool("Character", "Character Definition", false),
    Bool("AttenuationAsIntensityCurve", "Attenuation As Intensity Curve", false, kHidden | kUnsaved),
    String("kImportResamplingRate", "Resampling Rate", "Hoxa", kHidden | kUnsaved),
    Enum("Quaternion", "Quaternion Interpolation Mode", 2, kQuaternionItems),
    Bool("ProtectDrivenKeys", "Protect Driven Keys", false),
    Bool("DeformNullsAsJoints", "Deforming elements to joints", true),
    Bool("NullsToPivot", "Update Pivotsd from Nulls", true),
    Bool("PointCache", "Geometry Cache File(s)", true),
};
const Entry kImportDeformation[] = {
    Bool("Shape", "Blend Shapes", true),
    Bool("ForceWeightNormalize", "Pre-Normalize Weights", false),
};

// The export side describes axis conversion with a double, while the import side has a boolean
// under another name, so code that reads one cannot read the other by changing only the group
// path.
const Entry kExportAxis[] = {
    Double("AxisConversionMethod", "Axis Conversion", 2.0, kHidden | kUnsaved),
    Enum("UpAxis", "Up Axis", 0, kUpAxisItems),
    Bool("UseTmpFilePeripheral", "Use Offload Peripheral", false, kHidden | kUnsaved),
};
const Entry kExportInclude[] = {
    Bool("LightAttenuation", "Convert Light Attenuation", true, kHidden | kUnsaved),
    Bool("SelectionOnly", "Selection Only", false, kHidden | kUnsaved),
    Bool("BypassRrsInheritance", "Bypass Rrs Inheritance", false, kHidden),
    Bool("Instances", "Instances", false, kHidden | kUnsaved),
};
// PointCache is both a boolean value and a group. The next entry carries a path in its name and so
// lands at Export|IncludeGrp|Animation|PointCache|SelectionSetNameAsPointCache; keep the parent
// ahead of its child.
const Entry kExportAnimation[] = {
    Bool("PointCache", "Geometry Cache File(s)", false, kShown, QmtPropertyFlags::eUIBooleanGroup),
    Enum("PointCache|SelectionSetNameAsPointCache", "Set", 0, kCacheSetItems),
    Bool("Constraint", "Constraint", false),
    Bool("Character", "Character Definition", false),
    Enum("Quaternion", "Quaternion Interpolation Mode", 2, kQuaternionItems),
};
const Entry kExportGeometry[] = {
    Bool("Smoothing", "Smoothing Groups", true),
    Bool("HardEdges", "Split per-vertex Normals", false),
    Bool("BlindData", "Blind Data", true, kHidden),
    Bool("AnimationOnly", "Convert to Null objects", false),
    Enum("GeometryNurbsSurfaceAs", "Convert NURBS surface to:", 0, kNurbsSurfaceItems),
};
const Entry kExportDeformation[] = {
    Bool("Shape", "Blend Shapes", true),
};

} // namespace

void AddSpecificImportIOSettings(VQmtIOSettings& settings)
{
    // One test covers both tables: without Import|IncludeGrp the axis entries are left out too,
    // although they belong to another group.
    if (settings.GetProperty("Import|IncludeGrp").IsValid()) {
        AddIOSettingsEntries(settings, "Import|IncludeGrp", kImportInclude);
        AddIOSettingsEntries(settings, "Import|AdvOptGrp|AxisConvGrp", kImportAxis);
    }
    AddIOSettingsEntries(settings, "Import|IncludeGrp|Geometry", kImportGeometry);
    AddIOSettingsEntries(settings, "Import|IncludeGrp|Animation", kImportAnimation);
    AddIOSettingsEntries(settings, "Import|IncludeGrp|Animation|Deformation", kImportDeformation);
}

void AddSpecificExportIOSettings(VQmtIOSettings& settings)
{
    AddIOSettingsEntries(settings, "Export|AdvOptGrp|AxisConvGrp", kExportAxis);
    AddIOSettingsEntries(settings, "Export|IncludeGrp", kExportInclude);
    AddIOSettingsEntries(settings, "Export|IncludeGrp|Animation", kExportAnimation);
    AddIOSettingsEntries(settings, "Export|IncludeGrp|Geometry", kExportGeometry);
    AddIOSettingsEntries(settings, "Export|IncludeGrp|Animation|Deformation", kExportDeformation);
}
