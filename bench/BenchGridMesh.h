#pragma once

// The grid mesh the file benchmarks write: (grid + 1)^2 points 0.01 apart
// with small heights, grid^2 quads, on a node "grid" under the root.

#include <cstdio>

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

// The same grid as one POLYLINE polyface in the pairs the DXF writer gives
// (its y turned into the DXF's -z), SEQEND included.
inline void PrintDxfPolyface(FILE* file, int grid)
{
    const int side = grid + 1;
    std::fprintf(file, "  0\nPOLYLINE\n  8\ngrid\n 66\n   1\n 70\n   64\n");
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            std::fprintf(file, "  0\nVERTEX\n  8\ngrid\n 10\n%lf\n 20\n%lf\n 30\n%lf\n 70\n   192\n", x * 0.01,
                         -y * 0.01, GridHeight(x, y));
    for (int y = 0; y < grid; ++y) {
        for (int x = 0; x < grid; ++x) {
            const int a = y * side + x + 1;
            std::fprintf(file,
                         "  0\nVERTEX\n  8\ngrid\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n   128\n 71\n   %d\n 72\n   %d\n"
                         " 73\n   %d\n 74\n   %d\n",
                         a + side, a + side + 1, a + 1, a);
        }
    }
    std::fprintf(file, "  0\nSEQEND\n");
}
} // namespace bench
