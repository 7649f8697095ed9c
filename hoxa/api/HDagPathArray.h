/*
 * Gives arrays of HDagPath their own class, with HArray's constructors and behaviour.
 */
#pragma once

#include "api/HArray.h"
#include "api/HDagPath.h"

class HDagPathArray : public HArray<HDagPath>
{
public:
    using HArray<HDagPath>::HArray;
};
