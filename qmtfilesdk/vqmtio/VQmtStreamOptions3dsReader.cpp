/*
 * Supplies the fixed data behind the 3DS import options: a table of named and typed options with
 * starting values, a group of entries for the settings tree, and links that pair the two by name.
 * The class hands the table and the links to its base through two overrides, while a free function
 * adds the group to a settings object. The names are plain strings, so the compiler does not
 * notice when one array falls out of step with another.
 */
#include "vqmtio/VQmtStreamOptions3dsReader.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtIOSettingsEntry.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptions3dsReader)

namespace {

// The last field is the starting value. The three counts have no link below, so no tree entry
// supplies them.
const VQmtStreamOptionDef kOptions[] = {
    {"REFERENCENODE", &DTBool, "3ds Reader Reference Option", 0},
    {"MATERIAL", &DTBool, "3ds Reader Material Option", 1},
    {"TEXTURE", &DTBool, "3ds Reader Texture Option", 1},
    {"ANIMATION", &DTBool, "3ds Reader Animation Option", 1},
    {"MESH", &DTBool, "3ds Reader Mesh Option", 1},
    {"LIGHT", &DTBool, "3ds Reader Light Option", 1},
    {"CAMERA", &DTBool, "3ds Reader Camera Option", 1},
    {"AMBIENT LIGHT", &DTBool, "3ds Reader Ambiant Light Option", 1},
    {"RESCALING", &DTBool, "3ds Reader Rescaling Option", 1},
    {"FILTER", &DTBool, "3ds Reader Filter Option", 1},
    {"SMOOTHGROUP", &DTBool, "3ds Reader Smooth Group Option", 1},
    {"MESH COUNT", &DTInteger, "3ds Reader Mesh Count", 0},
    {"LIGHT COUNT", &DTInteger, "3ds Reader Light Count", 0},
    {"CAMERA COUNT", &DTInteger, "3ds Reader Camera Count", 0},
    {"TAKE NAME", &DTString, "3ds Reader Take Name", 0},
};

const char kTreeGroup[] = "Import|AdvOptGrp|FileFormat|Solvane_3ds";

// Each row pairs a tree entry with an option. Cutting the prefix is not enough to get from one to
// the other: SOPT_3DS_AMBIENT_LIGHT has an underscore where AMBIENT LIGHT has a space.
const VQmtStreamOptionLink kTreeLinks[] = {
    {"SOPT_3DS_REFERENCENODE", "REFERENCENODE"},
    {"SOPT_3DS_AMBIENT_LIGHT", "AMBIENT LIGHT"},
    {"SOPT_3DS_TEXTURE", "TEXTURE"},
    {"SOPT_3DS_MATERIAL", "MATERIAL"},
    {"SOPT_3DS_ANIMATION", "ANIMATION"},
    {"SOPT_3DS_MESH", "MESH"},
    {"SOPT_3DS_LIGHT", "LIGHT"},
    {"SOPT_3DS_CAMERA", "CAMERA"},
    {"SOPT_3DS_RESCALING", "RESCALING"},
    {"SOPT_3DS_FILTER", "FILTER"},
    {"SOPT_3DS_SMOOTHGROUP", "SMOOTHGROUP"},
    {"SOPT_3DS_TAKE_NAME", "TAKE NAME"},
};

using namespace qmtiosettings;
const Entry kTreeEntries[] = {
    Bool("SOPT_3DS_REFERENCENODE", "Reference node", true),
    Bool("SOPT_3DS_AMBIENT_LIGHT", "Ambiant light", true),
    Bool("SOPT_3DS_TEXTURE", "Texture", true),
    Bool("SOPT_3DS_MATERIAL", "Material", true),
    Bool("SOPT_3DS_ANIMATION", "Animation", true),
    Bool("SOPT_3DS_MESH", "Mesh", true),
    Bool("SOPT_3DS_LIGHT", "Light", true),
    Bool("SOPT_3DS_CAMERA", "Camera", true),
    Bool("SOPT_3DS_RESCALING", "Rescaling light", true),
    Bool("SOPT_3DS_FILTER", "Filter", true),
    Bool("SOPT_3DS_SMOOTHGROUP", "Smoothgroup", true),
    String("SOPT_3DS_TAKE_NAME", "Take name", ""),
};

} // namespace

VQmtStreamOptions3dsReader::VQmtStreamOptions3dsReader(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptions3dsReader::~VQmtStreamOptions3dsReader() {}

VQmtStreamOptions::OptionTable VQmtStreamOptions3dsReader::GetOptionTable() const
{
    // The count comes from the array itself, so a new row needs no second edit. The pointer stays
    // valid after the return because the array has static storage.
    return OptionTable{kOptions, sizeof(kOptions) / sizeof(kOptions[0])};
}

VQmtStreamOptions::TreeLinks VQmtStreamOptions3dsReader::GetTreeLinks() const
{
    return TreeLinks{kTreeGroup, kTreeLinks, sizeof(kTreeLinks) / sizeof(kTreeLinks[0])};
}

void Fill3DSReaderIOSettings(VQmtIOSettings& settings)
{
    // Parent path and group name together must spell kTreeGroup: "Import|AdvOptGrp|FileFormat"
    // plus "Solvane_3ds". If one changes alone, the links point at a group that this call did not
    // make.
    AddIOSettingsGroup(settings, "Import|AdvOptGrp|FileFormat", Group("Solvane_3ds", "Trimesa"), kTreeEntries,
                       sizeof(kTreeEntries) / sizeof(kTreeEntries[0]));
}
