#pragma once

#include "base/containers/VArrayTemplate.h"

class VQmtNode;
class VQmtScene;

// Removes, from every mesh of the scene, the polygons that use a control
// point more than once, through the mesh's own removal (which keeps its
// layers and edges aligned). Answers the nodes whose meshes lost polygons,
// in walk order: depth first, each node before its children.
VArrayTemplate<VQmtNode*> RemoveBadPolygonsFromMeshes(VQmtScene* scene);

// The walk's step: node, then its children, appending to result.
void RemoveBadPolygonsFromMeshesRecursive(VQmtNode* node, VArrayTemplate<VQmtNode*>& result);
