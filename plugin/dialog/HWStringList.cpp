/*
 * Shows an enumeration property as an option menu. The items are filled in once, in Create, and
 * are not refreshed when the value is shown again. The menu is set by item text but read by
 * position, so the two directions work differently.
 */
#include "dialog/HWStringList.h"

#include "api/HGlobal.h"

HWStringList::HWStringList(HWidget* parent, VQmtUINode* node) : HWidget(parent, node)
{
    mLabel = LanguageLabel();
    mParent = parent;
    mControlCommand = "optionMenuGrp";
    SetAsPropertyWidget();
}

HWStringList::~HWStringList() = default;

HWStringList* HWStringList::Create(HWidget* parent, VQmtUINode* node)
{
    HWStringList* widget = new HWStringList(parent, node);
    widget->Join();
    return widget;
}

void HWStringList::Destroy()
{
    delete this;
}

bool HWStringList::Create()
{
    HGlobal::executeCommand(mControlCommand + " -columnWidth2 200 100 -label " + Q(mLabel) +
                                " -columnAttach2 right left -parent " + ParentLayout(),
                            mControlName, false, false);
    VQmtProperty property = GetProperty();
    const int count = property.IsValid() ? property.GetEnumCount() : 0;
    for (int i = 0; i < count; ++i)
        HExec(HString("menuItem -label ") + Q(property.GetEnumValue(i)));
    // Selecting by text needs the items to exist already, and the change command is attached only
    // after the selection.
    ShowValue();
    HExec(mControlCommand + " -edit -changeCommand " + CallbackText("setDirty") + " " + mControlName);
    return true;
}

void HWStringList::ShowValue()
{
    VQmtProperty property = GetProperty();
    int index = 0;
    if (!property.IsValid() || property.GetEnumCount() < 1 || !property.Get(&index, eQmtEnum))
        return;
    // An index outside the list leaves the menu as it is.
    if (index < 0 || index >= property.GetEnumCount())
        return;
    HExec(mControlCommand + " -edit -value " + Q(property.GetEnumValue(index)) + mSeparator + mControlName);
}

void HWStringList::SetPropertyValue()
{
    // Menu positions count from 1 and property values from 0: the third item gives 2. A position
    // of 0 would give -1 and is stored as 0.
    int index = GetSelectedIndex() - 1;
    if (index < 0)
        index = 0;
    GetProperty().Set(&index, eQmtEnum, true);
}
