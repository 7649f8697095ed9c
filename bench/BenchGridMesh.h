#pragma once

// The grid mesh the file benchmarks write: (grid + 1)^2 points 0.01 apart
// with small heights, grid^2 quads, on a node "grid" under the root.

#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

namespace bench {
inline double GridHeight(int x, int y)
{
    return 0.001 * ((x * 7 + y * 13) % 100);
}

// Returns the mesh.
inline VQmtMesh* BuildGridMesh(VQmtScene* scene, int grid)
{
    VQmtNode* node = VQmtNode::Create(scene, "grid");
    scene->GetRootNode()->AddChild(node);
    VQmtMesh* mesh = VQmtMesh::Create(scene, "");
    node->SetNodeAttribute(mesh);
    const int side = grid + 1;
    mesh->InitControlPoints(side * side);
    VQmtVector4* points = mesh->GetControlPoints();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            points[y * side + x] = VQmtVector4(x * 0.01, GridHeight(x, y), y * 0.01, 1.0);
    for (int y = 0; y < grid; ++y) {
        for (int x = 0; x < grid; ++x) {
            const int a = y * side + x;
            mesh->BeginPolygon();
            mesh->AddPolygon(a);
            mesh->AddPolygon(a + 1);
            mesh->AddPolygon(a + 1 + side);
            mesh->AddPolygon(a + side);
            mesh->EndPolygon();
        }
    }
    return mesh;
}
} // namespace bench
