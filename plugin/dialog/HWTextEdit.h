#pragma once

#include "dialog/HWidget.h"

// A string option as a labelled text field.
class HWTextEdit : public HWidget
{
public:
    HWTextEdit(HWidget* parent, VQmtUINode* node);
    ~HWTextEdit() override;

    // Makes the widget and its controls and adds it to the parent.
    static HWTextEdit* Create(HWidget* parent, VQmtUINode* node);

    void Destroy() override;
    bool Create() override;
    void ShowValue() override;
    void SetPropertyValue() override;
};
