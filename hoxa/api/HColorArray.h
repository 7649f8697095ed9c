#pragma once

#include "api/HArray.h"
#include "api/HColor.h"

class HColorArray : public HArray<HColor>
{
public:
    using HArray<HColor>::HArray;
};
