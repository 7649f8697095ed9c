#pragma once

#include "api/HPxCommand.h"

// QMTExportUseTmpFilePeripheral <true|false> (or "-v <true|false>"):
// whether exports keep their data in a temporary file while writing.
class CommandExportUseTmpFilePeripheral : public HPxCommand
{
public:
    static void* creator();
    HStatus doIt(const HArgList& args) override;
};
