/*
 * Records flag names and argument types in call order; a null flag name is refused and nothing is
 * stored.
 */
#include "api/HSyntax.h"

HStatus HSyntax::addFlag(const char* shortName, const char* longName, ArgType, ArgType, ArgType)
{
    if (!shortName || !longName) {
        return HStatus::kInvalidParameter;
    }
    mFlags.emplace_back(shortName, longName);
    return HStatus::kSuccess;
}

HStatus HSyntax::addArg(ArgType type)
{
    mArgs.push_back(type);
    return HStatus::kSuccess;
}
