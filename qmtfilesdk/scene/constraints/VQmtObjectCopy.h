#pragma once

class VQmtObject;

// Gives the target the values of the source's properties (dynamic properties
// are created on the target as needed) and connects the target's object
// reference properties to the same source and destination objects, in the
// same order, as the source's properties of the same name. The target's
// existing connections stay. Used by the deep copies of constraints and
// control-set plugs, which never share the source's properties.
void CopyPropertyValuesAndConnections(VQmtObject& target, const VQmtObject& source);
