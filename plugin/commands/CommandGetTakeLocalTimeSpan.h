#pragma once

#include "commands/CommandImportBase.h"

// QMTGetTakeLocalTimeSpan takeindex: the start and stop of the take's local time
// span in the host's time unit, two doubles.
class CommandGetTakeLocalTimeSpan : public CommandImportBase
{
public:
    static void* creator();
    ~CommandGetTakeLocalTimeSpan() override;
    HStatus doIt(const HArgList& args) override;
};
