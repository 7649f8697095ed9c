/*
 * Gives arrays of double their own class, with HArray's constructors and behaviour.
 */
#pragma once

#include "api/HArray.h"

class HDoubleArray : public HArray<double>
{
public:
    using HArray<double>::HArray;
};
