/*
 * Keeps commands, translators and plug-in details in vectors searched by name, and runs commands.
 * Each run creates an instance, pushes a fresh result on a stack, calls doIt and copies that
 * result out, so a command that runs another finds its own result on top again afterwards.
 * Undoable commands that succeed live on in the session's undo entries. Pointers from the find
 * methods hold only until the vector behind them changes.
 */
#include "host/HostRegistry.h"

#include "api/HArgList.h"
#include "api/HPxCommand.h"
#include "host/HostSession.h"

#include <algorithm>

namespace hoxa {

namespace {

// Bounds commands that run one another: with 200 running, the next one is refused.
const size_t kMaxCommandNesting = 200;

} // namespace

HostRegistry::HostRegistry() = default;

HostRegistry::~HostRegistry() = default;

HStatus HostRegistry::registerCommand(const Command& command)
{
    if (command.name.empty() || !command.creator || findCommand(command.name)) {
        return HStatus::kFailure;
    }
    mCommands.push_back(command);
    return HStatus::kSuccess;
}

HStatus HostRegistry::deregisterCommand(const std::string& name)
{
    auto it = std::find_if(mCommands.begin(), mCommands.end(), [&](const Command& c) { return c.name == name; });
    if (it == mCommands.end()) {
        return HStatus::kNotFound;
    }
    mCommands.erase(it);
    return HStatus::kSuccess;
}

HStatus HostRegistry::registerTranslator(const Translator& translator)
{
    if (translator.name.empty() || !translator.creator || findTranslator(translator.name)) {
        return HStatus::kFailure;
    }
    mTranslators.push_back(translator);
    return HStatus::kSuccess;
}

HStatus HostRegistry::deregisterTranslator(const std::string& name)
{
    auto it =
        std::find_if(mTranslators.begin(), mTranslators.end(), [&](const Translator& t) { return t.name == name; });
    if (it == mTranslators.end()) {
        return HStatus::kNotFound;
    }
    mTranslators.erase(it);
    return HStatus::kSuccess;
}

const HostRegistry::Command* HostRegistry::findCommand(const std::string& name) const
{
    for (const auto& c : mCommands) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

const HostRegistry::Translator* HostRegistry::findTranslator(const std::string& name) const
{
    for (const auto& t : mTranslators) {
        if (t.name == name) {
            return &t;
        }
    }
    return nullptr;
}

// Replaces the whole record of a known name, so each name occurs once.
void HostRegistry::setPluginInfo(const Plugin& plugin)
{
    for (auto& p : mPlugins) {
        if (p.name == plugin.name) {
            p = plugin;
            return;
        }
    }
    mPlugins.push_back(plugin);
}

const HostRegistry::Plugin* HostRegistry::findPlugin(const std::string& name) const
{
    for (const auto& p : mPlugins) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

void HostRegistry::removePlugin(const std::string& name)
{
    mPlugins.erase(std::remove_if(mPlugins.begin(), mPlugins.end(), [&](const Plugin& p) { return p.name == name; }),
                   mPlugins.end());
}

// Results are held by pointer, so the reference stays valid while nested runs grow the stack, but
// ends with its own command. The scratch result is not cleared here.
HCommandResult& HostRegistry::currentResult()
{
    if (mResults.empty()) {
        return mScratch;
    }
    return *mResults.back();
}

HStatus HostRegistry::runCommand(const std::string& name, const HArgList& args, HCommandResult& result)
{
    result.clear();
    const Command* command = findCommand(name);
    if (!command) {
        return HStatus::kNotFound;
    }
    if (mResults.size() >= kMaxCommandNesting) {
        HostSession::instance().reportError(name + ": commands nested too deeply");
        return HStatus::kFailure;
    }
    // Copied out because the record may move or vanish if commands are registered or removed
    // during the run.
    Creator creator = command->creator;
    void* made = creator();
    if (!made) {
        return HStatus::kFailure;
    }
    // Creators hand back their command as an untyped pointer to an object
    // whose first base is HPxCommand.
    std::unique_ptr<HPxCommand> instance(static_cast<HPxCommand*>(made));
    mResults.push_back(std::make_unique<HCommandResult>());
    HStatus status = instance->doIt(args);
    // Must precede the pop, which destroys the result.
    result = *mResults.back();
    mResults.pop_back();
    if (status && instance->isUndoable()) {
        // Undo and redo share this one instance, so state saved by doIt is there for both; it is
        // deleted when the last closure goes. Other commands are deleted on return.
        std::shared_ptr<HPxCommand> kept(instance.release());
        HostSession::instance().pushUndo(
            HostSession::UndoEntry{name, [kept]() { kept->undoIt(); }, [kept]() { kept->redoIt(); }});
    }
    // doIt may have written part of a result before failing; the caller gets an empty one.
    if (!status) {
        result.clear();
    }
    return status;
}

} // namespace hoxa
