/*
 * Offers preset files in an option menu that is thrown away and rebuilt whenever the value is
 * shown. ShowValue deletes the old control, has _Create make an empty one, adds an item for each
 * enum value and selects the current one. For this reason the static Create calls ShowValue
 * directly instead of Join.
 */
#include "dialog/HWPresets.h"

#include "api/HGlobal.h"

#include <cstring>

HWPresets::HWPresets(HWidget* parent, VQmtUINode* node) : HWidget(parent, node)
{
    mLabel = LanguageLabel();
    mParent = parent;
    mControlCommand = "optionMenuGrp";
    SetAsPropertyWidget();
}

HWPresets::~HWPresets() = default;

HWPresets* HWPresets::Create(HWidget* parent, VQmtUINode* node)
{
    HWPresets* widget = new HWPresets(parent, node);
    widget->ShowValue();
    if (parent != nullptr)
        parent->Add_Child_HW(widget);
    return widget;
}

void HWPresets::Destroy()
{
    delete this;
}

bool HWPresets::Create()
{
    ShowValue();
    return true;
}

HString HWPresets::PresetDisplayName(const char* path)
{
    if (path == nullptr)
        return HString();
    // The dot is searched for only after the last separator, so a dot in a folder name does no
    // harm: "a.b/fast.v2.xml" gives "fast.v2", and "a.b/fast" gives "fast".
    const char* name = path;
    for (const char* c = path; *c != 0; ++c) {
        if (*c == '/' || *c == '\\')
            name = c + 1;
    }
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr ? HString(name, static_cast<int>(dot - name)) : HString(name);
}

void HWPresets::_Create()
{
    HGlobal::executeCommand(mControlCommand + " -columnWidth2 200 100 -label " + Q(mLabel) +
                                " -columnAttach2 right left -parent " + ParentLayout(),
                            mControlName, false, false);
    HExec(mControlCommand + " -edit -changeCommand " + CallbackText("presetChanged") + " " + mControlName);
}

void HWPresets::ShowValue()
{
    // The name is empty on the first call, when there is nothing to delete.
    if (mControlName.length() > 0)
        HExec("deleteUI " + mControlName);
    _Create();
    VQmtProperty property = GetProperty();
    const int count = property.IsValid() ? property.GetEnumCount() : 0;
    // The items name no parent and go to the menu just made, so no other menu may be created in
    // between.
    for (int i = 0; i < count; ++i)
        HExec(HString("menuItem -label ") + Q(PresetDisplayName(property.GetEnumValue(i))));
    int index = 0;
    if (count > 0 && property.Get(&index, eQmtEnum) && index >= 0 && index < count)
        HExec(mControlCommand + " -edit -value " + Q(PresetDisplayName(property.GetEnumValue(index))) + mSeparator +
              mControlName);
}

void HWPresets::SetPropertyValue()
{
    int index = GetSelectedIndex() - 1;
    if (index < 0)
        index = 0;
    GetProperty().Set(&index, eQmtEnum, true);
}
