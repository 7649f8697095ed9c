/*
 * Turns flag texts into flag specs and finds them by name. addFlags only collects text; the next
 * findFlag parses what has gathered, moves it into the table and empties the text. A pointer from
 * findFlag holds until a later lookup reads newly added flags, since the table may then move.
 */
#include "hxl/HxlCommandSpec.h"

#include <utility>

namespace hoxa {

HxlFlagSpec HxlFlagSpec::fromText(const std::string& text)
{
    HxlFlagSpec spec;
    size_t bar = text.find('|');
    size_t colon = text.find(':');
    // Without a colon this takes the whole text. "append|a:s*" gives the names "append|a" and the
    // types "s*".
    std::string names = text.substr(0, colon);
    if (bar != std::string::npos && bar < names.size()) {
        spec.longName = names.substr(0, bar);
        spec.shortName = names.substr(bar + 1);
    } else {
        // A flag without a bar has the same text for both names.
        spec.longName = names;
        spec.shortName = names;
    }
    if (colon != std::string::npos) {
        // Argument types keep their order, so "sf" is a string, then a float.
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
    // The blank keeps the last flag of one list from running into the first of the next.
    if (!mUnread.empty()) {
        mUnread += ' ';
    }
    mUnread += list;
    return *this;
}

const HxlFlagSpec* HxlCommandSpec::findFlag(const std::string& flagName) const
{
    if (!mUnread.empty()) {
        // The table is sized once for all the flags not read yet: every
        // command keeps its table for the life of the process.
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
        // Start and length of each text, gathered first so that the count is known before the
        // table grows: "a bc" gives (0,1) and (2,2).
        std::vector<std::pair<size_t, size_t>> items;
        for (size_t at = 0; at < mUnread.size();) {
            while (at < mUnread.size() && blank(mUnread[at])) {
                ++at;
            }
            size_t end = at;
            while (end < mUnread.size() && !blank(mUnread[end])) {
                ++end;
            }
            if (end > at) {
                items.emplace_back(at, end - at);
            }
            at = end;
        }
        mFlags.reserve(mFlags.size() + items.size());
        for (const auto& item : items) {
            mFlags.push_back(HxlFlagSpec::fromText(mUnread.substr(item.first, item.second)));
        }
        // Emptied so that no flag is read twice.
        mUnread.clear();
    }
    for (const HxlFlagSpec& flag : mFlags) {
        if (flag.longName == flagName || flag.shortName == flagName) {
            return &flag;
        }
    }
    return nullptr;
}

} // namespace hoxa
