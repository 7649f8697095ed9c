#include "vqmtio/VQmtPointDeformation.h"

#include <vector>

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
    for (VQmtNode* parent = node.GetParent(); parent != nullptr; parent = parent->GetParent())
        global = GetLocalPosition(*parent) * global;
    return global;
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
    std::vector<VQmtVector4> work(points, points + count);
    for (int s = 0; s < mesh.GetShapeCount(); ++s) {
        const VQmtShape* shape = mesh.GetShape(s);
        if (shape == nullptr)
            continue;
        const double weight = mesh.GetDefaultShape(s);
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
                                                  VQmtVector4* points, int count)
{
    if (points == nullptr || count <= 0 || mesh.GetDeformerCount(VQmtDeformer::eSKIN) == 0)
        return;
    VQmtSkin* skin = static_cast<VQmtSkin*>(mesh.GetDeformer(0, VQmtDeformer::eSKIN));
    if (skin == nullptr || skin->GetClusterCount() == 0 || skin->GetCluster(0) == nullptr)
        return;
    const VQmtCluster::ELinkMode mode = skin->GetCluster(0)->GetLinkMode();
    const bool additive = mode == VQmtCluster::eADDITIVE;
    VQmtXMatrix zero;
    zero.SetIdentity();
    MatrixScale(zero, 0.0);
    std::vector<VQmtXMatrix> deform(static_cast<size_t>(count), zero);
    std::vector<double> weights(static_cast<size_t>(count), 0.0);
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
        if (additive && cluster->GetAssociateModel() != nullptr) {
            cluster->GetTransformAssociateModelMatrix(referenceInitial);
            referenceCurrent = GetGlobalPosition(*cluster->GetAssociateModel());
        } else {
            cluster->GetTransformMatrix(referenceInitial);
        }
        VQmtXMatrix linkInitial;
        cluster->GetTransformLinkMatrix(linkInitial);
        const VQmtXMatrix linkCurrent = GetGlobalPosition(*cluster->GetLink());
        const VQmtXMatrix a = linkInitial.Inverse() * referenceInitial;
        const VQmtXMatrix b = linkCurrent.Inverse() * referenceCurrent;
        const VQmtXMatrix v = b.Inverse() * a;
        const int entries = cluster->GetControlPointIndicesCount();
        const int* indices = cluster->GetControlPointIndices();
        const double* clusterWeights = cluster->GetControlPointWeights();
        for (int e = 0; e < entries && indices != nullptr && clusterWeights != nullptr; ++e) {
            const int i = indices[e];
            const double w = clusterWeights[e];
            if (i < 0 || i >= count || w == 0.0)
                continue;
            VQmtXMatrix influence = v;
            MatrixScale(influence, w);
            if (additive) {
                MatrixAddToDiagonal(influence, 1.0 - w);
                deform[static_cast<size_t>(i)] = influence * deform[static_cast<size_t>(i)];
                weights[static_cast<size_t>(i)] = 1.0;
            } else {
                MatrixAdd(deform[static_cast<size_t>(i)], influence);
                weights[static_cast<size_t>(i)] += w;
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        const double w = weights[static_cast<size_t>(i)];
        if (w == 0.0)
            continue;
        const VQmtVector4 source = points[i];
        VQmtVector4 moved = deform[static_cast<size_t>(i)].MultT(source);
        if (mode == VQmtCluster::eNORMALIZE) {
            for (int k = 0; k < 4; ++k)
                moved[k] /= w;
        } else if (mode == VQmtCluster::eTOTAL1) {
            for (int k = 0; k < 4; ++k)
                moved[k] += source[k] * (1.0 - w);
        }
        points[i] = moved;
    }
}
