/*
 * Edits a string property in a text field. Create makes the field, shows the value and then
 * attaches the change callback; SetPropertyValue reads the field back into the property.
 */
#include "dialog/HWTextEdit.h"

#include "api/HGlobal.h"

HWTextEdit::HWTextEdit(HWidget* parent, VQmtUINode* node) : HWidget(parent, node)
{
    if (node != nullptr)
        mLabel = LanguageLabel();
    mParent = parent;
    mControlCommand = "textFieldGrp";
    SetAsPropertyWidget();
}

HWTextEdit::~HWTextEdit() = default;

HWTextEdit* HWTextEdit::Create(HWidget* parent, VQmtUINode* node)
{
    HWTextEdit* widget = new HWTextEdit(parent, node);
    widget->Join();
    return widget;
}

void HWTextEdit::Destroy()
{
    delete this;
}

bool HWTextEdit::Create()
{
    HGlobal::executeCommand(mControlCommand + " -columnWidth2 200 100 -label " + Q(mLabel) +
                                " -adjustableColumn 2 -parent " + ParentLayout(),
                            mControlName, false, false);
    // Filling the field before the change command exists keeps the first display from marking the
    // option as changed.
    ShowValue();
    HExec(mControlCommand + " -edit -changeCommand " + CallbackText("setDirty") + " " + mControlName);
    return true;
}

void HWTextEdit::ShowValue()
{
    VString value;
    if (!GetProperty().Get(&value, eQmtString))
        return;
    HExec(mControlCommand + " -edit -text " + Q(value) + mSeparator + mControlName);
}

void HWTextEdit::SetPropertyValue()
{
    HString text;
    HGlobal::executeCommand(mControlCommand + " -q -text " + mControlName, text, false, false);
    // The script query returns the host's string type, while the property is read and written as
    // VString, so the text is converted first.
    VString value(text.asChar());
    GetProperty().Set(&value, eQmtString, true);
}
