/*
 * Gives the empty names of a marker list free numbered ones, after gathering the names already
 * there, and reports how many it made and the first of them.
 */
#include "vqmtio/motion/common/VMarkerNames.h"

#include <unordered_set>

std::string VMarkerNames::NameUnnamed(std::vector<VString>& names, const char* where)
{
    std::unordered_set<std::string> taken;
    for (const VString& name : names)
        taken.insert(name.Buffer());
    // The number runs on through the whole list: an empty name, "locator1" and another empty name
    // become "locator2", "locator1" and "locator3".
    long number = 0;
    size_t named = 0;
    std::string first;
    size_t firstMarker = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].GetLen() > 0)
            continue;
        std::string made;
        do
            made = kUnnamedKind + std::to_string(++number);
        while (taken.count(made) != 0);
        taken.insert(made);
        names[i] = made.c_str();
        if (named++ == 0) {
            first = made;
            firstMarker = i + 1;
        }
    }
    if (named == 0)
        return std::string();
    return std::to_string(named) + (named == 1 ? " marker has" : " markers have") + " no name in " + where + " and " +
           (named == 1 ? "was" : "were") + " named by kind and number: marker " + std::to_string(firstMarker) +
           " (from 1) is \"" + first + "\"" + (named == 1 ? "." : ", the first.");
}
