#pragma once

#include "GeometryTestSupport.h"
#include "scene/geometry/VQmtMesh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

// The corners of the six quads of the test cube, each face wound
// counter-clockwise seen from outside.
const int kCubeFaces[6][4] = {{0, 1, 3, 2}, {2, 3, 5, 4}, {4, 5, 7, 6}, {6, 7, 1, 0}, {1, 7, 5, 3}, {6, 0, 2, 4}};

// The cube's eight corner positions (edge 2, centred on the origin).
inline VQmtVector4 CubePoint(int point)
{
    static const double kPoints[8][3] = {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1},   {1, 1, 1},
                                         {-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
    return VQmtVector4(kPoints[point][0], kPoints[point][1], kPoints[point][2], 1.0);
}

// The cube with eight shared points, or with every one of its 24 corners
// owning a point of its own (corner k names point k).
inline VQmtMesh* BuildCube(VQmtSdkManager* manager, bool cornerPoints = false)
{
    VQmtMesh* mesh = VQmtMesh::Create(manager, "cube");
    mesh->InitControlPoints(cornerPoints ? 24 : 8);
    for (int f = 0; f < 6; ++f) {
        mesh->BeginPolygon(-1, -1, -1, true);
        for (int c = 0; c < 4; ++c) {
            const int point = cornerPoints ? 4 * f + c : kCubeFaces[f][c];
            VQmtVector4 position = CubePoint(kCubeFaces[f][c]);
            mesh->SetControlPointAt(position, point);
            mesh->AddPolygon(point, -1);
        }
        mesh->EndPolygon();
    }
    return mesh;
}

// The position a corner of a polygon names.
inline VQmtVector4 CornerPosition(const VQmtMesh& mesh, int polygon, int corner)
{
    return mesh.GetControlPoints()[mesh.GetPolygonVertex(polygon, corner)];
}

// Every edge names a corner, and no two edges name the same undirected
// control-point pair.
inline void ExpectEdgesDistinct(const VQmtMesh& mesh)
{
    std::set<std::pair<int, int>> pairs;
    for (int e = 0; e < mesh.GetMeshEdgeCount(); ++e) {
        int start = -1;
        int end = -1;
        mesh.GetMeshEdgeVertices(e, start, end);
        ASSERT_GE(start, 0) << "edge " << e;
        ASSERT_GE(end, 0) << "edge " << e;
        EXPECT_TRUE(pairs.insert(std::make_pair(std::min(start, end), std::max(start, end))).second)
            << "edge " << e << " lists " << start << "-" << end << " again";
    }
}
