#pragma once

#include "dialog/HWidget.h"

// A read-only text (statistics, units, warnings): the property's string value, never read back, never enabled or disabled.
class HWTextbox : public HWidget
{
public:
    HWTextbox(HWidget* parent, VQmtUINode* node);
    ~HWTextbox() override;

    // Makes the widget and its controls and adds it to the parent.
    static HWTextbox* Create(HWidget* parent, VQmtUINode* node);

    void Destroy() override;
    bool Create() override;
    void ShowValue() override;
    void SetPropertyValue() override;
    void EnableHW(bool enable) override;
};
