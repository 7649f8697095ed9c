/*
 * Edits an integer property with a slider or a plain field, chosen once in the constructor from
 * whether the property has a range. The property gives its limits as doubles, so they are brought
 * into the range of an int before they go into the slider's script command. The value itself
 * travels as an int in both directions.
 */
#include "dialog/HWIntegerEdit.h"

#include "api/HGlobal.h"

HWIntegerEdit::HWIntegerEdit(HWidget* parent, VQmtUINode* node) : HWidget(parent, node), mIsSlider(false)
{
    if (node != nullptr)
        mLabel = LanguageLabel();
    mParent = parent;
    mIsSlider = IsRangeProperty();
    mControlCommand = mIsSlider ? "intSliderGrp" : "intFieldGrp";
    SetAsPropertyWidget();
}

HWIntegerEdit::~HWIntegerEdit() = default;

HWIntegerEdit* HWIntegerEdit::Create(HWidget* parent, VQmtUINode* node)
{
    HWIntegerEdit* widget = new HWIntegerEdit(parent, node);
    widget->Join();
    return widget;
}

void HWIntegerEdit::Destroy()
{
    delete this;
}

namespace {

// A limit as the integer the slider takes, truncated toward zero and kept
// within what an int holds.
int IntegerLimit(double limit)
{
    // Only NaN differs from itself. It must be caught first, since it would pass both comparisons
    // below and reach the cast.
    if (!(limit == limit))
        return 0;
    // Casting a double outside the range of int is undefined, so the ends are cut off first: 1e12
    // gives 2147483647, while -3.7 passes through and gives -3.
    if (limit >= 2147483647.0)
        return 2147483647;
    // The lowest int is written as a difference because 2147483648 alone does not fit an int.
    if (limit <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(limit);
}

} // namespace

bool HWIntegerEdit::Create()
{
    HString text = mControlCommand;
    if (mIsSlider) {
        const VQmtProperty property = GetProperty();
        text += HString(" -columnWidth3 200 50 100 -label ") + Q(mLabel) + " -field true  -minValue " +
                HString().set(IntegerLimit(property.GetMinLimit())) + " -maxValue " +
                HString().set(IntegerLimit(property.GetMaxLimit()));
    } else {
        text += HString(" -columnWidth2 200 50 -label ") + Q(mLabel) + " -numberOfFields 1";
    }
    HGlobal::executeCommand(text + " -parent " + ParentLayout(), mControlName, false, false);
    // Shown before the change command is attached, so that it does not count as an edit.
    ShowValue();
    HExec(mControlCommand + " -edit -changeCommand " + CallbackText("setDirty") + " " + mControlName);
    return true;
}

void HWIntegerEdit::ShowValue()
{
    int value = 0;
    if (!GetProperty().Get(&value, eQmtInteger))
        return;
    HExec(mControlCommand + (mIsSlider ? " -edit -value " : " -edit -value1 ") + HString().set(value) + mSeparator +
          mControlName);
}

void HWIntegerEdit::SetPropertyValue()
{
    int value = 0;
    HGlobal::executeCommand(mControlCommand + (mIsSlider ? " -q -value " : " -q -value1 ") + mControlName, value, false,
                            false);
    GetProperty().Set(&value, eQmtInteger, true);
}
