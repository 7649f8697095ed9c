/*
 * Builds one script command per element kind, able to create, edit, query or test for an element
 * of that type. Create and edit pass the given flags in order to the kind's apply hook and, where
 * it leaves one unhandled, to applyCommon; a query tries the kind's query hook and then
 * queryCommon. What applyCommon stores in the control's fields, commands and settings is what
 * queryCommon reads back, so a flag added to one chain usually needs its twin in the other. The
 * command keeps a pointer to the model, which must outlive it.
 */
#include "hxl/HxlInterpreter.h"
#include "ui/UiCommands.h"
#include "ui/UiModel.h"

namespace hoxa {

namespace {

// Added to a kind's own flags unless it turns commonFlags off. The pieces are joined into one
// string, so the blank that ends a piece is what separates its last flag from the next one.
const char* const kCommonFlags =
    "parent|p:s enable|en:b visible|vis:b width|w:i height|h:i annotation|ann:s backgroundColor|bgc:fff "
    "manage|m:b docTag|dtg:s defineTemplate|dt:s useTemplate|ut:s preventOverride|po:b isObscured|io "
    "fullPathName|fpn numberOfPopupMenus|npm popupMenuArray|pma";

// The size test comes first because the unsigned subtraction would wrap for a text shorter than
// the tail. For "dragCommand" and "Command" the comparison starts at 11 - 7 = 4.
bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Maps a flag to an index into the control's values: "value" and "value1" both give 0 and "value4"
// gives 3. Other names, such as "value5" or "valueArray2", give -1.
int valueSlot(const std::string& flag)
{
    if (flag == "value") {
        return 0;
    }
    if (flag.size() == 6 && flag.compare(0, 5, "value") == 0 && flag[5] >= '1' && flag[5] <= '4') {
        return flag[5] - '1';
    }
    return -1;
}

// Stores one flag, trying the fixed fields first, then numeric values, then scripts; what is left
// goes unchanged into settings. It returns false only through call.fail.
bool applyCommon(UiControl& control, const HxlCall::FlagUse& use, HxlCall& call)
{
    const std::string& flag = use.spec->longName;
    const std::vector<HxlValue>& args = use.args;
    // Has to be caught before the last branch, which would otherwise keep the parent's name as a
    // setting. An element cannot move after creation, because its place in the tree is fixed by
    // model.create.
    if (flag == "parent") {
        if (call.mode == HxlCall::kEdit) {
            return call.fail("the parent of \"" + control.name + "\" cannot be changed");
        }
        return true; // placed by the create code
    }
    // The branches below read args[0], so a flag without arguments must leave here.
    if (args.empty()) {
        return true; // query-only flags given outside a query
    }
    if (flag == "enable") {
        control.enabled = args[0].asBool();
    } else if (flag == "visible") {
        control.visible = args[0].asBool();
    } else if (flag == "width") {
        control.width = args[0].asInt();
    } else if (flag == "height") {
        control.height = args[0].asInt();
    } else if (flag == "label") {
        control.label = args[0].asString();
    } else if (flag == "title") {
        control.title = args[0].asString();
    } else if (flag == "text") {
        control.text = args[0].asString();
    } else if (flag == "minValue") {
        control.minValue = args[0].asFloat();
    } else if (flag == "maxValue") {
        control.maxValue = args[0].asFloat();
    } else if (flag == "collapsable") {
        control.collapsable = args[0].asBool();
    } else if (flag == "collapse") {
        // The type test keeps textual values out: the string "value" of an option menu has no
        // numeric slot and is left to that kind's own hook.
        control.collapsed = args[0].asBool();
    } else if (valueSlot(flag) >= 0 && use.spec->args.size() == 1 && use.spec->args[0] != HxlFlagSpec::kString) {
        // Both the name and the type count. "postMenuCommand" takes a string and is kept as a
        // script, while "forceChangeCommand" takes a boolean and so ends up in settings.
        control.setValue(static_cast<size_t>(valueSlot(flag)), args[0].asFloat());
    } else if ((flag == "command" || endsWith(flag, "Command")) && args.size() == 1 &&
               use.spec->args[0] == HxlFlagSpec::kString) {
        control.commands[flag] = args[0].asString();
    } else {
        // Assignment replaces what the same flag stored before, so a later use wins over an
        // earlier one.
        control.settings[flag] = args;
    }
    return true;
}

// The model keeps numbers as doubles, and this gives them back in the type the flag declares. The
// cast drops the fraction: 2.7 is answered as 2 for an integer flag and as 2.7 for a float flag.
HxlValue typed(double value, HxlFlagSpec::ArgType type)
{
    switch (type) {
    case HxlFlagSpec::kInt:
    case HxlFlagSpec::kBool:
        return HxlValue(static_cast<int>(value));
    default:
        return HxlValue(value);
    }
}

// Follows the same order of cases as applyCommon. It does not fail: a flag that was never set
// answers an empty string or a zero of its declared type.
bool queryCommon(UiModel& model, UiControl& control, const std::string& flag, HxlCall& call)
{
    const HxlFlagSpec* spec = call.spec().findFlag(flag);
    // Only the first argument's type is looked at. A flag declared without arguments counts as a
    // string, so it answers "" when no branch knows it.
    HxlFlagSpec::ArgType type = spec && !spec->args.empty() ? spec->args[0] : HxlFlagSpec::kString;
    if (flag == "enable") {
        call.result = HxlValue(control.enabled ? 1 : 0);
    } else if (flag == "visible") {
        call.result = HxlValue(control.visible ? 1 : 0);
    } else if (flag == "width") {
        call.result = HxlValue(control.width);
    } else if (flag == "height") {
        call.result = HxlValue(control.height);
    } else if (flag == "label") {
        call.result = HxlValue(control.label);
    } else if (flag == "title") {
        call.result = HxlValue(control.title);
    } else if (flag == "text") {
        call.result = HxlValue(control.text);
    } else if (flag == "minValue") {
        call.result = typed(control.minValue, type);
    } else if (flag == "maxValue") {
        call.result = typed(control.maxValue, type);
    } else if (flag == "collapsable") {
        call.result = HxlValue(control.collapsable ? 1 : 0);
    } else if (flag == "collapse") {
        call.result = HxlValue(control.collapsed ? 1 : 0);
    } else if (flag == "parent") {
        call.result = HxlValue(control.parent ? control.parent->path() : std::string());
    } else if (flag == "fullPathName") {
        call.result = HxlValue(control.path());
    } else if (flag == "isObscured") {
        call.result = HxlValue(control.visible ? 0 : 1);
    } else if (flag == "numberOfPopupMenus" || flag == "popupMenuArray") {
        // Only direct children count, so a pop-up menu on a nested control is not listed for its
        // layout.
        std::vector<std::string> menus;
        for (const UiControl* child : control.children) {
            if (child->type == "popupMenu") {
                menus.push_back(child->path());
            }
        }
        call.result = flag == "popupMenuArray" ? HxlValue(menus) : HxlValue(static_cast<int>(menus.size()));
    } else if (valueSlot(flag) >= 0 && type != HxlFlagSpec::kString) {
        // The name test lets a script flag that was never set be answered here as well, before
        // settings are tried.
        call.result = typed(control.value(static_cast<size_t>(valueSlot(flag))), type);
    } else if (control.commands.count(flag) ||
               ((flag == "command" || endsWith(flag, "Command")) && type == HxlFlagSpec::kString)) {
        call.result = HxlValue(control.command(flag));
    } else if (control.settings.count(flag)) {
        const std::vector<HxlValue>& args = control.settings[flag];
        // A single argument is answered as a plain value and several as an array: -columnWidth2
        // 100 50 reads back as an array of two, -columnWidth1 100 as just 100.
        if (args.size() == 1) {
            call.result = args[0];
        } else {
            HxlValue array;
            for (const HxlValue& arg : args) {
                array.append(arg);
            }
            call.result = array;
        }
    } else if (type == HxlFlagSpec::kString) {
        call.result = HxlValue(std::string());
    } else {
        call.result = typed(0.0, type);
    }
    (void)model;
    return true;
}

} // namespace

// Serves as the defaultParent hook of kinds that must sit in a layout. On failure it returns null
// and fills error, which the create branch passes on to the script.
UiControl* uiCurrentLayout(UiModel& model, std::string& error)
{
    UiControl* parent = model.currentParent();
    if (!parent || !parent->isLayout()) {
        error = "no layout is current to hold the control";
        return nullptr;
    }
    return parent;
}

void addUiElementCommand(UiModel& model, UiKind kind)
{
    HxlCommandSpec spec;
    spec.name = kind.type;
    spec.modes = HxlCommandSpec::kCreateMode | HxlCommandSpec::kEditMode | HxlCommandSpec::kQueryMode |
                 HxlCommandSpec::kExistsMode;
    spec.maxObjects = 1;
    if (kind.commonFlags) {
        spec.addFlags(kCommonFlags);
    }
    spec.addFlags(kind.flags);
    UiModel* modelPtr = &model;
    // The kind is captured by value, since the parameter is gone by the time a script runs the
    // command.
    spec.run = [modelPtr, kind](HxlCall& call) {
        UiModel& model = *modelPtr;
        std::string name = call.object();
        // The search is limited to this type, so a name held by an element of another type answers
        // 0.
        if (call.mode == HxlCall::kExists) {
            call.result = HxlValue(model.find(name, kind.type) ? 1 : 0);
            return true;
        }
        // Stops at the first flag that fails. In an edit the flags before it stay applied; in a
        // create the caller removes the whole element.
        auto applyAll = [&](UiControl& control) {
            for (const HxlCall::FlagUse& use : call.flags) {
                // Starts false again for each flag, so one flag the hook takes over does not hide
                // the next from applyCommon.
                bool handled = false;
                if (kind.apply && !kind.apply(model, control, use, call, handled)) {
                    return false;
                }
                if (!handled && !applyCommon(control, use, call)) {
                    return false;
                }
            }
            return true;
        };
        if (call.mode == HxlCall::kCreate) {
            UiControl* parent = nullptr;
            std::string error;
            // A given parent wins over the kind's default and skips the checks made there. With
            // neither, parent stays null and the element is made at the top level.
            if (call.has("parent")) {
                parent = model.find(call.str("parent"));
                if (!parent) {
                    return call.fail("parent \"" + call.str("parent") + "\" not found");
                }
            } else if (kind.defaultParent) {
                parent = kind.defaultParent(model, error);
                if (!parent) {
                    return call.fail(error);
                }
            }
            UiControl* control = model.create(kind.type, name, parent, error);
            if (!control) {
                return call.fail(error);
            }
            // Set before the flags run, so that -visible in the same call can still show the
            // element.
            if (kind.startsHidden) {
                control->visible = false;
            }
            if (!applyAll(*control)) {
                model.remove(control);
                return false;
            }
            // The model's current pointers move only once the flags have succeeded, so a failed
            // create does not leave them on the control it has just removed.
            if (kind.layout) {
                model.setCurrentParent(control);
            }
            // A pop-up menu made without -parent attaches to this control. Elements of other
            // categories leave it as it was.
            if (control->category() == "control" || control->category() == "layout") {
                model.setLastControl(control);
            }
            if (kind.created) {
                kind.created(model, *control);
            }
            call.result = HxlValue(control->path());
            return true;
        }
        if (name.empty()) {
            return call.fail("no object given");
        }
        UiControl* control = model.find(name, kind.type);
        if (!control) {
            return call.fail("object \"" + name + "\" not found");
        }
        if (call.mode == HxlCall::kEdit) {
            return applyAll(*control);
        }
        std::string flag = call.queried();
        if (flag.empty()) {
            return call.fail("nothing to query");
        }
        bool handled = false;
        // When the hook sets handled, its return value is final, even if false. Otherwise that
        // value is ignored and queryCommon answers.
        if (kind.query) {
            bool ok = kind.query(model, *control, flag, call, handled);
            if (handled) {
                return ok;
            }
        }
        return queryCommon(model, *control, flag, call);
    };
    model.interpreter().commands().add(std::move(spec));
}

} // namespace hoxa
