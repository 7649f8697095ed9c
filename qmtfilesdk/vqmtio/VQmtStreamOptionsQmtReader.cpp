/*
 * Holds the option defaults of the native scene reader, its group in the import tree and the
 * handling of the file summary kept beside the options. The base class works from the table that
 * GetOptionTable returns and cannot reach the private summary, so Reset, Destruct and
 * CopyMembersTo each look after it here. FillQmtReaderIOSettings works on the settings alone and
 * needs no options object.
 */
#include "vqmtio/VQmtStreamOptionsQmtReader.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtIOSettingsEntry.h"

QMT_OBJECT_IMPLEMENT(VQmtStreamOptionsQmtReader)

namespace {

// The switches choose what is read, while the counts and the current take name start at zero or
// empty. The last column is the default a reset goes back to, so a new boolean that should start
// on needs a 1 here.
const VQmtStreamOptionDef kStreamOptionsQmtReaderOptions[] = {
    {"PASSWORD", &DTString, "QMT Reader Password Option", 0},
    {"PASSWORD ENABLE", &DTBool, "QMT Reader Password Enable Option", 0},
    {"MODEL", &DTBool, "QMT Reader Model Option", 1},
    {"TEXTURE", &DTBool, "QMT Reader Texture Option", 1},
    {"MATERIAL", &DTBool, "QMT Reader Material Option", 1},
    {"MEDIA", &DTBool, "QMT Reader Media Option", 1},
    {"LINK", &DTBool, "QMT Reader Link Option", 1},
    {"SHAPE", &DTBool, "QMT Reader Shape Option", 1},
    {"GOBO", &DTBool, "QMT Reader Gobo Option", 1},
    {"ANIMATION", &DTBool, "QMT Reader Animation Option", 1},
    {"CHARACTER", &DTBool, "QMT Reader Character Option", 1},
    {"GLOBAL SETTINGS", &DTBool, "QMT Reader Global Settings Option", 1},
    {"PIVOT", &DTBool, "QMT Reader Pivot Option", 1},
    {"TEMPLATE", &DTBool, "QMT Reader Template Option", 0},
    {"MERGE LAYER AND TIMEWARP", &DTBool, "QMT Reader Merge Layer and Timewarp Option", 0},
    {"CONSTRAINT", &DTBool, "QMT Reader Constraint Option", 1},
    {"MODEL COUNT", &DTInteger, "QMT Reader Model Count", 0},
    {"DEVICE COUNT", &DTInteger, "QMT Reader Device Count", 0},
    {"CHARACTER COUNT", &DTInteger, "QMT Reader Caracter Count", 0},
    {"ACTOR COUNT", &DTInteger, "QMT Reader Actor Count", 0},
    {"CONSTRAINT_COUNT", &DTInteger, "QMT Reader Constraint Count", 0},
    {"MEDIA COUNT", &DTInteger, "QMT Reader Media Count", 0},
    {"CURRENT TAKE NAME", &DTString, "QMT Reader Current Take Name", 0},
};

using namespace qmtiosettings;
// Both flags go on each entry of this group, which keeps the entries from being shown and from
// being saved with the settings.
constexpr unsigned int kStreamOptionsQmtReaderHiddenUnsaved = kHidden | kUnsaved;

const char* const kTreeParent = "Import|AdvOptGrp|FileFormat";
// The first argument is the name that becomes part of the path, giving
// "Import|AdvOptGrp|FileFormat|Qmt"; changing it moves the group and the path of each entry in it.
const Entry kStreamOptionsQmtReaderTreeGroup = Group("Qmt", "Qmt");

// The defaults agree with the option table, for example "TEMPLATE" 0 with false and "PIVOT" 1 with
// true. The two password options have no entry here. Unlike the OBJ options, this class declares
// no tree links, so adding an entry does not by itself connect it to an option.
const Entry kStreamOptionsQmtReaderTreeEntries[] = {
    String("SOPT_QMT_CURRENT_TAKE_NAME", "Current Take Name", "", kStreamOptionsQmtReaderHiddenUnsaved),
    Bool("SOPT_QMT_MODEL", "Model", true, kStreamOptionsQmtReaderHiddenUnsaved),
    Bool("SOPT_QMT_TEXTURE", "Texture", true, kStreamOptionsQmtReaderHiddenUnsaved),
    Bool("SOPT_QMT_MATERIAL", "Material", true, kStreamOptionsQmtReaderHiddenUnsaved),
    Bool("SOPT_QMT_MEDIA", "Media", true, kStreamOptionsQmtReaderHiddenUnsaved),
    Bool("SOPT_QMT_LINK", "Link", true, kStreamOptionsQmtReaderHiddenUnsaved),
    Bool("SOPT_QMT_SHAPE", "Shape", true, kStreamOptionsQmtReaderHiddenUnsaved),
    Bool("SOPT_QMT_GOBO", "Gobo", true, kStreamOptionsQmtReaderHiddenUnsaved),
    Bool("SOPT_QMT_ANIMATION", "Animation", true, kStreamOptionsQmtReaderHiddenUnsaved),
    Bool("SOPT_QMT_CHARACTER", "Character", true, kStreamOptionsQmtReaderHiddenUnsaved),
    Bool("SOPT_QMT_GLOBAL_SETTINGS", "Global Settings", true, kStreamOptionsQmtReaderHiddenUnsaved),
    Bool("SOPT_QMT_PIVOT", "Pivot", true, kStreamOptionsQmtReaderHiddenUnsaved),
    Bool("SOPT_QMT_MERGE_LAYER_AND_TIMEWARP", "Merge Layer and Timewarp", false, kStreamOptionsQmtReaderHiddenUnsaved),
    Bool("SOPT_QMT_TEMPLATE", "Template", false, kStreamOptionsQmtReaderHiddenUnsaved),
    Bool("SOPT_QMT_CONSTRAINT", "Constraint", true, kStreamOptionsQmtReaderHiddenUnsaved),
    Integer("SOPT_QMT_MODEL_COUNT", "Model Count", 0, kStreamOptionsQmtReaderHiddenUnsaved),
    Integer("SOPT_QMT_DEVICE_COUNT", "Device Count", 0, kStreamOptionsQmtReaderHiddenUnsaved),
    Integer("SOPT_QMT_CHARACTER_COUNT", "Character Count", 0, kStreamOptionsQmtReaderHiddenUnsaved),
    Integer("SOPT_QMT_ACTOR_COUNT", "Actor Count", 0, kStreamOptionsQmtReaderHiddenUnsaved),
    Integer("SOPT_QMT_CONSTRAINT_COUNT", "Constraint Count", 0, kStreamOptionsQmtReaderHiddenUnsaved),
    Integer("SOPT_QMT_MEDIA_COUNT", "Media Count", 0, kStreamOptionsQmtReaderHiddenUnsaved),
};

} // namespace

