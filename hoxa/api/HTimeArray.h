/*
 * Defines a time array that takes its constructors from HArray.
 */
#pragma once

#include "api/HArray.h"
#include "api/HTime.h"

class HTimeArray : public HArray<HTime>
{
public:
    using HArray<HTime>::HArray;
};
