#pragma once

#include "commands/CommandImportBase.h"

// QMTGetTakeComment takeindex: the description of the take with that 1-based
// index, as a plain text.
class CommandGetTakeComment : public CommandImportBase
{
public:
    static void* creator();
    ~CommandGetTakeComment() override;
    HStatus doIt(const HArgList& args) override;
};
