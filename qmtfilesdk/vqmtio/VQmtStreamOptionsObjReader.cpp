#include "vqmtio/VQmtStreamOptionsObjReader.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtIOSettingsEntry.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsObjReader)

namespace {

const VQmtStreamOptionDef kOptions[] = {
    {"REFERENCENODE", &DTBool, "Object Reader Reference Node Option", 1},
};

const char kTreeGroup[] = "Import|AdvOptGrp|FileFormat|Obj";

const VQmtStreamOptionLink kTreeLinks[] = {
    {"SOPT_OBJ_REFERENCENODE", "REFERENCENODE"},
};

using namespace qmtiosettings;
const Entry kTreeEntries[] = {
    Bool("SOPT_OBJ_REFERENCENODE", "Reference Node", true),
};

} // namespace

VQmtStreamOptionsObjReader::VQmtStreamOptionsObjReader(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptionsObjReader::~VQmtStreamOptionsObjReader()
{
}

VQmtStreamOptions::OptionTable VQmtStreamOptionsObjReader::GetOptionTable() const
{
    return OptionTable{kOptions, sizeof(kOptions) / sizeof(kOptions[0])};
}

VQmtStreamOptions::TreeLinks VQmtStreamOptionsObjReader::GetTreeLinks() const
{
    return TreeLinks{kTreeGroup, kTreeLinks, sizeof(kTreeLinks) / sizeof(kTreeLinks[0])};
}

void FillObjReaderIOSettings(VQmtIOSettings& settings)
{
    AddIOSettingsGroup(settings, "Import|AdvOptGrp|FileFormat", Group("Obj", "Obj"), kTreeEntries,
                       sizeof(kTreeEntries) / sizeof(kTreeEntries[0]));
}
