#pragma once

#include "base/math/VQmtXMatrix.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtDeformer.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"

// Rewrites the transform, transform-link and associate-model matrices of every
// cluster of every skin deformer on the node's geometry with adjust(matrix).
template <typename Adjust>
void AdjustSkinClusterMatrices(VQmtNode* node, Adjust adjust)
{
    VQmtGeometry* geometry = node->GetGeometry();
    if (geometry == nullptr)
        return;
    for (int d = 0; d < geometry->GetDeformerCount(); ++d)
    {
        VQmtDeformer* deformer = geometry->GetDeformer(d);
        if (deformer == nullptr || deformer->GetDeformerType() != VQmtDeformer::eSKIN)
            continue;
        VQmtSkin* skin = static_cast<VQmtSkin*>(deformer);
        for (int c = 0; c < skin->GetClusterCount(); ++c)
        {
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
