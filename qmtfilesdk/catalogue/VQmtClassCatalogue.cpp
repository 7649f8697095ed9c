#include "object/VQmtClassCatalogue.h"
#include "scene/assets/VQmtDocumentMedia.h"

#include "base/math/VQmtMatrix.h"
#include "base/containers/VQmtStringSymbol.h"
#include "base/containers/VSet2.h"
#include "base/core/QmtSdkMemory.h"
#include "base/core/VBaseLib.h"
#include "base/diagnostics/VQmtLogMsg.h"
#include "base/diagnostics/VQmtMessageEmitter.h"
#include "base/diagnostics/VQmtMessageListener.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "base/files/VQmtLocalization.h"
#include "base/files/VQmtLocalizationManager.h"
#include "base/time/VTimeModes.h"
#include "legacy/VPlugInit.h"
#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtProceduralGeometry.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "scene/geometry/VQmtBoundary.h"
#include "animation/filterobjects/VQmtVFCurveFilterConstantKeyReducer.h"
#include "animation/filterobjects/VQmtVFCurveFilterMatrixConverter.h"
#include "animation/filterobjects/VQmtVFCurveFilterResample.h"
#include "animation/filterobjects/VQmtVFCurveFilterUnroll.h"
#include "animation/filterobjects/VQmtVFCurveFilters.h"
#include "catalogue/ModuleRegistration.h"
#include "object/VQmtCollection.h"
#include "object/VQmtDocument.h"
#include "object/VQmtLoadingStrategy.h"
#include "object/VQmtObject.h"
#include "object/VQmtPlugin.h"
#include "object/VQmtScopedLoadingDirectory.h"
#include "object/VQmtScopedLoadingFileName.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/assets/VQmtDocumentInfo.h"
#include "scene/assets/VQmtImageWidgetPreviewGenerator.h"
#include "scene/assets/VQmtLibrary.h"
#include "scene/assets/VQmtObjectMetaData.h"
#include "scene/assets/VQmtObjectThumbnailGenerator.h"
#include "scene/assets/VQmtPreviewGenerator.h"
#include "scene/assets/VQmtPreviewManager.h"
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
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtDeformer.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtGeometryBase.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtLayerContainer.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/geometry/VQmtSubDeformer.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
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
#include "ui/VQmtUIDefinition.h"
#include "ui/VQmtUIImporter.h"
#include "ui/VQmtUIObject.h"
#include "ui/VQmtUIWidgetDefinition.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIO.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtImageConverter.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtStreamOptions3dsReader.h"
#include "vqmtio/VQmtStreamOptions3dsWriter.h"
#include "vqmtio/VQmtStreamOptionsColladaReader.h"
#include "vqmtio/VQmtStreamOptionsColladaWriter.h"
#include "vqmtio/VQmtStreamOptionsDxfReader.h"
#include "vqmtio/VQmtStreamOptionsDxfWriter.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/VQmtStreamOptionsObjReader.h"
#include "vqmtio/VQmtStreamOptionsObjWriter.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"
#include "vqmtio/VQmtXRefManager.h"

#include <memory>
#include "object/VQmtSdkManager.h"

// The catalogue: every class of the library, registered with the manager's
// class registry at the first manager's start-up and released with the last.

namespace {

const char* const kLogPrefixes[][2] = {
    {"VQmtLogMsg", "LOG"},
    {"VQmtLogMsg:Debug", "DEBUG"},
    {"VQmtLogMsg:Info", "INFO"},
    {"VQmtLogMsg:Warning", "WARNING"},
    {"VQmtLogMsg:Fatal", "FATAL"},
    {"VQmtLogMsg:Error", "ERROR"},
    {"VQmtLogMsg:Progress", "PROGRESS"},
    {"VQmtLogMsg:BeginOp", "BEGIN-OP"},
    {"VQmtLogMsg:EndOp", "END-OP"},
    {"VQmtLogMsg:Journal", "JOURNAL"},
};

} // namespace

