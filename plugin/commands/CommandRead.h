#pragma once

#include "commands/CommandImportBase.h"

// QMTRead -f "file": opens a file for the take queries without importing
// anything; the file stays held until another file is read, a read fails
// or an import takes the held importer.
class CommandRead : public CommandImportBase
{
public:
    static void* creator();
    ~CommandRead() override;
    HStatus doIt(const HArgList& args) override;
};
