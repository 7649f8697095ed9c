#pragma once

#include "commands/CommandImportBase.h"

// QMTGetTakeIndex takename: the 1-based index of the first take with that name
// (compared exactly), an integer.
class CommandGetTakeIndex : public CommandImportBase
{
public:
    static void* creator();
    ~CommandGetTakeIndex() override;
    HStatus doIt(const HArgList& args) override;
};
