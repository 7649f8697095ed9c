/*
 * Keeps command specs in a map by name, whose entries stay where they are while other commands
 * come and go, so a spec returned by add or find holds until its own command is removed.
 */
#include "hxl/HxlCommandRegistry.h"

namespace hoxa {

HxlCommandSpec& HxlCommandRegistry::add(HxlCommandSpec spec)
{
    std::string name = spec.name;
    // A known name gives back its old slot, so the new spec replaces the old one in place.
    HxlCommandSpec& stored = mCommands[name];
    stored = std::move(spec);
    return stored;
}

HxlCommandSpec& HxlCommandRegistry::add(const std::string& name, const std::string& flags, unsigned modes,
                                        std::function<bool(HxlCall&)> run)
{
    HxlCommandSpec spec;
    spec.name = name;
    spec.modes = modes;
    // This stores the text; the flags are parsed at the first findFlag.
    spec.addFlags(flags);
    spec.run = std::move(run);
    return add(std::move(spec));
}

bool HxlCommandRegistry::remove(const std::string& name)
{
    return mCommands.erase(name) > 0;
}

const HxlCommandSpec* HxlCommandRegistry::find(const std::string& name) const
{
    auto it = mCommands.find(name);
    return it == mCommands.end() ? nullptr : &it->second;
}

std::vector<std::string> HxlCommandRegistry::names() const
{
    std::vector<std::string> out;
    for (const auto& entry : mCommands) {
        out.push_back(entry.first);
    }
    return out;
}

void HxlCommandRegistry::setProvider(Provider provider, ProviderLookup lookup)
{
    mProvider = std::move(provider);
    mLookup = std::move(lookup);
}

} // namespace hoxa
