#include "dialog/HWTimeEdit.h"

#include "api/HGlobal.h"
#include "base/time/VTime.h"

HWTimeEdit::HWTimeEdit(HWidget* parent, VQmtUINode* node) : HWidget(parent, node)
{
    if (node != nullptr)
        mLabel = LanguageLabel();
    mParent = parent;
    mControlCommand = "textFieldGrp";
    SetAsPropertyWidget();
}

HWTimeEdit::~HWTimeEdit() = default;

HWTimeEdit* HWTimeEdit::Create(HWidget* parent, VQmtUINode* node)
{
    HWTimeEdit* widget = new HWTimeEdit(parent, node);
    widget->Join();
    return widget;
}

void HWTimeEdit::Destroy()
{
    delete this;
}

bool HWTimeEdit::Create()
{
    HGlobal::executeCommand(mControlCommand + " -columnWidth2 200 100 -label " + Q(mLabel) +
                                " -columnWidth 2 80 -parent " + ParentLayout(),
                            mControlName, false, false);
    ShowValue();
    HExec(mControlCommand + " -edit -changeCommand " + CallbackText("setDirty") + " " + mControlName);
    return true;
}

void HWTimeEdit::ShowValue()
{
    VTime value;
    if (!GetProperty().Get(&value, eQmtTime))
        return;
    char text[64];
    value.GetTimeString(text, sizeof text, 5, VTime::eModeDefault, VTime::eProtocolTimecode, 0.0);
    HExec(mControlCommand + " -edit -text " + Q(text) + mSeparator + mControlName);
}

void HWTimeEdit::SetPropertyValue()
{
    HString text;
    HGlobal::executeCommand(mControlCommand + " -q -text " + mControlName, text, false, false);
    VTime value(0);
    value.SetTimeString(text.asChar(), VTime::eModeDefault, VTime::eProtocolTimecode, 0.0);
    GetProperty().Set(&value, eQmtTime, true);
}
