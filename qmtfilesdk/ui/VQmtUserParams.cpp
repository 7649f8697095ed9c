/*
 * Keeps a table of import and export settings as text and converts them to and from booleans,
 * numbers and mode names on access. The constructor fills the table from a static list of
 * defaults; after that, typed getters and setters reach an entry through a lookup by id. Load and
 * Save move a fixed list of ids between the table and a configuration-file section, with line
 * feeds escaped. ComputeMasterScale and ComputeMasterFrameRate ask the subclass for the host's
 * unit, scale and frame rate and store the results as ordinary parameters.
 */
#include "ui/VQmtUserParams.h"

#include "base/files/VConfigFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One default row. Reset turns each row into an entry, while ResetIds takes only the value of the
// row whose id matches.
struct DefaultEntry
{
    unsigned int id;
    const char* key;
    int32_t type;
    const char* value;
};

const int32_t B = VQmtUserParamEntry::eBoolean;
const int32_t N = VQmtUserParamEntry::eNumber;
const int32_t UserParamsT = VQmtUserParamEntry::eText;

// The base table in its order (index and id differ in three runs).
const DefaultEntry kUserParamsDefaults[] = {
    {0, "kExportMasterUnitStr", UserParamsT, "Detected source world unit = Unit\n1 unit = 1 centimeter"},
    {1, "kImportMasterUnitStr", UserParamsT, "Detected destination world unit = Unit\n1 centimeter = 1 unit"},
    {2, "kImportMasterFrameRateStr", UserParamsT, "Detected destination world frame rate = Film (24 fps)"},
    {3, "kImportUseMatrixFromPose", B, "false"},
    {4, "kShowWarnings", B, "true"},
    {5, "kAsciiQmt", B, "false"},
    {18, "kExportFileVersion", UserParamsT, "QMT200611"},
    {6, "kExportMasterScale", N, "1.0"},
    {7, "kExportSamplingRate", N, "30.0"},
    {8, "kExportAnimation", B, "true"},
    {9, "kExportEmbedTextures", B, "false"},
    {10, "kExportConvert_2Tiff", B, "false"},
    {11, "kExportCameras", B, "true"},
    {12, "kExportLights", B, "true"},
    {13, "kExportGeometries", B, "true"},
    {14, "kExportSkins", B, "true"},
    {15, "kExportShapes", B, "true"},
    {16, "kExportBindPose", B, "true"},
    {17, "kExportPivotToNull", B, "false"},
    {19, "kExportQuatMode", UserParamsT, "kResample"},
    {20, "kExportUnit", N, "1.0"},
    {21, "kExportApplyCstKeyRed", B, "true"},
    {23, "kExportCstKeyRedTPrec", N, "0.00009"},
    {24, "kExportCstKeyRedRPrec", N, "0.009"},
    {25, "kExportCstKeyRedSPrec", N, "0.004"},
    {22, "kExportCstKeyRedOPrec", N, "0.009"},
    {26, "kExportApplyKeyReduce", B, "false"},
    {27, "kExportKeyReducePrec", N, "1.0000"},
    {28, "kExportApplyKeySync", B, "false"},
    {29, "kExportApplyKeysOnFrm", B, "false"},
    {30, "kExportApplyUnroll", B, "true"},
    {31, "kExportUnrollPrec", N, "0.25"},
    {32, "kExportUnrollPath", B, "true"},
    {33, "kImportLoadMode", UserParamsT, "kMerge"},
    {34, "kImportMasterScale", N, "1.0"},
    {35, "kImportSamplingRate", N, "30.0"},
    {36, "kImportAnimation", B, "true"},
    {37, "kImportCameras", B, "true"},
    {38, "kImportLights", B, "true"},
    {39, "kImportGeometries", B, "true"},
    {40, "kImportSkins", B, "true"},
    {41, "kImportShapes", B, "true"},
    {42, "kImportMarkers", B, "false"},
    {43, "kImportNullsToPivot", B, "false"},
    {44, "kImportQuatMode", UserParamsT, "kResample"},
    {45, "kImportResamplingRate", UserParamsT, "Hoxa"},
    {47, "kImportApplyCstKeyRed", B, "true"},
    {49, "kImportCstKeyRedTPrec", N, "0.00009"},
    {50, "kImportCstKeyRedRPrec", N, "0.009"},
    {51, "kImportCstKeyRedSPrec", N, "0.004"},
    {48, "kImportCstKeyRedOPrec", N, "0.009"},
    {52, "kImportApplyKeyReduce", B, "false"},
    {53, "kImportKeyReducePrec", N, "1.0000"},
    {54, "kImportApplyKeySync", B, "false"},
    {55, "kImportApplyKeysOnFrm", B, "true"},
    {56, "kImportApplyUnroll", B, "true"},
    {57, "kImportUnrollPrec", N, "0.25"},
    {58, "kImportUnrollPath", B, "true"},
    {46, "kImportUnit", N, "1.0"},
};
// Adding a base id before kBaseParamCount without adding its row, or the reverse, stops the build
// here.
static_assert(sizeof(kUserParamsDefaults) / sizeof(kUserParamsDefaults[0]) == VQmtUserParams::kBaseParamCount,
              "base table size");

