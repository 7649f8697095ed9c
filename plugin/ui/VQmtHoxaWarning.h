#pragma once

#include "base/diagnostics/VQmtUserNotification.h"

class QmtHoxaWarningDialog;
class VQmtSdkManager;

// The plug-in's user notification for one transfer: the plug-in's message
// categories, the log "qmthoxalog.txt" in the plug-in's folder, and the
// warnings report window for the categories that received details.
class VQmtHoxaWarning : public VQmtUserNotification
{
public:
    // The manager's notification; an existing one is returned unchanged.
    static VQmtUserNotification* Create(VQmtSdkManager* manager, const VString& logFileName, const VString& header);
    // Clears and deletes the manager's notification, if any.
    static void Destroy(VQmtSdkManager* manager);

    // Sends every category with details to the window and the log; what the
    // window answered.
    bool OutputFormatted();

    // When set, output goes to the log only.
    bool mHideWindow = false;

    // The window device (null before initialisation and after clearing).
    QmtHoxaWarningDialog* GetDialog() const { return mDialog; }

protected:
    VQmtHoxaWarning(VQmtSdkManager* manager, const VString& logFileName, const VString& header);
    ~VQmtHoxaWarning() override;

    void GetLogFilePath(VString& directory) override;
    void AccumulatorInit() override;
    void OpenExtraDevices() override;
    bool SendToExtraDevices(bool send, VArrayTemplate<AccumulatorEntry*>& entries) override;
    bool SendToExtraDevices(bool send, VArrayTemplate<AESequence*>& records) override;
    bool SendToExtraDevices(bool send, const AccumulatorEntry* entry, int detail) override;
    void CloseExtraDevices() override;

private:
    // Lists the unmuted entries (the window drops repeats) and pops the
    // window unless it is hidden.
    void ShowInDialog(const VArrayTemplate<const AccumulatorEntry*>& entries);
    // The same entries as the host's warnings, for a run without windows.
    void PrintForBatch(const VArrayTemplate<const AccumulatorEntry*>& entries) const;

    // Lines of one entry printed in a batch run before the rest is left to
    // the log.
    static constexpr int kBatchLinesPerEntry = 20;

    VString mLogFileName;
    QmtHoxaWarningDialog* mDialog = nullptr;
};
