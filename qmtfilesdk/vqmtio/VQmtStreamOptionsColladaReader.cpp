/*
 * Supplies the option table of the Collada reader, which the base class obtains through a single
 * override. No tree links are given and the fill function is empty, so these options are set on
 * the object and not through a settings group.
 */
#include "vqmtio/VQmtStreamOptionsColladaReader.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtIOSettings.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsColladaReader)

namespace {

const VQmtStreamOptionDef kStreamOptionsColladaReaderOptions[] = {
    {"TAKE NAME", &DTString, "Collada Reader Take Name", 0},
    {"START", &DTTime, "Collada Reader Start Time", 0},
    // Writes the read scene's objects to a trace file in the temporary folder.
    {"TRACE", &DTBool, "Collada Reader Trace", 0},
};

} // namespace

VQmtStreamOptionsColladaReader::VQmtStreamOptionsColladaReader(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptionsColladaReader::~VQmtStreamOptionsColladaReader() {}

VQmtStreamOptions::OptionTable VQmtStreamOptionsColladaReader::GetOptionTable() const
{
    return OptionTable{kStreamOptionsColladaReaderOptions,
                       sizeof(kStreamOptionsColladaReaderOptions) / sizeof(kStreamOptionsColladaReaderOptions[0])};
}

// The empty body gives this reader the same kind of fill function as the other formats; the
// parameter is unnamed because it is not used.
void FillColladaReaderIOSettings(VQmtIOSettings&) {}
