#include "vqmtio/VQmtStreamOptionsDxfWriter.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtIOSettingsEntry.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsDxfWriter)

namespace {

const VQmtStreamOptionDef kOptions[] = {
    {"TRIANGULATE", &DTBool, "Dxf Writer Triangulate Option", 1},
    {"DEFORMATION", &DTBool, "Dxf Writer Deformation Option", 1},
};

const char kTreeGroup[] = "Export|AdvOptGrp|Dxf";

const VQmtStreamOptionLink kTreeLinks[] = {
    {"Deformation", "DEFORMATION"},
    {"Triangulate", "TRIANGULATE"},
};

using namespace qmtiosettings;
const Entry kTreeEntries[] = {
    Bool("Deformation", "Deformed Models", true),
    Bool("Triangulate", "Triangulate", true),
};

} // namespace

VQmtStreamOptionsDxfWriter::VQmtStreamOptionsDxfWriter(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptionsDxfWriter::~VQmtStreamOptionsDxfWriter()
{
}

VQmtStreamOptions::OptionTable VQmtStreamOptionsDxfWriter::GetOptionTable() const
{
    return OptionTable{kOptions, sizeof(kOptions) / sizeof(kOptions[0])};
}

VQmtStreamOptions::TreeLinks VQmtStreamOptionsDxfWriter::GetTreeLinks() const
{
    return TreeLinks{kTreeGroup, kTreeLinks, sizeof(kTreeLinks) / sizeof(kTreeLinks[0])};
}

void FillDxfWriterIOSettings(VQmtIOSettings& settings)
{
    VQmtProperty group = AddIOSettingsGroup(settings, "Export|AdvOptGrp", Group("Dxf", "Dxf"), kTreeEntries,
                                            sizeof(kTreeEntries) / sizeof(kTreeEntries[0]));
    if (group.IsValid())
        group.ModifyFlag(QmtPropertyFlags::eUIHidden, true);
}
