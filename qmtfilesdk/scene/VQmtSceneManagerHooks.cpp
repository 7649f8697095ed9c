/*
 * One constant table of listed kinds and callbacks is built here and handed to the manager, which
 * then reaches the scene's classes and rules through it. CanDestroySrcObject answers from class
 * tests alone, and the two pose entries lead to VQmtPose. The table has static lifetime, so the
 * pointer given to the manager stays valid.
 */
#include "scene/VQmtSceneManagerHooks.h"

#include "object/VQmtSdkManager.h"
#include "object/VQmtSdkManagerHooks.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtDeformer.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

namespace {

void CreateMissingBindPosesOf(VQmtSdkManager& manager, VQmtScene* scene)
{
    VQmtPose::CreateMissingBindPoses(manager, scene);
}

// Constant initialised: the ids are read through their static slots, which
// class start-up fills and release resets.
constexpr VQmtSdkManagerHooks kSceneHooks = {
    {
        {nullptr, nullptr},
        VQmtSdkManager_ListedKindOf<VQmtNode>(),
        VQmtSdkManager_ListedKindOf<VQmtTexture>(),
        VQmtSdkManager_ListedKindOf<VQmtCluster>(),
        VQmtSdkManager_ListedKindOf<VQmtScene>(),
        VQmtSdkManager_ListedKindOf<VQmtSurfaceMaterial>(),
    },
    &VQmtSceneManagerHooks::CanDestroySrcObject,
    &VQmtPose::GetBindPoseCount,
    &CreateMissingBindPosesOf,
};

} // namespace

const VQmtSdkManagerHooks& VQmtSceneManagerHooks::Get()
{
    return kSceneHooks;
}

void VQmtSceneManagerHooks::Install()
{
    if (VQmtSdkManager_GetHooks() == nullptr) {
        VQmtSdkManager_InstallHooks(&kSceneHooks);
    }
}

bool VQmtSceneManagerHooks::CanDestroySrcObject(VQmtObject* object, VQmtObject* source, bool recursive)
{
    if (object == nullptr || source == nullptr) {
        return false;
    }
    if (object->Is(VQmtNode::ClassId)) {
        if (source->Is(VQmtNode::ClassId)) {
            return recursive;
        }
        // With a count of 1 the node being destroyed is the only user, so the attribute may go; an
        // attribute shared by two nodes counts 2 and stays.
        if (source->Is(VQmtNodeAttribute::ClassId)) {
            return source->GetRootProperty().GetDstObjectCount(VQmtNode::ClassId) <= 1;
        }
        return source->Is(VQmtConstraint::ClassId) || source->Is(VQmtDeformer::ClassId);
    }
    if (object->Is(VQmtNodeAttribute::ClassId)) {
        if (!object->Is(VQmtGeometry::ClassId)) {
            return false;
        }
        return source->Is(VQmtDeformer::ClassId) || source->Is(VQmtGeometryWeightedMap::ClassId);
    }
    // This test must stay ahead of the deformer test below, which refuses every source: a skin
    // that is also a deformer would otherwise keep its clusters.
    if (object->Is(VQmtSkin::ClassId)) {
        return source->Is(VQmtCluster::ClassId);
    }
    if (object->Is(VQmtDeformer::ClassId)) {
        return false;
    }
    // Only scenes are left to accept a source; an object of any other class keeps all of its
    // sources.
    return object->Is(VQmtScene::ClassId);
}
