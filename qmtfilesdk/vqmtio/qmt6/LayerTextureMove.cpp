#include "vqmtio/qmt6/LayerTextureMove.h"

#include "base/core/QmtSdkMemory.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtMaterialConverter.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <new>
#include <set>
#include <vector>

void LayerTextureMove::Move(VQmtSdkManager& manager, VQmtScene& scene)
{
    Restore();
    const unsigned long before = QmtSdkAllocationFailures();
    // The scene's members are walked once for its nodes and its materials.
    const std::vector<VQmtObject*> members = scene.GetRootProperty().GetSrcObjects();
    std::set<VQmtLayerContainer*> geometries;
    for (int g = 0; g < scene.GetGeometryCount(); ++g)
        geometries.insert(scene.GetGeometry(g));
    for (VQmtNode* node : qmt6::ObjectsOf<VQmtNode>(members))
        geometries.insert(node->GetGeometry());
    geometries.erase(nullptr);
    // Without a geometry no texture can move, and the converter changes
    // nothing: no geometry's layers to fill, no material whose textures
    // moved.
    if (geometries.empty())
        return;
    for (VQmtLayerContainer* geometry : geometries)
        mLayers.emplace_back(*geometry);
    for (VQmtSurfaceMaterial* material : qmt6::ObjectsOf<VQmtSurfaceMaterial>(members)) {
        MaterialChannelSnapshot channels(*material);
        if (!channels.IsEmpty())
            mChannels.push_back(channels);
    }
    // A snapshot short of memory could not put the scene back whole:
    // nothing is moved (the failure is counted already).
    if (QmtSdkAllocationFailures() != before)
        throw std::bad_alloc();
    VQmtMaterialConverter(manager, nullptr).AssignTexturesToLayerElements(scene);
}

void LayerTextureMove::Restore()
{
    const unsigned long before = QmtSdkAllocationFailures();
    for (auto it = mLayers.rbegin(); it != mLayers.rend(); ++it)
        it->Restore();
    for (const MaterialChannelSnapshot& kept : mChannels)
        kept.Restore();
    // A restore short of memory may have left something out: what was kept
    // stays for the next Restore to finish.
    if (QmtSdkAllocationFailures() != before)
        return;
    mLayers.clear();
    mChannels.clear();
}
