/*
 * Opens plug-in shared objects, checks and starts them, and keeps a record of each in one
 * process-wide list. A plug-in is known by the name derived from its file name: loading refuses a
 * name already in the list, and unloading searches by it. The handle and object in the record
 * serve again at unload, when uninitializePlugin receives the object that was passed at the start.
 */
#include "host/HostPluginLoader.h"

#include "api/HApiVersion.h"
#include "host/HostPluginObject.h"
#include "host/HostRegistry.h"
#include "host/HostSession.h"

#include <dlfcn.h>

namespace hoxa {

namespace {

using EntryPoint = HStatus (*)(HObject);

// The mangled name finds entry points compiled as plain C++, the plain name those declared extern
// "C". Null when neither is exported.
EntryPoint findEntry(void* handle, const char* plainName, const char* mangledName)
{
    void* symbol = dlsym(handle, mangledName);
    if (!symbol) {
        symbol = dlsym(handle, plainName);
    }
    return reinterpret_cast<EntryPoint>(symbol);
}

EntryPoint initializeOf(void* handle)
{
    // In the mangled name 16 and 7 are the lengths of the two identifiers. HObject must therefore
    // stay a global class of that name, or the lookup no longer matches.
    return findEntry(handle, "initializePlugin", "_Z16initializePlugin7HObject");
}

EntryPoint uninitializeOf(void* handle)
{
    return findEntry(handle, "uninitializePlugin", "_Z18uninitializePlugin7HObject");
}

} // namespace

HostPluginLoader& HostPluginLoader::instance()
{
    static HostPluginLoader loader;
    return loader;
}

// Cuts at the first dot, so "/x/libmesh.so.2" and "mesh.1.so" both give "mesh" and cannot be
// loaded together. A leading dot is kept: "lib.so" gives ".so".
std::string HostPluginLoader::pluginName(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.compare(0, 3, "lib") == 0 && name.size() > 3) {
        name.erase(0, 3);
    }
    size_t dot = name.find('.');
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

HStatus HostPluginLoader::load(const std::string& path, std::string* nameOut)
{
    HostSession& session = HostSession::instance();
    // dlopen takes a C string and would stop at the NUL, opening another path than the one
    // recorded.
    if (path.find('\0') != std::string::npos) {
        session.reportError("Cannot load plug-in " + path.substr(0, path.find('\0')) +
                            ": the file name holds a NUL byte");
        return HStatus::kInvalidParameter;
    }
    std::string name = pluginName(path);
    for (const auto& l : mLoaded) {
        if (l.name == name) {
            session.reportError("Plug-in \"" + name + "\" is already loaded.");
            return HStatus::kFailure;
        }
    }
    // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
    // keeps the plug-in's symbols from resolving references in libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        session.reportError("Cannot load plug-in " + path + ": " + (why ? why : "unknown error"));
        return HStatus::kNotFound;
    }
    const int* version = static_cast<const int*>(dlsym(handle, "HApiVersion"));
    // Equal and older versions are accepted; only a plug-in newer than the host is refused.
    if (!version || *version > hoxaHostApiVersion()) {
        session.reportError("Plug-in " + path +
                            (version ? " needs a newer host API." : " does not carry HApiVersion."));
        dlclose(handle);
        return HStatus::kFailure;
    }
    EntryPoint init = initializeOf(handle);
    // Both entry points are required before either runs, so that a plug-in that was started can
    // also be stopped.
    if (!init || !uninitializeOf(handle)) {
        session.reportError("Plug-in " + path + " has no initializePlugin and uninitializePlugin.");
        dlclose(handle);
        return HStatus::kFailure;
    }
    HObject object(std::make_shared<HostPluginObject>(name, path));
    // Recorded before init runs, so the plug-in is already listed, with placeholder details, while
    // its own code executes.
    mLoaded.push_back({name, path, handle, object});
    session.registry().setPluginInfo({name, "Unknown", "Unknown", "Any"});
    HStatus status = init(object);
    if (!status) {
        session.reportError("initializePlugin of " + name + " failed: " + status.errorString().str());
        // A failed start leaves the plug-in loaded, as the host does; its
        // uninitializePlugin runs when it is unloaded.
    }
    if (nameOut) {
        *nameOut = name;
    }
    return status;
}

HStatus HostPluginLoader::unload(const std::string& name)
{
    HostSession& session = HostSession::instance();
    for (auto it = mLoaded.begin(); it != mLoaded.end(); ++it) {
        if (it->name != name) {
            continue;
        }
        EntryPoint uninit = uninitializeOf(it->handle);
        HStatus status = uninit ? uninit(it->object) : HStatus(HStatus::kFailure);
        // Returning here leaves the record, the registrations and the mapped code as they are, so
        // unload can be tried again.
        if (!status) {
            session.reportError("uninitializePlugin of " + name + " failed: " + status.errorString().str());
            return status;
        }
        // Nothing of the plug-in's code may stay reachable.
        auto& registry = session.registry();
        // Names are gathered first because deregistering erases from the very vectors these loops
        // walk.
        std::vector<std::string> commands, translators;
        for (const auto& c : registry.commands()) {
            if (c.plugin == name) {
                commands.push_back(c.name);
            }
        }
        for (const auto& t : registry.translators()) {
            if (t.plugin == name) {
                translators.push_back(t.name);
            }
        }
        for (const auto& c : commands) {
            session.reportWarning("Plug-in " + name + " left command " + c + " registered; removed.");
            registry.deregisterCommand(c);
        }
        for (const auto& t : translators) {
            session.reportWarning("Plug-in " + name + " left translator " + t + " registered; removed.");
            registry.deregisterTranslator(t);
        }
        registry.removePlugin(name);
        // Undo entries may hold commands of the plug-in.
        session.clearUndo();
        // Comes after the registry and undo list are emptied, since creators and kept commands
        // point into the code being unmapped.
        dlclose(it->handle);
        mLoaded.erase(it);
        return HStatus::kSuccess;
    }
    return HStatus::kNotFound;
}

void HostPluginLoader::unloadAll()
{
    while (!mLoaded.empty()) {
        // A copy, because unload erases the record that owns the string.
        std::string name = mLoaded.back().name;
        if (!unload(name)) {
            // A plug-in that refuses to stop stays mapped; forget it.
            mLoaded.pop_back();
        }
    }
}

} // namespace hoxa
