/*
 * Offers two static helpers around the options dialog. WarnIfOpen asks HWindow whether a dialog
 * exists before it touches it, and returns only after the warning has been popped.
 */
#include "commands/QmtHoxaOptionsDialogGate.h"

#include "dialog/HWindow.h"
#include "ui/QmtHoxaConfirmDialog.h"
#include "update/QmtHoxaWebUpdate.h"

#include <cstdio>

namespace {

// The host version the dialogs name.
const double kHostVersion = 8.5;

} // namespace

bool QmtHoxaOptionsDialogGate::WarnIfOpen()
{
    if (!HWindow::IsAllocated())
        return false;
    QmtHoxaConfirmDialog dialog;
    dialog.Title("Warning");
    dialog.Message(HWindow::Ref()->IsImport() ? "An import QMT dialog is already open."
                                              : "An export QMT dialog is already open.");
    dialog.Button(0, "OK");
    dialog.Pop();
    return true;
}

HString QmtHoxaOptionsDialogGate::Title(const char* kind)
{
    char version[32];
    // One decimal is printed even for a whole number, so a version of 9 would read "9.0"; the
    // present value gives "8.5".
    std::snprintf(version, sizeof version, "%#.1f", kHostVersion);
    HString title(kind);
    title += " ";
    title += QmtHoxaWebUpdate::kVersionNumber;
    title += " for Hoxa ";
    title += version;
    return title;
}
