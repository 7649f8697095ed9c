#pragma once

#include "commands/CommandImportBase.h"

// QMTGetTakeReferenceTimeSpan takeindex: the start and stop of the take's reference
// time span in the host's time unit, two doubles.
class CommandGetTakeReferenceTimeSpan : public CommandImportBase
{
public:
    static void* creator();
    ~CommandGetTakeReferenceTimeSpan() override;
    HStatus doIt(const HArgList& args) override;
};
