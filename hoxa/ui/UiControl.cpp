/*
 * Answers what a control is and where it sits from its type string, parent links and lists, and
 * stores its numeric values.
 */
#include "ui/UiControl.h"

namespace hoxa {

bool UiControl::isLayout() const
{
    return type == "formLayout" || type == "columnLayout" || type == "rowLayout" || type == "scrollLayout" ||
           type == "frameLayout";
}

// A menu item that opens a sub-menu is still "menuItem" here, although isMenu() accepts it.
std::string UiControl::category() const
{
    if (isWindow()) {
        return "window";
    }
    if (isLayout()) {
        return "layout";
    }
    if (type == "menu" || type == "popupMenu") {
        return "menu";
    }
    if (type == "menuItem") {
        return "menuItem";
    }
    return "control";
}

std::string UiControl::path() const
{
    std::string out = name;
    // Each ancestor goes in front: button b in layout f of window w gives "w|f|b".
    for (const UiControl* p = parent; p; p = p->parent) {
        out = p->name + "|" + out;
    }
    return out;
}

void UiControl::setValue(size_t index, double value)
{
    // Skipped slots become 0.0: setting index 2 on an empty list leaves three values.
    if (values.size() <= index) {
        values.resize(index + 1, 0.0);
    }
    values[index] = value;
}

std::string UiControl::command(const std::string& slot) const
{
    auto it = commands.find(slot);
    return it == commands.end() ? std::string() : it->second;
}

std::vector<std::string> UiControl::menuLabels() const
{
    std::vector<std::string> labels;
    for (const UiControl* child : children) {
        if (child->type == "menuItem") {
            labels.push_back(child->label);
        }
    }
    return labels;
}

} // namespace hoxa
