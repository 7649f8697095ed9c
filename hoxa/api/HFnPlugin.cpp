/*
 * Works on the host's plug-in object behind the attached handle and on the session's registry. The
 * constructor merges the given texts into that object and publishes the result, and the getters
 * read from the object again. The register methods pack their arguments into a record marked with
 * the plug-in's name. Registering and deregistering need a plug-in object first, then ask the
 * session whether to fail, and only then reach the registry.
 */
#include "api/HFnPlugin.h"

#include "host/HostPluginObject.h"
#include "host/HostRegistry.h"
#include "host/HostSession.h"

namespace {

// Gives null when the handle holds nothing or another kind of host object; the getters and the
// registration methods turn that into kInvalidParameter.
std::shared_ptr<hoxa::HostPluginObject> plugin(const HObject& o)
{
    return std::dynamic_pointer_cast<hoxa::HostPluginObject>(o.impl());
}

} // namespace

HFnPlugin::HFnPlugin(const HObject& object, const char* vendor, const char* version, const char* requiredApiVersion,
                     HStatus* status)
{
    HStatus s = setObject(object);
    if (s) {
        auto p = plugin(mObject);
        // "Unknown" leaves what an earlier call recorded.
        if (vendor && std::string(vendor) != "Unknown") {
            p->vendor = vendor;
        }
        if (version && std::string(version) != "Unknown") {
            p->version = version;
        }
        if (requiredApiVersion) {
            p->apiVersion = requiredApiVersion;
        }
        // The registry gets the merged values read from the object, so a vendor skipped above
        // reaches it with its earlier text.
        hoxa::HostSession::instance().registry().setPluginInfo({p->name, p->vendor, p->version, p->apiVersion});
    }
    hSetStatus(status, s);
}

HFn::Type HFnPlugin::type() const
{
    return HFn::kPluginObject;
}

HString HFnPlugin::vendor(HStatus* status) const
{
    auto p = plugin(mObject);
    // The status tells a missing plug-in object from a vendor that is merely empty, as both give
    // an empty string.
    hSetStatus(status, p ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return p ? HString(p->vendor) : HString();
}

HString HFnPlugin::version(HStatus* status) const
{
    auto p = plugin(mObject);
    hSetStatus(status, p ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return p ? HString(p->version) : HString();
}

HString HFnPlugin::apiVersion(HStatus* status) const
{
    auto p = plugin(mObject);
    hSetStatus(status, p ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return p ? HString(p->apiVersion) : HString();
}

HString HFnPlugin::name(HStatus* status) const
{
    auto p = plugin(mObject);
    hSetStatus(status, p ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return p ? HString(p->name) : HString();
}

HString HFnPlugin::loadPath(HStatus* status) const
{
    auto p = plugin(mObject);
    hSetStatus(status, p ? HStatus::kSuccess : HStatus::kInvalidParameter);
    if (!p) {
        return HString();
    }
    size_t slash = p->path.rfind('/');
    // The folder without its final slash: "/tools/bin/a.so" gives "/tools/bin", and a bare "a.so"
    // gives ".".
    return HString(slash == std::string::npos ? std::string(".") : p->path.substr(0, slash));
}

HStatus HFnPlugin::registerFileTranslator(const HString& name, const char* pixmapName, CreatorFunction creator,
                                          const char* optionsScriptName, const char* defaultOptionsString,
                                          bool requiresFullScriptLanguage)
{
    auto p = plugin(mObject);
    auto& session = hoxa::HostSession::instance();
    if (!p) {
        return HStatus::kInvalidParameter;
    }
    // Tested before the record is built, so a call told to fail leaves the registry as it was.
    if (session.shouldFail("HFnPlugin::registerFileTranslator")) {
        return HStatus::kFailure;
    }
    hoxa::HostRegistry::Translator t;
    t.name = name.str();
    t.plugin = p->name;
    // The optional texts may be null; they become empty here, since a string must not be made from
    // a null pointer.
    t.icon = pixmapName ? pixmapName : "";
    t.creator = creator;
    t.optionsScript = optionsScriptName ? optionsScriptName : "";
    t.defaultOptions = defaultOptionsString ? defaultOptionsString : "";
    t.requiresFullScript = requiresFullScriptLanguage;
    // Name and creator are not checked above, so the registry's answer is what the caller gets.
    return session.registry().registerTranslator(t);
}

HStatus HFnPlugin::deregisterFileTranslator(const HString& name)
{
    auto& session = hoxa::HostSession::instance();
    if (!plugin(mObject)) {
        return HStatus::kInvalidParameter;
    }
    if (session.shouldFail("HFnPlugin::deregisterFileTranslator")) {
        return HStatus::kFailure;
    }
    return session.registry().deregisterTranslator(name.str());
}

HStatus HFnPlugin::registerCommand(const HString& name, CreatorFunction creator, SyntaxFunction syntax)
{
    auto p = plugin(mObject);
    auto& session = hoxa::HostSession::instance();
    if (!p) {
        return HStatus::kInvalidParameter;
    }
    if (session.shouldFail("HFnPlugin::registerCommand")) {
        return HStatus::kFailure;
    }
    hoxa::HostRegistry::Command c;
    c.name = name.str();
    c.plugin = p->name;
    c.creator = creator;
    // A null syntax function is passed on as it is, since the argument is optional.
    c.syntax = syntax;
    return session.registry().registerCommand(c);
}

HStatus HFnPlugin::deregisterCommand(const HString& name)
{
    auto& session = hoxa::HostSession::instance();
    if (!plugin(mObject)) {
        return HStatus::kInvalidParameter;
    }
    if (session.shouldFail("HFnPlugin::deregisterCommand")) {
        return HStatus::kFailure;
    }
    return session.registry().deregisterCommand(name.str());
}
