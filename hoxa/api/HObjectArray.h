/*
 * Gives arrays of object handles a type of their own, with HArray's constructors.
 */
#pragma once

#include "api/HArray.h"
#include "api/HObject.h"

class HObjectArray : public HArray<HObject>
{
public:
    using HArray<HObject>::HArray;
};
