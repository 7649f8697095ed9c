#pragma once

#include "dialog/HWidget.h"

// An integer option: a slider with a field when the property has both limits, else a field alone.
class HWIntegerEdit : public HWidget
{
public:
    HWIntegerEdit(HWidget* parent, VQmtUINode* node);
    ~HWIntegerEdit() override;

    // Makes the widget and its controls and adds it to the parent.
    static HWIntegerEdit* Create(HWidget* parent, VQmtUINode* node);

    void Destroy() override;
    bool Create() override;
    void ShowValue() override;
    void SetPropertyValue() override;

private:
    bool mIsSlider;
};
