// The importer's own steps while they are being written.
#include "import/QmtHoxaImport.h"

HStatus QmtHoxaImport::Import(VQmtStreamOptions*) { return HStatus(HStatus::kFailure); }
void QmtHoxaImport::ConvertAxisSystem() {}
void QmtHoxaImport::ConvertOldNurbObjects() {}
HStatus QmtHoxaImport::CheckBadScale(VQmtNode*) { return HStatus(HStatus::kSuccess); }
bool QmtHoxaImport::createNameSpace(const VString&, bool) { return false; }
double QmtHoxaImport::GetSceneScaleFactor(VQmtScene*) { return 1.0; }
void QmtHoxaImport::SetGlobalTimeFrame() {}
void QmtHoxaImport::EnablePivotUse(VQmtNode*) {}
void QmtHoxaImport::DisablePivotUse(VQmtNode*) {}
void QmtHoxaImport::RemoveRotationPivot(VQmtNode*) {}
void QmtHoxaImport::RemoveRotationPivotOnNotPresentNode(QmtHoxaNode*) {}
void QmtHoxaImport::SetHoxaPivotsRecursive(VQmtNode*) {}
void QmtHoxaImport::ImportPivots(HFnTransform&, QmtHoxaNode&) {}
bool QmtHoxaImport::IsAlternativeQmtRootNode(VQmtNode*) { return false; }
bool QmtHoxaImport::NeedQmtRoot(VQmtNode* node) { return VQmtPluginImportBase::NeedQmtRoot(node); }
void QmtHoxaImport::ComputeWorldTransform(VgeAMatrix& matrix) { VQmtPluginImportBase::ComputeWorldTransform(matrix); }
void QmtHoxaImport::CustomApplyWorldTransform(VQmtNode* node, VgeAMatrix& matrix, bool isIdentity)
{
    VQmtPluginImportBase::CustomApplyWorldTransform(node, matrix, isIdentity);
}
void QmtHoxaImport::PropagateWorldTransformToChildrenOf(VQmtNode*) {}
void QmtHoxaImport::ImportRotationOrder(HFnTransform&, QmtHoxaNode&) {}
void QmtHoxaImport::ImportIKSettings(QmtHoxaNode&) {}
void QmtHoxaImport::ImportLimits(HFnTransform&, QmtHoxaNode&) {}
void QmtHoxaImport::SetTransformVector(double*, VFCurve**) const {}
void QmtHoxaImport::ImportTransformAnimation(QmtHoxaNode&) {}
void QmtHoxaImport::ImportTransformAnimation(HFnTransform&, QmtHoxaNode&) {}
void QmtHoxaImport::SetDefaultGeometry(QmtHoxaNode&, HFnTransform&) {}
HStatus QmtHoxaImport::ImportAnimationVisibility(QmtHoxaNode&) { return HStatus(HStatus::kSuccess); }
HStatus QmtHoxaImport::ImportEffectorAnimation(QmtHoxaNode&) { return HStatus(HStatus::kSuccess); }
void QmtHoxaImport::ValidatePreAndPostJoints(VQmtNode*) {}
bool IsOldVersion(VQmtNode*) { return false; }
bool IsOldVersion(VQmtNode*, VQmtImporter*) { return false; }
void ReplaceNullsUsedAsLinks(VQmtNode*, QmtHoxaSdkManager*) {}
void SortNodeArray(VArrayTemplate<VQmtNode*>&) {}
void SetMatrix(HTransformationMatrix&, VgeAMatrix&) {}
void SetMatrixFromGlobal(QmtHoxaNode*, VgeAMatrix&) {}
void SetVector(HTransformationMatrix&, VgeTVector&, VgeRVector&, VgeSVector&) {}
