#pragma once

#include "api/HArray.h"
#include "api/HPoint.h"

class HPointArray : public HArray<HPoint>
{
public:
    using HArray<HPoint>::HArray;
};
