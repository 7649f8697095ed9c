#pragma once

#include "api/HCommandResult.h"
#include "api/HStatus.h"
#include "api/HString.h"

// The seam where the script language plugs into the host: every text
// given to HGlobal::executeCommand goes to the installed engine
// (hoxa::HostSession::setScriptEngine). The engine runs the text and
// leaves the value of its last command in result; on failure it must
// leave result empty.
class HScriptEngine
{
public:
    virtual ~HScriptEngine();
    virtual HStatus execute(const HString& text, HCommandResult& result, bool displayEnabled, bool undoEnabled) = 0;
};
