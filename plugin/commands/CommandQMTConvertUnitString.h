#pragma once

#include "api/HPxCommand.h"

// QMTConvertUnitString <unit>: the length of one unit (mm, cm, m, km, in,
// ft, yd, mi; any case) in centimetres. An unknown unit fails.
class CommandQMTConvertUnitString : public HPxCommand
{
public:
    static void* creator();
    HStatus doIt(const HArgList& args) override;
    // Centimetres per unit; false for an unknown unit name.
    static bool CentimetresPerUnit(const char* unit, double& centimetres);
};
