/*
 * Registers the script commands of the single controls by filling in a UiKind for each and handing
 * it to addUiElementCommand. Many kinds are only a flag text; the static text, the list, the radio
 * button and the progress bar also bring hooks that see a flag before the common code does. A hook
 * sets handled to claim a flag and returns false only after call.fail has recorded why. The list
 * hooks keep the selection as 1-based line numbers beside the lines themselves, so removing lines
 * has to update both. The progress hooks hold no state of their own and send each change through
 * the model.
 */
#include "host/HostSession.h"
#include "ui/UiCommands.h"
#include "ui/UiModel.h"

#include <algorithm>

namespace hoxa {

namespace {

// The common start of the kinds below: a new control goes into the current layout unless -parent
// names another place. The hooks stay empty, so a kind that needs them sets them on the returned
// value.
UiKind controlKind(const std::string& type, const std::string& flags)
{
    UiKind kind;
    kind.type = type;
    kind.flags = flags;
    kind.defaultParent = uiCurrentLayout;
    return kind;
}

// The lines of a list as 1-based indices, checked against its size.
bool listIndex(const UiControl& list, int index, HxlCall& call)
{
    if (index < 1 || index > static_cast<int>(list.items.size())) {
        return call.fail("line " + std::to_string(index) + " is out of range (" + std::to_string(list.items.size()) +
                         " lines)");
    }
    return true;
}

// Expects an index that is already checked. A list with single selection drops its old choice
// first; one with multiple selection adds to it.
void selectLine(UiControl& list, int index)
{
    // The count comes first because operator[] on a missing key would insert an empty argument
    // list, and [0] would then read past its end.
    bool multi = list.settings.count("allowMultiSelection") && list.settings["allowMultiSelection"][0].asBool();
    if (!multi) {
        list.selected.clear();
    }
    // A line selected twice is stored once, so that numberOfSelectedItems, which counts the
    // entries, stays right.
    if (std::find(list.selected.begin(), list.selected.end(), index) == list.selected.end()) {
        list.selected.push_back(index);
    }
}

void removeLine(UiControl& list, int index)
{
    list.items.erase(list.items.begin() + (index - 1));
    std::vector<int> kept;
    for (int selected : list.selected) {
        if (selected < index) {
            kept.push_back(selected);
        } else if (selected > index) {
            kept.push_back(selected - 1);
        }
    }
    list.selected = kept;
}

// Applies one use of a list flag. The flags that name a line by its text act on the first line
// that matches, so later duplicates are left as they are. A flag that fails its check returns
// before the list is touched.
bool applyList(UiModel&, UiControl& list, const HxlCall::FlagUse& use, HxlCall& call, bool& handled)
{
    const std::string& flag = use.spec->longName;
    const std::vector<HxlValue>& args = use.args;
    handled = true;
    if (flag == "append") {
        list.items.push_back(args[0].asString());
    } else if (flag == "appendPosition") {
        int position = args[0].asInt();
        // One past the end is allowed and appends: a list of 3 lines takes positions 1 to 4.
        if (position < 1 || position > static_cast<int>(list.items.size()) + 1) {
            return call.fail("position " + std::to_string(position) + " is out of range");
        }
        list.items.insert(list.items.begin() + (position - 1), args[1].asString());
    } else if (flag == "removeAll") {
        list.items.clear();
        // The selection must go with the lines, because queryList uses its numbers to index items.
        list.selected.clear();
    } else if (flag == "removeItem") {
        auto it = std::find(list.items.begin(), list.items.end(), args[0].asString());
        if (it == list.items.end()) {
            return call.fail("no line \"" + args[0].asString() + "\"");
        }
        // The iterator distance counts from 0 and removeLine from 1, hence the added one.
        removeLine(list, static_cast<int>(it - list.items.begin()) + 1);
    } else if (flag == "removeIndexedItem") {
        if (!listIndex(list, args[0].asInt(), call)) {
            return false;
        }
        removeLine(list, args[0].asInt());
    } else if (flag == "selectIndexedItem") {
        if (!listIndex(list, args[0].asInt(), call)) {
            return false;
        }
        selectLine(list, args[0].asInt());
    } else if (flag == "selectItem") {
        auto it = std::find(list.items.begin(), list.items.end(), args[0].asString());
        if (it == list.items.end()) {
            return call.fail("no line \"" + args[0].asString() + "\"");
        }
        selectLine(list, static_cast<int>(it - list.items.begin()) + 1);
    } else if (flag == "deselectAll") {
        list.selected.clear();
    } else if (flag == "deselectIndexedItem") {
        // No range check is needed here: a number that is not selected matches nothing and the
        // call still succeeds.
        list.selected.erase(std::remove(list.selected.begin(), list.selected.end(), args[0].asInt()),
                            list.selected.end());
    } else if (flag == "deselectItem") {
        auto it = std::find(list.items.begin(), list.items.end(), args[0].asString());
        // A text that is not in the list has nothing to deselect and is no error, unlike in
        // selectItem and removeItem.
        if (it != list.items.end()) {
            int index = static_cast<int>(it - list.items.begin()) + 1;
            list.selected.erase(std::remove(list.selected.begin(), list.selected.end(), index), list.selected.end());
        }
    } else {
        // Flags such as numberOfRows or selectCommand are left to the common code.
        handled = false;
    }
    return true;
}

bool queryList(UiModel&, UiControl& list, const std::string& flag, HxlCall& call, bool& handled)
{
    handled = true;
    if (flag == "selectIndexedItem") {
        // The selection is stored in the order the lines were picked. Sorting a copy reports it
        // from top to bottom and leaves the stored order alone: picking 5 and then 2 gives 2, 5.
        std::vector<int> selected = list.selected;
        std::sort(selected.begin(), selected.end());
        call.result = HxlValue(selected);
    } else if (flag == "selectItem") {
        std::vector<int> selected = list.selected;
        std::sort(selected.begin(), selected.end());
        std::vector<std::string> lines;
        for (int index : selected) {
            // Relies on each selected number being an existing line, from 1 to the size of items;
            // the vector access itself checks nothing.
            lines.push_back(list.items[static_cast<size_t>(index - 1)]);
        }
        call.result = HxlValue(lines);
    } else if (flag == "allItems") {
        call.result = HxlValue(list.items);
    } else if (flag == "numberOfItems") {
        call.result = HxlValue(static_cast<int>(list.items.size()));
    } else if (flag == "numberOfSelectedItems") {
        call.result = HxlValue(static_cast<int>(list.selected.size()));
    } else {
        handled = false;
    }
    return true;
}

// Progress flags go to the model instead of being written into the bar here. A progress, step or
// status flag that comes without an argument is not claimed and falls through to the common code.
bool applyProgress(UiModel& model, UiControl& bar, const HxlCall::FlagUse& use, HxlCall&, bool& handled)
{
    const std::string& flag = use.spec->longName;
    handled = true;
    if (flag == "beginProgress") {
        model.beginProgress(bar);
    } else if (flag == "endProgress") {
        model.endProgress(bar);
    } else if (flag == "progress" && !use.args.empty()) {
        model.setProgress(bar, use.args[0].asFloat());
    } else if (flag == "step" && !use.args.empty()) {
        // A step is relative to the present value: a bar at 30 with a step of 5 is set to 35.
        model.setProgress(bar, bar.value(0) + use.args[0].asFloat());
    } else if (flag == "status" && !use.args.empty()) {
        model.setProgressStatus(bar, use.args[0].asString());
    } else {
        handled = false;
    }
    return true;
}

bool queryProgress(UiModel& model, UiControl& bar, const std::string& flag, HxlCall& call, bool& handled)
{
    handled = true;
    if (flag == "progress") {
        // The bar holds a double while the script gets an integer, cut towards zero: 33.7 is
        // reported as 33.
        call.result = HxlValue(static_cast<int>(bar.value(0)));
    } else if (flag == "isCancelled") {
        call.result = HxlValue(model.progressCancelledOn(bar) ? 1 : 0);
    } else if (flag == "isMainProgressBar") {
        // The main progress bar is recognised by its name alone.
        call.result = HxlValue(bar.name == UiModel::kMainProgressBar ? 1 : 0);
    } else {
        handled = false;
    }
    return true;
}

} // namespace

void registerUiControlCommands(UiModel& model)
{
    addUiElementCommand(model, controlKind("separator", "horizontal|hr:b style|st:s"));
    UiKind text = controlKind("text", "label|l:s align|al:s font|fn:s wordWrap|ww:b recomputeSize|rs:b");
    text.query = [](UiModel&, UiControl& control, const std::string& flag, HxlCall& call, bool& handled) {
        // Only a height of 0 is worked out here; for a text that was given a height, handled stays
        // false and the common code answers.
        if (flag == "height" && control.height == 0) {
            // Never sized: the height its lines need.
            int lines = 1 + static_cast<int>(std::count(control.label.begin(), control.label.end(), '\n'));
            // Each newline adds a line of 17: a label with one newline gives 34, and an empty
            // label still counts as one line and gives 17.
            call.result = HxlValue(17 * lines);
            handled = true;
        }
        return true;
    };
    addUiElementCommand(model, text);
    addUiElementCommand(model, controlKind("textField",
                                           "text|tx:s editable|ed:b font|fn:s changeCommand|cc:s enterCommand|ec:s "
                                           "receiveFocusCommand|rfc:s placeholderText|pht:s insertText|it:s "
                                           "alwaysInvokeEnterCommandOnReturn|aie:b"));
    addUiElementCommand(model,
                        controlKind("scrollField", "text|tx:s editable|ed:b wordWrap|ww:b font|fn:s changeCommand|cc:s "
                                                   "enterCommand|ec:s keyPressCommand|kpc:s numberOfLines|nl:i "
                                                   "insertText|it:s clear|cl"));

    // The letters after a colon are the argument types in order. The "is" of appendPosition is
    // what lets applyList read args[0] as a position and args[1] as a text, so the two must change
    // together.
    UiKind list = controlKind(
        "textScrollList",
        "append|a:s* appendPosition|ap:is* removeAll|ra removeItem|ri:s* removeIndexedItem|rii:i* "
        "selectItem|si:s* selectIndexedItem|sii:i* deselectAll|da deselectItem|di:s* deselectIndexedItem|dii:i* "
        "allowMultiSelection|ams:b numberOfRows|nr:i selectCommand|sc:s doubleClickCommand|dcc:s "
        "deleteKeyCommand|dkc:s font|fn:s allItems|ai numberOfItems|ni numberOfSelectedItems|nsi "
        "showIndexedItem|shi:i");
    // The hooks have to be set before the call below, which takes the kind by value; a later
    // change to this variable would not reach the command.
    list.apply = applyList;
    list.query = queryList;
    addUiElementCommand(model, list);

    addUiElementCommand(model, controlKind("button", "label|l:s command|c:s align|al:s recomputeSize|rs:b "
                                                     "actionIsSubstitute|ais:b"));
    addUiElementCommand(model, controlKind("checkBox",
                                           "label|l:s value|v:b onCommand|onc:s offCommand|ofc:s changeCommand|cc:s "
                                           "align|al:s editable|ed:b recomputeSize|rs:b"));
    UiKind radio = controlKind("radioButton", "label|l:s select|sl collection|cl:s onCommand|onc:s offCommand|ofc:s "
                                              "changeCommand|cc:s data|da:i editable|ed:b align|al:s");
    radio.apply = [](UiModel&, UiControl& control, const HxlCall::FlagUse& use, HxlCall& call, bool& handled) {
        // In a query -select asks for the state, so the mode is tested to keep a question from
        // switching the button on.
        if (use.spec->longName == "select" && call.mode != HxlCall::kQuery) {
            control.setValue(0, 1.0);
            handled = true;
        }
        return true;
    };
    radio.query = [](UiModel&, UiControl& control, const std::string& flag, HxlCall& call, bool& handled) {
        if (flag == "select") {
            // A button that was never selected has no stored value; value(0) then reads 0.0 and
            // the answer is 0.
            call.result = HxlValue(control.value(0) != 0.0 ? 1 : 0);
            handled = true;
        }
        return true;
    };
    addUiElementCommand(model, radio);
    addUiElementCommand(model, controlKind("floatField",
                                           "value|v:f minValue|min:f maxValue|max:f precision|pre:i step|s:f "
                                           "changeCommand|cc:s dragCommand|dc:s enterCommand|ec:s editable|ed:b"));
    addUiElementCommand(model,
                        controlKind("intField", "value|v:i minValue|min:i maxValue|max:i step|s:i changeCommand|cc:s "
                                                "dragCommand|dc:s enterCommand|ec:s editable|ed:b"));

    UiKind bar = controlKind("progressBar",
                             "minValue|min:i maxValue|max:i progress|pr:i step|s:i status|st:s isInterruptable|ii:b "
                             "beginProgress|bp endProgress|ep isCancelled|ic isMainProgressBar|imp:b");
    // Both hooks are needed: progress can be set and queried, while isCancelled and
    // isMainProgressBar are answered only by queryProgress.
    bar.apply = applyProgress;
    bar.query = queryProgress;
    addUiElementCommand(model, bar);
}

} // namespace hoxa
