/*
 * Moves a caller's array of points first by blend shapes and then by skin clusters, using the
 * scene's default values. ComputeLinkDeformation builds one matrix per point from all clusters,
 * then applies it in a second pass, turning the normals along. The link mode of the first cluster
 * decides how the matrices are combined and how the weight sum is used. Transforms are composed so
 * that the right-hand factor acts first.
 */
#include "vqmtio/VQmtPointDeformation.h"

#include <cmath>
#include <vector>

#include "base/math/VQmtNormalTransform.h"
#include "base/math/VgeRMatrix.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"

VQmtXMatrix VQmtPointDeformation::GetLocalPosition(VQmtNode& node)
{
    VQmtXMatrix local;
    local.SetIdentity();
    VQmtVector4 value;
    local.SetT(node.GetDefaultT(value));
    local.SetR(node.GetDefaultR(value));
    local.SetS(node.GetDefaultS(value));
    return local;
}

VQmtXMatrix VQmtPointDeformation::GetGlobalPosition(VQmtNode& node)
{
    // Iterative, so a deep hierarchy costs no stack.
    VQmtXMatrix global = GetLocalPosition(node);
    // Each parent is multiplied on the left, so a point passes through the node's own transform
    // first and the root's last.
    for (VQmtNode* parent = node.GetParent(); parent != nullptr; parent = parent->GetParent())
        global = GetLocalPosition(*parent) * global;
    return global;
}

VQmtXMatrix VQmtPointDeformation::AffineInverse(const VQmtXMatrix& matrix)
{
    // Rows at right angles to each other (rotation and scaling along the
    // local axes) invert by the transpose over the squared row lengths;
    // keeping that path leaves the results of such matrices as they were.
    bool rightAngles = true;
    for (int i = 0; i < 3 && rightAngles; ++i) {
        for (int j = i + 1; j < 3 && rightAngles; ++j) {
            double dot = 0.0, ii = 0.0, jj = 0.0;
            for (int k = 0; k < 3; ++k) {
                dot += matrix.Get(i, k) * matrix.Get(j, k);
                ii += matrix.Get(i, k) * matrix.Get(i, k);
                jj += matrix.Get(j, k) * matrix.Get(j, k);
            }
            // The limit grows with the row lengths, so uniform scaling does not change the
            // verdict. Rows (1,0,0) and (1,1,0) have dot 1 against a limit near 1.4e-12 and count
            // as sheared; a row of zeros passes, as 0 <= 0.
            rightAngles = std::fabs(dot) <= 1e-12 * std::sqrt(ii * jj);
        }
    }
    if (rightAngles)
        return matrix.Inverse();
    // Sheared: the full inverse of the 3x3 part, and the translation carried
    // back through it. A part that flattens space has no inverse; the
    // shear-free form then gives what it always gave.
    VgeRMatrix part;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            part[i][j] = matrix.Get(i, j);
    }
    VgeRMatrix inverse;
    // The finite check below is what recognises a part without a usable inverse, so it has to come
    // before the result is built.
    G332G33Inv(inverse, part);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (!std::isfinite(inverse[i][j]))
                return matrix.Inverse();
        }
    }
    VQmtXMatrix result;
    result.SetIdentity();
    double* items = result.Raw();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            items[4 * i + j] = inverse[i][j];
    }
    // Row 3 holds the translation, which is negated and multiplied by the inverse. With part rows
    // (1,0,0), (1,1,0), (0,0,1) and translation (0,2,0), inverse row 1 is (-1,1,0) and the new
    // translation is (2,-2,0).
    for (int j = 0; j < 3; ++j)
        items[12 + j] = -(matrix.Get(3, 0) * inverse[0][j] + matrix.Get(3, 1) * inverse[1][j] +
                          matrix.Get(3, 2) * inverse[2][j]);
    return result;
}

