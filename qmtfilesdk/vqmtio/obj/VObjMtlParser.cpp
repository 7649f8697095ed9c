#include "vqmtio/obj/VObjMtlParser.h"

#include <cstdint>

#include "vqmtio/obj/VObjLineReader.h"
#include "vqmtio/obj/VObjTokens.h"

namespace {
// "Ka", "Kd", "Ks": three numbers, or the colour is not given.
void ReadMtlColor(VObjTokens& tokens, double* color, bool& given)
{
    double values[3];
    for (double& value : values) {
        if (!tokens.NextDouble(value))
            return;
    }
    for (int i = 0; i < 3; ++i)
        color[i] = values[i];
    given = true;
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
        if (keyword == "Ka") {
            ReadMtlColor(tokens, entry->mAmbient, entry->mAmbientGiven);
        } else if (keyword == "Kd") {
            ReadMtlColor(tokens, entry->mDiffuse, entry->mDiffuseGiven);
        } else if (keyword == "Ks") {
            ReadMtlColor(tokens, entry->mSpecular, entry->mSpecularGiven);
        } else if (keyword == "illum") {
            int64_t value = 0;
            if (tokens.NextInt(value) && value >= INT32_MIN && value <= INT32_MAX)
                entry->mIllumination = static_cast<int>(value);
        } else if (keyword == "Ns") {
            if (tokens.NextDouble(entry->mShininess))
                entry->mShininessGiven = true;
        } else if (keyword == "d") {
            double value = 0.0;
            if (tokens.NextDouble(value)) {
                entry->mOpacity = value;
                entry->mOpacityGiven = true;
            }
        } else if (keyword == "Tr") {
            // Transparency: the complement of "d".
            double value = 0.0;
            if (tokens.NextDouble(value)) {
                entry->mOpacity = 1.0 - value;
                entry->mOpacityGiven = true;
            }
        } else if (keyword == "map_Kd") {
            entry->mDiffuseMap = std::string(tokens.Rest());
            entry->mHasDiffuseMap = true;
        }
    }
    if (reader.Failed()) {
        error = reader.GetError();
        return false;
    }
    return true;
}
