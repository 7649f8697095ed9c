#pragma once

#include "api/HObject.h"
#include "api/HStatus.h"
#include "api/HString.h"
#include "api/HStringArray.h"

// The IK system: its solvers by name. The host knows "ikRPsolver" and
// "ikSCsolver"; each has one solver node, made when first asked for.
class HIkSystem
{
public:
    static HObject findSolver(const HString& solverName, HStatus* status = nullptr);
    static HStatus getSolvers(HStringArray& names);
};
