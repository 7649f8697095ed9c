/*
 * Shows one boolean option as two check boxes in two layouts, of which one is visible at a time.
 * Create makes a hidden frame and a visible row; the "+" button swaps them one way and the frame's
 * collapse command swaps them back, each reporting to this widget through a callback. The header
 * check box is made right after Join as child 0, and the enabling methods rely on that position.
 */
#include "dialog/HWBooleanGroup.h"

#include "api/HGlobal.h"
#include "dialog/HWBoolean.h"
#include "object/properties/VQmtPropertyFlags.h"

HWBooleanGroup::HWBooleanGroup(HWidget* parent, VQmtUINode* node) : HWidget(parent, node)
{
    mLabel = LanguageLabel();
    mParent = parent;
    mIsBooleanGroup = true;
    mControlCommand = "frameLayout";
    SetAsPropertyWidget();
}

HWBooleanGroup::~HWBooleanGroup()
{
    Destroy_Children();
}

HWBooleanGroup* HWBooleanGroup::Create(HWidget* parent, VQmtUINode* node)
{
    HWBooleanGroup* widget = new HWBooleanGroup(parent, node);
    // Join has to come before the header, which needs the name of the row check box that Create
    // fills in. The header in turn must be added before other widgets so that it becomes child 0.
    widget->Join();
    // The header check box heads the frame and mirrors the row's box.
    HWBoolean* header = HWBoolean::Create(widget, node);
    header->SetAsBooleanGroupHeader(widget->mRowCheckBox, widget->mHeaderCheckBox);
    widget->EnableHW(true);
    return widget;
}

void HWBooleanGroup::Destroy()
{
    delete this;
}

bool HWBooleanGroup::Create()
{
    const HString& frame = mControlName;
    // The scripts below carry this object's address as text, so they are meaningful only while the
    // widget lives.
    const HString id = PtrToHStr(this);
    HGlobal::executeCommand(mControlCommand + " -visible false -label " + Q(mLabel + " group") +
                                " -collapsable true -collapse true -borderStyle " + Q("etchedIn") + " -w 400 -parent " +
                                ParentLayout(),
                            mControlName, false, false);
    HGlobal::executeCommand("columnLayout -columnAttach both 5 -adjustableColumn true -rowSpacing 5 -parent " + frame,
                            mChildLayout, false, false);
    // The row is placed beside the frame in the parent's layout, not inside it, so that it stays
    // visible while the frame is hidden.
    HGlobal::executeCommand(HString("rowLayout -numberOfColumns 2 -columnWidth 1 16 -columnAlign 1 ") + Q("left") +
                                " -columnAlign 2 " + Q("both") + " -parent " + ParentLayout(),
                            mRowLayout, false, false);
    // The script is kept in a variable so that it need not be quoted again inside the button
    // command. The button takes the text when it is made, so another group can set the variable
    // anew.
    HExec(HString("string $ExpandButtonCommand = \"") + mControlCommand + " -edit -visible true " + frame + "; " +
          mControlCommand + " -edit -collapse false " + frame + "; rowLayout -edit -visible false " + mRowLayout +
          ";QMTUICallBack " + id + " expanded \"");
    HGlobal::executeCommand(HString("button -width 16 -height 16 -label ") + Q("+") + " -parent " + mRowLayout +
                                " -command $ExpandButtonCommand",
                            mExpandButton, false, false);
    HGlobal::executeCommand(HString("checkBoxGrp -columnWidth2 184 100 -label ") + Q(mLabel) +
                                " -numberOfCheckBoxes 1 -parent " + mRowLayout,
                            mRowCheckBox, false, false);
    HExec(HString("string $CollapseButtonCommand = \"") + mControlCommand + " -edit -visible false " + frame +
          "; rowLayout -edit -visible true " + mRowLayout + ";QMTUICallBack " + id + " collapsed \"");
    HExec(mControlCommand + " -edit -collapseCommand $CollapseButtonCommand " + frame);
    SetBucket(this);
    const VQmtProperty property = GetProperty();
    // Does the same swap as the "+" button for a group that starts expanded, but without the
    // expanded callback.
    if (property.IsValid() && property.GetFlag(QmtPropertyFlags::eUIExpanded)) {
        HExec(mControlCommand + " -edit -collapse false " + frame);
        HExec(mControlCommand + " -edit -visible true " + frame);
        HExec("rowLayout -edit -visible false " + mRowLayout);
    }
    ShowValue();
    return true;
}

void HWBooleanGroup::ShowValue()
{
    bool value = false;
    if (!GetProperty().Get(&value, eQmtBool))
        return;
    // Only the row box is set here; the header was made for the same node and shows the property
    // through its own ShowValue.
    HExec(HString("checkBoxGrp -edit -value1 ") + (value ? "true" : "false") + mSeparator + mRowCheckBox);
}

void HWBooleanGroup::SetPropertyValue()
{
    int checked = 0;
    HGlobal::executeCommand("checkBoxGrp -q -value1 " + mRowCheckBox, checked, false, false);
    bool value = checked != 0;
    GetProperty().Set(&value, eQmtBool, true);
}

void HWBooleanGroup::EnableHW(bool enable)
{
    // A disabled option wins over the caller: EnableHW(true) then still turns off the row box, the
    // header and the other children.
    mEnabled = enable && !IsUIDisabled();
    HExec(HString("checkBoxGrp -edit -enable ") + (mEnabled ? "true" : "false") + " " + mRowCheckBox);
    if (GetChildCount() > 0)
        GetChild(0)->EnableHW(mEnabled);
    EnableChildren(mEnabled);
}

void HWBooleanGroup::EnableChildren(bool enable)
{
    const bool value = enable && !IsUIDisabled();
    // Starts at 1 to leave the header alone. If it were disabled with the rest, the user could not
    // switch the group on again from the expanded frame.
    for (int i = 1; i < GetChildCount(); ++i)
        GetChild(i)->EnableHW(value);
}
