#include "commands/CommandUICallBack.h"

void* CommandUICallBack::creator()
{
    return new CommandUICallBack;
}

HStatus CommandUICallBack::doIt(const HArgList&)
{
    // The options dialog, which takes these callbacks, is not part of this
    // build yet: no dialog can be open.
    displayError("QMTUICallBack: no options dialog is open.");
    return HStatus::kFailure;
}
