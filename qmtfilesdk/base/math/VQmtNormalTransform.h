#pragma once

#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"

// Carries surface normals through an affine transform: a normal turns by
// the transpose of the inverse of the transform's 3x3 part, which keeps it
// perpendicular to the surface also where the transform shears (a
// non-uniform scale above a rotation) or mirrors. Translation plays no
// part. Writers that bake a node's transform into their points use this for
// the normals that go with them.
class VQmtNormalTransform
{
public:
    explicit VQmtNormalTransform(const VQmtXMatrix& transform);

    // The normal carried through the transform, scaled to unit length; a
    // zero, non-finite or collapsed result (a transform that flattens the
    // normal's direction) is (0, 0, 0). w is 0.
    VQmtVector4 Apply(const VQmtVector4& normal) const;

    // A vector scaled to unit length on x, y and z, w 0; (0, 0, 0) when it
    // has no direction (zero or not finite). A long finite vector keeps its
    // direction where the sum of its squares would overflow.
    static VQmtVector4 Unit(const VQmtVector4& v);

private:
    // Rows of the cofactor matrix of the 3x3 part, negated when the
    // transform mirrors: the inverse transpose times the determinant's
    // magnitude, which gives the same directions without dividing by a
    // determinant that may be 0.
    double mRows[3][3];
};
