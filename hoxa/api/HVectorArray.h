/*
 * Gives arrays of HVector their own type with HArray's constructors.
 */
#pragma once

#include "api/HArray.h"
#include "api/HVector.h"

class HVectorArray : public HArray<HVector>
{
public:
    using HArray<HVector>::HArray;
};
