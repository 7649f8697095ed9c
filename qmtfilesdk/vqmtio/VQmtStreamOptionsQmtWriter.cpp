/*
 * Holds the option defaults of the native scene writers, their group in the export tree and the
 * care of the file summary kept beside the options. The table from GetOptionTable feeds the base
 * class, while Reset, Destruct and CopyMembersTo add the step for the summary that the base cannot
 * take. FillQmtWriterIOSettings builds the tree group, where the file type and version stand as
 * plain entries and the content switches as hidden, unsaved ones.
 */
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtIOSettingsEntry.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsQmtWriter)

namespace {

// The columns are the option's name, its data type, a description and the default. "COMPRESS
// ARRAYS", "COMPRESS LEVEL" and "COMPRESS MINSIZE" belong together: by default arrays are
// compressed, at level 1, from a size of 1024.
const VQmtStreamOptionDef kStreamOptionsQmtWriterOptions[] = {
    {"PASSWORD", &DTString, "QMT Writer Password Option", 0},
    {"PASSWORD ENABLE", &DTBool, "QMT Writer Password Enable Option", 0},
    {"MODEL", &DTBool, "QMT Writer Model Option", 1},
    {"TEXTURE", &DTBool, "QMT Writer Texture Option", 1},
    {"MATERIAL", &DTBool, "QMT Writer Material Option", 1},
    {"MEDIA", &DTBool, "QMT Writer Media Option", 1},
    {"LINK", &DTBool, "QMT Writer Link Option", 1},
    {"SHAPE", &DTBool, "QMT Writer Shape Option", 1},
    {"GOBO", &DTBool, "QMT Writer Gobo Option", 1},
    {"ANIMATION", &DTBool, "QMT Writer Animation Option", 1},
    {"CHARACTER", &DTBool, "QMT Writer Character Option", 1},
    {"GLOBAL SETTINGS", &DTBool, "QMT Writer Global Settings Option", 1},
    {"PIVOT", &DTBool, "QMT Writer Pivot Option", 1},
    {"EMBEDDED", &DTBool, "QMT Writer Embedded Option", 0},
    {"CONSTRAINT", &DTBool, "QMT Writer Constraint Option", 1},
    {"TEMPLATE", &DTBool, "QMT Writer Template Option", 0},
    {"COLLAPSE EXTERNALS", &DTBool, "QMT Writer Collapse External Objects", 1},
    {"COMPRESS ARRAYS", &DTBool, "QMT Writer Compress Arrays", 1},
    {"EMBEDDED SKIP", &DTString, "QMT Writer Skipped Properties", 0},
    {"COMPRESS LEVEL", &DTInteger, "QMT Writer Compression Level", 1},
    {"COMPRESS MINSIZE", &DTInteger, "QMT Writer Minimum Compression Size", 1024},
    {"MODEL COUNT", &DTInteger, "QMT Writer Model Count", 0},
    {"DEVICE COUNT", &DTInteger, "QMT Writer Device Count", 0},
    {"CHARACTER COUNT", &DTInteger, "QMT Writer Character Count", 0},
    {"ACTOR COUNT", &DTInteger, "QMT Writer Actor Count", 0},
    {"CONSTRAINT_COUNT", &DTInteger, "QMT Writer Constraint Count", 0},
    {"MEDIA COUNT", &DTInteger, "QMT Writer Media Count", 0},
    {"CURRENT TAKE NAME", &DTString, "QMT Writer Current Take Name", 0},
};

using namespace qmtiosettings;
constexpr unsigned int kStreamOptionsQmtWriterHiddenUnsaved = kHidden | kUnsaved;

// This group hangs directly under "AdvOptGrp", not under "FileFormat" as the reader's does, so an
// import path does not become an export path by changing its first part alone.
const char* const kStreamOptionsQmtWriterTreeParent = "Export|AdvOptGrp";
// "Qmt" is the name used in paths and "QMT File Format" the label, so the label can change without
// breaking a lookup by path.
const Entry kStreamOptionsQmtWriterTreeGroup = Group("Qmt", "QMT File Format");

// The null at the end closes the list, as no length is passed along with it; without it a walk
// over the texts would run past the array.
const char* const kStreamOptionsQmtWriterFileTypes[] = {"Binary", "ASCII", nullptr};
// The order counts: the entry below has 0 as its default, which picks "QMT200900", so a version
// put in front of it would become the new default.
const char* const kFileVersions[] = {"QMT200900",      "QMT200611",  "QMT200608",  "QMT200602_PL75",
                                     "QMT200508_PL70", "QMT60_PL60", "QMT53_PL55", nullptr};

// The first two entries pass no flags and so stay visible and saved, while the rest are hidden and
// unsaved. The type and version have no option of that name in the table above, and in turn the
// compression, password, count and take name options have no entry here.
const Entry kStreamOptionsQmtWriterTreeEntries[] = {
    Enum("AsciiQmt", "Type:", 0, kStreamOptionsQmtWriterFileTypes),
    Enum("kExportFileVersion", "QMT Version:", 0, kFileVersions),
    Bool("SOPT_QMT_MODEL", "Model", true, kStreamOptionsQmtWriterHiddenUnsaved),
    Bool("SOPT_QMT_TEXTURE", "Texture", true, kStreamOptionsQmtWriterHiddenUnsaved),
    Bool("SOPT_QMT_MATERIAL", "Material", true, kStreamOptionsQmtWriterHiddenUnsaved),
    Bool("SOPT_QMT_MEDIA", "Media", true, kStreamOptionsQmtWriterHiddenUnsaved),
    Bool("SOPT_QMT_LINK", "Link", true, kStreamOptionsQmtWriterHiddenUnsaved),
    Bool("SOPT_QMT_SHAPE", "Shape", true, kStreamOptionsQmtWriterHiddenUnsaved),
    Bool("SOPT_QMT_GOBO", "Gobo", true, kStreamOptionsQmtWriterHiddenUnsaved),
    Bool("SOPT_QMT_ANIMATION", "Animation", true, kStreamOptionsQmtWriterHiddenUnsaved),
    Bool("SOPT_QMT_CHARACTER", "Character", true, kStreamOptionsQmtWriterHiddenUnsaved),
    Bool("SOPT_QMT_GLOBAL_SETTINGS", "Global settings", true, kStreamOptionsQmtWriterHiddenUnsaved),
    Bool("SOPT_QMT_PIVOT", "Pivot", true, kStreamOptionsQmtWriterHiddenUnsaved),
    Bool("SOPT_QMT_TEMPLATE", "Template", false, kStreamOptionsQmtWriterHiddenUnsaved),
    Bool("SOPT_QMT_CONSTRAINT", "Constraint", true, kStreamOptionsQmtWriterHiddenUnsaved),
    Bool("SOPT_QMT_EMBEDDED", "Embedded", false, kStreamOptionsQmtWriterHiddenUnsaved),
};

} // namespace

