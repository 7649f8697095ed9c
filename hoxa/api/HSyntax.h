#pragma once

#include "api/HStatus.h"

#include <string>
#include <vector>

// Declared flags of a command. The stand-in host records them and does
// not check arguments against them: commands check their own arguments.
class HSyntax
{
public:
    enum ArgType
    {
        kNoArg = 0,
        kBoolean,
        kLong,
        kDouble,
        kString,
        kUnsigned,
        kDistance,
        kAngle,
        kTime,
        kSelectionItem
    };

    HStatus addFlag(const char* shortName, const char* longName, ArgType a1 = kNoArg, ArgType a2 = kNoArg,
                    ArgType a3 = kNoArg);
    HStatus addArg(ArgType type);
    unsigned int flagCount() const { return static_cast<unsigned int>(mFlags.size()); }

private:
    std::vector<std::pair<std::string, std::string>> mFlags;
    std::vector<ArgType> mArgs;
};
