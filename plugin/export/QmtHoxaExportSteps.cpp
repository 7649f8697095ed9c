// Exporter steps being filled in: each answers as if there were nothing to
// export.

#include "export/QmtHoxaExport.h"

// Gives each step of the exporter a fixed answer that reads no argument and changes no state, so
// the order of calls makes no difference to these bodies. The builders return null, so a caller
// has to test the node before using it. The steps that report success as a bool return false, and
// writing the file returns kFailure. The leg length is the one numeric answer: it is 1.0 rather
// than zero, so multiplying or dividing by it leaves a value unchanged.
HStatus QmtHoxaExport::WriteQmtFile(const char*, int)
{
    return HStatus::kFailure;
}
void QmtHoxaExport::ConvertAxisSystem() {}
bool QmtHoxaExport::SetActiveCamera()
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
