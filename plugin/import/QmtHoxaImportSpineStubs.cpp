// The importer's own steps while they are being written.
#include "import/QmtHoxaImport.h"

// Gives each importer step a body that answers with a constant and leaves its arguments untouched.
// Import answers failure, so a caller that tests its status stops there, while the steps for
// single nodes answer success and let a walk over the nodes go on.
HStatus QmtHoxaImport::Import(VQmtStreamOptions*) { return HStatus(HStatus::kFailure); }
void QmtHoxaImport::ConvertAxisSystem() {}
void QmtHoxaImport::ConvertOldNurbObjects() {}
HStatus QmtHoxaImport::CheckBadScale(VQmtNode*) { return HStatus(HStatus::kSuccess); }
bool QmtHoxaImport::createNameSpace(const VString&, bool) { return false; }
// A factor of 1.0 leaves a length as it is when multiplied by it.
double QmtHoxaImport::GetSceneScaleFactor(VQmtScene*) { return 1.0; }
void QmtHoxaImport::SetGlobalTimeFrame() {}
HStatus QmtHoxaImport::ImportAnimationVisibility(QmtHoxaNode&) { return HStatus(HStatus::kSuccess); }
HStatus QmtHoxaImport::ImportEffectorAnimation(QmtHoxaNode&) { return HStatus(HStatus::kSuccess); }
void QmtHoxaImport::ValidatePreAndPostJoints(VQmtNode*) {}
bool IsOldVersion(VQmtNode*) { return false; }
bool IsOldVersion(VQmtNode*, VQmtImporter*) { return false; }
void ReplaceNullsUsedAsLinks(VQmtNode*, QmtHoxaSdkManager*) {}
void SortNodeArray(VArrayTemplate<VQmtNode*>&) {}
