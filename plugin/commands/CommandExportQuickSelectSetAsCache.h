#pragma once

#include "api/HPxCommand.h"

// QMTExportQuickSelectSetAsCache -q: the object set whose objects exports
// write as point caches (" " for none); -v <set>: chooses it by name (any
// case). A name the list does not hold leaves the choice as it is.
class CommandExportQuickSelectSetAsCache : public HPxCommand
{
public:
    static void* creator();
    HStatus doIt(const HArgList& args) override;
};
