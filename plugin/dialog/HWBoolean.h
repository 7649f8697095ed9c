#pragma once

#include "dialog/HWidget.h"

// One check box for a boolean property; also the header of a boolean group, mirrored by the group's row check box.
class HWBoolean : public HWidget
{
public:
    HWBoolean(HWidget* parent, VQmtUINode* node);
    ~HWBoolean() override;

    // Makes the widget and its controls and adds it to the parent.
    static HWBoolean* Create(HWidget* parent, VQmtUINode* node);

    void Destroy() override;
    bool Create() override;
    void ShowValue() override;
    void SetPropertyValue() override;

    // Makes this check box the header of its parent boolean group: each of
    // the two boxes sets the other and calls the group back. ownName takes
    // this box's control name.
    void SetAsBooleanGroupHeader(HString mirror, HString& ownName);

private:
    HString mMirrorCheckBox;
};
