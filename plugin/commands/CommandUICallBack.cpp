/*
 * Hands the command's arguments unchanged to the open options dialog, and reports success whatever
 * the dialog does with them.
 */
#include "commands/CommandUICallBack.h"

#include "dialog/HWindow.h"

void* CommandUICallBack::creator()
{
    return new CommandUICallBack;
}

HStatus CommandUICallBack::doIt(const HArgList& args)
{
    if (!HWindow::IsAllocated()) {
        displayError("QMTUICallBack: no options dialog is open.");
        return HStatus::kFailure;
    }
    HWindow::Ref()->UICallBack(args);
    return HStatus::kSuccess;
}