// Ids 4 and 5 stand in both reset lists, so resetting either direction also restores the warnings
// and ASCII settings. This list otherwise runs from 34 to 58; the load mode, id 33, is not in it
// and keeps its value.
const unsigned int kImportResetIds[] = {4,  5,  34, 35, 36, 37, 38, 39, 40, 41, 42, 47, 48, 49,
                                        50, 51, 52, 53, 54, 55, 56, 57, 58, 43, 44, 45, 46};
const unsigned int kExportResetIds[] = {4,  5,  18, 6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                        21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 19, 20};
// The entries that Load and Save cover, in file order.
const unsigned int kStoredIds[] = {4,  5,  18, 6,  0,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 21, 22, 23,
                                   24, 25, 26, 27, 28, 29, 30, 31, 32, 19, 33, 34, 1,  2,  35, 36, 37, 38,
                                   39, 40, 41, 42, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 44, 45};

// Rows are indexed directly by the ESysUnits value, so their order must follow that enum.
struct UnitRow
{
    const char* importMessage;
    const char* exportMessage;
    double centimeters; // centimetres per unit
};

// Import factors (units per centimetre) are the reciprocals of the export
// multipliers, so both directions agree.
const UnitRow kUnits[] = {
    {"Detected destination world unit = Unit\n1 centimeter = 1 unit",
     "Detected source world unit = Unit\n1 unit = 1 centimeter", 1.0},
    {"Detected destination world unit = Inches\n1 centimeter = 0.3937000 inches",
     "Detected source world unit = Inches\n1 inch = 2.54 centimeters", 2.54},
    {"Detected destination world unit = Feet\n1 centimeter = 0.0328084 feet",
     "Detected source world unit = Feet\n1 feet = 30.48 centimeters", 30.48},
    {"Detected destination world unit = Yard\n1 centimeter = 0.010936 yards",
     "Detected source world unit = Yards\n1 yard = 91.44 centimeters", 91.44},
    {"Detected destination world unit = Miles\n1 centimeter = 0.0000062 miles",
     "Detected source world unit = Miles\n1 mile = 160934.4 centimeters", 160934.4},
    {"Detected destination world unit = Millimeters\n1 centimeter = 10 millimeters",
     "Detected source world unit = Millimeters\n1 millimeter = 0.1 centimeters", 0.1},
    {"Detected destination world unit = Centimeters\n1 centimeter = 1 centimeter",
     "Detected source world unit = Centimeters\n1 centimeter = 1 centimeter", 1.0},
    {"Detected destination world unit = Meter\n1 centimeter = 0.01 meter",
     "Detected source world unit = Meters\n1 meter = 100 centimeters", 100.0},
    {"Detected destination world unit = Kilometer\n1 centimeter = 0.00001 kilometer",
     "Detected source world unit = Kilometers\n1 kilometer = 100000 centimeters", 100000.0},
};
const int kUnitCount = static_cast<int>(sizeof(kUnits) / sizeof(kUnits[0]));

// Indexed by the code from GetSystemFrameRate, so the order matters: code 6 selects "Film (24
// fps)".
const char* const kFrameRateMessages[] = {
    "Detected destination frame rate = User defined frame rate",
    "Detected destination frame rate = Hours",
    "Detected destination frame rate = Minutes",
    "Detected destination frame rate = Seconds",
    "Detected destination frame rate = Milliseconds",
    "Detected destination frame rate = Games (15 fps)",
    "Detected destination frame rate = Film (24 fps)",
    "Detected destination frame rate = PAL (25 fps)",
    "Detected destination frame rate = NTSC (30 fps)",
    "Detected destination frame rate = Show (48 fps)",
    "Detected destination frame rate = PAL Field (50 fps)",
    "Detected destination frame rate = NTSC Field (60 fps)",
};
const int kFrameRateCount = static_cast<int>(sizeof(kFrameRateMessages) / sizeof(kFrameRateMessages[0]));

