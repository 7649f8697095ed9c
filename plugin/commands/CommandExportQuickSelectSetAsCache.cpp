/*
 * Reads or chooses the object set held in the point cache option, whose enum items are the
 * selectable set names. A query returns the current item. A choice first looks in that list, and
 * asks the host and refills the list only when the name is missing. FillSetList resets the choice,
 * so the wanted name must be set after it.
 */
#include "commands/CommandExportQuickSelectSetAsCache.h"

#include "api/HGlobal.h"
#include "api/HStringArray.h"
#include "vqmtio/VQmtIOSettings.h"

#include <strings.h>

namespace {

// The older export window stores its chosen set under this same path.
const char kSetPath[] = "Export|IncludeGrp|Animation|PointCache|SelectionSetNameAsPointCache";

// Whether the set option holds an item of that name, ignoring case.
bool ListHolds(VQmtIOSettings& settings, const char* name)
{
    VQmtProperty option = settings.GetProperty(kSetPath);
    if (!option.IsValid())
        return false;
    for (int i = 0; i < option.GetEnumCount(); ++i) {
        const char* item = option.GetEnumValue(i);
        // Items may be null, and strcasecmp must not be given a null pointer.
        if (item != nullptr && strcasecmp(item, name) == 0)
            return true;
    }
    return false;
}

HStringArray HostObjectSets()
{
    HStringArray sets;
    HGlobal::executeCommand("ls -et objectSet", sets, false, false);
    return sets;
}

} // namespace

void CommandExportQuickSelectSetAsCache::FillSetList(VQmtIOSettings& settings)
{
    const HStringArray sets = HostObjectSets();
    // Emptied before the items are added, so that a repeated fill does not list the sets twice.
    settings.EmptyEnumProp(kSetPath);
    VQmtProperty option = settings.GetProperty(kSetPath);
    if (!option.IsValid())
        return;
    option.AddEnumValue(" ");
    // The blank item must already be in the list to be chosen as index 0. The host's sets follow
    // it, so the first set becomes item 1.
    settings.SetEnumProp(kSetPath, 0);
    for (unsigned int i = 0; i < sets.length(); ++i)
        option.AddEnumValue(sets[i].asChar());
}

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
        // Without settings the query still succeeds and answers with an empty text.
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
    if (settings != nullptr) {
        if (!ListHolds(*settings, name.asChar())) {
            // The list is refilled only for a set the host has, so that a
            // name of none keeps the choice made before.
            const HStringArray sets = HostObjectSets();
            for (unsigned int i = 0; i < sets.length(); ++i) {
                // Compares without case, as ListHolds does, so both lookups agree on what counts
                // as the same name.
                if (strcasecmp(sets[i].asChar(), name.asChar()) == 0) {
                    FillSetList(*settings);
                    break;
                }
            }
        }
        // Has to come after the refill, which would otherwise put the choice back to the blank
        // item.
        settings->SetEnumProp(kSetPath, VString(name.asChar()));
    }
    setResult("Success");
    return HStatus::kSuccess;
}
