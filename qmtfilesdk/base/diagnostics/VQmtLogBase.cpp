/*
 * Builds the stamped text line that log sinks write, and keeps the one localisation manager they
 * can share. The message's class name is checked first, then its text is formatted into a fixed
 * buffer and joined with the stamp and the prefix.
 */
#include "base/diagnostics/VQmtLogBase.h"

#include "base/diagnostics/VQmtLogMsg.h"
#include "base/files/VQmtLocalizationManager.h"

VQmtLocalizationManager* VQmtLogBase::GetLocalizationManager()
{
    // The initialiser runs once, even when several threads make the first call together.
    static VQmtLocalizationManager* sLogLocalizationManager = [] {
        VQmtLocalizationManager* manager = new VQmtLocalizationManager();
        manager->SetLocalizationBaseNamePrefix("QMTLOG");
        return manager;
    }();
    return sLogLocalizationManager;
}

bool VQmtLogBase::BuildLine(VQmtMessage* message, VQmtLocalizationManager* localizations, std::string& line)
{
    if (message == nullptr || !message->IsClass(VQmtLogMsg::sClassName)) {
        return false;
    }
    VQmtLocalization* localization = localizations != nullptr ? localizations->GetCurrentLocalization() : nullptr;

    char text[1024];
    text[0] = '\0';
    const char* prefix = nullptr;
    if (VQmtLogMsg* logMessage = dynamic_cast<VQmtLogMsg*>(message)) {
        logMessage->Format(text, sizeof text, localization);
        prefix = logMessage->GetMessagePrefix();
    } else {
        // A message can carry the class name without being a VQmtLogMsg object; the static
        // functions then work from the base message.
        VQmtLogMsg::FormatMessage(*message, text, sizeof text, localization);
        prefix = VQmtLogMsg::GetMessagePrefix(*message);
    }

    char stamp[20];
    GetTimeStamp(stamp, sizeof stamp);
    line.assign(stamp);
    line += ": ";
    line += prefix;
    line += ": ";
    line += text;
    line += '\n';
    return true;
}
