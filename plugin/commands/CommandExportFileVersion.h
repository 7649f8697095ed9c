#pragma once

#include "api/HPxCommand.h"

// QMTExportFileVersion <version>: chooses the version of the QMT file that
// exports write, by the version's text (any case). An unknown version
// fails and leaves the option as it is; without the one argument the
// writable versions are listed.
class CommandExportFileVersion : public HPxCommand
{
public:
    static void* creator();
    HStatus doIt(const HArgList& args) override;
};
