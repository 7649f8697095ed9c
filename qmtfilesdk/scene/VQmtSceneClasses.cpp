/*
 * Registers the scene's classes with an SDK manager and connects the scene to the lower layers.
 * VQmtSceneClasses_Install installs the image and animation layers, gives the object model its
 * links to scene classes, and hands the register and release functions to the class catalogue
 * under the scene's rank. VQmtSceneClasses_Register then describes each class to the manager it is
 * given, calling Module_3DInit partway through and Module_ProcessorsInit at the end for the
 * classes those two cover. Its order follows the parent ids, so moving an entry means checking
 * which later entries name it as parent. VQmtSceneClasses_Release undoes only the binding
 * operator's functions.
 */
#include "scene/VQmtSceneClasses.h"

#include "animation/VQmtAnimationClasses.h"
#include "object/VQmtClassCatalogue.h"
#include "object/VQmtDocument.h"
#include "object/VQmtObject.h"
#include "object/VQmtUpperClass.h"
#include "qmtimage/VQmtImageClasses.h"
#include "scene/VQmtSceneManagerHooks.h"
#include "scene/assets/VQmtDocumentMedia.h"
#include "scene/assets/VQmtImageWidgetPreviewGenerator.h"
#include "scene/assets/VQmtLibrary.h"
#include "scene/assets/VQmtObjectMetaData.h"
#include "scene/assets/VQmtObjectThumbnailGenerator.h"
#include "scene/assets/VQmtPreviewGenerator.h"
#include "scene/assets/VQmtSwatchScene.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/assets/VQmtThumbnailGenerator.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraManipulator.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtEnvironment.h"
#include "scene/attributes/VQmtExposureControl.h"
#include "scene/attributes/VQmtGenericNode.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtOpticalReference.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterPose.h"
#include "scene/characters/VQmtControlSetPlug.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/constraints/VQmtConstraintAim.h"
#include "scene/constraints/VQmtConstraintParent.h"
#include "scene/constraints/VQmtConstraintPosition.h"
#include "scene/constraints/VQmtConstraintRotation.h"
#include "scene/constraints/VQmtConstraintScale.h"
#include "scene/constraints/VQmtConstraintSingleChainIK.h"
#include "scene/geometry/VQmtBoundary.h"
#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtDeformer.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtGeometryBase.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtLayerContainer.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtProceduralGeometry.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/geometry/VQmtSubDeformer.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
#include "scene/processing/VQmtImplementationFilter.h"
#include "scene/processing/VQmtProcessor.h"
#include "scene/processing/VQmtProcessorShaderDependency.h"
#include "scene/processing/VQmtProcessorXRefCopy.h"
#include "scene/processing/VQmtProcessorXRefCopyUserLibrary.h"
#include "scene/shading/VQmtBindingOperator.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtBindingTableBase.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtShadingNode.h"
#include "scene/shading/VQmtShadingObject.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"

namespace {

// The scene's place in the class chain: above the object model, the images
// and the animation.
constexpr int kSceneClassesRank = 6;

} // namespace

// Registers a single class, the root of the shading classes. Its parent is VQmtTakeNodeContainer,
// so the caller must have registered that one first. False is answered only for a null manager;
// the outcome of the registration itself is not looked at.
bool Module_3DInit(VQmtSdkManager* manager)
{
    if (manager == nullptr) {
        return false;
    }
    VQmtSdkManager_internal::RegisterClass(*manager, VQmtShadingObject::ClassId, "VQmtShadingObject",
                                           VQmtTakeNodeContainer::ClassId, VQmtShadingObject::SdkManagerCreate, nullptr,
                                           nullptr);
    return true;
}

