// Exporter steps whose full bodies live elsewhere: each answers as if there
// were nothing to export, until its own source takes it over.

#include "export/QmtHoxaExport.h"

#include "api/HFnMesh.h"
#include "api/HFnNurbsCurve.h"
#include "api/HFnNurbsSurface.h"
#include "api/HSelectionList.h"

// Geometry and deformers

void QmtHoxaExport::WriteNodeMesh(HFnMesh&, QmtHoxaNode*, HObject&, HObject&) {}

// The result is 1 whatever the input, and neither mesh is touched.
int QmtHoxaExport::SetBlindData(VQmtMesh*, HFnMesh&)
{
    return 1;
}

// True without touching either mesh, so a caller that tests the result goes on as after a
// completed step. The edge smoothing, edge visibility and vertex colour steps below answer the
// same way.
bool QmtHoxaExport::SetMeshEdges(VQmtMesh*, HFnMesh&) const
{
    return true;
}

bool QmtHoxaExport::SetEdgeSmoothing(VQmtMesh*, HFnMesh&)
{
    return true;
}

bool QmtHoxaExport::ConvertEdgeVisibility(VQmtMesh*, HFnMesh&) const
{
    return true;
}

// False whatever the mesh holds, so a caller that branches on this takes the path for meshes
// without such data.
bool QmtHoxaExport::HasEdgeVisibilityBlindData(HFnMesh&) const
{
    return false;
}

bool QmtHoxaExport::HasLockedNormals(HFnMesh&) const
{
    return false;
}

bool QmtHoxaExport::SetVertexColors(VQmtMesh*, HFnMesh&)
{
    return true;
}

void QmtHoxaExport::SplitMeshOnNormalPerPolyVertex(QmtHoxaNode*) {}

// The result is null for any path, as it is for the three surface exporters below, so a caller has
// to test it before using the node.
VQmtNode* QmtHoxaExport::BuildNurbsCurveGeometry(HDagPath&, HFnDagNode&)
{
    return nullptr;
}

VQmtNode* QmtHoxaExport::ExportGeometryNurb(HDagPath&, HFnDagNode&)
{
    return nullptr;
}

VQmtNode* QmtHoxaExport::ExportGeometryUntrimmedNurb(HDagPath&, HFnDagNode&)
{
    return nullptr;
}

VQmtNode* QmtHoxaExport::ExportGeometryTrimmedNurb(HDagPath&, HFnDagNode&)
{
    return nullptr;
}

// Nothing is allocated, so the caller gets no surface to own or free, and neither surface argument
// is written.
VQmtNurbsSurface* QmtHoxaExport::BuildNurbsSurface(HFnNurbsSurface&, bool, bool, HFnNurbsSurface&)
{
    return nullptr;
}

// The status argument keeps what the caller put in it, so the null result is the only sign that no
// curve was built.
VQmtNurbsCurve* QmtHoxaExport::BuildNurbsCurve(HFnNurbsCurve&, HStatus&, bool)
{
    return nullptr;
}

void QmtHoxaExport::ExtractCurvesOnSurface(QmtHoxaNode*, HObject) {}

void QmtHoxaExport::ConvertAllNurbsToMeshes(QmtHoxaNode*) {}

void QmtHoxaExport::ConvertNurbsNodeToMesh(QmtHoxaNode*) {}

void QmtHoxaExport::CreateUVParameterization(VQmtMesh*, HFnNurbsSurface&) const {}

// A default-constructed object stands for "not found". The material and plug lookups further down
// use the same answer.
HObject QmtHoxaExport::FindOutputObject(HDagPath*)
{
    return HObject();
}

// The object argument is not written, so after a false result it still holds what the caller
// passed in.
bool FindObjectViaDagPath(VQmtHoxaWarning*, HDagPath&, int, HObject&)
{
    return false;
}

bool FindObject(VQmtHoxaWarning*, HDagPath&, HFnDagNode&, HStatus& status, int, HObject&, HObject&, HObject&,
                HString& restoreCommand, bool&)
{
    // Success goes with a false result: nothing failed, but nothing was found either. Callers have
    // to look at the return value and not at the status alone.
    status = HStatus::kSuccess;
    // Emptied so that no command from an earlier call stays in the caller's string. The three
    // object arguments and the flag are not written.
    restoreCommand = HString();
    return false;
}

void CheckForSubdiv(VQmtHoxaWarning*, HObject*, HString&, HStatus&) {}

// SetShapeOnModels asks this before it adds shapes to a base and stops on true, so false lets the
// blend shapes go through.
bool IsInVertexCacheSet(HDagPath&)
{
    return false;
}

// Skins and bind poses

void QmtHoxaExport::GetLinkBindMatrix(QmtHoxaNode*, VQmtMatrix&, VQmtPose*, VSet*, HObject*) {}

void QmtHoxaExport::PromptForFallbackMatrix(HDagPath*, bool&, VQmtHoxaWarning*) {}

void QmtHoxaExport::ExportRigidBinding(QmtHoxaNode*) {}

void QmtHoxaExport::ExportRigidBinding(HDagPath*, QmtHoxaNode*, HObject&, VQmtPose*) {}

void QmtHoxaExport::ExportSmoothBinding() {}

void QmtHoxaExport::ExportSmoothBinding(HObject&, int, int, VQmtPose*) {}

// Blend shapes

void QmtHoxaExport::ExportShape(QmtHoxaNode*) {}

void QmtHoxaExport::SetShapeOnModels(HDagPath&, QmtHoxaNode*) {}

