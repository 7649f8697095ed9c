/*
 * Adds the uiDrive command, through which a script plays the user. The handler finds the one
 * action flag in the call, runs the matching driver method and turns a false result into a script
 * error with the driver's message. The answer action differs: it only queues a reply in the model,
 * so it has to come before the command that opens the dialog.
 */
#include "hxl/HxlInterpreter.h"
#include "ui/UiCommands.h"
#include "ui/UiDriver.h"
#include "ui/UiModel.h"

namespace hoxa {

void registerUiDriveCommand(UiModel& model, UiDriver& driver)
{
    UiModel* m = &model;
    // The handler keeps both pointers, so the model and the driver must outlive the registered
    // command.
    UiDriver* d = &driver;
    HxlCommandSpec& spec = model.interpreter().commands().add(
        "uiDrive",
        "click|c:s check|ch:sb field|f:ss pick|p:s selectLine|sl:si popup|pu:s expand|ex:s collapse|co:s "
        "close|cl:s answer|a:s text|tx:s",
        HxlCommandSpec::kCreateMode, [m, d](HxlCall& call) {
            // One action a call, as a user does one thing at a time.
            const HxlCall::FlagUse* action = nullptr;
            for (const HxlCall::FlagUse& use : call.flags) {
                // -text only accompanies -answer and is no action, so the two together still count
                // as one.
                if (use.spec->longName == "text") {
                    continue;
                }
                if (action != nullptr) {
                    // Refused before anything has run, so neither of the two actions takes effect.
                    return call.fail("one action at a time: -" + action->spec->longName + " and -" +
                                     use.spec->longName + " were both given");
                }
                action = &use;
            }
            if (action == nullptr) {
                return call.fail("no action given");
            }
            const std::string& name = action->spec->longName;
            // Each action flag declares a string as its first argument, so args[0] needs no check;
            // a new action must keep to that.
            const std::string key = action->args[0].asString();
            if (call.has("text") && name != "answer") {
                return call.fail("-text goes with -answer");
            }
            bool done = false;
            if (name == "click") {
                done = d->click(key);
            } else if (name == "check") {
                done = d->check(key, action->args[1].asBool());
            } else if (name == "field") {
                done = d->setField(key, action->args[1].asString());
            } else if (name == "pick") {
                done = d->pickMenuItem(key);
            } else if (name == "selectLine") {
                done = d->selectLine(key, action->args[1].asInt());
            } else if (name == "popup") {
                done = d->openPopup(key);
            } else if (name == "expand") {
                done = d->expand(key);
            } else if (name == "collapse") {
                done = d->collapse(key);
            } else if (name == "close") {
                done = d->closeWindow(key);
            } else {
                // The next dialog that asks is answered with this button
                // (and, for a prompt, this text).
                m->queueAnswer(key, call.has("text") ? call.str("text") : std::string());
                done = true;
            }
            // The driver's message is read only after a failure.
            return done ? true : call.fail(d->error());
        });
    spec.maxObjects = 0;
}

} // namespace hoxa