void VQmtPointDeformation::MatrixScale(VQmtXMatrix& matrix, double factor)
{
    double* items = matrix.Raw();
    for (int i = 0; i < 16; ++i)
        items[i] *= factor;
}

void VQmtPointDeformation::MatrixAddToDiagonal(VQmtXMatrix& matrix, double value)
{
    double* items = matrix.Raw();
    // Steps of 5 hit items 0, 5, 10 and 15, the diagonal of a 4x4 matrix, the last one included.
    for (int i = 0; i < 4; ++i)
        items[5 * i] += value;
}

void VQmtPointDeformation::MatrixAdd(VQmtXMatrix& matrix, const VQmtXMatrix& other)
{
    double* items = matrix.Raw();
    const double* add = other.Raw();
    for (int i = 0; i < 16; ++i)
        items[i] += add[i];
}

void VQmtPointDeformation::ComputeShapeDeformation(VQmtGeometry& mesh, VQmtVector4* points, int count)
{
    if (points == nullptr || count <= 0)
        return;
    // Sums go into a copy so that each offset is measured from the undeformed points. For a
    // coordinate 0 and two shapes at 50 percent with targets 10 and 4 the result is 5 + 2 = 7;
    // measured from the running result it would be 4.5.
    std::vector<VQmtVector4> work(points, points + count);
    for (int s = 0; s < mesh.GetShapeCount(); ++s) {
        const VQmtShape* shape = mesh.GetShape(s);
        if (shape == nullptr)
            continue;
        // The weight is kept in percent.
        const double weight = mesh.GetDefaultShape(s) / 100.0;
        const VQmtVector4* target = shape->GetControlPoints();
        const int shapeCount = shape->GetControlPointsCount();
        for (int j = 0; j < count && j < shapeCount && target != nullptr; ++j) {
            for (int k = 0; k < 4; ++k)
                work[static_cast<size_t>(j)][k] += (target[j][k] - points[j][k]) * weight;
        }
    }
    for (int j = 0; j < count; ++j)
        points[j] = work[static_cast<size_t>(j)];
}

