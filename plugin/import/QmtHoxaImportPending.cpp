// Importer operations whose conversions are still to be written: each does
// nothing yet and answers as "nothing was made". They move to their own
// sources as they are written.
#include "import/QmtHoxaImport.h"

// ---- Shading, cameras, lights, constraints, user properties -------------------
void QmtHoxaImport::BuildMaterialInformation(QmtHoxaNode*) {}
void QmtHoxaImport::PlugTextures(VQmtGeometry*, VArrayTemplate<FaceAttributes*>&, VQmtLayerElement::ELayerElementType,
                                 eHoxaPlugId, HDagPath*, HString&)
{
}
void QmtHoxaImport::ConnectTexture(HObject&, VQmtTexture*, int, VQmtGeometry*, eHoxaPlugId, const char*,
                                   VArrayTemplate<VString>*)
{
}
void QmtHoxaImport::ConnectTexture(HPlug&, VQmtTexture*, int, VQmtGeometry*, const char*, VArrayTemplate<VString>*) {}
void QmtHoxaImport::ConnectLayeredTexture(FaceAttributes*, HObject&, HString, HString, eHoxaPlugId, const char*,
                                          VArrayTemplate<VString>*)
{
}
void QmtHoxaImport::AddUserProperties(HFnTransform&, QmtHoxaNode*) {}
void QmtHoxaImport::AddUserProperty(VQmtProperty*, HFnTransform&, QmtHoxaNode*) {}
HStatus QmtHoxaImport::ImportUserProperties(QmtHoxaNode&) { return HStatus(HStatus::kSuccess); }
void QmtHoxaImport::CreateCameraGeometry(QmtHoxaNode&) {}
bool QmtHoxaImport::AdjustFocalLengthValue(double, double&) { return false; }
HStatus QmtHoxaImport::ImportAnimationCamera(QmtHoxaNode&) { return HStatus(HStatus::kSuccess); }
void QmtHoxaImport::CreateLightGeometry(QmtHoxaNode&) {}
HStatus QmtHoxaImport::ImportAnimationLight(QmtHoxaNode&) { return HStatus(HStatus::kSuccess); }
HStatus QmtHoxaImport::ImportConstraints(VQmtUserParams::ELoadMode) { return HStatus(HStatus::kSuccess); }
void QmtHoxaImport::SetSourceWeight(HPlug, VQmtObject*, double, VQmtConstraint*) {}
bool QmtHoxaImport::ValidateConstraintName(const char*, HObject*, HDGModifier*) { return false; }
void QmtHoxaImport::HasHoxaConstraint(QmtHoxaNode*, bool& any, bool& aim, bool& point, bool& parent, bool& scale,
                                      bool& orient)
{
    any = aim = point = parent = scale = orient = false;
}
bool QmtHoxaImport::HasHoxaIkJoints(QmtHoxaNode*, QmtHoxaNode*) { return false; }
void QmtHoxaImport::SMKEffectorPostLoad() {}
bool IsCameraGroup(QmtHoxaNode*) { return false; }
bool IsPhotometricLight(VQmtLight*) { return false; }
