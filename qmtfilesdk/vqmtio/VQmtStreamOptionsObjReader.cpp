/*
 * Declares the two switches of the OBJ reader in three tables that belong together: the options
 * with their defaults, the tree entries that mirror them, and the links that pair an entry's name
 * with an option's. The base class gets the options and links through GetOptionTable and
 * GetTreeLinks, while FillObjReaderIOSettings puts the entries into the tree.
 */
#include "vqmtio/VQmtStreamOptionsObjReader.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtIOSettingsEntry.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsObjReader)

namespace {

const VQmtStreamOptionDef kStreamOptionsObjReaderOptions[] = {
    {"REFERENCENODE", &DTBool, "Object Reader Reference Node Option", 1},
    // Material libraries and textures named by an absolute path or a path
    // with ".." are read only when this is on.
    {"OUTSIDE PATHS", &DTBool, "Object Reader Outside Paths Option", 0},
};

// Has to name the same group that FillObjReaderIOSettings adds, "Obj" under
// "Import|AdvOptGrp|FileFormat"; if only one of them changes, the links point to a group without
// entries.
const char kStreamOptionsObjReaderTreeGroup[] = "Import|AdvOptGrp|FileFormat|Obj";

const VQmtStreamOptionLink kStreamOptionsObjReaderTreeLinks[] = {
    {"SOPT_OBJ_REFERENCENODE", "REFERENCENODE"},
    {"SOPT_OBJ_OUTSIDEPATHS", "OUTSIDE PATHS"},
};

using namespace qmtiosettings;
// Each default repeats that of the linked option, true for 1 and false for 0, so change both
// together.
const Entry kStreamOptionsObjReaderTreeEntries[] = {
    Bool("SOPT_OBJ_REFERENCENODE", "Reference Node", true),
    Bool("SOPT_OBJ_OUTSIDEPATHS", "Read Files Outside the OBJ Folder", false),
};

} // namespace

VQmtStreamOptionsObjReader::VQmtStreamOptionsObjReader(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptionsObjReader::~VQmtStreamOptionsObjReader() {}

VQmtStreamOptions::OptionTable VQmtStreamOptionsObjReader::GetOptionTable() const
{
    return OptionTable{kStreamOptionsObjReaderOptions,
                       sizeof(kStreamOptionsObjReaderOptions) / sizeof(kStreamOptionsObjReaderOptions[0])};
}

VQmtStreamOptions::TreeLinks VQmtStreamOptionsObjReader::GetTreeLinks() const
{
    return TreeLinks{kStreamOptionsObjReaderTreeGroup, kStreamOptionsObjReaderTreeLinks,
                     sizeof(kStreamOptionsObjReaderTreeLinks) / sizeof(kStreamOptionsObjReaderTreeLinks[0])};
}

void FillObjReaderIOSettings(VQmtIOSettings& settings)
{
    AddIOSettingsGroup(settings, "Import|AdvOptGrp|FileFormat", Group("Obj", "Obj"), kStreamOptionsObjReaderTreeEntries,
                       sizeof(kStreamOptionsObjReaderTreeEntries) / sizeof(kStreamOptionsObjReaderTreeEntries[0]));
}
