/*
 * Gives arrays of float their own class, with HArray's constructors and behaviour.
 */
#pragma once

#include "api/HArray.h"

class HFloatArray : public HArray<float>
{
public:
    using HArray<float>::HArray;
};
