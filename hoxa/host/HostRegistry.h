#pragma once

#include "api/HCommandResult.h"
#include "api/HStatus.h"

#include <memory>
#include <string>
#include <vector>

class HArgList;
class HSyntax;

namespace hoxa {

// What plug-ins registered: commands and file translators, in the order
// of registration, each with the plug-in that registered it; and the
// stack of results of the commands that are running.
class HostRegistry
{
public:
    using Creator = void* (*)();
    using SyntaxCreator = HSyntax (*)();

    struct Command
    {
        std::string name;
        std::string plugin;
        Creator creator = nullptr;
        SyntaxCreator syntax = nullptr;
    };
    struct Translator
    {
        std::string name;
        std::string plugin;
        std::string icon;
        Creator creator = nullptr;
        std::string optionsScript;
        std::string defaultOptions;
        bool requiresFullScript = false;
    };
    struct Plugin
    {
        std::string name;
        std::string vendor;
        std::string version;
        std::string apiVersion;
    };

    HostRegistry();
    ~HostRegistry();

    // Registration fails (kFailure) for an empty name, a null creator or
    // a name already registered; deregistration fails (kNotFound) for an
    // unknown name.
    HStatus registerCommand(const Command& command);
    HStatus deregisterCommand(const std::string& name);
    HStatus registerTranslator(const Translator& translator);
    HStatus deregisterTranslator(const std::string& name);
    const Command* findCommand(const std::string& name) const;
    const Translator* findTranslator(const std::string& name) const;
    const std::vector<Command>& commands() const { return mCommands; }
    const std::vector<Translator>& translators() const { return mTranslators; }

    void setPluginInfo(const Plugin& plugin);
    const Plugin* findPlugin(const std::string& name) const;
    void removePlugin(const std::string& name);
    const std::vector<Plugin>& plugins() const { return mPlugins; }

    // Runs a registered command: one instance from its creator, doIt with
    // the arguments, its result into result. Unknown names fail with
    // kNotFound.
    HStatus runCommand(const std::string& name, const HArgList& args, HCommandResult& result);

    // The result the running command writes to (a scratch result when no
    // command runs).
    HCommandResult& currentResult();

private:
    std::vector<Command> mCommands;
    std::vector<Translator> mTranslators;
    std::vector<Plugin> mPlugins;
    std::vector<std::unique_ptr<HCommandResult>> mResults;
    HCommandResult mScratch;
};

} // namespace hoxa
