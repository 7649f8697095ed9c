#pragma once

#include "object/queries/VQmtObjectFilter.h"

// Selects the shading implementations of an object, for example by shading
// API and language; Match tells whether an implementation is wanted.
class VQmtImplementationFilter : public VQmtObjectFilter
{
};
