// Importer operations whose conversions are still to be written: each does
// nothing yet and answers as "nothing was made". They move to their own
// sources as they are written.
#include "import/QmtHoxaImport.h"

// ---- Geometry and deformers ---------------------------------------------------
void QmtHoxaImport::CreateMeshGeometry(QmtHoxaNode*) {}
bool QmtHoxaImport::CanImportSmoothing(const VQmtMesh&) const { return false; }
bool QmtHoxaImport::HasEdgeMappedUserData(VQmtLayerContainer*) const { return false; }
bool QmtHoxaImport::GetEdgeMapping(VArrayTemplate<int>&, HFnMesh, VQmtMesh*) const { return false; }
bool QmtHoxaImport::SetEdgeSmoothing(VQmtMesh*, HFnMesh&, VArrayTemplate<int>&) { return false; }
bool QmtHoxaImport::ResetAllEdges(HFnMesh&, bool) const { return false; }
int QmtHoxaImport::ConvertEdgeVisibilityToUserData(VQmtMesh*) { return -1; }
void QmtHoxaImport::MergeMeshOnNormalPerPolyVertex(VQmtNode*) {}
bool QmtHoxaImport::SetVertexColors(VQmtMesh*, HFnMesh&) { return true; }
bool QmtHoxaImport::SetBlindData(VQmtMesh*, HFnMesh&, VArrayTemplate<int>&, int) { return true; }
bool QmtHoxaImport::SetAllBlindData(VQmtMesh*, HFnMesh&, VArrayTemplate<int>&) { return true; }
void QmtHoxaImport::CreateNurbsSurfaceGeometry(QmtHoxaNode*) {}
void QmtHoxaImport::CreateNurbsCurveGeometry(QmtHoxaNode*) {}
void QmtHoxaImport::GetNURBData(VQmtNurbsSurface*, VQmtVector4*, HPointArray&, HDoubleArray&, HDoubleArray&, int&,
                                int&, int&, int&, HStatus*, bool*, bool*)
{
}
void QmtHoxaImport::GetNurbsCurveData(VQmtNurbsCurve*, HPointArray&, HDoubleArray&, int&, HFnNurbsCurve::Form&, bool&,
                                      bool&, HStatus*)
{
}
void QmtHoxaImport::SetNURBWeights(VQmtNurbsSurface*, HObject) const {}
void QmtHoxaImport::SetNURBWeights(VQmtNurbsCurve*, HObject) const {}
void QmtHoxaImport::CheckKnots(HFnNurbsCurve&, VQmtNurbsCurve*) {}
void QmtHoxaImport::QMTNurbsPostLoad() {}
void QmtHoxaImport::CreateTrimNurbsGeometry(QmtHoxaNode*) {}
bool QmtHoxaImport::ImportMultipleTrimRegions(VQmtTrimNurbsSurface*, HFnNurbsSurface) { return false; }
int QmtHoxaImport::BuildCurvesOnSurface(QmtHoxaNode*) { return 0; }
void QmtHoxaImport::BuildClusterInformation(QmtHoxaNode*, bool) {}
void QmtHoxaImport::BuildSmoothBinding(QmtHoxaNode*, VQmtHoxaWarning*, VArrayTemplate<VQmtCluster*>*) {}
void QmtHoxaImport::SortControlPointsOnSmoothSkin(VQmtCluster*) {}
void QmtHoxaImport::BuildWeightedDeformers(QmtHoxaNode*, VQmtHoxaWarning*, VQmtSdkManager*,
                                           VArrayTemplate<VQmtCluster*>*)
{
}
void QmtHoxaImport::BuildRigidBinding(QmtHoxaNode*, VQmtHoxaWarning*, VQmtSdkManager*, VArrayTemplate<VQmtCluster*>*)
{
}
void QmtHoxaImport::ImportShapeAnimation(QmtHoxaNode&) {}
void QmtHoxaImport::DisplayBlendShapeImportWarningDialog() {}
bool QmtHoxaImport::ImportCache(QmtHoxaNode*, HDagPathArray&) { return false; }
HObject QmtHoxaImport::GetCache(HObject&) { return HObject::kNullObj; }

// ---- Shading, cameras, lights, constraints, user properties -------------------
