#pragma once

#include "api/HColor.h"
#include "api/HStatus.h"

class HFnDependencyNode;

// Reading and writing plain values and colours (three-float compounds) of
// a node's plugs by attribute name, for the function sets that keep
// their state in plugs.
HColor hReadColor(const HFnDependencyNode& node, const char* attribute, HStatus* status);
HStatus hWriteColor(HFnDependencyNode& node, const char* attribute, const HColor& color);
double hReadNumber(const HFnDependencyNode& node, const char* attribute, HStatus* status);
HStatus hWriteNumber(HFnDependencyNode& node, const char* attribute, double value);