// One line per key in the file: a line feed is kept as backslash and n.
std::string EscapeLineFeeds(const char* text)
{
    std::string out;
    for (const char* c = text; *c != '\0'; ++c) {
        // A line feed becomes two characters, so a two-line unit message takes a single line in
        // the file.
        if (*c == '\n') {
            out += "\\n";
        } else {
            out += *c;
        }
    }
    return out;
}

std::string UnescapeLineFeeds(const char* text)
{
    std::string out;
    for (const char* c = text; *c != '\0'; ++c) {
        // Looking at c[1] stays within the text: on the last character it reads the terminating
        // zero. A backslash before another character is copied as it is.
        if (c[0] == '\\' && c[1] == 'n') {
            out += '\n';
            // Skips the n as well, since the pair has already produced one line feed.
            ++c;
        } else {
            out += *c;
        }
    }
    return out;
}

} // namespace

VQmtUserParams::VQmtUserParams()
{
    // Subclass overrides are not active while the base is being constructed, so a subclass has to
    // add its own entries after this constructor has run.
    VQmtUserParams::Reset();
}

VQmtUserParams::~VQmtUserParams()
{
    Clear();
}

// The array holds owning pointers, so the entries are deleted before it is emptied. Pointers
// obtained from Entry are invalid afterwards.
void VQmtUserParams::Clear()
{
    for (int i = 0; i < mEntries.GetCount(); ++i) {
        delete mEntries[i];
    }
    mEntries.Clear();
}

// Clearing first prevents duplicate ids. The entries are new objects, so callers must fetch them
// again through Entry.
void VQmtUserParams::Reset()
{
    Clear();
    for (const DefaultEntry& row : kUserParamsDefaults) {
        mEntries.Add(new VQmtUserParamEntry(row.key, row.type, row.value, row.id));
    }
}

// Unlike Reset, this only writes default values into existing entries: the entry objects, their
// order and any added entries stay.
void VQmtUserParams::ResetIds(const unsigned int* ids, int count)
{
    for (int i = 0; i < count; ++i) {
        for (const DefaultEntry& row : kUserParamsDefaults) {
            if (row.id == ids[i]) {
                SetStringParam(row.id, VString(row.value));
                break;
            }
        }
    }
}

void VQmtUserParams::ResetImport()
{
    ResetIds(kImportResetIds, static_cast<int>(sizeof(kImportResetIds) / sizeof(kImportResetIds[0])));
}

void VQmtUserParams::ResetExport()
{
    ResetIds(kExportResetIds, static_cast<int>(sizeof(kExportResetIds) / sizeof(kExportResetIds[0])));
}

int VQmtUserParams::GetNbParameters() const
{
    return mEntries.GetCount();
}

// Tries the id as an index first and checks that the entry there really has it, then falls back to
// a scan. Id 19 sits at index 19 and is found at once; index 18 holds id 17, so a request for id
// 18 scans and finds it at index 6.
const VQmtUserParamEntry* VQmtUserParams::Entry(unsigned int id) const
{
    const int count = mEntries.GetCount();
    if (id < static_cast<unsigned int>(count) && mEntries[static_cast<int>(id)]->mId == id) {
        return mEntries[static_cast<int>(id)];
    }
    for (int i = 0; i < count; ++i) {
        if (mEntries[i]->mId == id) {
            return mEntries[i];
        }
    }
    return nullptr;
}

VQmtUserParamEntry* VQmtUserParams::Entry(unsigned int id)
{
    // Shares the const lookup. Casting the const away is valid because this overload runs on a
    // non-const table, which stores non-const pointers.
    return const_cast<VQmtUserParamEntry*>(static_cast<const VQmtUserParams*>(this)->Entry(id));
}

// Null pointers are skipped. Ids are not checked for duplicates: the base rows come first, so an
// added entry that repeats a base id is not reached by id. With the base table in place, an added
// entry with id 59 lands at index 59 if it is the first one, and the direct lookup finds it.
void VQmtUserParams::AddUserParams(VArrayTemplate<VQmtUserParamEntry*>& entries)
{
    for (int i = 0; i < entries.GetCount(); ++i) {
        const VQmtUserParamEntry* source = entries[i];
        if (source != nullptr) {
            mEntries.Add(new VQmtUserParamEntry(source->mKey, source->mType, source->mValue, source->mId));
        }
    }
}

