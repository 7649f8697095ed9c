#pragma once

// Reference-counted start-up and shutdown of the base library.
//
// The object manager calls VBaseLib_Init first in its construction and
// VBaseLib_Terminate last in its destruction. The first VBaseLib_Init starts
// the clock and thread services and the legacy object model; the matching last
// VBaseLib_Terminate stops them in the reverse order.

#include <cstdint>

// Number of VBaseLib_Init calls not yet matched by VBaseLib_Terminate.
extern int32_t VBaseLib_RefCount;

// Starts the library on the first call and counts every call; returns true.
bool VBaseLib_Init();

// Uncounts one call; the last one shuts the library down. A call without a
// matching VBaseLib_Init does nothing.
void VBaseLib_Terminate();
