#pragma once

#include "dialog/HWidget.h"

// A floating-point option: a slider with a field when the property has both limits, else a field alone.
class HWFloatEdit : public HWidget
{
public:
    HWFloatEdit(HWidget* parent, VQmtUINode* node);
    ~HWFloatEdit() override;

    // Makes the widget and its controls and adds it to the parent.
    static HWFloatEdit* Create(HWidget* parent, VQmtUINode* node);

    void Destroy() override;
    bool Create() override;
    void ShowValue() override;
    void SetPropertyValue() override;

private:
    bool mIsSlider;
};