VQmtStreamOptionsQmtWriter::VQmtStreamOptionsQmtWriter(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptionsQmtWriter::~VQmtStreamOptionsQmtWriter() {}

VQmtStreamOptions::OptionTable VQmtStreamOptionsQmtWriter::GetOptionTable() const
{
    return OptionTable{kStreamOptionsQmtWriterOptions,
                       sizeof(kStreamOptionsQmtWriterOptions) / sizeof(kStreamOptionsQmtWriterOptions[0])};
}

void VQmtStreamOptionsQmtWriter::Reset()
{
    // The base's Reset restores only what it knows; without this line the next export could carry
    // the take descriptions and scene information of the previous one.
    mSummaryInfo.Clear();
    VQmtStreamOptions::Reset();
}

void VQmtStreamOptionsQmtWriter::Destruct(bool recursive, bool dependents)
{
    // Cleared while the object is still complete, before the base takes down the options.
    mSummaryInfo.Clear();
    VQmtStreamOptions::Destruct(recursive, dependents);
}

// Adds the summary to a copy of the options, so that later changes to the summary of one do not
// show in the other.
void VQmtStreamOptionsQmtWriter::CopyMembersTo(VQmtStreamOptions& copy) const
{
    // With options of another class the cast gives null and nothing is copied; that is no error.
    if (auto* options = dynamic_cast<VQmtStreamOptionsQmtWriter*>(&copy))
        options->mSummaryInfo.CopyFrom(mSummaryInfo);
}

void FillQmtWriterIOSettings(VQmtIOSettings& settings)
{
    AddIOSettingsGroup(settings, kStreamOptionsQmtWriterTreeParent, kStreamOptionsQmtWriterTreeGroup,
                       kStreamOptionsQmtWriterTreeEntries,
                       sizeof(kStreamOptionsQmtWriterTreeEntries) / sizeof(kStreamOptionsQmtWriterTreeEntries[0]));
}
