/*
 * Plays the user on the headless controls. An action looks up its control with target(), checks
 * that the type fits, changes the state and then runs the control's scripts through runSlot(). The
 * state changes first so that the scripts see the new value, and it stays changed when a script
 * fails. Scripts may delete the very control that started them, which is why many actions hand
 * runSlot() a copy. Failures go through fail(), which leaves the message for the caller.
 */
#include "ui/UiDriver.h"

#include "hxl/HxlInterpreter.h"
#include "ui/UiModel.h"

namespace hoxa {

namespace {

// "#1" in a control's script stands for the new value.
std::string substituteValue(std::string script, const std::string& value)
{
    // The search goes on after the inserted text, so a value that itself contains "#1" is not
    // replaced again: "f #1" with "a#1" becomes "f a#1", where searching from the start would
    // never end.
    for (size_t at = script.find("#1"); at != std::string::npos; at = script.find("#1", at + value.size())) {
        script.replace(at, 2, value);
    }
    return script;
}

bool isOneOf(const std::string& type, std::initializer_list<const char*> types)
{
    for (const char* t : types) {
        if (type == t) {
            return true;
        }
    }
    return false;
}

} // namespace

// Returns false so that a caller can record the message and leave in one statement.
bool UiDriver::fail(const std::string& message)
{
    mError = message;
    return false;
}

// Returns null with the error already set, so callers just return false. A disabled control is
// refused unless the caller asks otherwise, as openPopup does.
UiControl* UiDriver::target(const std::string& key, bool mustBeEnabled)
{
    UiControl* control = mModel.findByNameOrLabel(key);
    if (!control) {
        fail("no control \"" + key + "\"");
        return nullptr;
    }
    if (mustBeEnabled && !control->enabled) {
        fail("control \"" + key + "\" is disabled");
        return nullptr;
    }
    return control;
}

bool UiDriver::runSlot(const UiControl& control, const std::string& slot, const std::string& value)
{
    // The script may delete the control: take what is needed first.
    std::string script = control.command(slot);
    std::string name = control.name;
    // A control without a script in this slot is normal and counts as success.
    if (script.empty()) {
        return true;
    }
    if (!mModel.interpreter().run(substituteValue(script, value))) {
        const auto& errors = mModel.interpreter().errors();
        // The last recorded error is taken as the cause; with none recorded the message ends after
        // "failed:".
        return fail("the " + slot + " of \"" + name + "\" failed: " + (errors.empty() ? "" : errors.back()));
    }
    return true;
}

bool UiDriver::check(const std::string& key, bool on)
{
    UiControl* control = target(key);
    if (!control) {
        return false;
    }
    // These words replace "#1" in the scripts.
    std::string value = on ? "true" : "false";
    if (control->type == "menuItem") {
        if (!control->checkable) {
            return fail("menu item \"" + key + "\" has no check box");
        }
        control->setValue(0, on ? 1.0 : 0.0);
        // A menu item has one script for both states and learns the new one from the value.
        return runSlot(*control, "command", value);
    }
    if (control->type == "radioButton") {
        if (!on) {
            return fail("a radio button cannot be cleared");
        }
        control->setValue(0, 1.0);
        std::string name = control->name;
        return runSlot(*control, "changeCommand", value) &&
               (!mModel.find(name) || runSlot(*control, "onCommand", value));
    }
    if (!isOneOf(control->type, {"checkBox", "checkBoxGrp"})) {
        return fail("\"" + key + "\" is a " + control->type + ", not a check box");
    }
    control->setValue(0, on ? 1.0 : 0.0);
    // The scripts may delete the control: copy them first.
    UiControl copy = *control;
    // The copied links point into the live tree and could dangle once a script deletes controls;
    // the slots need only the copy's own data.
    copy.children.clear();
    copy.parent = nullptr;
    // The order is changeCommand, then onCommand or offCommand, then for a group the slot ending
    // in 1. The first script that fails stops the rest.
    if (!runSlot(copy, "changeCommand", value)) {
        return false;
    }
    if (!runSlot(copy, on ? "onCommand" : "offCommand", value)) {
        return false;
    }
    return copy.type != "checkBoxGrp" || runSlot(copy, on ? "onCommand1" : "offCommand1", value);
}

bool UiDriver::setField(const std::string& key, const std::string& text)
{
    UiControl* control = target(key);
    if (!control) {
        return false;
    }
    const std::string& type = control->type;
    if (isOneOf(type, {"textField", "textFieldGrp", "scrollField"})) {
        control->text = text;
    } else if (isOneOf(type,
                       {"floatField", "intField", "floatFieldGrp", "intFieldGrp", "floatSliderGrp", "intSliderGrp"})) {
        double number = 0.0;
        // The text is parsed before anything is stored, so a refused text leaves the old value in
        // place.
        if (!HxlValue::parseFloat(text, number)) {
            return fail("\"" + text + "\" is not a number");
        }
        // The integer kinds must pass the second parse as well, although the value kept is the
        // double from the first.
        if (isOneOf(type, {"intField", "intFieldGrp", "intSliderGrp"})) {
            int whole = 0;
            if (!HxlValue::parseInt(text, whole)) {
                return fail("\"" + text + "\" is not an integer");
            }
        }
        control->setValue(0, number);
    } else {
        return fail("\"" + key + "\" is a " + type + ", not a field");
    }
    UiControl copy = *control;
    if (!runSlot(copy, "changeCommand", text)) {
        return false;
    }
    // One call stands for both typing the text and pressing Enter, so both scripts run, the second
    // only if the first succeeded.
    return runSlot(copy, "enterCommand", text);
}

bool UiDriver::pickMenuItem(const std::string& key)
{
    UiControl* item = target(key);
    if (!item) {
        return false;
    }
    if (item->type != "menuItem") {
        return fail("\"" + key + "\" is a " + item->type + ", not a menu item");
    }
    if (item->subMenu) {
        return fail("menu item \"" + key + "\" opens a sub-menu");
    }
    // An item of an option menu is a choice, not a command: the menu records it and the menu's own
    // changeCommand runs with the item's label as the value.
    if (item->parent && item->parent->isOptionMenu()) {
        UiControl* menu = item->parent;
        if (!menu->enabled) {
            return fail("option menu \"" + menu->name + "\" is disabled");
        }
        int index = 0;
        for (UiControl* child : menu->children) {
            if (child->type == "menuItem") {
                // Only menu items are counted, from 1, so other children do not shift the index:
                // picking the third item sets selected to 3.
                ++index;
                if (child == item) {
                    menu->selected = {index};
                }
            }
        }
        std::string label = item->label;
        return runSlot(*menu, "changeCommand", label);
    }
    if (item->checkable) {
        item->setValue(0, item->value(0) != 0.0 ? 0.0 : 1.0);
    }
    // The box has been toggled by now, so the script receives the new state; an item without a box
    // passes an empty value.
    return runSlot(*item, "command", item->checkable ? (item->value(0) != 0.0 ? "true" : "false") : "");
}

bool UiDriver::click(const std::string& key)
{
    UiControl* control = target(key);
    if (!control) {
        return false;
    }
    if (control->type == "menuItem") {
        // The key is looked up again there, and the item gets the checks for sub-menus and option
        // menus.
        return pickMenuItem(key);
    }
    if (control->type != "button") {
        return fail("\"" + key + "\" is a " + control->type + ", not a button");
    }
    UiControl copy = *control;
    return runSlot(copy, "command");
}

bool UiDriver::selectLine(const std::string& key, int index)
{
    UiControl* list = target(key);
    if (!list) {
        return false;
    }
    if (list->type != "textScrollList") {
        return fail("\"" + key + "\" is a " + list->type + ", not a list");
    }
    if (index < 1 || index > static_cast<int>(list->items.size())) {
        return fail("line " + std::to_string(index) + " of \"" + key + "\" does not exist");
    }
    // A plain click replaces the whole selection, even in a list that allows several lines.
    list->selected = {index};
    UiControl copy = *list;
    return runSlot(copy, "selectCommand");
}

bool UiDriver::openPopup(const std::string& key)
{
    // The control may be disabled: its menu can still be opened.
    UiControl* control = target(key, false);
    if (!control) {
        return false;
    }
    // The key may name the menu itself or the control that owns it; for an owner, the first
    // popupMenu child is used.
    UiControl* popup = control->type == "popupMenu" ? control : nullptr;
    for (UiControl* child : control->children) {
        if (!popup && child->type == "popupMenu") {
            popup = child;
        }
    }
    if (!popup) {
        return fail("\"" + key + "\" has no pop-up menu");
    }
    UiControl copy = *popup;
    return runSlot(copy, "postMenuCommand");
}

bool UiDriver::expand(const std::string& key)
{
    UiControl* frame = target(key);
    if (!frame) {
        return false;
    }
    if (frame->type != "frameLayout" || !frame->collapsable) {
        return fail("\"" + key + "\" is not a collapsable frame");
    }
    // The frame is not asked whether it was collapsed, so expanding an open frame runs
    // expandCommand again.
    frame->collapsed = false;
    UiControl copy = *frame;
    return runSlot(copy, "expandCommand");
}

bool UiDriver::collapse(const std::string& key)
{
    UiControl* frame = target(key);
    if (!frame) {
        return false;
    }
    if (frame->type != "frameLayout" || !frame->collapsable) {
        return fail("\"" + key + "\" is not a collapsable frame");
    }
    // As in expand(), the script runs even if the frame was already in this state.
    frame->collapsed = true;
    UiControl copy = *frame;
    return runSlot(copy, "collapseCommand");
}

bool UiDriver::closeWindow(const std::string& key)
{
    // By name or path first, then by the title the user sees (and that the
    // host's messages print), oldest first.
    UiControl* window = mModel.find(key, "window");
    if (!window) {
        for (UiControl* open : mModel.windows()) {
            // Titles need not be unique, so the first match in the model's order wins.
            if (open->title == key) {
                window = open;
                break;
            }
        }
    }
    if (!window) {
        return fail("no window \"" + key + "\"");
    }
    // The pointer must not be used after this call.
    mModel.remove(window);
    // The host runs what waits on the deletion once the event is handled.
    mModel.interpreter().runDeferred();
    return true;
}

} // namespace hoxa
