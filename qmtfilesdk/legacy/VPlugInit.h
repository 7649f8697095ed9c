#pragma once

// Start-up and shut-down of the legacy object model. Installed in the base
// library (VPlug_InstallInBaseLib, also done when this file is linked in),
// the base library's start-up calls VPlug_Init once, right after the
// multiprocessing services; its shutdown calls VPlug_Terminate before it
// stops them.

#include <cstdint>

// How many times VPlug_Init ran without a matching VPlug_Terminate.
extern int32_t PlugInitialisationCount;

// The first call creates the weak-handle table (with its lock); every call
// counts.
void VPlug_Init();

// Uncounts one call; the call that brings the count to 0 closes the
// weak-handle table. A call without a matching VPlug_Init does nothing.
void VPlug_Terminate();

// Makes the base library start and stop the legacy object model with it.
void VPlug_InstallInBaseLib();
