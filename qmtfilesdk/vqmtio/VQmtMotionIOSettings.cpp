/*
 * Drives the boolean import and export settings of the motion capture formats from static tables:
 * one list of entries per format, and one list of formats for reading and another for writing. The
 * Fill functions at the end pass a direction and an extension to FillFormat, which creates the
 * format's group and entries in the settings tree with their defaults. CopyMotionIOSettings later
 * looks up the same tables and carries the current values over to the stream options. Both sides
 * go through FindMotionFormat, so a new entry in a table is created and copied without further
 * code. The groups must have been filled before a copy can find them.
 */
#include "vqmtio/VQmtMotionIOSettings.h"

#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtIOSettingsEntry.h"
#include "vqmtio/VQmtStreamOptions.h"

#include <strings.h>

namespace {

// Takes a true array only. On a pointer the division would still compile but give a wrong count,
// so it is applied here where the tables are defined, and the result is stored beside the pointer
// in each format record.
#define QMT_COUNT(table) (sizeof(table) / sizeof((table)[0]))

// ---- Reader entries ----------------------------------------------------------------------------

const VQmtMotionEntry kBvhReader[] = {
    {"SOPT_MOTION_CREATE_REFERENCE_NODE", "Create Reference Node", true, "CREATE REFERENCE NODE"},
};
// The first string of an entry names the property in the settings tree, the last one the stream
// option that receives its value. The two must match the names used by the settings and the
// readers, as a mismatch makes CopyBool skip the entry without an error.
const VQmtMotionEntry kHtrReader[] = {
    {"SOPT_MOTION_CREATE_REFERENCE_NODE", "Create reference node", true, "CREATE REFERENCE NODE"},
    {"SOPT_MOTION_BASE_T_IN_OFFSET", "Rename Base T in Offset", true, "BASE T IN OFFSET"},
    {"SOPT_MOTION_BASE_R_IN_PREROTATION", "Rename Base R in Prerotation", true, "BASE R IN PREROTATION"},
};
const VQmtMotionEntry kTrcReader[] = {
    {"SOPT_MOTION_UNUSED_SEGMENTS", "Unused Segment", true, "UNUSED SEGMENTS"},
};
// ASF and AMC readers share their entries.
const VQmtMotionEntry kAcclaimReader[] = {
    {"SOPT_MOTION_CREATE_REFERENCE_NODE", "Create reference node", true, "CREATE REFERENCE NODE"},
    {"SOPT_MOTION_DUMMY_NODES", "Dummy nodes", true, "DUMMY NODES"},
    {"SOPT_MOTION_LIMITS", "Limits", true, "LIMITS"},
    {"SOPT_MOTION_BASE_T_IN_OFFSET", "Rename Base T in Offset", true, "BASE T IN OFFSET"},
    {"SOPT_MOTION_BASE_R_IN_PREROTATION", "Rename Base R in Prerotation", true, "BASE R IN PREROTATION"},
};
const VQmtMotionEntry kC3dReader[] = {
    {"SOPT_MOTION_UNUSED_SEGMENTS", "Unused segment", true, "UNUSED SEGMENTS"},
};
// MOV readers and writers share their entries.
const VQmtMotionEntry kMov[] = {
    {"SOPT_MOTION_TRANSLATION", "Translation", true, "TRANSLATION"},
    {"SOPT_MOTION_ROTATION", "Rotation", true, "ROTATION"},
    {"SOPT_MOTION_SCALING", "Scaling", true, "SCALING"},
};

// ---- Writer entries ----------------------------------------------------------------------------

const VQmtMotionEntry kBvhWriter[] = {
    {"SOPT_MOTION_TRANSLATION", "Translation", true, "TRANSLATION"},
    {"SOPT_MOTION_REQUIRE_SINGLE_ROOT_NODE", "Require single root node", true, "REQUIRE SINGLE ROOT NODE"},
};
const VQmtMotionEntry kHtrWriter[] = {
    {"SOPT_MOTION_REQUIRE_SINGLE_ROOT_NODE", "Require single root node", true, "REQUIRE SINGLE ROOT NODE"},
};
const VQmtMotionEntry kTrcWriter[] = {
    {"SOPT_MOTION_UNUSED_SEGMENTS", "Unused segment", true, "UNUSED SEGMENTS"},
};
// The entry with a null option name exists in the settings only: FillFormat creates it, default
// false, and CopyMotionIOSettings passes over it. Of the five entries here, four reach the stream
// options.
const VQmtMotionEntry kAsfWriter[] = {
    {"SOPT_MOTION_TRANSLATION", "Translation", true, "TRANSLATION"},
    {"SOPT_MOTION_DEFAULT_AS_BASE_T_R", "Default as base T R", false, nullptr},
    {"SOPT_MOTION_REQUIRE_SINGLE_ROOT_NODE", "Require single root node", true, "REQUIRE SINGLE ROOT NODE"},
    {"SOPT_MOTION_FRAME_RATE_USED", "Frame rate used", true, "FRAME RATE USED"},
    {"SOPT_MOTION_FRAME_RANGE", "Frame range", true, "FRAME RANGE"},
};
const VQmtMotionEntry kAmcWriter[] = {
    {"SOPT_MOTION_TRANSLATION", "Translation", true, "TRANSLATION"},
    {"SOPT_MOTION_REQUIRE_SINGLE_ROOT_NODE", "Require single root node", true, "REQUIRE SINGLE ROOT NODE"},
    {"SOPT_MOTION_FRAME_RATE_USED", "Frame rate used", true, "FRAME RATE USED"},
    {"SOPT_MOTION_FRAME_RANGE", "Frame range", true, "FRAME RANGE"},
};
const VQmtMotionEntry kC3dWriter[] = {
    {"SOPT_MOTION_UNUSED_SEGMENTS", "Unused segment", true, "UNUSED SEGMENTS"},
};

// ---- Formats, in registration order --------------------------------------------------------------

const VQmtMotionFormat kReaderFormats[] = {
    {"bvh", "Biovision_BVH", "Biovision .bvh", kBvhReader, QMT_COUNT(kBvhReader)},
    {"htr", "MotionAnalysis_HTR", "Motionanalysis .htr", kHtrReader, QMT_COUNT(kHtrReader)},
    {"trc", "MotionAnalysis_TRC", "Motionanalysis .trc", kTrcReader, QMT_COUNT(kTrcReader)},
    {"asf", "Acclaim_ASF", "Acclaim .asf", kAcclaimReader, QMT_COUNT(kAcclaimReader)},
    {"amc", "Acclaim_AMC", "Acclaim .amc", kAcclaimReader, QMT_COUNT(kAcclaimReader)},
    {"c3d", "Vicon_C3D", "Vicon .c3d", kC3dReader, QMT_COUNT(kC3dReader)},
    {"aoa", nullptr, nullptr, nullptr, 0},
    {"mcd", nullptr, nullptr, nullptr, 0},
    {"vpm", nullptr, nullptr, nullptr, 0},
    {"mov", "Tidevane_MOV", "Tidevane .mov", kMov, QMT_COUNT(kMov)},
    {"brd", nullptr, nullptr, nullptr, 0},
};

// Same extensions in the same order as the reader list, but with the writers' own entries. The
// rows without group, label and entries keep their extension known to FindMotionFormat, while
// their count of 0 makes the callers stop before using the null pointers.
const VQmtMotionFormat kWriterFormats[] = {
    {"bvh", "Biovision_BVH", "Biovision .bvh", kBvhWriter, QMT_COUNT(kBvhWriter)},
    {"htr", "MotionAnalysis_HTR", "Motionanalysis .htr", kHtrWriter, QMT_COUNT(kHtrWriter)},
    {"trc", "MotionAnalysis_TRC", "Motionanalysis .trc", kTrcWriter, QMT_COUNT(kTrcWriter)},
    {"asf", "Acclaim_ASF", "Acclaim .asf", kAsfWriter, QMT_COUNT(kAsfWriter)},
    {"amc", "Acclaim_AMC", "Acclaim .amc", kAmcWriter, QMT_COUNT(kAmcWriter)},
    {"c3d", "Vicon_C3D", "Vicon .c3d", kC3dWriter, QMT_COUNT(kC3dWriter)},
    {"aoa", nullptr, nullptr, nullptr, 0},
    {"mcd", nullptr, nullptr, nullptr, 0},
    {"vpm", nullptr, nullptr, nullptr, 0},
    {"mov", "Tidevane_MOV", "Tidevane .mov", kMov, QMT_COUNT(kMov)},
    {"brd", nullptr, nullptr, nullptr, 0},
};

// Creates the group of one format under the file format node, then one boolean per table entry.
// For the "htr" reader that is one group with three booleans.
void FillFormat(VQmtIOSettings& settings, bool reader, const char* extension)
{
    const VQmtMotionFormat* format = FindMotionFormat(reader, extension);
    // The count test also keeps the null group and label of the empty formats from reaching Group
    // below.
    if (format == nullptr || format->mCount == 0)
        return;
    // The file format node has to exist by now; it is not created here, and without it the format
    // gets no settings.
    VQmtProperty parent = settings.GetProperty(reader ? "Import|AdvOptGrp|FileFormat" : "Export|AdvOptGrp|FileFormat");
    if (!parent.IsValid())
        return;
    using namespace qmtiosettings;
    VQmtProperty group = AddIOSettingsEntry(settings, parent, Group(format->mGroup, format->mLabel, kUnsaved));
    if (!group.IsValid())
        return;
    for (size_t i = 0; i < format->mCount; ++i) {
        const VQmtMotionEntry& entry = format->mEntries[i];
        // The result is not checked, so an entry that cannot be added does not hold back the ones
        // after it.
        AddIOSettingsEntry(settings, group, Bool(entry.mEntry, entry.mLabel, entry.mDefault));
    }
}

} // namespace

