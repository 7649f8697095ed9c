#pragma once

#include "dialog/HWidget.h"

// A group of options switched on and off by a check box. Collapsed, one row with a "+" button and the row check box; expanded, a frame headed by a check box that mirrors it. The group's other widgets are disabled while the box is off.
class HWBooleanGroup : public HWidget
{
public:
    HWBooleanGroup(HWidget* parent, VQmtUINode* node);
    ~HWBooleanGroup() override;

    // Makes the widget and its controls and adds it to the parent.
    static HWBooleanGroup* Create(HWidget* parent, VQmtUINode* node);

    void Destroy() override;
    bool Create() override;
    void ShowValue() override;
    void SetPropertyValue() override;
    void EnableHW(bool enable) override;
    void EnableChildren(bool enable) override;

    const HString& GetRowCheckBox() const { return mRowCheckBox; }
    const HString& GetHeaderCheckBox() const { return mHeaderCheckBox; }
    const HString& GetRowLayout() const { return mRowLayout; }

private:
    HString mRowLayout;
    HString mExpandButton;
    HString mRowCheckBox;
    HString mHeaderCheckBox;
};
