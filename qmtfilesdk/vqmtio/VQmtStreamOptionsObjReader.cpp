#include "vqmtio/VQmtStreamOptionsObjReader.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtIOSettingsEntry.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsObjReader)

namespace {

const VQmtStreamOptionDef kStreamOptionsObjReaderOptions[] = {
    {"REFERENCENODE", &DTBool, "Object Reader Reference Node Option", 1},
};

const char kStreamOptionsObjReaderTreeGroup[] = "Import|AdvOptGrp|FileFormat|Obj";

const VQmtStreamOptionLink kStreamOptionsObjReaderTreeLinks[] = {
    {"SOPT_OBJ_REFERENCENODE", "REFERENCENODE"},
};

using namespace qmtiosettings;
const Entry kStreamOptionsObjReaderTreeEntries[] = {
    Bool("SOPT_OBJ_REFERENCENODE", "Reference Node", true),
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