// Registers the processors, which form a small tree of their own under VQmtObject. No scene class
// is a parent here and no scene class names a processor as parent, so the group needs nothing from
// the rest of the scene's list. As in Module_3DInit, false means a null manager and nothing else.
bool Module_ProcessorsInit(VQmtSdkManager* manager)
{
    using VQmtSdkManager_internal::RegisterClass;
    if (manager == nullptr) {
        return false;
    }
    VQmtSdkManager& m = *manager;
    RegisterClass(m, VQmtProcessor::ClassId, "VQmtProcessor", VQmtObject::ClassId, VQmtProcessor::SdkManagerCreate,
                  nullptr, nullptr);
    RegisterClass(m, VQmtProcessorXRefCopy::ClassId, "VQmtProcessorXRefCopy", VQmtProcessor::ClassId,
                  VQmtProcessorXRefCopy::SdkManagerCreate, nullptr, nullptr);
    // The parent is VQmtProcessorXRefCopy, not VQmtProcessor, so this entry has to stay below the
    // previous one.
    RegisterClass(m, VQmtProcessorXRefCopyUserLibrary::ClassId, "VQmtProcessorXRefCopyUserLibrary",
                  VQmtProcessorXRefCopy::ClassId, VQmtProcessorXRefCopyUserLibrary::SdkManagerCreate, nullptr, nullptr);
    // Hangs directly under VQmtProcessor again, beside the copying processor and not beneath it.
    RegisterClass(m, VQmtProcessorShaderDependency::ClassId, "VQmtProcessorShaderDependency", VQmtProcessor::ClassId,
                  VQmtProcessorShaderDependency::SdkManagerCreate, nullptr, nullptr);
    return true;
}

// Counterpart of Module_3DInit with nothing to undo. The parameter is unnamed and never read,
// which is why VQmtSceneClasses_Release can pass null.
bool Module_3DRelease(VQmtSdkManager*)
{
    return true;
}

// Ignores its argument in the same way; the processors need no undoing at this level.
bool Module_ProcessorsRelease(VQmtSdkManager*)
{
    return true;
}

