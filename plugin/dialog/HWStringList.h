#pragma once

#include "dialog/HWidget.h"

// An option menu for an enumeration property.
class HWStringList : public HWidget
{
public:
    HWStringList(HWidget* parent, VQmtUINode* node);
    ~HWStringList() override;

    // Makes the widget and its controls and adds it to the parent.
    static HWStringList* Create(HWidget* parent, VQmtUINode* node);

    void Destroy() override;
    bool Create() override;
    void ShowValue() override;
    void SetPropertyValue() override;
};
