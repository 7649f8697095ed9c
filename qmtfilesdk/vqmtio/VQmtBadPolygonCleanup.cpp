#include "vqmtio/VQmtBadPolygonCleanup.h"

#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <vector>

void RemoveBadPolygonsFromMeshesRecursive(VQmtNode* node, VArrayTemplate<VQmtNode*>& result)
{
    // An explicit stack keeps deep hierarchies off the call stack; children
    // are pushed last first so that they come out in order.
    std::vector<VQmtNode*> pending;
    if (node != nullptr)
        pending.push_back(node);
    while (!pending.empty()) {
        VQmtNode* current = pending.back();
        pending.pop_back();
        if (VQmtMesh* mesh = current->GetMesh()) {
            if (mesh->RemoveBadPolygons() > 0)
                result.Add(current);
        }
        for (int i = current->GetChildCount(false) - 1; i >= 0; --i) {
            if (VQmtNode* child = current->GetChild(i))
                pending.push_back(child);
        }
    }
}

VArrayTemplate<VQmtNode*> RemoveBadPolygonsFromMeshes(VQmtScene* scene)
{
    VArrayTemplate<VQmtNode*> result;
    if (scene != nullptr)
        RemoveBadPolygonsFromMeshesRecursive(scene->GetRootNode(), result);
    return result;
}
