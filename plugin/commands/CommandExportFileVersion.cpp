/*
 * Stores the requested file version in the export settings after checking it against the items of
 * that option. The older export window sets the same option from its version menu. With any other
 * number of arguments than one, the command fails with a usage line built from the versions of two
 * ASCII writers.
 */
#include "commands/CommandExportFileVersion.h"

#include "core/QmtHoxaSdkManager.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtIOSettings.h"

namespace {

const char kVersionPath[] = "Export|AdvOptGrp|Qmt|kExportFileVersion";

// The versions that the writers of the two descriptions can write, in order.
void AppendWritableVersions(HString& text, const char* description, bool& first)
{
    QmtHoxaSdkManager* manager = QmtHoxaSdkManager::HoxaSdkManagerPtr();
    VQmtIOPluginRegistry* registry = manager != nullptr ? manager->GetIOPluginRegistry() : nullptr;
    // Without a registry nothing is appended and the usage line stays bare.
    if (registry == nullptr)
        return;
    const char* const* versions = registry->GetWritableVersions(registry->FindWriterIDByDescription(description));
    for (int i = 0; versions != nullptr && versions[i] != nullptr; ++i) {
        // The caller shares one flag between both calls, so the separator also falls between the
        // two lists: A, B and then C read "A | B | C".
        if (!first)
            text += " | ";
        text += versions[i];
        first = false;
    }
}

} // namespace

void* CommandExportFileVersion::creator()
{
    return new CommandExportFileVersion;
}

HStatus CommandExportFileVersion::doIt(const HArgList& args)
{
    if (args.length() != 1) {
        HString usage("Use syntax: QMTExportFileVersion ");
        bool first = true;
        AppendWritableVersions(usage, "QMT ascii (*.qmt)", first);
        AppendWritableVersions(usage, "QMT 5.0 ascii (*.qmt)", first);
        displayError(usage);
        return HStatus::kFailure;
    }
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    if (settings == nullptr)
        return HStatus::kFailure;
    VString version(args.asString(0).asChar());
    VQmtProperty option = settings->GetProperty(kVersionPath);
    // A negative index means no item has this text. Testing it before SetEnumProp is what leaves
    // the option unchanged on a bad version.
    if (!option.IsValid() || settings->GetEnumIndex(option, version, true) < 0) {
        displayError(HString("Unknown file version: ") + args.asString(0));
        return HStatus::kFailure;
    }
    settings->SetEnumProp(kVersionPath, version);
    setResult("Success");
    return HStatus::kSuccess;
}
