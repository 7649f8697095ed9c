/*
 * Declares the switches of the OBJ writer, both on by default, and ties them to the export side of
 * the option tree. An option's name, its tree entry and the link between the two sit in separate
 * tables, so a new switch that the tree should control needs a line in each.
 */
#include "vqmtio/VQmtStreamOptionsObjWriter.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtIOSettingsEntry.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsObjWriter)

namespace {

const VQmtStreamOptionDef kStreamOptionsObjWriterOptions[] = {
    {"TRIANGULATE", &DTBool, "Object Writer Triangulate Option", 1},
    {"DEFORMATION", &DTBool, "Object Writer Deformation Option", 1},
};

const char kStreamOptionsObjWriterTreeGroup[] = "Export|AdvOptGrp|FileFormat|Obj";

// The left name has to match an entry below and the right one an option above, letter for letter;
// the compiler checks neither.
const VQmtStreamOptionLink kStreamOptionsObjWriterTreeLinks[] = {
    {"SOPT_OBJ_TRIANGULATE", "TRIANGULATE"},
    {"SOPT_OBJ_DEFORMATION", "DEFORMATION"},
};

using namespace qmtiosettings;
const Entry kStreamOptionsObjWriterTreeEntries[] = {
    Bool("SOPT_OBJ_TRIANGULATE", "Triangulate", true),
    Bool("SOPT_OBJ_DEFORMATION", "Deformation", true),
};

} // namespace

VQmtStreamOptionsObjWriter::VQmtStreamOptionsObjWriter(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptionsObjWriter::~VQmtStreamOptionsObjWriter() {}

VQmtStreamOptions::OptionTable VQmtStreamOptionsObjWriter::GetOptionTable() const
{
    // The table has static storage, so the pointer handed out stays valid, and the count follows
    // the array when an option is added.
    return OptionTable{kStreamOptionsObjWriterOptions,
                       sizeof(kStreamOptionsObjWriterOptions) / sizeof(kStreamOptionsObjWriterOptions[0])};
}

VQmtStreamOptions::TreeLinks VQmtStreamOptionsObjWriter::GetTreeLinks() const
{
    return TreeLinks{kStreamOptionsObjWriterTreeGroup, kStreamOptionsObjWriterTreeLinks,
                     sizeof(kStreamOptionsObjWriterTreeLinks) / sizeof(kStreamOptionsObjWriterTreeLinks[0])};
}

void FillObjWriterIOSettings(VQmtIOSettings& settings)
{
    AddIOSettingsGroup(settings, "Export|AdvOptGrp|FileFormat", Group("Obj", "Obj"), kStreamOptionsObjWriterTreeEntries,
                       sizeof(kStreamOptionsObjWriterTreeEntries) / sizeof(kStreamOptionsObjWriterTreeEntries[0]));
}
