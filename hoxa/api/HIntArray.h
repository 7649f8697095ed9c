#pragma once

#include "api/HArray.h"

class HIntArray : public HArray<int>
{
public:
    using HArray<int>::HArray;
};
