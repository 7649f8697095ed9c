#include "hxl/HxlCommandSpec.h"

#include <sstream>

namespace hoxa {

HxlFlagSpec HxlFlagSpec::fromText(const std::string& text)
{
    HxlFlagSpec spec;
    size_t bar = text.find('|');
    size_t colon = text.find(':');
    std::string names = text.substr(0, colon);
    if (bar != std::string::npos && bar < names.size()) {
        spec.longName = names.substr(0, bar);
        spec.shortName = names.substr(bar + 1);
    } else {
        spec.longName = names;
        spec.shortName = names;
    }
    if (colon != std::string::npos) {
        for (char c : text.substr(colon + 1)) {
            switch (c) {
            case 's':
                spec.args.push_back(kString);
                break;
            case 'i':
                spec.args.push_back(kInt);
                break;
            case 'f':
                spec.args.push_back(kFloat);
                break;
            case 'b':
                spec.args.push_back(kBool);
                break;
            case 'a':
                spec.args.push_back(kAny);
                break;
            case '*':
                spec.multiUse = true;
                break;
            case '!':
                spec.queryArgs = true;
                break;
            default:
                break;
            }
        }
    }
    return spec;
}

HxlCommandSpec& HxlCommandSpec::addFlags(const std::string& list)
{
    // The table is sized once for all the flags of the list: every command
    // keeps its table for the life of the process.
    std::istringstream in(list);
    std::vector<std::string> items;
    std::string item;
    while (in >> item) {
        items.push_back(std::move(item));
    }
    flags.reserve(flags.size() + items.size());
    for (const std::string& text : items) {
        flags.push_back(HxlFlagSpec::fromText(text));
    }
    return *this;
}

const HxlFlagSpec* HxlCommandSpec::findFlag(const std::string& flagName) const
{
    for (const HxlFlagSpec& flag : flags) {
        if (flag.longName == flagName || flag.shortName == flagName) {
            return &flag;
        }
    }
    return nullptr;
}

} // namespace hoxa
