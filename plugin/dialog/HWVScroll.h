#pragma once

#include "dialog/HWidget.h"

// The root of the options window's property content: no controls of its
// own; its child layout is the window's content column.
class HWVScroll : public HWidget
{
public:
    HWVScroll();
    ~HWVScroll() override;
};
