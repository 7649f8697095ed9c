/*
 * Registers the check box, field and slider groups and the two option menus through
 * addUiElementCommand. The groups are pure flag lists whose storage is left to the shared code,
 * while the option menus add hooks of their own. An option menu stores its choice as an index from
 * 1, yet scripts may also name it by label, so the hooks translate between the two with
 * menuLabels. A new option menu also becomes the model's current menu.
 */
#include "ui/UiCommands.h"
#include "ui/UiModel.h"

namespace hoxa {

namespace {

// A flag is stored under its own long name, with no translation between the numbered forms: a
// width given with columnWidth2 is not what a query of columnWidth3 returns.
const char* const kGroupFlags =
    "label|l:s columnWidth|cw:ii* columnWidth1|cw1:i columnWidth2|cw2:ii columnWidth3|cw3:iii "
    "columnWidth4|cw4:iiii columnWidth5|cw5:iiiii columnWidth6|cw6:iiiiii columnAttach|cat:isi* "
    "columnAttach2|ct2:ss columnAttach3|ct3:sss columnAttach4|ct4:ssss columnAttach5|ct5:sssss "
    "columnAlign|cal:is* columnAlign2|cl2:ss columnAlign3|cl3:sss columnAlign4|cl4:ssss "
    "columnOffset2|co2:ii columnOffset3|co3:iii columnOffset4|co4:iiii adjustableColumn|adj:i "
    "adjustableColumn2|ad2:i adjustableColumn3|ad3:i adjustableColumn4|ad4:i rowAttach|rat:isi* "
    "changeCommand|cc:s";

// The blank between the lists keeps the last shared flag apart from the first special one. The
// parent defaults to the current layout, so creation fails when none is current and -parent is not
// given.
UiKind groupKind(const std::string& type, const std::string& flags)
{
    UiKind kind;
    kind.type = type;
    kind.flags = std::string(kGroupFlags) + " " + flags;
    kind.defaultParent = uiCurrentLayout;
    return kind;
}

// Option menus: the menu items made after them are their choices.
UiKind optionMenuKind(const std::string& type, const std::string& flags)
{
    UiKind kind = groupKind(type, flags);
    // The plain option menu replaces the whole list instead of extending it: it has no columns and
    // brings its own label and changeCommand. The default parent from groupKind stays.
    if (type == "optionMenu") {
        kind.flags = flags;
    }
    // Takes over only value and select; the other flags return true with handled still false and
    // go on to applyCommon. The labels are read afresh on each call, so a choice is checked
    // against the items present at that moment.
    kind.apply = [](UiModel&, UiControl& menu, const HxlCall::FlagUse& use, HxlCall& call, bool& handled) {
        const std::string& flag = use.spec->longName;
        if (use.args.empty()) {
            return true;
        }
        std::vector<std::string> labels = menu.menuLabels();
        if (flag == "value") {
            handled = true;
            // The first match wins when two items share a label. A match at i = 2 is stored as 3,
            // because selected counts from 1.
            for (size_t i = 0; i < labels.size(); ++i) {
                if (labels[i] == use.args[0].asString()) {
                    menu.selected = {static_cast<int>(i) + 1};
                    return true;
                }
            }
            return call.fail("no item \"" + use.args[0].asString() + "\" in " + menu.name);
        }
        if (flag == "select") {
            handled = true;
            int index = use.args[0].asInt();
            // With three items, 1 to 3 are accepted while 0 and 4 fail, and the earlier choice is
            // then kept.
            if (index < 1 || index > static_cast<int>(labels.size())) {
                return call.fail("item " + std::to_string(index) + " is out of range");
            }
            menu.selected = {index};
        }
        return true;
    };
    // Works out the effective choice before looking at the flag, so value and select agree with
    // each other.
    kind.query = [](UiModel&, UiControl& menu, const std::string& flag, HxlCall& call, bool& handled) {
        std::vector<std::string> labels = menu.menuLabels();
        // When nothing has been chosen, the first item counts as selected; 0 stands for a menu
        // without items.
        int selected = menu.selected.empty() ? (labels.empty() ? 0 : 1) : menu.selected[0];
        // The stored index can outlast its item. If item 3 was chosen and only two items remain,
        // the answer falls back to 1; the stored choice itself is not changed.
        if (selected > static_cast<int>(labels.size())) {
            selected = labels.empty() ? 0 : 1;
        }
        handled = true;
        if (flag == "value") {
            // The test for 0 keeps an empty menu from indexing its labels at -1.
            call.result = HxlValue(selected > 0 ? labels[static_cast<size_t>(selected - 1)] : std::string());
        } else if (flag == "select") {
            call.result = HxlValue(selected);
        } else if (flag == "numberOfItems") {
            call.result = HxlValue(static_cast<int>(labels.size()));
        } else if (flag == "itemListLong" || flag == "itemListShort") {
            // These lists name the elements and not their labels: full paths for the long form,
            // bare names for the short one. Children of other types, such as a pop-up menu, are
            // skipped.
            std::vector<std::string> items;
            for (const UiControl* child : menu.children) {
                if (child->type == "menuItem") {
                    items.push_back(flag == "itemListLong" ? child->path() : child->name);
                }
            }
            call.result = HxlValue(items);
        } else {
            // Undoes the assumption made above, so that flags such as label and changeCommand
            // reach queryCommon.
            handled = false;
        }
        return true;
    };
    // Menu items created without -parent go to the current menu, so this has to be set before the
    // script makes the first one.
    kind.created = [](UiModel& model, UiControl& menu) { model.setCurrentMenu(&menu); };
    return kind;
}

} // namespace

void registerUiGroupCommands(UiModel& model)
{
    // value1 to value4 fill slots 0 to 3 of the control's values; a ticked box is read back as the
    // integer 1.
    addUiElementCommand(
        model, groupKind("checkBoxGrp",
                         "numberOfCheckBoxes|ncb:i label1|l1:s label2|l2:s label3|l3:s label4|l4:s "
                         "labelArray2|la2:ss labelArray3|la3:sss value1|v1:b value2|v2:b value3|v3:b value4|v4:b "
                         "valueArray2|va2:bb onCommand|onc:s offCommand|ofc:s onCommand1|on1:s offCommand1|of1:s "
                         "onCommand2|on2:s offCommand2|of2:s editable|ed:b enable1|en1:b enable2|en2:b vertical|vr"));
    // Differs from intFieldGrp mainly in the declared types. Both store their values as doubles,
    // so the letter after the colon decides whether a query answers 2.5 or 2.
    addUiElementCommand(model, groupKind("floatFieldGrp",
                                         "numberOfFields|nf:i value1|v1:f value2|v2:f value3|v3:f value4|v4:f "
                                         "precision|pre:i extraLabel|el:s enable1|en1:b dragCommand|dc:s "
                                         "step|s:f"));
    addUiElementCommand(model,
                        groupKind("intFieldGrp", "numberOfFields|nf:i value1|v1:i value2|v2:i value3|v3:i value4|v4:i "
                                                 "extraLabel|el:s enable1|en1:b dragCommand|dc:s step|s:i"));
    // value, minValue and maxValue go to the control's own numbers, while fieldMinValue and
    // fieldMaxValue are only kept as settings.
    addUiElementCommand(model, groupKind("floatSliderGrp",
                                         "value|v:f minValue|min:f maxValue|max:f fieldMinValue|fmn:f "
                                         "fieldMaxValue|fmx:f field|f:b precision|pre:i step|s:f fieldStep|fs:f "
                                         "sliderStep|ss:f extraLabel|el:s dragCommand|dc:s"));
    addUiElementCommand(model, groupKind("intSliderGrp",
                                         "value|v:i minValue|min:i maxValue|max:i fieldMinValue|fmn:i "
                                         "fieldMaxValue|fmx:i field|f:b step|s:i fieldStep|fs:i sliderStep|ss:i "
                                         "extraLabel|el:s dragCommand|dc:s"));
    // text has a field of its own in the control, whereas insertText is kept as a separate setting
    // and does not change that text.
    addUiElementCommand(model, groupKind("textFieldGrp",
                                         "text|tx:s editable|ed:b placeholderText|pht:s textChangedCommand|tcc:s "
                                         "forceChangeCommand|fcc:b fileName|fi:s insertText|it:s"));
    // value is declared as a string here, which keeps it away from the numeric slots; the hooks
    // match it against the item labels.
    addUiElementCommand(model,
                        optionMenuKind("optionMenuGrp", "value|v:s select|sl:i numberOfItems|ni itemListLong|ill "
                                                        "itemListShort|ils extraLabel|el:s"));
    addUiElementCommand(model, optionMenuKind("optionMenu",
                                              "label|l:s value|v:s select|sl:i numberOfItems|ni itemListLong|ill "
                                              "itemListShort|ils changeCommand|cc:s"));
}

} // namespace hoxa
