#pragma once

class VQmtNode;

// Scene-wide passes that the readers and writers run around a transfer,
// over the nodes at and below a scene's root node.
namespace VQmtScenePasses
{
// Below node: a skeleton child whose inherit type came from an old file as
// "Rrs" under a parent without skeleton gets "RSrs".
void FixInheritType(VQmtNode* node);
// Leaves every node below root (root included) that carries a NURBS curve
// without attribute, so that it is written as a plain node. Returns the
// number of nodes changed.
int ConvertNurbCurvesToNulls(VQmtNode* root);
} // namespace VQmtScenePasses
