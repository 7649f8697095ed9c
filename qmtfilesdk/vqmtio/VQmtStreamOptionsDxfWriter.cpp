/*
 * Supplies two DXF export switches as an option table, a group of tree entries and the links
 * between them. The base class gets the table and the links through the overrides, and the fill
 * function creates the group under the export branch and then marks it hidden.
 */
#include "vqmtio/VQmtStreamOptionsDxfWriter.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtIOSettingsEntry.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsDxfWriter)

namespace {

const VQmtStreamOptionDef kStreamOptionsDxfWriterOptions[] = {
    {"TRIANGULATE", &DTBool, "Dxf Writer Triangulate Option", 1},
    {"DEFORMATION", &DTBool, "Dxf Writer Deformation Option", 1},
};

const char kStreamOptionsDxfWriterTreeGroup[] = "Export|AdvOptGrp|Dxf";

// Unlike the 3DS names these differ from the options just by letter case, yet each pair still has
// to be listed.
const VQmtStreamOptionLink kStreamOptionsDxfWriterTreeLinks[] = {
    {"Deformation", "DEFORMATION"},
    {"Triangulate", "TRIANGULATE"},
};

using namespace qmtiosettings;
// Both entries start at true, matching the 1 that the option table holds for each. The label
// "Deformed Models" can change freely, but the name "Deformation" is what the link row refers to.
const Entry kStreamOptionsDxfWriterTreeEntries[] = {
    Bool("Deformation", "Deformed Models", true),
    Bool("Triangulate", "Triangulate", true),
};

} // namespace

VQmtStreamOptionsDxfWriter::VQmtStreamOptionsDxfWriter(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptionsDxfWriter::~VQmtStreamOptionsDxfWriter() {}

VQmtStreamOptions::OptionTable VQmtStreamOptionsDxfWriter::GetOptionTable() const
{
    return OptionTable{kStreamOptionsDxfWriterOptions,
                       sizeof(kStreamOptionsDxfWriterOptions) / sizeof(kStreamOptionsDxfWriterOptions[0])};
}

VQmtStreamOptions::TreeLinks VQmtStreamOptionsDxfWriter::GetTreeLinks() const
{
    return TreeLinks{kStreamOptionsDxfWriterTreeGroup, kStreamOptionsDxfWriterTreeLinks,
                     sizeof(kStreamOptionsDxfWriterTreeLinks) / sizeof(kStreamOptionsDxfWriterTreeLinks[0])};
}

void FillDxfWriterIOSettings(VQmtIOSettings& settings)
{
    VQmtProperty group =
        AddIOSettingsGroup(settings, "Export|AdvOptGrp", Group("Dxf", "Dxf"), kStreamOptionsDxfWriterTreeEntries,
                           sizeof(kStreamOptionsDxfWriterTreeEntries) / sizeof(kStreamOptionsDxfWriterTreeEntries[0]));
    // The flag is set on the group as a whole, so a new entry in the array needs no flag of its
    // own here.
    if (group.IsValid())
        group.ModifyFlag(QmtPropertyFlags::eUIHidden, true);
}
