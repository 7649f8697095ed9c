/*
 * Gives arrays of HFloatPoint their own class, with HArray's constructors and behaviour.
 */
#pragma once

#include "api/HArray.h"
#include "api/HFloatPoint.h"

class HFloatPointArray : public HArray<HFloatPoint>
{
public:
    using HArray<HFloatPoint>::HArray;
};
