#pragma once

#include "base/diagnostics/VQmtMessage.h"

class VError;
class VQmtLocalization;

// A message written to logs: a raw text (which may hold "{name}" placeholders
// for the message's values), an optional localisation id and, for some kinds,
// extra values. Its class is "VQmtLogMsg" or "VQmtLogMsg:" and the kind.
class VQmtLogMsg : public VQmtMessage
{
public:
    static const char* sRawMessageName; // "VQmtLogMsgRawMessage"
    static const char* sIDName;         // "VQmtLogMsgID"
    static const char* sMessageCode;    // "VQmtLogMsgMessageCode"

    static const char* sClassName;                        // "VQmtLogMsg"
    static const char* sDebugClassName;                   // "VQmtLogMsg:Debug"
    static const char* sInfoClassName;                    // "VQmtLogMsg:Info"
    static const char* sWarningClassName;                 // "VQmtLogMsg:Warning"
    static const char* sFatalClassName;                   // "VQmtLogMsg:Fatal"
    static const char* sErrorClassName;                   // "VQmtLogMsg:Error"
    static const char* sProgressClassName;                // "VQmtLogMsg:Progress"
    static const char* sBeginOperationClassName;          // "VQmtLogMsg:BeginOp"
    static const char* sEndOperationClassName;            // "VQmtLogMsg:EndOp"
    static const char* sJournalInformationClassName;      // "VQmtLogMsg:Journal"
    static const char* sQmtOOPCrashErrorClassName;        // "VQmtLogMsg:QmtOOPRendererCrash"
    static const char* sInsufficientDiskErrorClassName;   // "VQmtLogMsg:InsufficientDisk"
    static const char* sInsufficientMemoryErrorClassName; // "VQmtLogMsg:InsufficientMemory"
    static const char* sInvalidImageFilesClassName;       // "VQmtLogMsg:InvalidImages"
    static const char* sPluginErrorClassName;             // "VQmtLogMsg:PluginError"

    VQmtLogMsg();
    explicit VQmtLogMsg(const char* className);
    static VQmtLogMsg* Create(const char* className);

    void Destroy() override;
    ~VQmtLogMsg() override;
    VString GetClassName() const override;

    // Writes the text of the message into the buffer (see the source for the
    // placeholder rules); true when the whole text and its terminator fitted.
    virtual bool Format(char* buffer, int size, VQmtLocalization* localization);
    // The prefix registered for the message's class text, or "LOG".
    virtual const char* GetMessagePrefix() const;

    // Factories: the class value, then the raw text, then the id.
    static VQmtLogMsg* CreateDebugLogMsg(const char* text, const char* id);
    static VQmtLogMsg* CreateInfoLogMsg(const char* text, const char* id);
    static VQmtLogMsg* CreateWarningLogMsg(const char* text, const char* id);
    static VQmtLogMsg* CreateFatalLogMsg(const char* text, const char* id);
    static VQmtLogMsg* CreateErrorLogMsg(const char* text, const char* id);
    static VQmtLogMsg* CreateErrorLogMsg(const VError& error, const char* id);
    static VQmtLogMsg* CreateQmtOOPCrashErrorLogMsg(const char* text, const char* id);
    static VQmtLogMsg* CreateInsufficientDiskErrorLogMsg(const char* text, const char* id);
    static VQmtLogMsg* CreateInsufficientMemoryErrorLogMsg(const char* text, const char* id);
    static VQmtLogMsg* CreateEndOperationLogMsg(const char* text, const char* id);
    static VQmtLogMsg* CreateJournalLogMsg(const char* text, const char* id);
    static VQmtLogMsg* CreateInvalidImageFilesLogMsg(const char* text, const char* id);
    // "progress", then the raw text and the id.
    static VQmtLogMsg* CreateProgressLogMsg(const char* text, double progress, const char* id);
    // "granularity", "initial_completeness", then the raw text and the id.
    static VQmtLogMsg* CreateBeginOperationLogMsg(const char* text, const char* id, double granularity,
                                                  double initialCompleteness);
    // The raw text, "VQmtLogMsgMessageCode", then the id.
    static VQmtLogMsg* CreatePluginErrorLogMsg(const char* text, int code, const char* id);

    // Process-wide table from class text to prefix.
    static void RegisterMessagePrefix(const char* className, const char* prefix);
    static void UnregisterMessagePrefix(const char* className);

    // The rules of Format and GetMessagePrefix applied to any message (the
    // sinks use them for messages of a log class that were not made as
    // VQmtLogMsg objects).
    static bool FormatMessage(const VQmtMessage& message, char* buffer, int size, VQmtLocalization* localization);
    static const char* GetMessagePrefix(const VQmtMessage& message);

private:
    static VQmtLogMsg* CreateTextLogMsg(const char* className, const char* text, const char* id);
};