// Options common to the motion readers, held in the "Motion_Base" group rather than in a format's
// own. They carry no label or default because this code only copies them and never creates them.
const VQmtMotionBaseLink kMotionReaderBaseLinks[] = {
    {"SOPT_MOTION_ACTOR_PREFIX", "ACTOR PREFIX"},
    {"SOPT_MOTION_RENAME_DUPLICATE_NAMES", "RENAME DUPLICATE NAMES"},
    {"SOPT_MOTION_EXACT_ZERO_AS_OCCLUDED", "EXACT ZERO AS OCCLUDED"},
    {"SOPT_MOTION_SET_OCCLUDED_TO_LAST_VALID_POSITION", "SET OCCLUDED TO LAST VALID POSITION"},
    {"SOPT_MOTION_AS_OPTICAL_SEGMENTS", "AS OPTICAL SEGMENTS"},
};
const size_t kMotionReaderBaseLinkCount = QMT_COUNT(kMotionReaderBaseLinks);

const VQmtMotionBaseLink kMotionWriterBaseLinks[] = {
    {"SOPT_MOTION_FROM_GLOBAL_POSITION", "FROM GLOBAL POSITION"},
    {"SOPT_MOTION_GAPS_AS_VALID_DATA", "GAPS AS VALID DATA"},
    {"SOPT_MOTION_C3D_REAL_FORMAT", "C3D REAL FORMAT"},
};
const size_t kMotionWriterBaseLinkCount = QMT_COUNT(kMotionWriterBaseLinks);

