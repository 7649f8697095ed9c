#include "vqmtio/obj/VObjSurf.h"

#include "vqmtio/obj/VObjTokens.h"

bool VObjSurf::ReadParm(std::string_view rest)
{
    VObjTokens tokens(rest);
    const std::string_view direction = tokens.NextWord();
    if (direction.empty() || tokens.AtEnd())
        return false;
    std::vector<double>* values = nullptr;
    if (direction[0] == 'u')
        values = &mUParameters;
    else if (direction[0] == 'v')
        values = &mVParameters;
    double last = 0.0;
    for (std::string_view word = tokens.NextWord(); !word.empty(); word = tokens.NextWord()) {
        double value = 0.0;
        const char* next = nullptr;
        if (VObjTokens::ReadDouble(word.data(), word.data() + word.size(), value, next))
            last = value;
        if (values != nullptr)
            values->push_back(last);
    }
    return true;
}
