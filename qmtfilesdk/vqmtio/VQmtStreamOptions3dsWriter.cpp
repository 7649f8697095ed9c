/*
 * Supplies the fixed data behind the 3DS export options, in the same three parts as the import
 * side: option table, tree entries and the links between them. The base class receives the table
 * and the links through the two overrides, and a free function puts the entries under the export
 * branch of the settings tree. Tree and options meet through the names in the link rows, so
 * renaming an entry or an option means changing its link as well.
 */
#include "vqmtio/VQmtStreamOptions3dsWriter.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtIOSettingsEntry.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptions3dsWriter)

namespace {

// TEXUVBYPOLY is an option that the 3DS reader's table does not have. Code that asks for an option
// by name must use these exact spellings, spaces included, as in "AMBIENT LIGHT".
const VQmtStreamOptionDef kStreamOptions3dsWriterOptions[] = {
    {"REFERENCENODE", &DTBool, "3ds Writer Reference Option", 0},
    {"MATERIAL", &DTBool, "3ds Writer Material Option", 1},
    {"TEXTURE", &DTBool, "3ds Writer Texture Option", 1},
    {"ANIMATION", &DTBool, "3ds Writer Animation Option", 1},
    {"MESH", &DTBool, "3ds Writer Mesh Option", 1},
    {"LIGHT", &DTBool, "3ds Writer Light Option", 1},
    {"CAMERA", &DTBool, "3ds Writer Camera Option", 1},
    {"AMBIENT LIGHT", &DTBool, "3ds Writer Ambiant Light Option", 1},
    {"RESCALING", &DTBool, "3ds Writer Rescaling Option", 1},
    {"FILTER", &DTBool, "3ds Writer Filter Option", 1},
    {"TEXUVBYPOLY", &DTBool, "3ds Writer Texture UV by Polygon Option", 1},
    {"MESH COUNT", &DTInteger, "3ds Writer Mesh Count", 0},
    {"LIGHT COUNT", &DTInteger, "3ds Writer Light Count", 0},
    {"CAMERA COUNT", &DTInteger, "3ds Writer Camera Count", 0},
    {"TAKE NAME", &DTString, "3ds Writer Take Name", 0},
};

const char kStreamOptions3dsWriterTreeGroup[] = "Export|AdvOptGrp|FileFormat|Solvane_3ds";

// The take name and the three counts have no row here, so they are not linked to the tree and have
// to be set on the options object itself.
const VQmtStreamOptionLink kStreamOptions3dsWriterTreeLinks[] = {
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
    {"SOPT_3DS_TEXUVBYPOLY", "TEXUVBYPOLY"},
};

using namespace qmtiosettings;
// The first argument is the name that a link row refers to, the second the label and the third the
// starting value. REFERENCENODE starts at 0 in the option table but at true here, so its value
// depends on whether settings have been copied in.
const Entry kStreamOptions3dsWriterTreeEntries[] = {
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
    Bool("SOPT_3DS_TEXUVBYPOLY", "Texture UV by Polygon", true),
};

} // namespace

VQmtStreamOptions3dsWriter::VQmtStreamOptions3dsWriter(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptions3dsWriter::~VQmtStreamOptions3dsWriter() {}

VQmtStreamOptions::OptionTable VQmtStreamOptions3dsWriter::GetOptionTable() const
{
    return OptionTable{kStreamOptions3dsWriterOptions,
                       sizeof(kStreamOptions3dsWriterOptions) / sizeof(kStreamOptions3dsWriterOptions[0])};
}

VQmtStreamOptions::TreeLinks VQmtStreamOptions3dsWriter::GetTreeLinks() const
{
    // Array and element size must name the same array; a pointer in place of the array would make
    // the division yield a wrong count.
    return TreeLinks{kStreamOptions3dsWriterTreeGroup, kStreamOptions3dsWriterTreeLinks,
                     sizeof(kStreamOptions3dsWriterTreeLinks) / sizeof(kStreamOptions3dsWriterTreeLinks[0])};
}

void Fill3DSWriterIOSettings(VQmtIOSettings& settings)
{
    // "Export|AdvOptGrp|FileFormat" plus the group name "Solvane_3ds" must equal
    // kStreamOptions3dsWriterTreeGroup, the path under which the links are looked up.
    AddIOSettingsGroup(settings, "Export|AdvOptGrp|FileFormat", Group("Solvane_3ds", "Trimesa"),
                       kStreamOptions3dsWriterTreeEntries,
                       sizeof(kStreamOptions3dsWriterTreeEntries) / sizeof(kStreamOptions3dsWriterTreeEntries[0]));
}