VQmtStreamOptionsQmtReader::VQmtStreamOptionsQmtReader(VQmtSdkManager& manager, const char* name)
    : VQmtStreamOptions(manager, name)
{
}

VQmtStreamOptionsQmtReader::~VQmtStreamOptionsQmtReader() {}

VQmtStreamOptions::OptionTable VQmtStreamOptionsQmtReader::GetOptionTable() const
{
    return OptionTable{kStreamOptionsQmtReaderOptions,
                       sizeof(kStreamOptionsQmtReaderOptions) / sizeof(kStreamOptionsQmtReaderOptions[0])};
}

void VQmtStreamOptionsQmtReader::Reset()
{
    // The summary is no table option, so the base's Reset would leave the takes of an earlier file
    // in place.
    mSummaryInfo.Clear();
    VQmtStreamOptions::Reset();
}

// Gives up the own data before the base takes down its part, the same order in which C++
// destructors run.
void VQmtStreamOptionsQmtReader::Destruct(bool recursive, bool dependents)
{
    mSummaryInfo.Clear();
    VQmtStreamOptions::Destruct(recursive, dependents);
}

// Carries over the one member that is not in the option table. Without it a copy of the options
// would have the same switches but an empty summary.
void VQmtStreamOptionsQmtReader::CopyMembersTo(VQmtStreamOptions& copy) const
{
    // The copy arrives as the base type; the cast gives null for options of another kind, which
    // have no such summary, and they are then left as they are.
    if (auto* options = dynamic_cast<VQmtStreamOptionsQmtReader*>(&copy))
        options->mSummaryInfo.CopyFrom(mSummaryInfo);
}

void FillQmtReaderIOSettings(VQmtIOSettings& settings)
{
    AddIOSettingsGroup(settings, kTreeParent, kStreamOptionsQmtReaderTreeGroup, kStreamOptionsQmtReaderTreeEntries,
                       sizeof(kStreamOptionsQmtReaderTreeEntries) / sizeof(kStreamOptionsQmtReaderTreeEntries[0]));
}
