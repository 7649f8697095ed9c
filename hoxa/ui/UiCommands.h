#pragma once

#include "hxl/HxlCall.h"

#include <functional>
#include <string>

namespace hoxa {

class UiDriver;
class UiModel;
struct UiControl;

// The script commands of the user interface, registered by UiModel.
void registerUiWindowCommands(UiModel& model);  // window, showWindow, deleteUI, scriptJob, setParent...
void registerUiLayoutCommands(UiModel& model);  // formLayout, columnLayout, rowLayout, scrollLayout, frameLayout
void registerUiControlCommands(UiModel& model); // text, button, textScrollList, progressBar...
void registerUiGroupCommands(UiModel& model);   // checkBoxGrp, floatSliderGrp, optionMenuGrp...
void registerUiMenuCommands(UiModel& model);    // menu, menuItem, popupMenu
void registerUiDialogCommands(UiModel& model);  // confirmDialog, promptDialog
// uiDrive: acts on the controls through the driver as a user would, one
// action a call (registered by the script engine, which owns the driver).
void registerUiDriveCommand(UiModel& model, UiDriver& driver);

// What one kind of element adds to the common handling of the create,
// edit, query and exists modes (addUiElementCommand).
struct UiKind
{
    std::string type;
    std::string flags;         // flags of this kind (HxlCommandSpec::addFlags text)
    bool commonFlags = true;   // also -parent, -enable, -visible, -width, -height...
    bool layout = false;       // becomes the current parent when created
    bool startsHidden = false; // made invisible (windows until shown)
    // The parent when no -parent flag names one; null with an error.
    std::function<UiControl*(UiModel&, std::string& error)> defaultParent;
    // Applies a flag before the common code; sets handled when it did,
    // returns false with call.error set when the flag cannot be applied.
    std::function<bool(UiModel&, UiControl&, const HxlCall::FlagUse&, HxlCall&, bool& handled)> apply;
    // Answers a query before the common code, the same way.
    std::function<bool(UiModel&, UiControl&, const std::string& flag, HxlCall&, bool& handled)> query;
    // Called once the element is made and its flags applied.
    std::function<void(UiModel&, UiControl&)> created;
};

void addUiElementCommand(UiModel& model, UiKind kind);

// The parent of a new control: the current layout.
UiControl* uiCurrentLayout(UiModel& model, std::string& error);

} // namespace hoxa
