#pragma once

#include "base/math/qmtVectorTemplate.h"

class VQmtBindingOperator;
class VQmtObject;

// The node that the node functions of binding operators read: the entry whose
// destination is the function's name must be a property entry; the target's
// property it names (hierarchical name) carries the node as its first source
// object. The node's global transform is taken from its current take at
// time 0.
namespace qmtbof {

// (x, y, z, 0): the node's global translation.
bool NodeGlobalPosition(const VQmtBindingOperator& op, const VQmtObject& target, const char* entryName,
                        qmtVectorTemplate4<double>& position);
// (x, y, z, 0) of unit length: the node's local +X axis, along which cameras
// and lights look, turned by its global rotation (scaling removed).
bool NodeGlobalDirection(const VQmtBindingOperator& op, const VQmtObject& target, const char* entryName,
                         qmtVectorTemplate4<double>& direction);

} // namespace qmtbof
