#include "commands/CommandExportQuickSelectSetAsCache.h"

#include "vqmtio/VQmtIOSettings.h"

namespace {
const char kSetPath[] = "Export|IncludeGrp|Animation|PointCache|SelectionSetNameAsPointCache";
} // namespace

void* CommandExportQuickSelectSetAsCache::creator()
{
    return new CommandExportQuickSelectSetAsCache;
}

HStatus CommandExportQuickSelectSetAsCache::doIt(const HArgList& args)
{
    const unsigned int count = args.length();
    if (count == 0 || count > 2) {
        displayError("Use syntax: QMTExportQuickSelectSetAsCache [-q | -v \"setName\"]");
        return HStatus::kFailure;
    }
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    const HString flag = args.asString(0);
    if (count == 1) {
        if (flag != "-q" && flag != "-query") {
            displayError("Bad option: must be -q or -query");
            return HStatus::kFailure;
        }
        const VString chosen = settings != nullptr ? settings->GetEnumProp(kSetPath, VString("")) : VString("");
        setResult(chosen.Buffer());
        return HStatus::kSuccess;
    }
    if (flag != "-v" && flag != "-value") {
        displayError("Bad option: must be -v or -value");
        return HStatus::kFailure;
    }
    const HString name = args.asString(1);
    if (name.length() == 0) {
        displayError("Bad option: setName argument is empty");
        return HStatus::kFailure;
    }
    if (settings != nullptr)
        settings->SetEnumProp(kSetPath, VString(name.asChar()));
    setResult("Success");
    return HStatus::kSuccess;
}
