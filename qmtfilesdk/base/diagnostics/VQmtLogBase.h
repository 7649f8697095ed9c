#pragma once

#include "base/diagnostics/VQmtMessageListener.h"

#include <string>

class VQmtLocalizationManager;

// Base of the log sinks.
class VQmtLogBase : public VQmtMessageListener
{
public:
    // The localisation manager of log messages (files "QMTLOG-<locale>.xlf"),
    // created on first use and kept for the life of the process.
    static VQmtLocalizationManager* GetLocalizationManager();

protected:
    // Builds "<time stamp>: <prefix>: <text>\n" for a log message, translated
    // with the manager's current localisation when a manager is given; false
    // for a null message or one that is not of class "VQmtLogMsg".
    static bool BuildLine(VQmtMessage* message, VQmtLocalizationManager* localizations, std::string& line);
};
