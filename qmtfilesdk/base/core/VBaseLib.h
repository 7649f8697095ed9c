#pragma once

// Reference-counted start-up and shutdown of the base library.
//
// The object manager calls VBaseLib_Init first in its construction and
// VBaseLib_Terminate last in its destruction. The first VBaseLib_Init starts
// the clock and thread services, then the layer installed above them (the
// legacy object model, through VBaseLib_SetUpperLayer); the matching last
// VBaseLib_Terminate stops them in the reverse order.

#include <cstdint>

// Number of VBaseLib_Init calls not yet matched by VBaseLib_Terminate.
extern int32_t VBaseLib_RefCount;

// Starts the library on the first call and counts every call; returns true.
bool VBaseLib_Init();

// Uncounts one call; the last one shuts the library down. A call without a
// matching VBaseLib_Init does nothing.
void VBaseLib_Terminate();

// The start and stop functions of the layer that lives between the first
// VBaseLib_Init and the last VBaseLib_Terminate. The legacy object model
// installs its own; the base library itself knows nothing above it. Null
// functions are skipped.
void VBaseLib_SetUpperLayer(void (*start)(), void (*stop)());