void VQmtPointDeformation::ComputeLinkDeformation(const VQmtXMatrix& reference, VQmtGeometry& mesh,
                                                  VQmtVector4* points, int count, VQmtVector4* normals)
{
    if (points == nullptr || count <= 0 || mesh.GetDeformerCount(VQmtDeformer::eSKIN) == 0)
        return;
    VQmtSkin* skin = static_cast<VQmtSkin*>(mesh.GetDeformer(0, VQmtDeformer::eSKIN));
    // The first cluster has to exist because its link mode is taken for the whole skin; otherwise
    // the points stay as they are.
    if (skin == nullptr || skin->GetClusterCount() == 0 || skin->GetCluster(0) == nullptr)
        return;
    const VQmtCluster::ELinkMode mode = skin->GetCluster(0)->GetLinkMode();
    const bool additive = mode == VQmtCluster::eADDITIVE;
    // Identity scaled by 0 gives a matrix of zeros, the start for a weighted sum.
    VQmtXMatrix zero;
    zero.SetIdentity();
    MatrixScale(zero, 0.0);
    std::vector<VQmtXMatrix> deform(static_cast<size_t>(count), zero);
    std::vector<double> weights(static_cast<size_t>(count), 0.0);
    // Additive clusters are multiplied together, so they start from the identity; zeros would stay
    // zeros.
    if (additive) {
        for (VQmtXMatrix& matrix : deform)
            matrix.SetIdentity();
    }
    for (int c = 0; c < skin->GetClusterCount(); ++c) {
        VQmtCluster* cluster = skin->GetCluster(c);
        if (cluster == nullptr || cluster->GetLink() == nullptr)
            continue;
        VQmtXMatrix referenceInitial;
        VQmtXMatrix referenceCurrent = reference;
        // In additive mode an associate model replaces the mesh as the reference, both at binding
        // and now.
        if (additive && cluster->GetAssociateModel() != nullptr) {
            cluster->GetTransformAssociateModelMatrix(referenceInitial);
            referenceCurrent = GetGlobalPosition(*cluster->GetAssociateModel());
        } else {
            cluster->GetTransformMatrix(referenceInitial);
        }
        VQmtXMatrix linkInitial;
        cluster->GetTransformLinkMatrix(linkInitial);
        const VQmtXMatrix linkCurrent = GetGlobalPosition(*cluster->GetLink());
        // Read together, v takes a point from the reference as it was at binding into the link's
        // space, out through the link's current position and back into the current reference. With
        // both references at the identity and a link moved from x = 1 to x = 4, v shifts by 3.
        const VQmtXMatrix a = AffineInverse(linkInitial) * referenceInitial;
        const VQmtXMatrix b = AffineInverse(linkCurrent) * referenceCurrent;
        const VQmtXMatrix v = AffineInverse(b) * a;
        const int entries = cluster->GetControlPointIndicesCount();
        const int* indices = cluster->GetControlPointIndices();
        const double* clusterWeights = cluster->GetControlPointWeights();
        for (int e = 0; e < entries && indices != nullptr && clusterWeights != nullptr; ++e) {
            const int i = indices[e];
            const double w = clusterWeights[e];
            // A zero weight is skipped before it can mark the point as touched in additive mode.
            if (i < 0 || i >= count || w == 0.0)
                continue;
            VQmtXMatrix influence = v;
            MatrixScale(influence, w);
            if (additive) {
                // Blends the movement with staying put: for a shift of 3 and w = 0.5 the influence
                // is a shift of 1.5. Each influence acts after those of earlier clusters, so
                // cluster order matters.
                MatrixAddToDiagonal(influence, 1.0 - w);
                deform[static_cast<size_t>(i)] = influence * deform[static_cast<size_t>(i)];
                // Only marks the point as touched; the blend above has already used the weight.
                weights[static_cast<size_t>(i)] = 1.0;
            } else {
                MatrixAdd(deform[static_cast<size_t>(i)], influence);
                weights[static_cast<size_t>(i)] += w;
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        const double w = weights[static_cast<size_t>(i)];
        // Points that no cluster touched keep their position and normal, and the division by w
        // below cannot meet a zero.
        if (w == 0.0)
            continue;
        const VQmtVector4 source = points[i];
        VQmtVector4 moved = deform[static_cast<size_t>(i)].MultT(source);
        // Example for one cluster with a shift of 3 and w = 0.5 at x = 2: the sum gives 0.5 * 5 =
        // 2.5. Normalizing divides by 0.5 and gives 5, the full shift; eTOTAL1 adds 0.5 * 2 and
        // gives 3.5, half of it. Other modes use the product as it is.
        if (mode == VQmtCluster::eNORMALIZE) {
            for (int k = 0; k < 4; ++k)
                moved[k] /= w;
        } else if (mode == VQmtCluster::eTOTAL1) {
            for (int k = 0; k < 4; ++k)
                moved[k] += source[k] * (1.0 - w);
        }
        points[i] = moved;
        const bool finiteNormal = normals != nullptr && std::isfinite(normals[i][0]) &&
                                  std::isfinite(normals[i][1]) && std::isfinite(normals[i][2]);
        if (finiteNormal) {
            // The matrix that moved the point, blended as above; the normal
            // turns by its inverse transpose. One that is not finite stays
            // as it is, for the writer to report.
            VQmtXMatrix blended = deform[static_cast<size_t>(i)];
            // The point was corrected after the multiplication, so the same correction is made to
            // the matrix here; without it the normal would turn by a different transform than its
            // point.
            if (mode == VQmtCluster::eNORMALIZE)
                MatrixScale(blended, 1.0 / w);
            else if (mode == VQmtCluster::eTOTAL1)
                MatrixAddToDiagonal(blended, 1.0 - w);
            normals[i] = VQmtNormalTransform(blended).Apply(normals[i]);
        }
    }
}
