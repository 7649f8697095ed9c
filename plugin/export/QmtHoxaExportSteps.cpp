// Exporter steps being filled in: each answers as if there were nothing to
// export.

#include "export/QmtHoxaExport.h"

HStatus QmtHoxaExport::WriteQmtFile(const char*, int)
{
    return HStatus::kFailure;
}
void QmtHoxaExport::ConvertAxisSystem() {}
bool QmtHoxaExport::SetActiveCamera()
{
    return false;
}
HStatus QmtHoxaExport::BuildGeometry(HItDag::TraversalType, HFn::Type)
{
    return HStatus::kSuccess;
}
void QmtHoxaExport::BuildHierarchy(HItDag::TraversalType, HFn::Type) {}
bool QmtHoxaExport::IsExportable(HDagPath&, HFnDagNode&)
{
    return false;
}
VQmtNode* QmtHoxaExport::BuildTransformNode(HDagPath&, HFnDagNode&)
{
    return nullptr;
}
VQmtNode* QmtHoxaExport::BuildNullGeometry(HDagPath&, HFnDagNode&)
{
    return nullptr;
}
VQmtNode* QmtHoxaExport::BuildClusterGeometry(HDagPath&, HFnDagNode&)
{
    return nullptr;
}
QmtHoxaNode* QmtHoxaExport::BuildMeshGeometry(HDagPath&, HFnDagNode&)
{
    return nullptr;
}
VQmtNode* QmtHoxaExport::BuildLightGeometry(HDagPath&, HFnDagNode&)
{
    return nullptr;
}
void QmtHoxaExport::SetTheParent(HFnDagNode&, QmtHoxaNode&) {}
QmtHoxaNode* QmtHoxaExport::GetNodeWithThisChildren(QmtHoxaNode*, const char*)
{
    return nullptr;
}
QmtHoxaNode* QmtHoxaExport::GetNodeWithThisChildren(QmtHoxaNode*, HDagPath*)
{
    return nullptr;
}
bool QmtHoxaExport::DagNodeHasMesh(HDagPath&)
{
    return false;
}
int QmtHoxaExport::GetLastChildOfThisType(HDagPath*, HFn::Type)
{
    return -1;
}
HStatus QmtHoxaExport::CheckDuplicateName(QmtHoxaNode*)
{
    return HStatus::kSuccess;
}
void QmtHoxaExport::ExtractGlobalTransforms(QmtHoxaNode*) {}
void QmtHoxaExport::DisablePivotUse(QmtHoxaNode*) {}
HStatus QmtHoxaExport::ExportTransform(QmtHoxaNode&)
{
    return HStatus::kSuccess;
}
void QmtHoxaExport::ExportDefaultTransform(HFnTransform&, QmtHoxaNode&) {}
int QmtHoxaExport::ConvertHoxaTransformAnimation(const HFnTransform&, QmtHoxaNode&)
{
    return 0;
}
void QmtHoxaExport::ExportRotationOrder(QmtHoxaNode&) {}
void QmtHoxaExport::ExportIKSettings(QmtHoxaNode&) {}
void QmtHoxaExport::ExportPivots(QmtHoxaNode&, VQmtNode::EPivotSet) {}
void QmtHoxaExport::ExportLimits(QmtHoxaNode&) {}
void QmtHoxaExport::AdjustTransform(QmtHoxaNode&, HFnTransform&) {}
void QmtHoxaExport::AddUserProperties(QmtHoxaNode*) {}
void QmtHoxaExport::AddUserProperties(HFnTransform&, QmtHoxaNode*) {}
HStatus QmtHoxaExport::ExportUserProperties(QmtHoxaNode&, HFnTransform&)
{
    return HStatus::kSuccess;
}
bool QmtHoxaExport::GetNodeVisibility(HFnDagNode&)
{
    return true;
}
bool QmtHoxaExport::ExportAnimatedVisibility(QmtHoxaNode&, VFCurve&)
{
    return false;
}
QmtHoxaNode* QmtHoxaExport::BuildLookAtGeometry(HDagPath&, HFnDagNode&)
{
    return nullptr;
}
QmtHoxaNode* QmtHoxaExport::BuildCameraGeometry(HDagPath&, HFnDagNode&)
{
    return nullptr;
}
bool QmtHoxaExport::ExportCamera(QmtHoxaNode&)
{
    return false;
}
void QmtHoxaExport::ExportCameraAttributesDefaults(QmtHoxaNode&, QmtHoxaExportCameraInfo&) {}
void QmtHoxaExport::ExportCameraCurvesDefaults(QmtHoxaNode&, QmtHoxaExportCameraInfo&) {}
bool QmtHoxaExport::ExportCameraCurves(QmtHoxaNode&, QmtHoxaExportCameraInfo&)
{
    return false;
}
void QmtHoxaExport::ExportLightAttributesDefaults(HDagPath&, QmtHoxaNode&) {}
bool QmtHoxaExport::ExportLightAttributesCurves(QmtHoxaNode&)
{
    return false;
}
bool QmtHoxaExport::ExportLights(HDagPath&, QmtHoxaNode&)
{
    return false;
}
QmtHoxaNode* QmtHoxaExport::BuildJointGeometry(HDagPath&, HFnDagNode&)
{
    return nullptr;
}
void QmtHoxaExport::WriteNodeJoint(QmtHoxaNode*) {}
QmtHoxaNode* QmtHoxaExport::BuildEffectorGeometry(HDagPath&, HFnDagNode&, bool)
{
    return nullptr;
}
double QmtHoxaExport::FindLegLength(HFnDagNode&, bool)
{
    return 1.0;
}
void QmtHoxaExport::ExportIKMarkerAttributesDefaults(HDagPath&, QmtHoxaNode&) {}
bool QmtHoxaExport::ExportIKMarkerAttributesCurves(QmtHoxaNode&)
{
    return false;
}
bool QmtHoxaExport::ExportIKMarker(HDagPath&, QmtHoxaNode&)
{
    return false;
}
