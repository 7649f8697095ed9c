#pragma once

#include "base/diagnostics/VQmtLogBase.h"

// Log sink that writes one localised line per log message to standard error.
class VQmtLogConsole : public VQmtLogBase
{
public:
    explicit VQmtLogConsole(const char* name);
    ~VQmtLogConsole() override;

    void ReceiveLogMessage(VQmtMessage* message) override;
};
