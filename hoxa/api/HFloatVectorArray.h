/*
 * Gives arrays of HFloatVector their own class, with HArray's constructors and behaviour.
 */
#pragma once

#include "api/HArray.h"
#include "api/HFloatVector.h"

class HFloatVectorArray : public HArray<HFloatVector>
{
public:
    using HArray<HFloatVector>::HArray;
};