void QmtHoxaExport::RemoveTargetShapeGeometry()
{
    mTargetShapeNodes.Clear();
}

// Point caches

void QmtHoxaExport::ExportCache(QmtHoxaNode*, VString) {}

void QmtHoxaExport::GetObjectsToCache(QmtHoxaNode*, const VString&, const VString&, HSelectionList&,
                                      VArrayTemplate<QmtHoxaNode*>&, HDagPathArray&)
{
}

bool QmtHoxaExport::ObjectWorthCaching(HDagPath&, HObject&, HSelectionList&)
{
    return false;
}

// Both counts are written although nothing is looked up, so a caller may pass variables it has not
// set. The string argument is left alone.
bool QmtHoxaExport::HasCaches(const HObject&, int& total, int& enabled, HString&)
{
    total = 0;
    enabled = 0;
    return false;
}

void QmtHoxaExport::CreateReferenceToCacheFile(QmtHoxaNode*, const VString&, const VString&, const VString&, bool)
{
}

// The value is cleared as well as false being returned, so a caller that ignores the result still
// reads a defined false.
bool QmtHoxaExport::findForceCacheAttr(const HObject&, bool& value)
{
    value = false;
    return false;
}

// Materials and textures

void QmtHoxaExport::SetNodeGeometryMaterial(QmtHoxaNode*) {}

HObject QmtHoxaExport::FindShadingGroup(HDagPath&)
{
    return HObject();
}

HObject QmtHoxaExport::FindShader(HObject)
{
    return HObject();
}

HObject QmtHoxaExport::FindPlug(HObject, const char*)
{
    return HObject();
}

// A result of -1 cannot be mistaken for a position counted from zero.
int QmtHoxaExport::DefineMaterial(const VString&, HObject, VQmtGeometry*, QmtHoxaNode*)
{
    return -1;
}

void QmtHoxaExport::FillMaterialLayerData(VLayerMapping*, VQmtGeometry*) {}

void QmtHoxaExport::FillTextureLayerData(VLayerMapping*, VQmtGeometry*, VQmtLayerElement::ELayerElementType, int) {}

void QmtHoxaExport::OverwriteBlackColor(VLayerMapping*, VQmtSurfaceMaterial*) {}

void QmtHoxaExport::ProcessUVs(VQmtMesh*, HFnMesh&, VArrayTemplate<VLayerMapping*>&, VArrayTemplate<VLayerMapping*>&,
                               VQmtLayerElement::ELayerElementType, HStringArray, int, HObjectArray*, bool)
{
}

void QmtHoxaExport::ExtractTextures(QmtHoxaNode*, VQmtMesh*, HFnMesh&, VArrayTemplate<VLayerMapping*>&,
                                    VArrayTemplate<VLayerMapping*>&, VQmtLayerElement::ELayerElementType, int,
                                    HStringArray&, int, HObjectArray*)
{
}

void QmtHoxaExport::DefineTextures(QmtHoxaNode*, VLayerMapping*, int, VQmtLayerElement::ELayerElementType,
                                   VArrayTemplate<VLayerMapping*>&, HObjectArray*, int)
{
}

void QmtHoxaExport::DefineTexturesChannel(QmtHoxaNode*, VLayerMapping*, HPlug&, VQmtLayerElement::ELayerElementType,
                                          VArrayTemplate<VLayerMapping*>&, HObjectArray*, int)
{
}

// No layer mapping is changed, and false tells the caller that no texture was set.
bool QmtHoxaExport::SetTexture(QmtHoxaNode*, VLayerMapping*, HObject&, VQmtLayerElement::ELayerElementType, int, int,
                               float, int)
{
    return false;
}

void QmtHoxaExport::SetLayeredTexture(QmtHoxaNode*, VLayerMapping*, HObject&, VQmtLayerElement::ELayerElementType) {}

bool QmtHoxaExport::ConvertTexture(VQmtTexture*, HObject&, VQmtNurbsSurface*, int, int, double, int)
{
    return false;
}

void QmtHoxaExport::ConnectShaderDependencies() {}

// Animation and constraints

void QmtHoxaExport::CreateBakeEngine() {}

void QmtHoxaExport::DestroyBakeEngine() {}

void QmtHoxaExport::CreateConstraintExport() {}

void QmtHoxaExport::DestroyConstraintExport() {}

void QmtHoxaExport::BakeAnimationBegin() {}

void QmtHoxaExport::BakeAnimationSample(int, int, int) {}

void QmtHoxaExport::BakeAnimationEnd() {}

// With a count of zero, a loop bounded by it does not run at all.
int QmtHoxaExport::BakeSampleCount()
{
    return 0;
}

void QmtHoxaExport::BakeClear() {}

void QmtHoxaExport::CheckForBakedConstraints() {}

void QmtHoxaExport::ExportConstraints() {}

// SetShapeOnModels takes 0 to mean that the slider has no animation: it then asks the geometry for
// no shape channel, and the default weight set before is all that is stored.
int QmtHoxaExport::FillInScaledFCurve(HPlug&, VFCurve&, double)
{
    return 0;
}

// ExportUserProperties destroys its curve on 0, and ExportAnimatedVisibility returns false on 0
// before it changes the node.
int QmtHoxaExport::FillInFCurve(HPlug&, VFCurve&)
{
    return 0;
}

int QmtHoxaExport::ApplyTransformAnimation(const HFnTransform&, eHoxaPlugId, QmtHoxaNode&, const char*, const char*,
                                           double)
{
    return 0;
}
