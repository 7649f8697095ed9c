#include "dialog/HWTextbox.h"

#include "api/HGlobal.h"
#include "core/QmtHoxaHxl.h"

HWTextbox::HWTextbox(HWidget* parent, VQmtUINode* node) : HWidget(parent, node)
{
    if (node != nullptr)
        mLabel = LanguageLabel();
    mParent = parent;
    mControlCommand = "text";
    SetAsPropertyWidget();
}

HWTextbox::~HWTextbox() = default;

HWTextbox* HWTextbox::Create(HWidget* parent, VQmtUINode* node)
{
    HWTextbox* widget = new HWTextbox(parent, node);
    widget->Join();
    return widget;
}

void HWTextbox::Destroy()
{
    delete this;
}

bool HWTextbox::Create()
{
    HGlobal::executeCommand(mControlCommand + " -align left -parent " + ParentLayout(), mControlName, false, false);
    ShowValue();
    return true;
}

void HWTextbox::ShowValue()
{
    VString value;
    if (!GetProperty().Get(&value, eQmtString))
        return;
    HExec(mControlCommand + " -edit -label " + QmtHoxaHxl::QuoteMessage(value.Buffer()) + mSeparator + mControlName);
    // The lines of a statistics text are marked by backslashes; the text is
    // made shorter by a little per mark.
    int marks = 0;
    for (const char* c = value.Buffer(); c != nullptr && *c != 0; ++c)
        marks += *c == '\\';
    if (marks > 1) {
        const int shorter = static_cast<int>(marks * 6.2);
        int height = 0;
        HGlobal::executeCommand(mControlCommand + " -q -height " + mControlName, height, false, false);
        HExec(mControlCommand + " -e -height " + static_cast<double>(height - shorter) + mSeparator + mControlName);
    }
}

void HWTextbox::SetPropertyValue() {}

void HWTextbox::EnableHW(bool) {}
