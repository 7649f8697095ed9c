/*
 * Registers menus, menu items and pop-up menus, which work together through the model's current
 * menu. Creating a menu, a pop-up menu or an item that opens a sub-menu makes it current, and an
 * item made without -parent is added to the current one. The hooks deal with the item lists, check
 * boxes and sub-menus, and the remaining flags fall to the shared code.
 */
#include "ui/UiCommands.h"
#include "ui/UiModel.h"

namespace hoxa {

namespace {

// Used by menus and pop-up menus. The flag has no arguments, so applyCommon would pass over it
// without effect; the work has to be done in this hook.
bool deleteItems(UiModel& model, UiControl& menu, const HxlCall::FlagUse& use, HxlCall& call, bool& handled)
{
    if (use.spec->longName == "deleteAllItems") {
        handled = true;
        if (call.mode != HxlCall::kQuery) {
            // Works on a copy, because model.remove takes the item out of menu.children and would
            // invalidate a loop over the live list. An item's own sub-menu goes with it.
            std::vector<UiControl*> items = menu.children;
            for (UiControl* item : items) {
                model.remove(item);
            }
        }
    }
    return true;
}

// Lists the names of direct children, not their labels or paths; the items of a sub-menu are
// counted by that sub-menu.
bool queryItems(UiModel&, UiControl& menu, const std::string& flag, HxlCall& call, bool& handled)
{
    if (flag == "itemArray" || flag == "numberOfItems") {
        std::vector<std::string> items;
        for (const UiControl* child : menu.children) {
            items.push_back(child->name);
        }
        call.result = flag == "itemArray" ? HxlValue(items) : HxlValue(static_cast<int>(items.size()));
        handled = true;
    }
    return true;
}

} // namespace

void registerUiMenuCommands(UiModel& model)
{
    UiKind menu;
    menu.type = "menu";
    // Without the common flags a menu accepts only what is listed below, which is why enable,
    // visible and parent are repeated there and width is refused.
    menu.commonFlags = false;
    menu.flags = "label|l:s tearOff|to:b helpMenu|hm:b parent|p:s postMenuCommand|pmc:s postMenuCommandOnce|pmo:b "
                 "deleteAllItems|dai enable|en:b visible|vis:b familyImage|fi:s mnemonic|mn:s allowOptionBoxes|aob:b "
                 "itemArray|ia numberOfItems|ni";
    // Runs only when -parent is not given, so the menu bar test does not apply to a parent named
    // by the script.
    menu.defaultParent = [](UiModel& model, std::string& error) -> UiControl* {
        UiControl* window = model.currentWindow();
        if (!window) {
            error = "no window is current to hold the menu";
            return nullptr;
        }
        auto menuBar = window->settings.find("menuBar");
        // The missing entry must be ruled out before its value is read. A window made without the
        // menuBar flag is refused just like one that set it to false.
        if (menuBar == window->settings.end() || !menuBar->second[0].asBool()) {
            error = "window \"" + window->name + "\" has no menu bar";
            return nullptr;
        }
        return window;
    };
    menu.apply = deleteItems;
    menu.query = queryItems;
    menu.created = [](UiModel& model, UiControl& control) { model.setCurrentMenu(&control); };
    addUiElementCommand(model, menu);

    UiKind item;
    item.type = "menuItem";
    item.commonFlags = false;
    item.flags = "label|l:s command|c:s checkBox|cb:b subMenu|sm:b parent|p:s enable|en:b divider|d:b radioButton|rb:b "
                 "optionBox|ob:b annotation|ann:s tearOff|to:b allowOptionBoxes|aob:b data|da:i boldFont|bld:b "
                 "italicized|itl:b image|i:s mnemonic|mn:s postMenuCommand|pmc:s visible|vis:b";
    item.defaultParent = [](UiModel& model, std::string& error) -> UiControl* {
        UiControl* current = model.currentMenu();
        if (!current) {
            error = "no menu is current to hold the item";
            return nullptr;
        }
        return current;
    };
    // Handles the two flags whose meaning depends on the call mode; the others go on to
    // applyCommon.
    item.apply = [](UiModel&, UiControl& control, const HxlCall::FlagUse& use, HxlCall& call, bool& handled) {
        const std::string& flag = use.spec->longName;
        if (use.args.empty()) {
            return true;
        }
        if (flag == "checkBox") {
            handled = true;
            // Giving the flag at creation makes the item checkable whatever its value: -checkBox 0
            // makes an unticked box. An edit can change the state but cannot add a box.
            if (call.mode == HxlCall::kCreate) {
                control.checkable = true;
            } else if (!control.checkable) {
                return call.fail("menu item \"" + control.name + "\" has no check box");
            }
            // Slot 0 holds the tick as 1.0 or 0.0, and the query hook reads the same slot.
            control.setValue(0, use.args[0].asBool() ? 1.0 : 0.0);
        } else if (flag == "subMenu") {
            handled = true;
            // The created hook looks at subMenu just once, so a later change would not make the
            // item the current menu.
            if (call.mode == HxlCall::kEdit) {
                return call.fail("-subMenu can only be given at creation");
            }
            control.subMenu = use.args[0].asBool();
        }
        return true;
    };
    item.query = [](UiModel& model, UiControl& control, const std::string& flag, HxlCall& call, bool& handled) {
        if (flag == "checkBox") {
            call.result = HxlValue(control.value(0) != 0.0 ? 1 : 0);
            handled = true;
            return true;
        }
        // An item that opens a sub-menu has children of its own, so the list queries apply to it
        // as well.
        return queryItems(model, control, flag, call, handled);
    };
    // Runs after the flags, when subMenu is already known. A plain item leaves the current menu
    // alone, so the next item becomes its sibling. An item whose parent is neither a menu nor an
    // option menu does not change it either.
    item.created = [](UiModel& model, UiControl& control) {
        if (control.parent && !control.parent->isMenu() && !control.parent->isOptionMenu()) {
            return;
        }
        if (control.subMenu) {
            model.setCurrentMenu(&control);
        }
    };
    addUiElementCommand(model, item);

    UiKind popup;
    // The common query counts children by this exact type name for numberOfPopupMenus and
    // popupMenuArray.
    popup.type = "popupMenu";
    popup.commonFlags = false;
    popup.flags =
        "button|b:i parent|p:s postMenuCommand|pmc:s postMenuCommandOnce|pmo:b deleteAllItems|dai markingMenu|mm:b "
        "ctrlModifier|ctl:b altModifier|alt:b shiftModifier|sh:b allowOptionBoxes|aob:b itemArray|ia "
        "numberOfItems|ni";
    // A pop-up menu belongs to the control or layout made just before it, so the order of creation
    // in a script matters. The current parent serves only when there is no last control.
    popup.defaultParent = [](UiModel& model, std::string& error) -> UiControl* {
        if (UiControl* control = model.lastControl()) {
            return control;
        }
        if (UiControl* layout = model.currentParent()) {
            return layout;
        }
        error = "no control to attach the pop-up menu to";
        return nullptr;
    };
    popup.apply = deleteItems;
    popup.query = queryItems;
    popup.created = [](UiModel& model, UiControl& control) { model.setCurrentMenu(&control); };
    addUiElementCommand(model, popup);
}

} // namespace hoxa
