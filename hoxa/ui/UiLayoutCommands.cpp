/*
 * Registers the layout commands, which build the nesting of an interface. A new layout becomes the
 * current parent, so the controls and layouts a script makes next are placed inside it until
 * another parent is set. Layout flags are recorded on the control and no geometry is computed
 * here. Only formLayout needs a hook, which checks its attachments against the form's children and
 * adds them to its list.
 */
#include "ui/UiCommands.h"
#include "ui/UiModel.h"

namespace hoxa {

namespace {

// More lenient than uiCurrentLayout: a layout may sit directly in a window. The current parent is
// tried first so that layouts nest, and the current window serves when that parent is missing or
// of another kind.
UiControl* layoutParent(UiModel& model, std::string& error)
{
    UiControl* parent = model.currentParent();
    if (parent && (parent->isLayout() || parent->isWindow())) {
        return parent;
    }
    if (UiControl* window = model.currentWindow()) {
        return window;
    }
    error = "no window or layout is current to hold the layout";
    return nullptr;
}

// Looks at direct children only and compares just the last part of a path: "win|form|ok" is
// searched as "ok". Sibling names are unique, so there is at most one match.
UiControl* childOf(UiControl& form, const std::string& name)
{
    std::string key = name;
    size_t bar = key.rfind('|');
    if (bar != std::string::npos) {
        key = key.substr(bar + 1);
    }
    for (UiControl* child : form.children) {
        if (child->name == key) {
            return child;
        }
    }
    return nullptr;
}

// Checks one attachment and records it. The arguments are the child, its edge, an offset, and then
// the other control or a position, as in -attachControl ok top 5 list. The entry is added last, so
// a failed check leaves the form's list unchanged.
bool attach(UiControl& form, const HxlCall::FlagUse& use, HxlCall& call)
{
    // Pairs each flag with the kind stored in the attachment. The tests further down compare
    // against the second column, so both must change together.
    static const char* const kKinds[][2] = {{"attachForm", "form"},
                                            {"attachControl", "control"},
                                            {"attachPosition", "position"},
                                            {"attachOppositeControl", "oppositeControl"},
                                            {"attachOppositeForm", "oppositeForm"},
                                            {"attachNone", "none"}};
    const std::string& flag = use.spec->longName;
    for (const auto& kind : kKinds) {
        if (flag != kind[0]) {
            continue;
        }
        UiControl::Attachment attachment;
        attachment.kind = kind[1];
        // The child must already be in the form, so attachments are normally given in an edit
        // after the children have been made.
        UiControl* control = childOf(form, use.args[0].asString());
        if (!control) {
            return call.fail("\"" + use.args[0].asString() + "\" is not a child of " + form.name);
        }
        attachment.control = control->name;
        attachment.edge = use.args[1].asString();
        if (attachment.edge != "top" && attachment.edge != "bottom" && attachment.edge != "left" &&
            attachment.edge != "right") {
            return call.fail("invalid edge \"" + attachment.edge + "\"");
        }
        // attachNone takes only a child and an edge; the other flags have the offset as their
        // third argument.
        if (use.args.size() > 2) {
            attachment.offset = use.args[2].asInt();
        }
        // A fourth argument exists only for the two control kinds and for position. Reading
        // args[3] for the form kinds would run past their three arguments.
        if (attachment.kind == "control" || attachment.kind == "oppositeControl") {
            UiControl* other = childOf(form, use.args[3].asString());
            if (!other) {
                return call.fail("\"" + use.args[3].asString() + "\" is not a child of " + form.name);
            }
            attachment.other = other->name;
        } else if (attachment.kind == "position") {
            attachment.position = use.args[3].asInt();
        }
        // Entries are kept in the order given, and an earlier one for the same child and edge
        // stays in the list.
        form.attachments.push_back(attachment);
        return true;
    }
    return true;
}

// Setting layout makes the create branch call setCurrentParent on the new element; without it,
// controls made next would go to the previous parent.
UiKind layoutKind(const std::string& type, const std::string& flags)
{
    UiKind kind;
    kind.type = type;
    kind.flags = flags;
    kind.layout = true;
    kind.defaultParent = layoutParent;
    return kind;
}

} // namespace

void registerUiLayoutCommands(UiModel& model)
{
    UiKind form = layoutKind("formLayout",
                             "numberOfDivisions|nd:i attachForm|af:ssi* attachControl|ac:ssis* attachPosition|ap:ssii* "
                             "attachOppositeControl|aoc:ssis* attachOppositeForm|aof:ssi* attachNone|an:ss*");
    form.apply = [](UiModel&, UiControl& control, const HxlCall::FlagUse& use, HxlCall& call, bool& handled) {
        // The prefix covers the whole attach family, while numberOfDivisions goes on to the shared
        // code and is kept as a setting.
        if (use.spec->longName.compare(0, 6, "attach") == 0) {
            handled = true;
            // The test for no arguments comes first because attach reads args[0] straight away.
            return use.args.empty() || attach(control, use, call);
        }
        return true;
    };
    addUiElementCommand(model, form);

    // columnWidth is a single number and adjustableColumn a boolean here, whereas rowLayout takes
    // a column with its width and a column number. A query answers in the form its own command
    // declares.
    addUiElementCommand(model,
                        layoutKind("columnLayout", "columnAttach|cat:si columnOffset|co:si adjustableColumn|adj:b "
                                                   "rowSpacing|rs:i columnWidth|cw:i columnAlign|cal:s"));

    addUiElementCommand(
        model, layoutKind("rowLayout",
                          "numberOfColumns|nc:i columnWidth|cw:ii* columnWidth1|cw1:i columnWidth2|cw2:ii "
                          "columnWidth3|cw3:iii columnWidth4|cw4:iiii columnWidth5|cw5:iiiii columnWidth6|cw6:iiiiii "
                          "columnAlign|cl:is* columnAlign1|cl1:s columnAlign2|cl2:ss columnAlign3|cl3:sss "
                          "columnAlign4|cl4:ssss columnAttach|cat:isi* columnAttach1|ct1:s columnAttach2|ct2:ss "
                          "columnAttach3|ct3:sss columnAttach4|ct4:ssss columnOffset1|co1:i columnOffset2|co2:ii "
                          "columnOffset3|co3:iii adjustableColumn|adj:i adjustableColumn1|ad1:i "
                          "adjustableColumn2|ad2:i adjustableColumn3|ad3:i rowAttach|rat:isi*"));

    addUiElementCommand(model, layoutKind("scrollLayout", "childResizable|cr:b horizontalScrollBarThickness|hst:i "
                                                          "verticalScrollBarThickness|vst:i minChildWidth|mcw:i "
                                                          "scrollAreaWidth|saw scrollAreaHeight|sah"));

    // collapse and collapsable set fields of the control. Changing collapse by flag runs none of
    // the four scripts, which are only stored.
    addUiElementCommand(model,
                        layoutKind("frameLayout",
                                   "label|l:s collapsable|cll:b collapse|cl:b borderStyle|bs:s collapseCommand|cc:s "
                                   "expandCommand|ec:s preCollapseCommand|pcc:s preExpandCommand|pec:s "
                                   "labelVisible|lv:b labelAlign|la:s labelIndent|li:i marginWidth|mw:i "
                                   "marginHeight|mh:i font|fn:s borderVisible|bv:b"));
}

} // namespace hoxa
