#pragma once

#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"

class VQmtGeometry;
class VQmtNode;

// The deformation that writers of plain point positions apply with their
// option "DEFORMATION": a mesh's blend shapes and then its skin, evaluated
// at the scene's default values (no time, no curve, no pose). The
// operations work on the caller's copy of the points, never on the mesh.
class VQmtPointDeformation
{
public:
    // The node's default local transform: translation, rotation (Euler
    // degrees) and scaling; pivots and pre- and post-rotations left out.
    static VQmtXMatrix GetLocalPosition(VQmtNode& node);
    // The product of the local transforms from the root down to the node.
    static VQmtXMatrix GetGlobalPosition(VQmtNode& node);

    // Adds each shape's offset from the undeformed points, weighted by its
    // default value (a percentage), to points (count of them). A shape with
    // fewer points than the mesh moves only the points it has.
    static void ComputeShapeDeformation(VQmtGeometry& mesh, VQmtVector4* points, int count);
    // Applies the mesh's first skin to points; reference is the mesh node's
    // global transform as written. Cluster entries naming a point outside
    // 0 .. count - 1 are left out. When normals (count of them, one per
    // point) are given, each turns by the inverse transpose of the blended
    // matrix that moved its point and is scaled to unit length, so it stays
    // perpendicular to the surface under non-uniform scaling and shear; a
    // normal with a component that is not finite is left as it is.
    static void ComputeLinkDeformation(const VQmtXMatrix& reference, VQmtGeometry& mesh, VQmtVector4* points,
                                       int count, VQmtVector4* normals = nullptr);
    // The inverse of an affine matrix, sheared ones included.
    static VQmtXMatrix AffineInverse(const VQmtXMatrix& matrix);

    static void MatrixScale(VQmtXMatrix& matrix, double factor);
    static void MatrixAddToDiagonal(VQmtXMatrix& matrix, double value);
    static void MatrixAdd(VQmtXMatrix& matrix, const VQmtXMatrix& other);
};
