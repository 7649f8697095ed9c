#pragma once

#include "api/HScriptEngine.h"
#include "hxl/HxlInterpreter.h"
#include "ui/UiDriver.h"
#include "ui/UiModel.h"

#include <memory>

namespace hoxa {

// The host's script engine for HXL: the interpreter with the interface
// model, the scene commands and the commands that plug-ins register with
// the host. The host session runs every text of HGlobal::executeCommand
// through it; the session makes it when it first runs a script.
//
// Errors go to the session's error output, print output to its info
// output; dialogs take the session's queued answers when the model's own
// queue is empty; a failure planned with HostSession::failCall(name)
// fails the command of that name.
class HxlScriptEngine : public HScriptEngine
{
public:
    HxlScriptEngine();
    ~HxlScriptEngine() override;

    HStatus execute(const HString& text, HCommandResult& result, bool displayEnabled, bool undoEnabled) override;

    HxlInterpreter& interpreter() { return mInterpreter; }
    const HxlInterpreter& interpreter() const { return mInterpreter; }
    UiModel& ui() { return *mUi; }
    UiDriver& driver() { return *mDriver; }

    // Makes a fresh engine the session's engine (no variables, procedures
    // or windows left from earlier texts) and returns it.
    static HxlScriptEngine& install();
    // The session's engine when it is an HxlScriptEngine, else null.
    static HxlScriptEngine* current();

private:
    HxlInterpreter mInterpreter;
    std::unique_ptr<UiModel> mUi;
    std::unique_ptr<UiDriver> mDriver;
};

} // namespace hoxa
