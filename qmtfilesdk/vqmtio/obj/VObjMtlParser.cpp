#include "vqmtio/obj/VObjMtlParser.h"

#include <cstdint>
#include <string>

#include "vqmtio/obj/VObjLineReader.h"
#include "vqmtio/obj/VObjTokens.h"

namespace {
// The next word of a colour or factor as a number; false without one. A
// word that is there and is no finite number (out of range, not a number,
// an infinity or a NaN, which no colour or factor can take) refuses the
// library: reason names it. A missing word leaves the value not given.
bool ReadMtlNumber(VObjTokens& tokens, double& value, std::string& reason)
{
    std::string_view word;
    const VNumberText::EKind kind = tokens.NextNumber(value, word);
    if (kind == VNumberText::eFinite)
        return true;
    if (!word.empty())
        reason = VNumberText::Describe(kind, word);
    return false;
}

// "Ka", "Kd", "Ks": three numbers.
bool ReadMtlColor(VObjTokens& tokens, double* color, bool& given, std::string& reason)
{
    double values[3];
    for (double& value : values) {
        if (!ReadMtlNumber(tokens, value, reason))
            return false;
    }
    for (int i = 0; i < 3; ++i)
        color[i] = values[i];
    given = true;
    return true;
}
} // namespace

bool VObjMtlParser::Parse(FILE* file, std::vector<VObjMtlEntry>& entries, std::string& error)
{
    VObjLineReader reader(file);
    VObjMtlEntry* entry = nullptr;
    std::string_view line;
    while (reader.Next(line)) {
        VObjTokens tokens(line);
        const std::string_view keyword = tokens.NextWord();
        if (keyword == "newmtl") {
            entries.emplace_back();
            entry = &entries.back();
            entry->mName = std::string(tokens.NextWord());
            continue;
        }
        if (entry == nullptr || keyword.empty())
            continue;
        std::string reason;
        bool read = true;
        if (keyword == "Ka") {
            read = ReadMtlColor(tokens, entry->mAmbient, entry->mAmbientGiven, reason);
        } else if (keyword == "Kd") {
            read = ReadMtlColor(tokens, entry->mDiffuse, entry->mDiffuseGiven, reason);
        } else if (keyword == "Ks") {
            read = ReadMtlColor(tokens, entry->mSpecular, entry->mSpecularGiven, reason);
        } else if (keyword == "illum") {
            int64_t value = 0;
            if (tokens.NextInt(value) && value >= INT32_MIN && value <= INT32_MAX)
                entry->mIllumination = static_cast<int>(value);
        } else if (keyword == "Ns") {
            double value = 0.0;
            read = ReadMtlNumber(tokens, value, reason);
            if (read) {
                entry->mShininess = value;
                entry->mShininessGiven = true;
            }
        } else if (keyword == "d" || keyword == "Tr") {
            // "Tr", transparency, is the complement of "d".
            double value = 0.0;
            read = ReadMtlNumber(tokens, value, reason);
            if (read) {
                entry->mOpacity = keyword == "d" ? value : 1.0 - value;
                entry->mOpacityGiven = true;
            }
        } else if (keyword == "map_Kd") {
            entry->mDiffuseMap = std::string(tokens.Rest());
            entry->mHasDiffuseMap = true;
        }
        if (!read && !reason.empty()) {
            error = "line " + std::to_string(reader.GetLineNumber()) + ": " + std::string(keyword) + " " + reason;
            return false;
        }
    }
    if (reader.Failed()) {
        error = reader.GetError();
        return false;
    }
    return true;
}
