#pragma once

#include "api/HFnDependencyNode.h"

// Reading and writing the numeric plugs of the rig function sets by name
// (values in internal units: centimetres and radians).
namespace rigplugs {

HStatus readNumber(const HFnDependencyNode& fn, const char* name, double& value);
HStatus writeNumber(const HFnDependencyNode& fn, const char* name, double value);
HStatus read3(const HFnDependencyNode& fn, const char* name, double out[3]);
HStatus write3(const HFnDependencyNode& fn, const char* name, const double in[3]);
// The node whose plug feeds the named plug (or its first element).
HObject sourceNode(const HFnDependencyNode& fn, const char* name, HStatus* status);

} // namespace rigplugs
