#pragma once

#include "dialog/HWidget.h"

// The option menu that chooses a preset. The values are preset file paths, listed by bare file name; the menu is made again each time it is shown, since the presets may have changed.
class HWPresets : public HWidget
{
public:
    HWPresets(HWidget* parent, VQmtUINode* node);
    ~HWPresets() override;

    // Makes the widget and its controls and adds it to the parent.
    static HWPresets* Create(HWidget* parent, VQmtUINode* node);

    void Destroy() override;
    bool Create() override;
    void ShowValue() override;
    void SetPropertyValue() override;

    // Makes the option menu and its change command, without items.
    void _Create();

    // The file name of a path without folder and extension.
    static HString PresetDisplayName(const char* path);
};
