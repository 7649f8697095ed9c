#pragma once

#include "dialog/HWidget.h"

// A time option as a labelled text field holding timecode.
class HWTimeEdit : public HWidget
{
public:
    HWTimeEdit(HWidget* parent, VQmtUINode* node);
    ~HWTimeEdit() override;

    // Makes the widget and its controls and adds it to the parent.
    static HWTimeEdit* Create(HWidget* parent, VQmtUINode* node);

    void Destroy() override;
    bool Create() override;
    void ShowValue() override;
    void SetPropertyValue() override;
};
