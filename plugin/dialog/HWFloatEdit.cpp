/*
 * Edits a double property with a script control whose kind is settled in the constructor.
 * mIsSlider picks the command and, in every later read or write, the matching value flag, so it
 * must not change once the control exists. ShowValue carries the property to the control and
 * SetPropertyValue carries it back.
 */
#include "dialog/HWFloatEdit.h"

#include "api/HGlobal.h"

HWFloatEdit::HWFloatEdit(HWidget* parent, VQmtUINode* node) : HWidget(parent, node), mIsSlider(false)
{
    if (node != nullptr)
        mLabel = LanguageLabel();
    mParent = parent;
    mIsSlider = IsRangeProperty();
    mControlCommand = mIsSlider ? "floatSliderGrp" : "floatFieldGrp";
    SetAsPropertyWidget();
}

HWFloatEdit::~HWFloatEdit() = default;

HWFloatEdit* HWFloatEdit::Create(HWidget* parent, VQmtUINode* node)
{
    HWFloatEdit* widget = new HWFloatEdit(parent, node);
    widget->Join();
    return widget;
}

void HWFloatEdit::Destroy()
{
    delete this;
}

bool HWFloatEdit::Create()
{
    HString text = mControlCommand;
    if (mIsSlider) {
        const VQmtProperty property = GetProperty();
        text += HString(" -columnWidth3 200 50 100 -label ") + Q(mLabel) + " -precision 4 -field true -minValue " +
                HString().set(property.GetMinLimit()) + " -maxValue " + HString().set(property.GetMaxLimit());
    } else {
        text += HString(" -columnWidth2 200 50     -label ") + Q(mLabel) + " -precision 4 -numberOfFields 1";
    }
    HGlobal::executeCommand(text + " -parent " + ParentLayout(), mControlName, false, false);
    // The value is filled in before the change command is attached, so the first display does not
    // report a change.
    ShowValue();
    HExec(mControlCommand + " -edit -changeCommand " + CallbackText("setDirty") + " " + mControlName);
    return true;
}

void HWFloatEdit::ShowValue()
{
    double value = 0.0;
    if (!GetProperty().Get(&value, eQmtDouble))
        return;
    // A field group can hold several fields and numbers their values, hence -value1; a slider
    // group has a single -value. SetPropertyValue makes the same choice.
    HExec(mControlCommand + (mIsSlider ? " -edit -value " : " -edit -value1 ") + HString().set(value) + mSeparator +
          mControlName);
}

void HWFloatEdit::SetPropertyValue()
{
    double value = 0.0;
    HGlobal::executeCommand(mControlCommand + (mIsSlider ? " -q -value " : " -q -value1 ") + mControlName, value, false,
                            false);
    GetProperty().Set(&value, eQmtDouble, true);
}
