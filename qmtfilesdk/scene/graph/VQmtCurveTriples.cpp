/*
 * Walks a node's takes and flattens the complete axis curve sets of one property into a single
 * list, so two complete takes give six entries.
 */
#include "scene/graph/VQmtCurveTriples.h"

#include "animation/fcurve/VFCurve.h"
#include "object/properties/VQmtProperty.h"
#include "scene/graph/VQmtNode.h"

std::vector<VFCurve*> VQmtCurveTriples::Collect(VQmtNode* node, const char* propertyName)
{
    std::vector<VFCurve*> curves;
    if (node == nullptr)
        return curves;
    VQmtProperty property = node->FindProperty(propertyName);
    if (!property.IsValid())
        return curves;
    for (int t = 0; t < node->GetTakeNodeCount(); ++t) {
        const char* take = node->GetTakeNodeName(t);
        if (take == nullptr)
            continue;
        VFCurve* x = property.GetVFCurve("X", take);
        VFCurve* y = property.GetVFCurve("Y", take);
        VFCurve* z = property.GetVFCurve("Z", take);
        // A take is added whole or not at all, which keeps the size a multiple of three. Skipped
        // takes leave no gap, so a triple's position is not its take index.
        if (x != nullptr && y != nullptr && z != nullptr) {
            curves.push_back(x);
            curves.push_back(y);
            curves.push_back(z);
        }
    }
    return curves;
}
