#pragma once

// The normals of a mesh corner by corner, read two ways, as x, y and z
// floats per corner: as the host keeps them, and evaluated anew for each
// corner.

#include "api/HFnMesh.h"
#include "api/HIntArray.h"
#include "api/HVector.h"

#include <gtest/gtest.h>

#include <vector>

class MeshCornerNormals
{
public:
    // The normals where the host keeps them.
    static std::vector<float> kept(const HFnMesh& mesh)
    {
        int count = 0;
        const float* normals = mesh.getRawNormals(count);
        EXPECT_EQ(count, mesh.numNormals());
        return normals != nullptr ? std::vector<float>(normals, normals + 3 * count) : std::vector<float>();
    }

    // Each corner's normal asked for on its own, polygon by polygon.
    static std::vector<float> evaluated(const HFnMesh& mesh)
    {
        std::vector<float> out;
        for (int p = 0; p < mesh.numPolygons(); ++p) {
            HIntArray vertices;
            EXPECT_TRUE(mesh.getPolygonVertices(p, vertices));
            for (unsigned int c = 0; c < vertices.length(); ++c) {
                HVector n;
                EXPECT_TRUE(mesh.getFaceVertexNormal(p, vertices[c], n));
                out.insert(out.end(), {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)});
            }
        }
        return out;
    }
};
