#pragma once

#include <string>

namespace hoxa {

class UiModel;
struct UiControl;

// Acts on the headless interface as a user would: each action changes the
// control and runs the script the control holds, as the host runs it
// (through the interpreter, so it is recorded). Controls are found by name
// or path, else by label. An action answers false when the control is
// missing, of the wrong kind or disabled, or when its script fails;
// error() then says why.
class UiDriver
{
public:
    explicit UiDriver(UiModel& model) : mModel(model) {}

    // Ticks or clears a check box, a check box group (its first box), a
    // check menu item or a radio button (only ticking).
    bool check(const std::string& control, bool on);
    // Types a text into a field, a field group, a slider group's field or a
    // scroll field and confirms it.
    bool setField(const std::string& control, const std::string& text);
    // Chooses a menu item; in an option menu it becomes the value.
    bool pickMenuItem(const std::string& item);
    // Presses a button (or chooses a menu item).
    bool click(const std::string& control);
    // Selects line index (from 1) of a list.
    bool selectLine(const std::string& list, int index);
    // Opens the pop-up menu of a control (or the pop-up menu itself).
    bool openPopup(const std::string& control);
    bool expand(const std::string& frame);
    bool collapse(const std::string& frame);
    // Closes a window, found by name, path or title, with its close box:
    // the window is deleted.
    bool closeWindow(const std::string& window);

    const std::string& error() const { return mError; }

private:
    UiControl* target(const std::string& key, bool mustBeEnabled = true);
    bool runSlot(const UiControl& control, const std::string& slot, const std::string& value = std::string());
    bool fail(const std::string& message);

    UiModel& mModel;
    std::string mError;
};

} // namespace hoxa
