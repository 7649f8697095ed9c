#pragma once

#include <vector>

class VFCurve;
class VQmtNode;

// Gathering of the per-axis animation curves of a node's vector property.
namespace VQmtCurveTriples {
// The X, Y and Z curves of the node's vector property in every take of the
// node that holds all three, as consecutive triples in that order. Takes
// missing any of the three curves are left out; an unknown property gives
// an empty list.
std::vector<VFCurve*> Collect(VQmtNode* node, const char* propertyName);
} // namespace VQmtCurveTriples
