#pragma once

#include "commands/CommandImportBase.h"

// QMTGetTakeName takeindex: the name of the take with that 1-based index, as a
// plain text.
class CommandGetTakeName : public CommandImportBase
{
public:
    static void* creator();
    ~CommandGetTakeName() override;
    HStatus doIt(const HArgList& args) override;
};