// The stored text alone decides the result; the entry's type code is not consulted by the typed
// getters or setters.
bool VQmtUserParams::GetBoolParam(unsigned int id) const
{
    const VQmtUserParamEntry* entry = Entry(id);
    return entry != nullptr && GetBool(entry->mValue);
}

double VQmtUserParams::GetDoubleParam(unsigned int id) const
{
    const VQmtUserParamEntry* entry = Entry(id);
    return entry != nullptr ? GetDouble(entry->mValue) : 0.0;
}

VString VQmtUserParams::GetStringParam(unsigned int id) const
{
    const VQmtUserParamEntry* entry = Entry(id);
    return entry != nullptr ? entry->mValue : VString();
}

void VQmtUserParams::SetBoolParam(unsigned int id, bool value)
{
    VString text;
    // GetString fills the local text and returns a reference to it, which is copied into the
    // by-value parameter before the local goes away.
    SetStringParam(id, GetString(value, text));
}

void VQmtUserParams::SetDoubleParam(unsigned int id, double value)
{
    VString text;
    SetStringParam(id, GetString(value, text));
}

// Both typed setters and the resets end here. Only the value changes; key, type and id stay, and
// the text is not checked against the type.
void VQmtUserParams::SetStringParam(unsigned int id, VString value)
{
    VQmtUserParamEntry* entry = Entry(id);
    if (entry != nullptr) {
        entry->mValue = value;
    }
}

// Only the exact lower-case text "true" counts as true; "TRUE" and "1" both read as false.
bool VQmtUserParams::GetBool(const char* text) const
{
    return text != nullptr && std::strcmp(text, "true") == 0;
}

VString& VQmtUserParams::GetString(bool value, VString& out) const
{
    out = value ? "true" : "false";
    return out;
}

double VQmtUserParams::GetDouble(const char* text) const
{
    // Text that does not start with a number gives 0, and reading stops at the first character
    // that does not belong to the number.
    return text != nullptr ? std::atof(text) : 0.0;
}

VString& VQmtUserParams::GetString(double value, VString& out) const
{
    char text[100];
    // 0.00009 becomes "0.000090"; digits past the sixth decimal are rounded away.
    const int length = std::snprintf(text, sizeof(text), "%.6f", value);
    // snprintf returns the full length needed, so a result of 100 or more means the text was cut.
    // 1e100 needs 101 digits plus the point and six decimals, 108 characters, and is rewritten as
    // "1.000000e+100".
    if (length < 0 || length >= static_cast<int>(sizeof(text))) {
        std::snprintf(text, sizeof(text), "%.6e", value);
    }
    out = text;
    return out;
}

VString VQmtUserParams::LoadModeToString(ELoadMode mode) const
{
    switch (mode) {
    case kExclusiveMerge:
        return VString("kExclusiveMerge");
    case kMerge:
        return VString("kMerge");
    case kCreate:
        return VString("kCreate");
    }
    // Reached only for a value outside the enum, which gives an empty text.
    return VString();
}

// Unrecognised text falls back to kMerge, which is also the default in the table, so "kMerge"
// itself needs no test.
VQmtUserParams::ELoadMode VQmtUserParams::StringToLoadMode(const VString& text) const
{
    if (std::strcmp(text, "kExclusiveMerge") == 0) {
        return kExclusiveMerge;
    }
    if (std::strcmp(text, "kCreate") == 0) {
        return kCreate;
    }
    return kMerge;
}

VString VQmtUserParams::QuaternionModeModeToString(EQuaternionMode mode) const
{
    switch (mode) {
    case kQuaternion:
        return VString("kQuaternion");
    case kEuler:
        return VString("kEuler");
    case kResample:
        return VString("kResample");
    }
    return VString();
}

// Unrecognised text gives kQuaternion, whereas the table's default for both directions is
// kResample.
VQmtUserParams::EQuaternionMode VQmtUserParams::StringToQuaternionMode(const VString& text) const
{
    if (std::strcmp(text, "kEuler") == 0) {
        return kEuler;
    }
    if (std::strcmp(text, "kResample") == 0) {
        return kResample;
    }
    return kQuaternion;
}

