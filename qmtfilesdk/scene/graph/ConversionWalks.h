#pragma once

#include "animation/fcurve/VFCurve.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "object/properties/VQmtProperty.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtDeformer.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"

// What axis and unit conversions share: property and curve helpers, and the
// walks over the scene content that both rewrite.

// The three doubles of a vector property; zero for a missing property.
inline VQmtVector4 ReadVector(VQmtProperty property)
{
    double v[3] = {0.0, 0.0, 0.0};
    if (property.IsValid())
        property.Get(v, eQmtDouble3);
    return VQmtVector4(v[0], v[1], v[2]);
}

// Multiplies every key value and tangent of the curve by f (in one edit
// bracket), or its value when it has no keys.
inline void ScaleCurve(VFCurve* curve, double f)
{
    if (curve == nullptr)
        return;
    if (curve->KeyGetCount() == 0) {
        curve->SetValue(static_cast<float>(curve->GetValue() * f));
        return;
    }
    curve->KeyModifyBegin();
    for (int k = 0; k < curve->KeyGetCount(); ++k) {
        curve->KeyMultValue(k, static_cast<float>(f));
        curve->KeyMultTangeant(k, static_cast<float>(f));
    }
    curve->KeyModifyEnd();
}

// Rewrites the transform, transform-link and associate-model matrices of every
// cluster of every skin deformer on the node's geometry with adjust(matrix).
template <typename Adjust>
void AdjustSkinClusterMatrices(VQmtNode* node, Adjust adjust)
{
    VQmtGeometry* geometry = node->GetGeometry();
    if (geometry == nullptr)
        return;
    for (int d = 0; d < geometry->GetDeformerCount(); ++d) {
        VQmtDeformer* deformer = geometry->GetDeformer(d);
        if (deformer == nullptr || deformer->GetDeformerType() != VQmtDeformer::eSKIN)
            continue;
        VQmtSkin* skin = static_cast<VQmtSkin*>(deformer);
        for (int c = 0; c < skin->GetClusterCount(); ++c) {
            VQmtCluster* cluster = skin->GetCluster(c);
            if (cluster == nullptr)
                continue;
            VQmtXMatrix m;
            cluster->GetTransformMatrix(m);
            adjust(m);
            cluster->SetTransformMatrix(m);
            cluster->GetTransformLinkMatrix(m);
            adjust(m);
            cluster->SetTransformLinkMatrix(m);
            cluster->GetTransformAssociateModelMatrix(m);
            adjust(m);
            cluster->SetTransformAssociateModelMatrix(m);
        }
    }
}

// Every pose entry that converts(pose, index) picks, among those with a node,
// gets its matrix followed by M. The entries are walked from the last one and
// re-added at the end as global entries, so the converted ones follow the
// others in reverse of their former order.
template <typename Converts>
void PremultiplyPoseEntries(VQmtScene* scene, const VQmtMatrix& M, Converts converts)
{
    for (int p = 0; p < scene->GetPoseCount(); ++p) {
        VQmtPose* pose = scene->GetPose(p);
        if (pose == nullptr)
            continue;
        for (int i = pose->GetEntryCount() - 1; i >= 0; --i) {
            VQmtNode* node = pose->GetNode(i);
            if (node == nullptr || !converts(*pose, i))
                continue;
            // The product applies its right operand first.
            const VQmtMatrix G = M * pose->GetMatrix(i);
            pose->Remove(i);
            pose->Add(node, G, false, true);
        }
    }
}
