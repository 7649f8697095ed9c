#pragma once

#include "hxl/HxlValue.h"

#include <functional>
#include <string>
#include <vector>

namespace hoxa {

class HxlCall;

// How a command reads its words: its flags with their long and short
// names and argument types, the modes it knows, how many objects (words
// that are not flags or flag arguments) it takes, and what it does.
struct HxlFlagSpec
{
    enum ArgType
    {
        kString,
        kInt,
        kFloat,
        kBool,
        kAny
    };
    std::string longName;
    std::string shortName;
    std::vector<ArgType> args;
    bool multiUse = false;  // may be given more than once
    bool queryArgs = false; // takes its arguments in query mode too

    // Reads "long|short:types" with the types as letters s, i, f, b and a,
    // followed by '*' for a flag that may repeat and '!' for one that takes
    // its arguments in query mode ("append|a:s*", "columnWidth2|cw2:ii").
    static HxlFlagSpec fromText(const std::string& text);
};

struct HxlCommandSpec
{
    enum Mode
    {
        kCreateMode = 1,
        kEditMode = 2,
        kQueryMode = 4,
        kExistsMode = 8
    };

    std::string name;
    unsigned modes = kCreateMode;
    int minObjects = 0;
    int maxObjects = -1; // -1: any number
    // Every word is an object (no flags): functions such as size().
    bool rawArgs = false;
    std::function<bool(HxlCall&)> run;

    // Adds the flags of a blank-separated list of fromText() texts.
    HxlCommandSpec& addFlags(const std::string& list);
    const HxlFlagSpec* findFlag(const std::string& name) const;

private:
    // The flags read so far, and the texts given to addFlags that are not
    // read yet: a command's flags are read when one is first looked for, so
    // that starting the host does not read those of every command it knows.
    mutable std::vector<HxlFlagSpec> mFlags;
    mutable std::string mUnread;
};

} // namespace hoxa
