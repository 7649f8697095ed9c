#pragma once

#include "api/HPxCommand.h"

class VQmtIOSettings;

// QMTExportQuickSelectSetAsCache -q: the object set whose objects exports
// write as point caches (" " for none); -v <set>: chooses it by name (any
// case). The list of sets is the host's: a name the list does not hold yet
// is looked up among the host's object sets, so that a script needs no
// export window to have listed them. A name the host has no set of leaves
// the choice as it is.
class CommandExportQuickSelectSetAsCache : public HPxCommand
{
public:
    static void* creator();
    HStatus doIt(const HArgList& args) override;

    // Fills the set option's items from the host's object sets, after the
    // blank item " " (no set), which becomes the choice.
    static void FillSetList(VQmtIOSettings& settings);
};
