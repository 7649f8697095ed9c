#pragma once

#include "api/HObject.h"
#include "api/HPlug.h"

class QmtHoxaSdkManager;
class VQmtCharacter;

// Copies the solver settings between a host character handle and a format
// character, in either direction: static values (percentages as fractions
// on the host, as percent in the format) and the keys of animated numeric
// settings. The host names the attribute of each setting through its
// characterize query.
void ConvertCharacterProperties(VQmtCharacter* character, const HObject& handle, QmtHoxaSdkManager* manager,
                                bool toFormat);

// The plug that drives plug from another node than an animation curve.
bool findPlugConnectedToSmkHandlePlug(const HPlug& plug, HPlug& driver);
