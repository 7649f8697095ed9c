#pragma once

#include "commands/CommandImportBase.h"

// QMTGetTakeCount: the number of takes of the held file, an integer.
class CommandGetTakeCount : public CommandImportBase
{
public:
    static void* creator();
    ~CommandGetTakeCount() override;
    HStatus doIt(const HArgList& args) override;
};
