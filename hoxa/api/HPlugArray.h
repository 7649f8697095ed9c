/*
 * Array of plugs that takes its constructors and behaviour from HArray.
 */
#pragma once

#include "api/HArray.h"
#include "api/HPlug.h"

class HPlugArray : public HArray<HPlug>
{
public:
    using HArray<HPlug>::HArray;
};
