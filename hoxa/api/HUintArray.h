/*
 * Gives arrays of unsigned int their own type with HArray's constructors.
 */
#pragma once

#include "api/HArray.h"

class HUintArray : public HArray<unsigned int>
{
public:
    using HArray<unsigned int>::HArray;
};
