/*
 * Defines a string array that takes its constructors from HArray.
 */
#pragma once

#include "api/HArray.h"
#include "api/HString.h"

class HStringArray : public HArray<HString>
{
public:
    using HArray<HString>::HArray;
};
