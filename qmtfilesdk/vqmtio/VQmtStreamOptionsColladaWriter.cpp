/*
 * Holds the Collada export options and keeps the sampling rate in two forms, a time mode member
 * and the "FRAME RATE" option. Plain switches travel from the settings tree through the link
 * table, while the rate takes its own path through SetTimeMode so that both forms change together.
 * Reset and copying also have to deal with the member, since it lies outside the option table.
 */
#include "vqmtio/VQmtStreamOptionsColladaWriter.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtIOSettingsEntry.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsColladaWriter)

namespace {

// Shared by the option table, the tree entry and Reset, so all three start from the same rate.
const double kDefaultFrameRate = 30.0;

const VQmtStreamOptionDef kStreamOptionsColladaWriterOptions[] = {
    {"TRIANGULATE", &DTBool, "Collada Writer Triangulate Option", 0},
    {"SINGLE MATRIX", &DTBool, "Collada Writer Single Matrix Option", 0},
    {"FRAME RATE", &DTDouble, "Collada Writer Frame Rate", kDefaultFrameRate},
};

const char kStreamOptionsColladaWriterTreeGroup[] = "Export|AdvOptGrp|Collada";

// FrameRate has no row here on purpose of the time mode: a plain link would name the option alone,
// so CopyFromIOSettings reads that entry itself.
const VQmtStreamOptionLink kStreamOptionsColladaWriterTreeLinks[] = {
    {"Triangulate", "TRIANGULATE"},
    {"SingleMatrix", "SINGLE MATRIX"},
};

using namespace qmtiosettings;
// Both switches start at true here but at 0 in the option table, so a freshly reset object and one
// filled from an untouched tree can differ.
const Entry kStreamOptionsColladaWriterTreeEntries[] = {
    Bool("Triangulate", "Triangulate", true),
    Bool("SingleMatrix", "Single Matrix", true),
    Double("FrameRate", "Frame Rate", kDefaultFrameRate),
};

} // namespace

VQmtStreamOptionsColladaWriter::VQmtStreamOptionsColladaWriter(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name), mTimeMode(VTime::eModeDefault)
{
}

VQmtStreamOptionsColladaWriter::~VQmtStreamOptionsColladaWriter() {}

VQmtStreamOptions::OptionTable VQmtStreamOptionsColladaWriter::GetOptionTable() const
{
    return OptionTable{kStreamOptionsColladaWriterOptions,
                       sizeof(kStreamOptionsColladaWriterOptions) / sizeof(kStreamOptionsColladaWriterOptions[0])};
}

VQmtStreamOptions::TreeLinks VQmtStreamOptionsColladaWriter::GetTreeLinks() const
{
    return TreeLinks{kStreamOptionsColladaWriterTreeGroup, kStreamOptionsColladaWriterTreeLinks,
                     sizeof(kStreamOptionsColladaWriterTreeLinks) / sizeof(kStreamOptionsColladaWriterTreeLinks[0])};
}

void VQmtStreamOptionsColladaWriter::Reset()
{
    VQmtStreamOptions::Reset();
    // Derives the mode from the constant that the table also holds for "FRAME RATE", so both forms
    // agree after a reset. The second argument is the tolerance of the match.
    mTimeMode = VTime::ConvertFrameRateToTimeMode(kDefaultFrameRate, 0.001);
}

void VQmtStreamOptionsColladaWriter::CopyFromIOSettings(VQmtIOSettings& settings, const char* extension)
{
    VQmtStreamOptions::CopyFromIOSettings(settings, extension);
    // The group is looked up first and the entry within it. If the entry is not valid or does not
    // convert to a double, the rate in force before the call stays.
    VQmtProperty rate = settings.GetProperty(settings.GetProperty(kStreamOptionsColladaWriterTreeGroup), "FrameRate");
    double value = 0.0;
    if (rate.IsValid() && rate.Get(&value, eQmtDouble))
        SetTimeMode(VTime::eModeDefault, value);
}

void VQmtStreamOptionsColladaWriter::SetTimeMode(VTime::ETimeMode mode, double rate)
{
    ApplyTimeMode(mTimeMode, mode, rate);
}

VTime VQmtStreamOptionsColladaWriter::GetFramePeriod() const
{
    return FramePeriod(mTimeMode);
}

void VQmtStreamOptionsColladaWriter::CopyMembersTo(VQmtStreamOptions& copy) const
{
    // The mode is a member and not an option, so it needs copying here. A target of another class
    // is left untouched.
    if (auto* writer = dynamic_cast<VQmtStreamOptionsColladaWriter*>(&copy))
        writer->mTimeMode = mTimeMode;
}

void FillColladaWriterIOSettings(VQmtIOSettings& settings)
{
    AddIOSettingsGroup(
        settings, "Export|AdvOptGrp", Group("Collada", "Collada"), kStreamOptionsColladaWriterTreeEntries,
        sizeof(kStreamOptionsColladaWriterTreeEntries) / sizeof(kStreamOptionsColladaWriterTreeEntries[0]));
}
