#pragma once

#include "hxl/HxlValue.h"

#include <map>
#include <string>
#include <vector>

namespace hoxa {

// One element of the headless user interface: a window, a layout, a
// control, a menu or a menu item, with what the scripts gave it.
struct UiControl
{
    // A form layout attachment: "-attachForm c top 5" gives
    // {c, "top", "form", 5, "", 0}.
    struct Attachment
    {
        std::string control;
        std::string edge;
        std::string kind; // form, control, position, oppositeControl, oppositeForm, none
        int offset = 0;
        std::string other;
        int position = 0;
    };

    std::string type; // the creating command: "window", "checkBoxGrp", "menuItem"...
    std::string name;
    UiControl* parent = nullptr;
    std::vector<UiControl*> children;
    long serial = 0; // creation order

    std::string label;
    std::string title;
    std::string text;
    std::vector<double> values;     // value, or value1 to value4
    std::vector<std::string> items; // lines of a list
    std::vector<int> selected;      // selected lines or items, from 1
    bool enabled = true;
    bool visible = true;
    bool collapsable = false;
    bool collapsed = false;
    bool checkable = false; // a menu item with a check box
    bool subMenu = false;
    int width = 0;
    int height = 0;
    double minValue = 0.0;
    double maxValue = 100.0;
    // Script slots by flag name: command, changeCommand, onCommand,
    // offCommand, selectCommand, postMenuCommand, collapseCommand,
    // expandCommand...
    std::map<std::string, std::string> commands;
    // Every other flag as last given, by long name.
    std::map<std::string, std::vector<HxlValue>> settings;
    std::vector<Attachment> attachments;

    bool isWindow() const { return type == "window"; }
    bool isLayout() const;
    bool isMenu() const { return type == "menu" || type == "popupMenu" || (type == "menuItem" && subMenu); }
    bool isOptionMenu() const { return type == "optionMenu" || type == "optionMenuGrp"; }
    // Window, layout, control, menu or menuItem (the deleteUI classes).
    std::string category() const;
    std::string path() const;
    double value(size_t index = 0) const { return index < values.size() ? values[index] : 0.0; }
    void setValue(size_t index, double value);
    std::string command(const std::string& slot) const;
    // The labels of an option menu's items, in order.
    std::vector<std::string> menuLabels() const;
};

} // namespace hoxa