// The order below matters: a parent comes before its children, and of two
// classes with the same file type (the pose and the character pose) the
// first one holds it.
bool VQmtSceneClasses_Register(VQmtSdkManager& m)
{
    using VQmtSdkManager_internal::RegisterClass;

    // The arguments after the manager are the class id, the class name, the parent's id, the
    // create function, the file type, a second string that separates classes sharing a file type,
    // and a prefix that may be left out. VQmtObject, the parent here, is not registered in this
    // function, so it must be known beforehand; the rank given at install places the scene above
    // the object model for that reason.
    RegisterClass(m, VQmtThumbnail::ClassId, "VQmtThumbnail", VQmtObject::ClassId, VQmtThumbnail::SdkManagerCreate,
                  "Thumbnail", nullptr, "Thumbnail::");
    RegisterClass(m, VQmtGeometryWeightedMap::ClassId, "VQmtGeometryWeightedMap", VQmtObject::ClassId,
                  VQmtGeometryWeightedMap::SdkManagerCreate, "GeometryWeightedMap", nullptr, "GeometryWeightedMap::");
    RegisterClass(m, VQmtControlSetPlug::ClassId, "VQmtControlSetPlug", VQmtObject::ClassId,
                  VQmtControlSetPlug::SdkManagerCreate, "ControlSetPlug", nullptr, "ControlSetPlug::");
    RegisterClass(m, VQmtPose::ClassId, "VQmtPose", VQmtObject::ClassId, VQmtPose::SdkManagerCreate, "Pose", nullptr,
                  "Pose::");
    // Repeats both the "Pose" type and the "Pose::" prefix of VQmtPose, and neither entry gives a
    // second string to tell them apart. Swapping the two would make the character pose the holder
    // of the type. It is a sibling of VQmtPose under VQmtObject, not a child.
    RegisterClass(m, VQmtCharacterPose::ClassId, "VQmtCharacterPose", VQmtObject::ClassId,
                  VQmtCharacterPose::SdkManagerCreate, "Pose", nullptr, "Pose::");
    RegisterClass(m, VQmtExposureControl::ClassId, "VQmtExposureControl", VQmtObject::ClassId,
                  VQmtExposureControl::SdkManagerCreate, "ExposureControl", nullptr, "ExposureControl::");
    RegisterClass(m, VQmtCache::ClassId, "VQmtCache", VQmtObject::ClassId, VQmtCache::SdkManagerCreate, "Cache",
                  nullptr, "Cache::");
    // Has a file type but leaves out the prefix, so the default of that argument applies.
    RegisterClass(m, VQmtGlobalSettings::ClassId, "VQmtGlobalSettings", VQmtObject::ClassId,
                  VQmtGlobalSettings::SdkManagerCreate, "GlobalSettings", nullptr);
    // Parent of the nodes, deformers, sub-deformers, constraints, videos and node attributes
    // below, and of the shading object. It has no file type of its own and has to stay above the
    // Module_3DInit call.
    RegisterClass(m, VQmtTakeNodeContainer::ClassId, "VQmtTakeNodeContainer", VQmtObject::ClassId,
                  VQmtTakeNodeContainer::SdkManagerCreate, nullptr, nullptr);

    // Must sit exactly between its parent above and the shading classes below: VQmtShadingNode and
    // VQmtSurfaceMaterial both name VQmtShadingObject as parent. The result can be dropped, since
    // the address of a reference is not null and that is the one case answered with false.
    Module_3DInit(&m);

    // Middle step of the texture chain: VQmtLayeredTexture, VQmtTexture, VQmtShadingNode,
    // VQmtShadingObject, VQmtTakeNodeContainer, VQmtObject.
    RegisterClass(m, VQmtShadingNode::ClassId, "VQmtShadingNode", VQmtShadingObject::ClassId,
                  VQmtShadingNode::SdkManagerCreate, nullptr, nullptr);
    // The file type here is the whole class name, while most entries with a type use a shorter
    // word. The string is written out for each entry and not derived from the class name, so
    // renaming a class does not call for changing it.
    RegisterClass(m, VQmtEnvironment::ClassId, "VQmtEnvironment", VQmtObject::ClassId,
                  VQmtEnvironment::SdkManagerCreate, "VQmtEnvironment", nullptr, "VQmtEnvironment::");
    RegisterClass(m, VQmtSwatchScene::ClassId, "VQmtSwatchScene", VQmtObject::ClassId,
                  VQmtSwatchScene::SdkManagerCreate, "VQmtSwatchScene", nullptr);
    RegisterClass(m, VQmtObjectMetaData::ClassId, "VQmtObjectMetaData", VQmtObject::ClassId,
                  VQmtObjectMetaData::SdkManagerCreate, "ObjectMetaData", nullptr, "ObjectMetaData::");
    // The scene and the library below are documents. VQmtDocument, like VQmtObject, is expected to
    // be registered before this function runs.
    RegisterClass(m, VQmtScene::ClassId, "VQmtScene", VQmtDocument::ClassId, VQmtScene::SdkManagerCreate, "Scene",
                  nullptr, "Scene::");
    RegisterClass(m, VQmtLibrary::ClassId, "VQmtLibrary", VQmtDocument::ClassId, VQmtLibrary::SdkManagerCreate, nullptr,
                  nullptr);
    // The file type is "Model", which shares nothing with the class name; neither can be worked
    // out from the other.
    RegisterClass(m, VQmtNode::ClassId, "VQmtNode", VQmtTakeNodeContainer::ClassId, VQmtNode::SdkManagerCreate, "Model",
                  nullptr, "Model::");
    RegisterClass(m, VQmtGenericNode::ClassId, "VQmtGenericNode", VQmtTakeNodeContainer::ClassId,
                  VQmtGenericNode::SdkManagerCreate, "GenericNode", nullptr, "");
    RegisterClass(m, VQmtDeformer::ClassId, "VQmtDeformer", VQmtTakeNodeContainer::ClassId,
                  VQmtDeformer::SdkManagerCreate, "Deformer", nullptr, "Deformer::");
    // Despite the name this is a sibling of VQmtDeformer, not a child: both hang under
    // VQmtTakeNodeContainer. Further down, the skin and the vertex cache go under VQmtDeformer,
    // the cluster under VQmtSubDeformer.
    RegisterClass(m, VQmtSubDeformer::ClassId, "VQmtSubDeformer", VQmtTakeNodeContainer::ClassId,
                  VQmtSubDeformer::SdkManagerCreate, "SubDeformer", nullptr, "SubDeformer::");
    RegisterClass(m, VQmtConstraint::ClassId, "VQmtConstraint", VQmtTakeNodeContainer::ClassId,
                  VQmtConstraint::SdkManagerCreate, "Constraint", nullptr, "Constraint::");
    RegisterClass(m, VQmtTexture::ClassId, "VQmtTexture", VQmtShadingNode::ClassId, VQmtTexture::SdkManagerCreate,
                  "Texture", nullptr, "Texture::");
    RegisterClass(m, VQmtVideo::ClassId, "VQmtVideo", VQmtTakeNodeContainer::ClassId, VQmtVideo::SdkManagerCreate,
                  "Video", nullptr, "Video::");
    // Materials hang directly under VQmtShadingObject, whereas textures reach it through
    // VQmtShadingNode. A test for the shading node class by parent chain therefore finds textures
    // and not materials.
    RegisterClass(m, VQmtSurfaceMaterial::ClassId, "VQmtSurfaceMaterial", VQmtShadingObject::ClassId,
                  VQmtSurfaceMaterial::SdkManagerCreate, "Material", nullptr, "Material::");
    // Parent of the cameras, lights, skeletons and other attributes below and, through
    // VQmtLayerContainer, of all the geometry.
    RegisterClass(m, VQmtNodeAttribute::ClassId, "VQmtNodeAttribute", VQmtTakeNodeContainer::ClassId,
                  VQmtNodeAttribute::SdkManagerCreate, "NodeAttribute", nullptr, "NodeAttribute::");
    // Passes null for the file type, unlike its parent, which has "Deformer". The vertex cache and
    // the cluster do the same.
    RegisterClass(m, VQmtSkin::ClassId, "VQmtSkin", VQmtDeformer::ClassId, VQmtSkin::SdkManagerCreate, nullptr,
                  nullptr);
    RegisterClass(m, VQmtVertexCacheDeformer::ClassId, "VQmtVertexCacheDeformer", VQmtDeformer::ClassId,
                  VQmtVertexCacheDeformer::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtCluster::ClassId, "VQmtCluster", VQmtSubDeformer::ClassId, VQmtCluster::SdkManagerCreate,
                  nullptr, nullptr);
    // From here to the single chain IK, seven classes share the file type "Constraint" with their
    // parent and differ in the second string. For example, "Constraint" with "Aim" stands for
    // VQmtConstraintAim, while "Constraint" with no second string was given to VQmtConstraint.
    // Each second string has to stay unique within the type, or two classes could no longer be
    // told apart by the pair.
    RegisterClass(m, VQmtConstraintAim::ClassId, "VQmtConstraintAim", VQmtConstraint::ClassId,
                  VQmtConstraintAim::SdkManagerCreate, "Constraint", "Aim");
    RegisterClass(m, VQmtConstraintParent::ClassId, "VQmtConstraintParent", VQmtConstraint::ClassId,
                  VQmtConstraintParent::SdkManagerCreate, "Constraint", "Parent-Child");
    RegisterClass(m, VQmtConstraintPosition::ClassId, "VQmtConstraintPosition", VQmtConstraint::ClassId,
                  VQmtConstraintPosition::SdkManagerCreate, "Constraint", "Position From Positions");
    RegisterClass(m, VQmtConstraintRotation::ClassId, "VQmtConstraintRotation", VQmtConstraint::ClassId,
                  VQmtConstraintRotation::SdkManagerCreate, "Constraint", "Rotation From Rotations");
    RegisterClass(m, VQmtConstraintScale::ClassId, "VQmtConstraintScale", VQmtConstraint::ClassId,
                  VQmtConstraintScale::SdkManagerCreate, "Constraint", "Scale From Scales");
    // The character is registered as a constraint too, so its file type is "Constraint" and the
    // word "Character" appears only as the second string.
    RegisterClass(m, VQmtCharacter::ClassId, "VQmtCharacter", VQmtConstraint::ClassId, VQmtCharacter::SdkManagerCreate,
                  "Constraint", "Character");
    RegisterClass(m, VQmtConstraintSingleChainIK::ClassId, "VQmtConstraintSingleChainIK", VQmtConstraint::ClassId,
                  VQmtConstraintSingleChainIK::SdkManagerCreate, "Constraint", "Single Chain IK");
    // The entries from here to the optical reference are siblings under VQmtNodeAttribute without
    // file types. None is the parent of another, so the parent rule does not fix their order among
    // themselves.
    RegisterClass(m, VQmtNull::ClassId, "VQmtNull", VQmtNodeAttribute::ClassId, VQmtNull::SdkManagerCreate, nullptr,
                  nullptr);
    RegisterClass(m, VQmtMarker::ClassId, "VQmtMarker", VQmtNodeAttribute::ClassId, VQmtMarker::SdkManagerCreate,
                  nullptr, nullptr);
    RegisterClass(m, VQmtCamera::ClassId, "VQmtCamera", VQmtNodeAttribute::ClassId, VQmtCamera::SdkManagerCreate,
                  nullptr, nullptr);
    RegisterClass(m, VQmtCameraSwitcher::ClassId, "VQmtCameraSwitcher", VQmtNodeAttribute::ClassId,
                  VQmtCameraSwitcher::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtLight::ClassId, "VQmtLight", VQmtNodeAttribute::ClassId, VQmtLight::SdkManagerCreate, nullptr,
                  nullptr);
    RegisterClass(m, VQmtSkeleton::ClassId, "VQmtSkeleton", VQmtNodeAttribute::ClassId, VQmtSkeleton::SdkManagerCreate,
                  nullptr, nullptr);
    RegisterClass(m, VQmtOpticalReference::ClassId, "VQmtOpticalReference", VQmtNodeAttribute::ClassId,
                  VQmtOpticalReference::SdkManagerCreate, nullptr, nullptr);
    // Unlike the attributes before it, this one has children: it must come before
    // VQmtGeometryBase.
    RegisterClass(m, VQmtLayerContainer::ClassId, "VQmtLayerContainer", VQmtNodeAttribute::ClassId,
                  VQmtLayerContainer::SdkManagerCreate, nullptr, nullptr);
    // The one geometry class with a file type and a prefix; the classes derived from it pass null.
    // A mesh, for example, climbs through VQmtGeometry, VQmtGeometryBase, VQmtLayerContainer,
    // VQmtNodeAttribute and VQmtTakeNodeContainer to VQmtObject.
    RegisterClass(m, VQmtGeometryBase::ClassId, "VQmtGeometryBase", VQmtLayerContainer::ClassId,
                  VQmtGeometryBase::SdkManagerCreate, "Geometry", nullptr, "Geometry::");
    RegisterClass(m, VQmtGeometry::ClassId, "VQmtGeometry", VQmtGeometryBase::ClassId, VQmtGeometry::SdkManagerCreate,
                  nullptr, nullptr);
    // Shapes branch off at VQmtGeometryBase, so they are not VQmtGeometry in the registered
    // hierarchy.
    RegisterClass(m, VQmtShape::ClassId, "VQmtShape", VQmtGeometryBase::ClassId, VQmtShape::SdkManagerCreate, nullptr,
                  nullptr);
    // First of eight classes placed directly under VQmtGeometry. They are flat siblings even where
    // the names suggest otherwise: the trimmed NURBS surface is not under VQmtNurbsSurface.
    RegisterClass(m, VQmtMesh::ClassId, "VQmtMesh", VQmtGeometry::ClassId, VQmtMesh::SdkManagerCreate, nullptr,
                  nullptr);
    RegisterClass(m, VQmtPatch::ClassId, "VQmtPatch", VQmtGeometry::ClassId, VQmtPatch::SdkManagerCreate, nullptr,
                  nullptr);
    RegisterClass(m, VQmtNurb::ClassId, "VQmtNurb", VQmtGeometry::ClassId, VQmtNurb::SdkManagerCreate, nullptr,
                  nullptr);
    RegisterClass(m, VQmtNurbsCurve::ClassId, "VQmtNurbsCurve", VQmtGeometry::ClassId, VQmtNurbsCurve::SdkManagerCreate,
                  nullptr, nullptr);
    RegisterClass(m, VQmtNurbsSurface::ClassId, "VQmtNurbsSurface", VQmtGeometry::ClassId,
                  VQmtNurbsSurface::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtTrimNurbsSurface::ClassId, "VQmtTrimNurbsSurface", VQmtGeometry::ClassId,
                  VQmtTrimNurbsSurface::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtBoundary::ClassId, "VQmtBoundary", VQmtGeometry::ClassId, VQmtBoundary::SdkManagerCreate,
                  nullptr, nullptr);
    RegisterClass(m, VQmtProceduralGeometry::ClassId, "VQmtProceduralGeometry", VQmtGeometry::ClassId,
                  VQmtProceduralGeometry::SdkManagerCreate, nullptr, nullptr);
    // Null in place of the create function: the entry gives the manager nothing to create this
    // class with, but its id still has to be known, because the thumbnail generator below names it
    // as parent.
    RegisterClass(m, VQmtPreviewGenerator::ClassId, "VQmtPreviewGenerator", VQmtObject::ClassId, nullptr,
                  "VQmtPreviewGenerator", nullptr, "VQmtPreviewGenerator::");
    RegisterClass(m, VQmtThumbnailGenerator::ClassId, "VQmtThumbnailGenerator", VQmtPreviewGenerator::ClassId, nullptr,
                  nullptr, nullptr);
    // The one generator in this group that comes with a create function; its two ancestors have
    // none.
    RegisterClass(m, VQmtObjectThumbnailGenerator::ClassId, "VQmtObjectThumbnailGenerator",
                  VQmtThumbnailGenerator::ClassId, VQmtObjectThumbnailGenerator::SdkManagerCreate, nullptr, nullptr);
    // Has neither a create function nor a file type, yet does give a prefix, so the three cannot
    // be assumed to come together.
    RegisterClass(m, VQmtImageWidgetPreviewGenerator::ClassId, "VQmtImageWidgetPreviewGenerator",
                  VQmtThumbnailGenerator::ClassId, nullptr, nullptr, nullptr, "VQmtImageWidgetPreviewGenerator::");
    RegisterClass(m, VQmtImplementation::ClassId, "VQmtImplementation", VQmtObject::ClassId,
                  VQmtImplementation::SdkManagerCreate, "Implementation", nullptr, "Implementation::");
    // Common parent of the binding table and the binding operator, registered without a create
    // function or a file type. Both children supply their own.
    RegisterClass(m, VQmtBindingTableBase::ClassId, "VQmtBindingTableBase", VQmtObject::ClassId, nullptr, nullptr,
                  nullptr);
    RegisterClass(m, VQmtBindingTable::ClassId, "VQmtBindingTable", VQmtBindingTableBase::ClassId,
                  VQmtBindingTable::SdkManagerCreate, "BindingTable", nullptr, "BindingTable::");
    RegisterClass(m, VQmtBindingOperator::ClassId, "VQmtBindingOperator", VQmtBindingTableBase::ClassId,
                  VQmtBindingOperator::SdkManagerCreate, "BindingOperator", nullptr, "BindingOperator::");
    // Takes no manager, unlike the registrations around it. VQmtSceneClasses_Release holds the
    // matching UnregisterFunctions call, so a change to one side needs a look at the other.
    VQmtBindingOperator::RegisterFunctions();
    // Its parent VQmtTexture was registered much earlier. Unlike most derived classes here it has
    // a file type of its own, so it needs no second string to be told from a plain texture.
    RegisterClass(m, VQmtLayeredTexture::ClassId, "VQmtLayeredTexture", VQmtTexture::ClassId,
                  VQmtLayeredTexture::SdkManagerCreate, "LayeredTexture", nullptr, "LayeredTexture::");
    RegisterClass(m, VQmtSurfaceLambert::ClassId, "VQmtSurfaceLambert", VQmtSurfaceMaterial::ClassId,
                  VQmtSurfaceLambert::SdkManagerCreate, nullptr, nullptr);
    // Phong derives from Lambert but registers under the surface material.
    RegisterClass(m, VQmtSurfacePhong::ClassId, "VQmtSurfacePhong", VQmtSurfaceMaterial::ClassId,
                  VQmtSurfacePhong::SdkManagerCreate, nullptr, nullptr);
    // Registered directly under VQmtObject: it is not a node attribute, as the camera itself is.
    RegisterClass(m, VQmtCameraManipulator::ClassId, "VQmtCameraManipulator", VQmtObject::ClassId,
                  VQmtCameraManipulator::SdkManagerCreate, nullptr, nullptr);

    // The processors depend only on VQmtObject, so coming last costs them nothing. As with
    // Module_3DInit, the argument cannot be null and the result is dropped.
    Module_ProcessorsInit(&m);
    // Reached on every path: no outcome of a single registration is collected, so true does not
    // prove that each class was accepted.
    return true;
}

