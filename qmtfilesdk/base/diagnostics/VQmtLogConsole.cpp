/*
 * Has the inherited BuildLine turn each message into a localised line and flushes it to stderr;
 * when BuildLine refuses, nothing is written.
 */
#include "base/diagnostics/VQmtLogConsole.h"

#include <cstdio>
#include <string>

VQmtLogConsole::VQmtLogConsole(const char* /*name*/) {}

VQmtLogConsole::~VQmtLogConsole() {}

void VQmtLogConsole::ReceiveLogMessage(VQmtMessage* message)
{
    std::string line;
    if (!BuildLine(message, GetLocalizationManager(), line)) {
        return;
    }
    fwrite(line.data(), 1, line.size(), stderr);
    fflush(stderr);
}