// Returns a record of the static tables, which the caller must not free, or null for an extension
// not listed. The extension comes without a dot and in either case: "HTR" fails against "bvh",
// matches "htr" and yields the second record.
const VQmtMotionFormat* FindMotionFormat(bool reader, const char* extension)
{
    // strcasecmp must not be given a null pointer.
    if (extension == nullptr)
        return nullptr;
    const VQmtMotionFormat* formats = reader ? kReaderFormats : kWriterFormats;
    // Has to follow the same flag as the table chosen above, or the loop would run with the other
    // table's length.
    const size_t count = reader ? QMT_COUNT(kReaderFormats) : QMT_COUNT(kWriterFormats);
    for (size_t i = 0; i < count; ++i) {
        if (strcasecmp(formats[i].mExtension, extension) == 0)
            return &formats[i];
    }
    return nullptr;
}

namespace {

// Copies one boolean if the setting and the option both exist and the value can be read. In every
// other case the option keeps the value it had, so options of a reader or writer lacking this name
// are left untouched.
void CopyBool(VQmtStreamOptions& options, VQmtIOSettings& settings, VQmtProperty& group, const char* entry,
              const char* option)
{
    VQmtProperty source = settings.GetProperty(group, entry);
    VQmtProperty target = options.GetOption(option);
    bool value = false;
    if (source.IsValid() && target.IsValid() && source.Get(&value, eQmtBool))
        target.Set(&value, eQmtBool);
}

} // namespace

