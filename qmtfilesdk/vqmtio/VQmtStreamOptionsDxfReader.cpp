/*
 * Holds the DXF import options and gives typed access to the one that is an enumeration. The
 * object derivation is stored as an integer option, shown in the settings tree as a list of
 * labels, and read or written in code through the enum; the three agree by position alone. The
 * tree group is created like those of other formats and then hidden from the user interface.
 */
#include "vqmtio/VQmtStreamOptionsDxfReader.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtIOSettingsEntry.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsDxfReader)

namespace {

// OBJECT DERIVATION carries the choice as an integer; OBJECT DERIVATION LABEL is a separate Bool
// option with no link to the tree.
const VQmtStreamOptionDef kStreamOptionsDxfReaderOptions[] = {
    {"REFERENCENODE", &DTBool, "Dxf Reader Reference Node Option", 1},
    {"WELD VERTICES", &DTBool, "Dxf Reader Weld Vertices Option", 1},
    {"OBJECT DERIVATION LABEL", &DTBool, "Dxf Reader Object Derivation Option", 0},
    {"OBJECT DERIVATION", &DTInteger, "Dxf Reader Object Derivation Option", 0},
};

const char kStreamOptionsDxfReaderTreeGroup[] = "Import|AdvOptGrp|Dxf";

const VQmtStreamOptionLink kStreamOptionsDxfReaderTreeLinks[] = {
    {"WeldVertices", "WELD VERTICES"},
    {"ObjectDerivation", "OBJECT DERIVATION"},
    {"ReferenceNode", "REFERENCENODE"},
};

// The order must follow EObjectDerivation, since the index is the stored value: index 2 is "By
// block" and eByBlock is 2. The null pointer marks the end, because Enum is given no count.
const char* const kDerivations[] = {"By layer", "By entity", "By block", nullptr};

using namespace qmtiosettings;
const Entry kStreamOptionsDxfReaderTreeEntries[] = {
    Bool("WeldVertices", "Weld Vertices", true),
    Enum("ObjectDerivation", "Object Derivation", 0, kDerivations),
    Bool("ReferenceNode", "Reference Node", true),
};

} // namespace

VQmtStreamOptionsDxfReader::VQmtStreamOptionsDxfReader(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptionsDxfReader::~VQmtStreamOptionsDxfReader() {}

VQmtStreamOptions::OptionTable VQmtStreamOptionsDxfReader::GetOptionTable() const
{
    return OptionTable{kStreamOptionsDxfReaderOptions,
                       sizeof(kStreamOptionsDxfReaderOptions) / sizeof(kStreamOptionsDxfReaderOptions[0])};
}

VQmtStreamOptions::TreeLinks VQmtStreamOptionsDxfReader::GetTreeLinks() const
{
    return TreeLinks{kStreamOptionsDxfReaderTreeGroup, kStreamOptionsDxfReaderTreeLinks,
                     sizeof(kStreamOptionsDxfReaderTreeLinks) / sizeof(kStreamOptionsDxfReaderTreeLinks[0])};
}

VQmtStreamOptionsDxfReader::EObjectDerivation VQmtStreamOptionsDxfReader::GetObjectDerivation() const
{
    // Starts at 0, which is eByLayer, so that is the result if Get writes nothing.
    int value = 0;
    GetOption("OBJECT DERIVATION").Get(&value, eQmtInteger);
    return static_cast<EObjectDerivation>(value);
}

void VQmtStreamOptionsDxfReader::SetObjectDerivation(EObjectDerivation value)
{
    // Stores the enum's number under the same name that GetObjectDerivation reads; eByEntity, for
    // example, is stored as 1.
    SetIntOption("OBJECT DERIVATION", static_cast<int>(value));
}

void FillDxfReaderIOSettings(VQmtIOSettings& settings)
{
    VQmtProperty group =
        AddIOSettingsGroup(settings, "Import|AdvOptGrp", Group("Dxf", "Dxf"), kStreamOptionsDxfReaderTreeEntries,
                           sizeof(kStreamOptionsDxfReaderTreeEntries) / sizeof(kStreamOptionsDxfReaderTreeEntries[0]));
    // Hiding affects the flag on the group, while the entries added above remain in it. The check
    // skips this step when no valid group came back.
    if (group.IsValid())
        group.ModifyFlag(QmtPropertyFlags::eUIHidden, true);
}
