#pragma once

#include "api/HPxCommand.h"

// QMTUICallBack <control id> <action> ...: carries a callback of the
// options dialog's controls to the open dialog. With no dialog open there
// is nobody to take it, and the command fails.
class CommandUICallBack : public HPxCommand
{
public:
    static void* creator();
    HStatus doIt(const HArgList& args) override;
};