VString VQmtUserParams::GetMasterUnitStr(bool import) const
{
    return GetStringParam(import ? kImportMasterUnitStr : kExportMasterUnitStr);
}

double VQmtUserParams::GetMasterScale(bool import) const
{
    return GetDoubleParam(import ? kImportMasterScale : kExportMasterScale);
}

void VQmtUserParams::SetMasterScale(double scale, bool import)
{
    SetDoubleParam(import ? kImportMasterScale : kExportMasterScale, scale);
}

VString VQmtUserParams::GetMasterFrameRateStr() const
{
    return GetStringParam(kImportMasterFrameRateStr);
}

// The import side reads id 35, kImportSamplingRate. The separate text entry kImportResamplingRate,
// id 45, plays no part here or in the setter.
double VQmtUserParams::GetResamplingRate(bool import) const
{
    return GetDoubleParam(import ? kImportSamplingRate : kExportSamplingRate);
}

void VQmtUserParams::SetResamplingRate(double rate, bool import)
{
    SetDoubleParam(import ? kImportSamplingRate : kExportSamplingRate, rate);
}

void VQmtUserParams::Load(VConfigFile& file, const char* section)
{
    // Only the listed ids are read: 3, 17, 20, 43 and 46 are not among them, nor are entries added
    // from id 59 up, so those keep their current values.
    for (unsigned int id : kStoredIds) {
        VQmtUserParamEntry* entry = Entry(id);
        if (entry == nullptr) {
            continue;
        }
        // The null default tells a missing key from a stored one; a missing key leaves the current
        // value rather than restoring the default.
        const char* value = file.Get(section, entry->mKey, nullptr);
        if (value != nullptr) {
            entry->mValue = UnescapeLineFeeds(value).c_str();
        }
    }
}

void VQmtUserParams::Save(VConfigFile& file, const char* section) const
{
    // Uses the same id list as Load, so both cover the same keys. Defaults are written out too,
    // not just changed values.
    for (unsigned int id : kStoredIds) {
        const VQmtUserParamEntry* entry = Entry(id);
        if (entry != nullptr) {
            file.Set(section, entry->mKey, EscapeLineFeeds(entry->mValue).c_str(), nullptr);
        }
    }
}

double VQmtUserParams::CentimetersPerUnit(ESysUnits unit)
{
    const int code = static_cast<int>(unit);
    // Both bounds are tested before the code is used as an index. Feet, code 2, gives 30.48.
    return code >= 0 && code < kUnitCount ? kUnits[code].centimeters : 1.0;
}

// The two directions use reciprocal factors: imports need host units per centimetre, exports
// centimetres per host unit. The message is refreshed even when keepScale is set, so the detected
// unit can change while a chosen scale stays.
void VQmtUserParams::ComputeMasterScale(bool import, bool keepScale)
{
    const ESysUnits unit = GetSystemUnitInfo();
    const int code = static_cast<int>(unit);
    const bool known = code >= 0 && code < kUnitCount;
    if (import) {
        double factor = 1.0;
        if (known) {
            SetStringParam(kImportMasterUnitStr, VString(kUnits[code].importMessage));
            // For inches this is 1 / 2.54, stored as "0.393701". An unknown unit keeps the factor
            // 1.0 and the previous message.
            factor = 1.0 / kUnits[code].centimeters;
        }
        if (!keepScale) {
            SetDoubleParam(kImportMasterScale, factor);
        }
        return;
    }
    // Only exports take the host's own scale into account. With inches and a system scale of 2.0
    // the result is 2.0 * 2.54 = 5.08; for an unknown unit the system scale is used alone.
    double scale = GetSystemScale(unit);
    if (known) {
        SetStringParam(kExportMasterUnitStr, VString(kUnits[code].exportMessage));
        scale *= kUnits[code].centimeters;
    }
    if (!keepScale) {
        SetDoubleParam(kExportMasterScale, scale);
    }
}

void VQmtUserParams::ComputeMasterFrameRate(bool import)
{
    // The host is asked in both directions, but an export call stores nothing.
    const int code = GetSystemFrameRate();
    if (!import) {
        return;
    }
    // A code outside the table leaves the previous message in place.
    if (code >= 0 && code < kFrameRateCount) {
        SetStringParam(kImportMasterFrameRateStr, VString(kFrameRateMessages[code]));
    }
}
