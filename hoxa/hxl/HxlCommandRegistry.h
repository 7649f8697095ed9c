#pragma once

#include "hxl/HxlCommandSpec.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace hoxa {

// The commands the language knows by name. Commands that it does not know
// may still be answered by an outside provider (the host's registered
// plug-in commands), which takes the words as texts.
class HxlCommandRegistry
{
public:
    // Runs an outside command; sets found false when it does not know it.
    using Provider = std::function<bool(const std::string& name, const std::vector<std::string>& args, HxlValue& result,
                                        std::string& error, bool& found)>;
    using ProviderLookup = std::function<bool(const std::string& name)>;

    // Adds or replaces a command.
    HxlCommandSpec& add(HxlCommandSpec spec);
    // Shorthand: a command with flags given as HxlCommandSpec::addFlags text.
    HxlCommandSpec& add(const std::string& name, const std::string& flags, unsigned modes,
                        std::function<bool(HxlCall&)> run);
    bool remove(const std::string& name);
    const HxlCommandSpec* find(const std::string& name) const;
    std::vector<std::string> names() const;

    void setProvider(Provider provider, ProviderLookup lookup);
    bool providerKnows(const std::string& name) const { return mLookup && mLookup(name); }
    const Provider& provider() const { return mProvider; }

private:
    std::map<std::string, HxlCommandSpec> mCommands;
    Provider mProvider;
    ProviderLookup mLookup;
};

} // namespace hoxa