// Takes no manager and so removes no class from one. Of the three calls only the last has an
// effect; the two module releases are empty and ignore the null they get.
void VQmtSceneClasses_Release()
{
    Module_3DRelease(nullptr);
    Module_ProcessorsRelease(nullptr);
    VQmtBindingOperator::UnregisterFunctions();
}

// Runs every step even when an earlier one fails, and answers true only when the image classes,
// the animation classes and the catalogue entry all succeeded. The results of the first two are
// kept in locals so that a failure there does not stop the hooks below from being installed.
bool VQmtSceneClasses_Install()
{
    const bool images = VQmtImageClasses_Install();
    const bool animation = VQmtAnimationClasses_Install();
    // Hands the document a function to call for its videos, so that the document code can reach
    // this scene function through a pointer instead of by name.
    VQmtDocument::InstallMediaConnector(&VQmtDocumentMedia_ConnectVideos);
    // The object model names these scene classes only by pointer: an object's
    // scene and library, its shading implementations and their filters, and
    // the take-node container that animates it.
    VQmtUpperClass<VQmtScene>::Install(&VQmtScene::ClassId);
    // As for the scene above, the address of ClassId goes in and not its value, so an id assigned
    // after this call can still be read through the pointer.
    VQmtUpperClass<VQmtLibrary>::Install(&VQmtLibrary::ClassId);
    VQmtUpperClass<VQmtImplementation>::Install(&VQmtImplementation::ClassId);
    VQmtUpperClass<VQmtTakeNodeContainer>::Install(&VQmtTakeNodeContainer::ClassId);
    // This pair names a class and its base, both const, and passes no id: the filter is not among
    // the classes registered above, so there is no ClassId entry to point at.
    VQmtUpperClass<const VQmtImplementationFilter, const VQmtObjectFilter>::Install();
    VQmtSceneManagerHooks::Install();
    // The catalogue call stands first in the condition on purpose of order: && stops at the first
    // false, so with images or animation in front a failure there would leave the scene's layer
    // out of the catalogue altogether.
    return VQmtClassCatalogue_AddLayer(kSceneClassesRank, &VQmtSceneClasses_Register, &VQmtSceneClasses_Release) &&
           images && animation;
}