namespace {

using VQmtSdkManager_internal::RegisterClass;

// The widget classes: each makes a VQmtUIWidgetDefinition whose runtime
// class is the widget class, has no static id and is found by name.
const char* const kWidgetClasses[] = {
    "VQmtUIWidgetAngle",         "VQmtUIWidgetBoolean",         "VQmtUIWidgetChooseList",
    "VQmtUIWidgetColor",         "VQmtUIWidgetMappableColor",   "VQmtUIWidgetDate",
    "VQmtUIWidgetFileReference", "VQmtUIWidgetFloat",           "VQmtUIWidgetFloatMenu",
    "VQmtUIWidgetFloatMenuChoice", "VQmtUIWidgetMappableFloat", "VQmtUIWidgetStackPanel",
    "VQmtUIWidgetImageFileReference", "VQmtUIWidgetInteger",    "VQmtUIWidgetIllustratedInteger",
    "VQmtUIWidgetName",          "VQmtUIWidgetPercent",         "VQmtUIWidgetSampleSize",
    "VQmtUIWidgetSize",          "VQmtUIWidgetString",          "VQmtUIWidgetTime",
    "VQmtUIWidgetChoice",        "VQmtUIWidgetChoiceDetail",    "VQmtUIWidgetDependency",
    "VQmtUIWidgetVector2",       "VQmtUIWidgetVector3",         "VQmtUIWidgetVector4",
    "VQmtUIWidgetReference",     "VQmtUIWidgetButton",          "VQmtUIWidgetLabel",
    "VQmtUIWidgetPresets",       "VQmtUIWidgetStatistics",      "VQmtUIWidgetUnits",
    "VQmtUIWidgetWarning",       "VQmtUIWidgetFrameRate",
};

} // namespace

