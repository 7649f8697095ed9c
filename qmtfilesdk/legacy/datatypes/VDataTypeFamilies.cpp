/*
 * Converts channel values between memory and text for the five base families. Number, vector,
 * vector4 and matrix values are plain arrays of doubles and share the Init, Parse and Format
 * helpers, differing in member count; time hands its text work to VTime. Each numeric family
 * caches one printf format built from the display decimal count, so a changed setting shows only
 * after VDataTypeResetDisplayCache.
 */
#include "legacy/datatypes/VDataTypeFamilies.h"

#include "base/time/VTime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// One cached format per family, built from the decimal count on first use.
struct FamilyFormat
{
    bool mBuilt = false;
    std::string mFormat;
};

FamilyFormat sNumberFormat;
FamilyFormat sVectorFormat;
FamilyFormat sVector4Format;
FamilyFormat sMatrixFormat;

// With 2 decimals, one member gives "%.2f" and three give "{%.2f,%.2f,%.2f}". A format already
// built is returned as it is, whatever the member count passed, so each cache must serve a single
// count.
const std::string& BuildFormat(FamilyFormat& format, int members)
{
    if (!format.mBuilt) {
        const std::string one = "%." + std::to_string(GetDisplayDecimalCount()) + "f";
        if (members == 1)
            format.mFormat = one;
        else {
            format.mFormat = "{";
            for (int i = 0; i < members; ++i) {
                if (i > 0)
                    format.mFormat += ",";
                format.mFormat += one;
            }
            format.mFormat += "}";
        }
        format.mBuilt = true;
    }
    return format.mFormat;
}

int PrintMembers(char* out, size_t size, const char* format, int members, const double* v)
{
    // The arguments must match the placeholders in the format. Any count other than 1, 3 or 4
    // reads sixteen doubles.
    switch (members) {
    case 1:
        return std::snprintf(out, size, format, v[0]);
    case 3:
        return std::snprintf(out, size, format, v[0], v[1], v[2]);
    case 4:
        return std::snprintf(out, size, format, v[0], v[1], v[2], v[3]);
    default:
        return std::snprintf(out, size, format, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10],
                             v[11], v[12], v[13], v[14], v[15]);
    }
}

// Formats members with the family format into a scratch buffer that holds
// the whole text, then copies at most length - 1 characters, always
// terminated.
int FormatMembers(FamilyFormat& family, int members, char* buffer, int length, const double* value)
{
    if (buffer == nullptr || length < 1 || value == nullptr)
        return 0;
    const char* format = BuildFormat(family, members).c_str();
    // A dry run with no buffer returns the length needed. Fixed notation can take over 300
    // characters for one large double, so no fixed size would do. A negative result leaves a
    // one-byte scratch and an empty text.
    const int size = PrintMembers(nullptr, 0, format, members, value);
    std::vector<char> scratch(static_cast<size_t>(size > 0 ? size : 0) + 1, 0);
    PrintMembers(scratch.data(), scratch.size(), format, members, value);
    // Truncation still returns 1: 1.5 at 2 decimals is "1.50", and a length of 4 yields "1.5".
    // strncpy fills the remainder with zeros, so the buffer must really have the stated length.
    std::strncpy(buffer, scratch.data(), static_cast<size_t>(length - 1));
    buffer[length - 1] = 0;
    return 1;
}

// Parses "{a,b,...}" into n members; members converted before a failure
// stay written.
int ParseMembers(const char* text, double* value, int n)
{
    if (text == nullptr || value == nullptr || text[0] != '{')
        return 0;
    const char* position = text;
    for (int i = 0; i < n; ++i) {
        // The position stands on the brace or comma before the member, so one step skips it.
        // strtod accepts blanks before a number but not after it: "{1, 2,3}" parses, while "{1
        // ,2,3}" returns 0 with the first member already set to 1.
        const char* start = position + 1;
        char* end = nullptr;
        const double member = std::strtod(start, &end);
        if (end == start)
            return 0;
        value[i] = member;
        position = end;
        if (i < n - 1 && *position != ',')
            return 0;
    }
    // A surplus member fails here, since a comma stands where the brace should be. Text after the
    // closing brace is not looked at.
    return *position == '}' ? 1 : 0;
}

int InitMembers(void* value, int n)
{
    if (value == nullptr)
        return 0;
    double* members = static_cast<double*>(value);
    for (int i = 0; i < n; ++i)
        members[i] = 0.0;
    return 1;
}
} // namespace

void VDataTypeResetDisplayCache()
{
    // Both levels must go together: the formats have the decimal count written into them, so
    // resetting the count alone would change nothing already built.
    VDataTypeResetDisplayDecimalCount();
    sNumberFormat = FamilyFormat();
    sVectorFormat = FamilyFormat();
    sVector4Format = FamilyFormat();
    sMatrixFormat = FamilyFormat();
}

// ---- Number -------------------------------------------------------------------

