#pragma once

#include "dialog/HWidget.h"

// The widgets of a compound property inside a titled frame, or inside a plain column for a property without caption.
class HWGroup : public HWidget
{
public:
    HWGroup(HWidget* parent, VQmtUINode* node);
    ~HWGroup() override;

    // Makes the widget and its controls and adds it to the parent.
    static HWGroup* Create(HWidget* parent, VQmtUINode* node);

    void Destroy() override;
    bool Create() override;

private:
    bool mIsFrame;
};
