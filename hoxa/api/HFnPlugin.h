#pragma once

#include "api/HFnBase.h"
#include "api/HString.h"
#include "api/HSyntax.h"

// The plug-in function set: a plug-in registers and removes its commands
// and file translators through it.
class HFnPlugin : public HFnBase
{
public:
    using CreatorFunction = void* (*)();
    using SyntaxFunction = HSyntax (*)();

    HFnPlugin() = default;
    // Attaches to the plug-in object the host passed to initializePlugin
    // and records vendor, version and required API version.
    HFnPlugin(const HObject& plugin, const char* vendor = "Unknown", const char* version = "Unknown",
              const char* requiredApiVersion = "Any", HStatus* status = nullptr);

    HFn::Type type() const override;

    HString vendor(HStatus* status = nullptr) const;
    HString version(HStatus* status = nullptr) const;
    HString apiVersion(HStatus* status = nullptr) const;
    HString name(HStatus* status = nullptr) const;
    HString loadPath(HStatus* status = nullptr) const;

    // Refused (kFailure) when the name is taken or empty or the creator is
    // null.
    HStatus registerFileTranslator(const HString& name, const char* pixmapName, CreatorFunction creator,
                                   const char* optionsScriptName = nullptr, const char* defaultOptionsString = nullptr,
                                   bool requiresFullScriptLanguage = false);
    HStatus deregisterFileTranslator(const HString& name);
    HStatus registerCommand(const HString& name, CreatorFunction creator, SyntaxFunction syntax = nullptr);
    HStatus deregisterCommand(const HString& name);
};