// Copies the common settings first, then those of the format. For the "asf" writer this tries
// three common links and four entries of its own.
void CopyMotionIOSettings(VQmtStreamOptions& options, VQmtIOSettings& settings, bool reader, const char* extension)
{
    // Must be the same paths that FillFormat uses, otherwise the groups it created are not found.
    const char* fileFormat = reader ? "Import|AdvOptGrp|FileFormat" : "Export|AdvOptGrp|FileFormat";
    VQmtProperty base = settings.GetProperty(settings.GetProperty(fileFormat), "Motion_Base");
    const VQmtMotionBaseLink* links = reader ? kMotionReaderBaseLinks : kMotionWriterBaseLinks;
    const size_t linkCount = reader ? kMotionReaderBaseLinkCount : kMotionWriterBaseLinkCount;
    // Runs before the format lookup, so an unknown extension or a format without entries still
    // receives the common settings. A missing base group skips the loop but not the format's part
    // below.
    for (size_t i = 0; base.IsValid() && i < linkCount; ++i)
        CopyBool(options, settings, base, links[i].mEntry, links[i].mOption);

    const VQmtMotionFormat* format = FindMotionFormat(reader, extension);
    if (format == nullptr || format->mCount == 0)
        return;
    // Safe to use the group name only after the count test, since formats without entries have
    // none.
    VQmtProperty group = settings.GetProperty(settings.GetProperty(fileFormat), format->mGroup);
    for (size_t i = 0; group.IsValid() && i < format->mCount; ++i) {
        // A null option name marks a setting with no stream option to receive it.
        if (format->mEntries[i].mOption != nullptr)
            CopyBool(options, settings, group, format->mEntries[i].mEntry, format->mEntries[i].mOption);
    }
}

// This and the functions below are fixed pairings of direction and extension. Each literal must be
// spelled as in the tables, because FillFormat silently adds nothing for an extension it cannot
// find.
void Fill_Biovision_BVH_ReaderIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, true, "bvh");
}
void Fill_MotionAnalysis_HTR_ReaderIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, true, "htr");
}
void Fill_MotionAnalysis_TRC_ReaderIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, true, "trc");
}
void Fill_Acclaim_ASF_ReaderIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, true, "asf");
}
void Fill_Acclaim_AMC_ReaderIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, true, "amc");
}
void Fill_Vicon_C3D_ReaderIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, true, "c3d");
}
// The format is listed without entries, so the call leaves the settings unchanged until its table
// row is given some.
void Fill_AdaptiveOptics_AOA_ReaderIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, true, "aoa");
}
void Fill_Superfluo_MCD_ReaderIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, true, "mcd");
}
void Fill_Puppeteer_VPM_ReaderIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, true, "vpm");
}
// Uses the entry table that the writer of this format also uses, so a change to it shows up under
// both import and export.
void Fill_Tidevane_MOV_ReaderIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, true, "mov");
}
void Fill_Ascension_BRD_ReaderIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, true, "brd");
}

// The writer functions pass false, which selects the writer list and the export branch of the
// tree. The same group name can therefore exist on both sides with different entries: here two
// booleans, against one for the reader.
void Fill_Biovision_BVH_WriterIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, false, "bvh");
}
void Fill_MotionAnalysis_HTR_WriterIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, false, "htr");
}
void Fill_MotionAnalysis_TRC_WriterIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, false, "trc");
}
void Fill_Acclaim_ASF_WriterIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, false, "asf");
}
void Fill_Acclaim_AMC_WriterIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, false, "amc");
}
void Fill_Vicon_C3D_WriterIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, false, "c3d");
}
void Fill_AdaptiveOptics_AOA_WriterIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, false, "aoa");
}
void Fill_Superfluo_MCD_WriterIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, false, "mcd");
}
void Fill_Puppeteer_VPM_WriterIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, false, "vpm");
}
void Fill_Tidevane_MOV_WriterIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, false, "mov");
}
void Fill_Ascension_BRD_WriterIOSettings(VQmtIOSettings& settings)
{
    FillFormat(settings, false, "brd");
}