namespace {

// The order below matters: a parent comes before its children, and of two
// classes with the same file type the first one holds it.
bool VQmtClassCatalogue_Register(VQmtSdkManager& m)
{
    const kQmtClassId none;

    RegisterClass(m, VQmtObject::ClassId, "VQmtObject", none, VQmtObject::SdkManagerCreate, "Object", "");
    RegisterClass(m, VQmtThumbnail::ClassId, "VQmtThumbnail", VQmtObject::ClassId, VQmtThumbnail::SdkManagerCreate,
                  "Thumbnail", nullptr, "Thumbnail::");
    RegisterClass(m, VQmtDocumentInfo::ClassId, "VQmtDocumentInfo", VQmtObject::ClassId,
                  VQmtDocumentInfo::SdkManagerCreate, "SceneInfo", nullptr);
    RegisterClass(m, VQmtImageConverter::ClassId, "VQmtImageConverter", VQmtObject::ClassId,
                  VQmtImageConverter::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtGeometryWeightedMap::ClassId, "VQmtGeometryWeightedMap", VQmtObject::ClassId,
                  VQmtGeometryWeightedMap::SdkManagerCreate, "GeometryWeightedMap", nullptr, "GeometryWeightedMap::");
    RegisterClass(m, VQmtControlSetPlug::ClassId, "VQmtControlSetPlug", VQmtObject::ClassId,
                  VQmtControlSetPlug::SdkManagerCreate, "ControlSetPlug", nullptr, "ControlSetPlug::");
    RegisterClass(m, VQmtPose::ClassId, "VQmtPose", VQmtObject::ClassId, VQmtPose::SdkManagerCreate, "Pose", nullptr,
                  "Pose::");
    RegisterClass(m, VQmtCharacterPose::ClassId, "VQmtCharacterPose", VQmtObject::ClassId,
                  VQmtCharacterPose::SdkManagerCreate, "Pose", nullptr, "Pose::");
    RegisterClass(m, VQmtExposureControl::ClassId, "VQmtExposureControl", VQmtObject::ClassId,
                  VQmtExposureControl::SdkManagerCreate, "ExposureControl", nullptr, "ExposureControl::");
    RegisterClass(m, VQmtIOSettings::ClassId, "VQmtIOSettings", VQmtObject::ClassId, VQmtIOSettings::SdkManagerCreate,
                  nullptr, nullptr);
    RegisterClass(m, VQmtCache::ClassId, "VQmtCache", VQmtObject::ClassId, VQmtCache::SdkManagerCreate, "Cache",
                  nullptr, "Cache::");
    RegisterClass(m, VQmtGlobalSettings::ClassId, "VQmtGlobalSettings", VQmtObject::ClassId,
                  VQmtGlobalSettings::SdkManagerCreate, "GlobalSettings", nullptr);
    RegisterClass(m, VQmtIO::ClassId, "VQmtIO", VQmtObject::ClassId, VQmtIO::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtTakeNodeContainer::ClassId, "VQmtTakeNodeContainer", VQmtObject::ClassId,
                  VQmtTakeNodeContainer::SdkManagerCreate, nullptr, nullptr);

    Module_3DInit(&m);

    RegisterClass(m, VQmtShadingNode::ClassId, "VQmtShadingNode", VQmtShadingObject::ClassId,
                  VQmtShadingNode::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtStreamOptions::ClassId, "VQmtStreamOptions", VQmtObject::ClassId,
                  VQmtStreamOptions::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtVFCurveFilters::ClassId, "VQmtVFCurveFilters", VQmtObject::ClassId,
                  VQmtVFCurveFilters::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtEnvironment::ClassId, "VQmtEnvironment", VQmtObject::ClassId,
                  VQmtEnvironment::SdkManagerCreate, "VQmtEnvironment", nullptr, "VQmtEnvironment::");
    RegisterClass(m, VQmtSwatchScene::ClassId, "VQmtSwatchScene", VQmtObject::ClassId,
                  VQmtSwatchScene::SdkManagerCreate, "VQmtSwatchScene", nullptr);
    RegisterClass(m, VQmtObjectMetaData::ClassId, "VQmtObjectMetaData", VQmtObject::ClassId,
                  VQmtObjectMetaData::SdkManagerCreate, "ObjectMetaData", nullptr, "ObjectMetaData::");
    RegisterClass(m, VQmtVFCurveFilterConstantKeyReducer::ClassId, "VQmtVFCurveFilterConstantKeyReducer",
                  VQmtVFCurveFilters::ClassId, VQmtVFCurveFilterConstantKeyReducer::SdkManagerCreate, nullptr,
                  nullptr);
    RegisterClass(m, VQmtVFCurveFilterMatrixConverter::ClassId, "VQmtVFCurveFilterMatrixConverter",
                  VQmtVFCurveFilters::ClassId, VQmtVFCurveFilterMatrixConverter::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtVFCurveFilterResample::ClassId, "VQmtVFCurveFilterResample", VQmtVFCurveFilters::ClassId,
                  VQmtVFCurveFilterResample::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtVFCurveFilterUnroll::ClassId, "VQmtVFCurveFilterUnroll", VQmtVFCurveFilters::ClassId,
                  VQmtVFCurveFilterUnroll::SdkManagerCreate, nullptr, nullptr);

#define QMT_STREAM_OPTIONS(Class) \
    RegisterClass(m, Class::ClassId, #Class, VQmtStreamOptions::ClassId, Class::SdkManagerCreate, nullptr, nullptr)
    QMT_STREAM_OPTIONS(VQmtStreamOptionsQmtReader);
    QMT_STREAM_OPTIONS(VQmtStreamOptionsQmtWriter);
    QMT_STREAM_OPTIONS(VQmtStreamOptionsMotionReader);
    QMT_STREAM_OPTIONS(VQmtStreamOptionsMotionWriter);
    QMT_STREAM_OPTIONS(VQmtStreamOptions3dsReader);
    QMT_STREAM_OPTIONS(VQmtStreamOptions3dsWriter);
    QMT_STREAM_OPTIONS(VQmtStreamOptionsDxfReader);
    QMT_STREAM_OPTIONS(VQmtStreamOptionsDxfWriter);
    QMT_STREAM_OPTIONS(VQmtStreamOptionsObjReader);
    QMT_STREAM_OPTIONS(VQmtStreamOptionsObjWriter);
    QMT_STREAM_OPTIONS(VQmtStreamOptionsColladaReader);
    QMT_STREAM_OPTIONS(VQmtStreamOptionsColladaWriter);
#undef QMT_STREAM_OPTIONS

    RegisterClass(m, VQmtCollection::ClassId, "VQmtCollection", VQmtObject::ClassId,
                  VQmtCollection::SdkManagerCreate, "Collection", nullptr, "Collection::");
    RegisterClass(m, VQmtDocument::ClassId, "VQmtDocument", VQmtCollection::ClassId, VQmtDocument::SdkManagerCreate,
                  "Document", nullptr, "Document::");
    RegisterClass(m, VQmtScene::ClassId, "VQmtScene", VQmtDocument::ClassId, VQmtScene::SdkManagerCreate, "Scene",
                  nullptr, "Scene::");
    RegisterClass(m, VQmtLibrary::ClassId, "VQmtLibrary", VQmtDocument::ClassId, VQmtLibrary::SdkManagerCreate,
                  nullptr, nullptr);

    for (const auto& entry : kLogPrefixes) {
        VQmtLogMsg::RegisterMessagePrefix(entry[0], entry[1]);
    }

    RegisterClass(m, VQmtImporter::ClassId, "VQmtImporter", VQmtIO::ClassId, VQmtImporter::SdkManagerCreate, nullptr,
                  nullptr);
    RegisterClass(m, VQmtExporter::ClassId, "VQmtExporter", VQmtIO::ClassId, VQmtExporter::SdkManagerCreate, nullptr,
                  nullptr);
    RegisterClass(m, VQmtNode::ClassId, "VQmtNode", VQmtTakeNodeContainer::ClassId, VQmtNode::SdkManagerCreate,
                  "Model", nullptr, "Model::");
    RegisterClass(m, VQmtGenericNode::ClassId, "VQmtGenericNode", VQmtTakeNodeContainer::ClassId,
                  VQmtGenericNode::SdkManagerCreate, "GenericNode", nullptr, "");
    RegisterClass(m, VQmtDeformer::ClassId, "VQmtDeformer", VQmtTakeNodeContainer::ClassId,
                  VQmtDeformer::SdkManagerCreate, "Deformer", nullptr, "Deformer::");
    RegisterClass(m, VQmtSubDeformer::ClassId, "VQmtSubDeformer", VQmtTakeNodeContainer::ClassId,
                  VQmtSubDeformer::SdkManagerCreate, "SubDeformer", nullptr, "SubDeformer::");
    RegisterClass(m, VQmtConstraint::ClassId, "VQmtConstraint", VQmtTakeNodeContainer::ClassId,
                  VQmtConstraint::SdkManagerCreate, "Constraint", nullptr, "Constraint::");
    RegisterClass(m, VQmtTexture::ClassId, "VQmtTexture", VQmtShadingNode::ClassId, VQmtTexture::SdkManagerCreate,
                  "Texture", nullptr, "Texture::");
    RegisterClass(m, VQmtVideo::ClassId, "VQmtVideo", VQmtTakeNodeContainer::ClassId, VQmtVideo::SdkManagerCreate,
                  "Video", nullptr, "Video::");
    RegisterClass(m, VQmtSurfaceMaterial::ClassId, "VQmtSurfaceMaterial", VQmtShadingObject::ClassId,
                  VQmtSurfaceMaterial::SdkManagerCreate, "Material", nullptr, "Material::");
    RegisterClass(m, VQmtNodeAttribute::ClassId, "VQmtNodeAttribute", VQmtTakeNodeContainer::ClassId,
                  VQmtNodeAttribute::SdkManagerCreate, "NodeAttribute", nullptr, "NodeAttribute::");
    RegisterClass(m, VQmtSkin::ClassId, "VQmtSkin", VQmtDeformer::ClassId, VQmtSkin::SdkManagerCreate, nullptr,
                  nullptr);
    RegisterClass(m, VQmtVertexCacheDeformer::ClassId, "VQmtVertexCacheDeformer", VQmtDeformer::ClassId,
                  VQmtVertexCacheDeformer::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtCluster::ClassId, "VQmtCluster", VQmtSubDeformer::ClassId, VQmtCluster::SdkManagerCreate,
                  nullptr, nullptr);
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
    RegisterClass(m, VQmtCharacter::ClassId, "VQmtCharacter", VQmtConstraint::ClassId, VQmtCharacter::SdkManagerCreate,
                  "Constraint", "Character");
    RegisterClass(m, VQmtConstraintSingleChainIK::ClassId, "VQmtConstraintSingleChainIK", VQmtConstraint::ClassId,
                  VQmtConstraintSingleChainIK::SdkManagerCreate, "Constraint", "Single Chain IK");
    RegisterClass(m, VQmtNull::ClassId, "VQmtNull", VQmtNodeAttribute::ClassId, VQmtNull::SdkManagerCreate, nullptr,
                  nullptr);
    RegisterClass(m, VQmtMarker::ClassId, "VQmtMarker", VQmtNodeAttribute::ClassId, VQmtMarker::SdkManagerCreate,
                  nullptr, nullptr);
    RegisterClass(m, VQmtCamera::ClassId, "VQmtCamera", VQmtNodeAttribute::ClassId, VQmtCamera::SdkManagerCreate,
                  nullptr, nullptr);
    RegisterClass(m, VQmtCameraSwitcher::ClassId, "VQmtCameraSwitcher", VQmtNodeAttribute::ClassId,
                  VQmtCameraSwitcher::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtLight::ClassId, "VQmtLight", VQmtNodeAttribute::ClassId, VQmtLight::SdkManagerCreate,
                  nullptr, nullptr);
    RegisterClass(m, VQmtSkeleton::ClassId, "VQmtSkeleton", VQmtNodeAttribute::ClassId, VQmtSkeleton::SdkManagerCreate,
                  nullptr, nullptr);
    RegisterClass(m, VQmtOpticalReference::ClassId, "VQmtOpticalReference", VQmtNodeAttribute::ClassId,
                  VQmtOpticalReference::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtLayerContainer::ClassId, "VQmtLayerContainer", VQmtNodeAttribute::ClassId,
                  VQmtLayerContainer::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtGeometryBase::ClassId, "VQmtGeometryBase", VQmtLayerContainer::ClassId,
                  VQmtGeometryBase::SdkManagerCreate, "Geometry", nullptr, "Geometry::");
    RegisterClass(m, VQmtGeometry::ClassId, "VQmtGeometry", VQmtGeometryBase::ClassId,
                  VQmtGeometry::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtShape::ClassId, "VQmtShape", VQmtGeometryBase::ClassId, VQmtShape::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtMesh::ClassId, "VQmtMesh", VQmtGeometry::ClassId, VQmtMesh::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtPatch::ClassId, "VQmtPatch", VQmtGeometry::ClassId, VQmtPatch::SdkManagerCreate, nullptr,
                  nullptr);
    RegisterClass(m, VQmtNurb::ClassId, "VQmtNurb", VQmtGeometry::ClassId, VQmtNurb::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtNurbsCurve::ClassId, "VQmtNurbsCurve", VQmtGeometry::ClassId,
                  VQmtNurbsCurve::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtNurbsSurface::ClassId, "VQmtNurbsSurface", VQmtGeometry::ClassId,
                  VQmtNurbsSurface::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtTrimNurbsSurface::ClassId, "VQmtTrimNurbsSurface", VQmtGeometry::ClassId,
                  VQmtTrimNurbsSurface::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtBoundary::ClassId, "VQmtBoundary", VQmtGeometry::ClassId, VQmtBoundary::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtProceduralGeometry::ClassId, "VQmtProceduralGeometry", VQmtGeometry::ClassId,
                  VQmtProceduralGeometry::SdkManagerCreate, nullptr, nullptr);

    RegisterClass(m, VQmtPreviewGenerator::ClassId, "VQmtPreviewGenerator", VQmtObject::ClassId, nullptr,
                  "VQmtPreviewGenerator", nullptr, "VQmtPreviewGenerator::");
    RegisterClass(m, VQmtThumbnailGenerator::ClassId, "VQmtThumbnailGenerator", VQmtPreviewGenerator::ClassId,
                  nullptr, nullptr, nullptr);
    RegisterClass(m, VQmtObjectThumbnailGenerator::ClassId, "VQmtObjectThumbnailGenerator",
                  VQmtThumbnailGenerator::ClassId, VQmtObjectThumbnailGenerator::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtUIObject::ClassId, "VQmtUIObject", VQmtObject::ClassId, nullptr, "VQmtUIObject", nullptr);
    RegisterClass(m, VQmtUIDefinition::ClassId, "VQmtUIDefinition", VQmtUIObject::ClassId,
                  VQmtUIDefinition::SdkManagerCreate, "VQmtUIDefinition", nullptr);
    RegisterClass(m, VQmtUIWidgetDefinition::ClassId, "VQmtUIWidgetDefinition", VQmtUIObject::ClassId,
                  VQmtUIWidgetDefinition::SdkManagerCreate, "VQmtUIWidgetDefinition", nullptr);
    RegisterClass(m, VQmtUIImporter::ClassId, "VQmtUIImporter", VQmtImporter::ClassId, VQmtUIImporter::SdkManagerCreate,
                  nullptr, nullptr);
    RegisterClass(m, VQmtImageWidgetPreviewGenerator::ClassId, "VQmtImageWidgetPreviewGenerator",
                  VQmtThumbnailGenerator::ClassId, nullptr, nullptr, nullptr);
    VQmtUIObject::ClassId.SetObjectTypePrefix("VQmtUIObject::");
    VQmtUIDefinition::ClassId.SetObjectTypePrefix("VQmtUIDefinition::");
    VQmtUIWidgetDefinition::ClassId.SetObjectTypePrefix("VQmtUIWidgetDefinition::");
    VQmtImageWidgetPreviewGenerator::ClassId.SetObjectTypePrefix("VQmtImageWidgetPreviewGenerator::");

    for (const char* widget : kWidgetClasses) {
        m.Internal_RegisterQmtClass(widget, VQmtUIWidgetDefinition::ClassId, VQmtUIWidgetDefinition::SdkManagerCreate,
                                    nullptr, widget);
    }

    RegisterClass(m, VQmtImplementation::ClassId, "VQmtImplementation", VQmtObject::ClassId,
                  VQmtImplementation::SdkManagerCreate, "Implementation", nullptr, "Implementation::");
    RegisterClass(m, VQmtBindingTableBase::ClassId, "VQmtBindingTableBase", VQmtObject::ClassId, nullptr, nullptr,
                  nullptr);
    RegisterClass(m, VQmtBindingTable::ClassId, "VQmtBindingTable", VQmtBindingTableBase::ClassId,
                  VQmtBindingTable::SdkManagerCreate, "BindingTable", nullptr, "BindingTable::");
    RegisterClass(m, VQmtBindingOperator::ClassId, "VQmtBindingOperator", VQmtBindingTableBase::ClassId,
                  VQmtBindingOperator::SdkManagerCreate, "BindingOperator", nullptr, "BindingOperator::");
    VQmtBindingOperator::RegisterFunctions();

    RegisterClass(m, VQmtLayeredTexture::ClassId, "VQmtLayeredTexture", VQmtTexture::ClassId,
                  VQmtLayeredTexture::SdkManagerCreate, "LayeredTexture", nullptr, "LayeredTexture::");
    RegisterClass(m, VQmtSurfaceLambert::ClassId, "VQmtSurfaceLambert", VQmtSurfaceMaterial::ClassId,
                  VQmtSurfaceLambert::SdkManagerCreate, nullptr, nullptr);
    // Phong derives from Lambert but registers under the surface material.
    RegisterClass(m, VQmtSurfacePhong::ClassId, "VQmtSurfacePhong", VQmtSurfaceMaterial::ClassId,
                  VQmtSurfacePhong::SdkManagerCreate, nullptr, nullptr);
    RegisterClass(m, VQmtCameraManipulator::ClassId, "VQmtCameraManipulator", VQmtObject::ClassId,
                  VQmtCameraManipulator::SdkManagerCreate, nullptr, nullptr);

    Module_ProcessorsInit(&m);
    Module_ImageInit(&m);
    return true;
}

void VQmtClassCatalogue_Release()
{
    Module_3DRelease(nullptr);
    Module_ImageRelease(nullptr);
    Module_ProcessorsRelease(nullptr);
    VQmtBindingOperator::UnregisterFunctions();
    for (const auto& entry : kLogPrefixes) {
        VQmtLogMsg::UnregisterMessagePrefix(entry[0]);
    }
}

// The catalogue installs itself in the manager when the program starts; its
// library is linked whole (see qmt_add_layer), so this start-up always runs.
[[maybe_unused]] const bool gsCatalogueInstalled =
    (VQmtClassCatalogue_Install(&VQmtClassCatalogue_Register, &VQmtClassCatalogue_Release), true);

// The scene makes its own cross-reference resolvers through this factory.
std::unique_ptr<IQmtXRefResolver> MakeXRefResolver()
{
    return std::make_unique<VQmtXRefManager>();
}
[[maybe_unused]] const bool gsXRefResolverInstalled = (IQmtXRefResolver::InstallFactory(&MakeXRefResolver), true);

// Documents connect their media's video clips through the scene.
[[maybe_unused]] const bool gsMediaConnectorInstalled =
    (VQmtDocument::InstallMediaConnector(&VQmtDocumentMedia_ConnectVideos), true);

} // namespace
