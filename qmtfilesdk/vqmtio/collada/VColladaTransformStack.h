#pragma once

#include <string>
#include <vector>

#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "vqmtio/collada/VColladaModel.h"

class VQmtNode;

// The transform elements of a "node" composed as Collada composes them: in
// document order, each post-multiplying what stands before it. Matrices
// here multiply as the math layer's do (A * B applies B first), so the
// product of the elements in document order is the node's local matrix.
//
// A node's T, R and S (with pivots, pre- and post-rotation and rotation
// order) hold only some stacks exactly. The others are given the exact
// matrix: decomposed into T, R and S when it has no shear, else split into
// runs of elements (factors) that each have none, one node a run.
class VColladaTransformStack
{
public:
    // Number of values each element takes from its text.
    static int ValueCount(const std::string& tag);

    // Whether the elements come in the order in which a node's T, R and S
    // with pivots can hold them: translation, rotation offset and pivot,
    // joint orient, rotations (each unit axis once, or one rotation about
    // another axis), post-rotation, inverse rotation pivot, scaling offset
    // and pivot, scaling, inverse scaling pivot (known by their sids); or a
    // matrix alone. Whether the values fit is for the caller to check.
    static bool IsHostOrder(const std::vector<VColladaTransform>& stack);

    // The local matrix of one element ("translate", "rotate", "scale",
    // "matrix", "lookat", "skew"); values as the element's text gives them.
    static VQmtXMatrix ElementMatrix(const std::string& tag, const double* values);
    // What keeps an element from meaning what it says, for a warning: a
    // "lookat" whose up lies along its view (it faces the interest with an
    // up perpendicular to the view, see LookAtUp) or whose interest is at
    // its eye (it places without turning), a "skew" whose angle is not
    // valid for its axes (it is ignored). Empty when the element is sound.
    static std::string Fault(const std::string& tag, const double* values);
    // The up of a "lookat": the element's own made perpendicular to the
    // view, or, when it lies along the view (or is zero), the first of the
    // axes Y, Z and X that does not; false when the interest is at the eye.
    static bool LookAtUp(const double* values, double up[3]);
    // The product of the elements in document order.
    static VQmtXMatrix Compose(const std::vector<VColladaTransform>& stack);

    // A Collada matrix (sixteen numbers row by row, translation in the last
    // column) as a matrix of the math layer (translation in row 3).
    static VQmtXMatrix FromCollada(const double* values);

    // Whether the linear part turns a right angle into another angle (the
    // axes it maps are not perpendicular), with a tolerance that lets pass
    // the rounding of numbers written with six decimals.
    static bool HasShear(const VQmtXMatrix& matrix);
    // Whether two matrices agree in every cell within that tolerance.
    static bool Same(const VQmtXMatrix& a, const VQmtXMatrix& b);

    // The node's local matrix as its default T, R and S, its pivots and
    // offsets, pre- and post-rotation and rotation order (source set) give it.
    static VQmtXMatrix NodeLocal(VQmtNode& node);
    // Gives the node the shear-free matrix as T, R (Euler XYZ) and S, with
    // no pivots, offsets, pre- or post-rotation.
    static void SetNodeMatrix(VQmtNode& node, const VQmtXMatrix& matrix);

    // Splits a product of shear-free factors into runs whose products have
    // no shear; gives the products, outermost first (their product is the
    // product of the factors). A factor with shear is first split into a
    // turn and scale and a second turn.
    static std::vector<VQmtXMatrix> Split(const std::vector<VQmtXMatrix>& factors);
    // A sheared linear part as turn * scale * turn (each factor shear-free);
    // the translation goes with the first.
    static void Factor(const VQmtXMatrix& matrix, VQmtXMatrix& first, VQmtXMatrix& second);

    // Where a stack that is animated breaks into runs, whatever the values
    // its animation gives: a new run starts at an element that turns
    // (rotate, matrix, lookat, skew) after a scale that is not uniform (or
    // is animated) in the run. animated[i] tells whether element i is
    // animated. Gives the index of the first element of each run.
    static std::vector<size_t> Runs(const std::vector<VColladaTransform>& stack, const std::vector<bool>& animated);

    // The part of an element that a channel target addresses: "node/sid"
    // (the whole element), "node/sid.MEMBER", "node/sid(i)" or
    // "node/sid(r)(c)". False for a target that names no element this way.
    struct Address
    {
        std::string mPath; // "node/sid"
        std::string mMember;
        std::vector<int> mIndices;
    };
    static bool ParseAddress(const std::string& target, Address& address);
    // The values of an element of the tag that a member or indices address:
    // the first and their count (all of them for neither). False when they
    // address none.
    static bool AddressedValues(const std::string& tag, const std::string& member, const std::vector<int>& indices,
                                int& first, int& count);

    // Euler XYZ angles of the shear-free matrix nearest to the angles
    // before (each within 180 degrees of it), for curves without jumps.
    static VQmtVector4 NearestAngles(const VQmtVector4& angles, const VQmtVector4& before);
};
