/*
 * Adds confirmDialog and promptDialog for an interface without a screen. Each call is turned into
 * a UiModel::Dialog and given to the model, whose answer becomes the result of the command. If the
 * model marks the dialog as unanswered, the dismiss string is returned in its place.
 */
#include "hxl/HxlInterpreter.h"
#include "ui/UiCommands.h"
#include "ui/UiModel.h"

namespace hoxa {

namespace {

// The command name becomes the kind, which is how the model can tell a confirmation from a prompt.
UiModel::Dialog describe(const HxlCall& call)
{
    UiModel::Dialog dialog;
    dialog.kind = call.command();
    dialog.title = call.str("title");
    dialog.message = call.str("message");
    dialog.text = call.str("text");
    for (const HxlCall::FlagUse* use : call.findAll("button")) {
        dialog.buttons.push_back(use->args[0].asString());
    }
    return dialog;
}

// A dialog that nobody answered is dismissed.
std::string dismissed(const HxlCall& call)
{
    return call.has("dismissString") ? call.str("dismissString") : std::string("dismiss");
}

} // namespace

void registerUiDialogCommands(UiModel& model)
{
    HxlCommandRegistry& commands = model.interpreter().commands();
    // The handlers copy this pointer and run long after this function returns, so the model must
    // outlive them.
    UiModel* m = &model;

    commands
        .add("confirmDialog",
             "title|t:s message|m:s button|b:s* defaultButton|db:s cancelButton|cb:s dismissString|ds:s parent|p:s "
             "messageAlign|ma:s icon|icn:s backgroundColor|bgc:fff",
             HxlCommandSpec::kCreateMode,
             [m](HxlCall& call) {
                 UiModel::Dialog dialog = describe(call);
                 // A dialog without -button still offers one choice.
                 if (dialog.buttons.empty()) {
                     dialog.buttons.push_back("Confirm");
                 }
                 std::string answer = m->answer(dialog);
                 // This must follow answer(): back() is taken to be the dialog just asked, and
                 // would be undefined on an empty list.
                 if (!m->dialogs().back().answered) {
                     answer = dismissed(call);
                 }
                 call.result = HxlValue(answer);
                 return true;
             })
        .maxObjects = 0;

    commands
        .add("promptDialog",
             "title|t:s message|m:s text|tx:s button|b:s* defaultButton|db:s cancelButton|cb:s dismissString|ds:s "
             "scrollableField|sf:b style|st:s parent|p:s",
             HxlCommandSpec::kCreateMode | HxlCommandSpec::kQueryMode,
             [m](HxlCall& call) {
                 // A query opens no dialog; it reads the prompt text the model holds, so a script
                 // prompts first and asks for the text afterwards.
                 if (call.mode == HxlCall::kQuery) {
                     if (call.queried() != "text") {
                         return call.fail("only -text can be queried");
                     }
                     call.result = HxlValue(m->promptText());
                     return true;
                 }
                 UiModel::Dialog dialog = describe(call);
                 if (dialog.buttons.empty()) {
                     dialog.buttons.push_back("OK");
                 }
                 std::string answer = m->answer(dialog);
                 if (!m->dialogs().back().answered) {
                     answer = dismissed(call);
                 }
                 call.result = HxlValue(answer);
                 return true;
             })
        .maxObjects = 0;
}

} // namespace hoxa