VDataTypeNumber::VDataTypeNumber(const char* name) : VDataType(name, true)
{
    // The size is eight bytes per member here and in the vector and matrix families. IsEqual reads
    // mMemberCount doubles, so the two must agree.
    mMemberCount = 1;
    mSize = 8;
}

int VDataTypeNumber::Init(void* value)
{
    return InitMembers(value, 1);
}

// More lenient than the braced families: null or unreadable text stores 0 and still returns 1, and
// "3.5abc" stores 3.5.
int VDataTypeNumber::Set(const char* text, void* value)
{
    if (value == nullptr)
        return 0;
    *static_cast<double*>(value) = text != nullptr ? std::strtod(text, nullptr) : 0.0;
    return 1;
}

int VDataTypeNumber::Get(char* buffer, int length, void* value)
{
    return FormatMembers(sNumberFormat, 1, buffer, length, static_cast<const double*>(value));
}

// ---- Time ---------------------------------------------------------------------

VDataTypeTime::VDataTypeTime(const char* name) : VDataType(name, true)
{
    // Zero members sends IsEqual to the byte comparison, so times are equal only when identical.
    mMemberCount = 0;
    mSize = 8;
}

int VDataTypeTime::Init(void* value)
{
    if (value == nullptr)
        return 0;
    *static_cast<VTime*>(value) = VTime(0);
    return 1;
}

int VDataTypeTime::Set(const char* text, void* value)
{
    if (value == nullptr)
        return 0;
    // Null text is passed on as an empty string, and the result is 1 whatever the text holds.
    static_cast<VTime*>(value)->SetTimeString(text != nullptr ? text : "", VTime::eModeDefault, VTime::eProtocolDefault,
                                              0.0);
    return 1;
}

int VDataTypeTime::Get(char* buffer, int length, void* value)
{
    // The time text is bounded by the caller's buffer.
    if (buffer == nullptr || length < 1 || value == nullptr)
        return 0;
    static_cast<const VTime*>(value)->GetTimeString(buffer, static_cast<size_t>(length), 5, VTime::eModeDefault,
                                                    VTime::eProtocolDefault, 0.0);
    // Terminates the text whatever was written before it.
    buffer[length - 1] = 0;
    return 1;
}

const char* VDataTypeTime::GetMemberName(int)
{
    return "?";
}

// ---- Vector -------------------------------------------------------------------

VDataTypeVector::VDataTypeVector(const char* name) : VDataType(name, true)
{
    mMemberCount = 3;
    mSize = 24;
}

int VDataTypeVector::Init(void* value)
{
    return InitMembers(value, 3);
}

int VDataTypeVector::Set(const char* text, void* value)
{
    return ParseMembers(text, static_cast<double*>(value), 3);
}

int VDataTypeVector::Get(char* buffer, int length, void* value)
{
    return FormatMembers(sVectorFormat, 3, buffer, length, static_cast<const double*>(value));
}

const char* VDataTypeVector::GetMemberName(int index)
{
    static const char* const names[] = {"x", "y", "z"};
    // An index out of range gives "?", whereas number and matrix inherit the base version and
    // return null.
    return index >= 0 && index < 3 ? names[index] : "?";
}

// ---- Vector4 ------------------------------------------------------------------

VDataTypeVector4::VDataTypeVector4(const char* name) : VDataType(name, true)
{
    mMemberCount = 4;
    mSize = 32;
}

int VDataTypeVector4::Init(void* value)
{
    return InitMembers(value, 4);
}

int VDataTypeVector4::Set(const char* text, void* value)
{
    // Null text or a null value is turned away inside ParseMembers, so no check is needed here.
    return ParseMembers(text, static_cast<double*>(value), 4);
}

int VDataTypeVector4::Get(char* buffer, int length, void* value)
{
    return FormatMembers(sVector4Format, 4, buffer, length, static_cast<const double*>(value));
}

const char* VDataTypeVector4::GetMemberName(int index)
{
    static const char* const names[] = {"x", "y", "z", "w"};
    return index >= 0 && index < 4 ? names[index] : "?";
}

// ---- Matrix -------------------------------------------------------------------

VDataTypeMatrix::VDataTypeMatrix(const char* name) : VDataType(name, true)
{
    mMemberCount = 16;
    mSize = 128;
}

// Gives sixteen zeros, not an identity matrix.
int VDataTypeMatrix::Init(void* value)
{
    return InitMembers(value, 16);
}

// Expects all sixteen members in one flat brace list, the form Get writes, without inner braces
// for rows.
int VDataTypeMatrix::Set(const char* text, void* value)
{
    return ParseMembers(text, static_cast<double*>(value), 16);
}

// Reading the text back with Set yields values rounded to the display decimals. It also needs the
// whole text: a zero matrix at 2 decimals takes 64 + 15 + 2 = 81 characters, so a length below 82
// cuts off the closing brace and Set returns 0.
int VDataTypeMatrix::Get(char* buffer, int length, void* value)
{
    return FormatMembers(sMatrixFormat, 16, buffer, length, static_cast<const double*>(value));
}
