/*
 * Ties a boolean property to a check box made with host script commands. Create makes the control,
 * fills it and then attaches the change callbacks; ShowValue carries the property to the box and
 * SetPropertyValue carries it back. When a boolean group uses the box as its header,
 * SetAsBooleanGroupHeader puts other commands in place of those callbacks.
 */
#include "dialog/HWBoolean.h"

#include "api/HGlobal.h"

HWBoolean::HWBoolean(HWidget* parent, VQmtUINode* node) : HWidget(parent, node)
{
    mLabel = LanguageLabel();
    mParent = parent;
    mControlCommand = "checkBoxGrp";
    SetAsPropertyWidget();
}

HWBoolean::~HWBoolean() = default;

HWBoolean* HWBoolean::Create(HWidget* parent, VQmtUINode* node)
{
    HWBoolean* widget = new HWBoolean(parent, node);
    widget->Join();
    return widget;
}

void HWBoolean::Destroy()
{
    delete this;
}

bool HWBoolean::Create()
{
    HGlobal::executeCommand(mControlCommand + " -columnWidth2 200 100 -columnAttach2 right left -label " + Q(mLabel) +
                                " -numberOfCheckBoxes 1 -parent " + ParentLayout(),
                            mControlName, false, false);
    // The first value is set before the setDirty commands are attached, so filling the box cannot
    // mark the option as changed.
    ShowValue();
    HExec(HString("checkBoxGrp -edit -onCommand ") + CallbackText("setDirty") + " " + mControlName);
    HExec(HString("checkBoxGrp -edit -offCommand ") + CallbackText("setDirty") + " " + mControlName);
    return true;
}

void HWBoolean::SetAsBooleanGroupHeader(HString mirror, HString& ownName)
{
    // The callbacks name the parent group, not this widget, so the group is the one that reacts to
    // a click on either box.
    const HString group = PtrToHStr(mParent);
    const HString& own = mControlName;
    mMirrorCheckBox = mirror;
    ownName = own;
    mIsBooleanGroupHeader = true;
    HExec(mControlCommand + " -edit -columnWidth 1 180 " + own);
    // Each box first sets the other, then tells the group.
    auto command = [&group](const char* event, const char* value, const HString& other) {
        return HString(" -edit -") + event + "Command \"checkBoxGrp -edit -value1 " + value + " " + other +
               "; QMTUICallBack " + group + " booleanGroupChkBox " + value + "; QMTUICallBack " + group +
               " setDirty;\" ";
    };
    // These replace the commands set in Create, so both controls must exist by now. Ticking this
    // box sets the mirror to true, then sends the group booleanGroupChkBox true and setDirty.
    HExec(HString("checkBoxGrp") + command("on", "true", mirror) + own);
    HExec(HString("checkBoxGrp") + command("off", "false", mirror) + own);
    HExec(HString("checkBoxGrp") + command("on", "true", own) + mirror);
    HExec(HString("checkBoxGrp") + command("off", "false", own) + mirror);
}

void HWBoolean::ShowValue()
{
    bool value = false;
    if (!GetProperty().Get(&value, eQmtBool))
        return;
    SetChecked(value);
}

void HWBoolean::SetPropertyValue()
{
    bool value = GetChecked();
    GetProperty().Set(&value, eQmtBool, true);
}
