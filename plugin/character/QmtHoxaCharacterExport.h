#pragma once

#include "api/HDagPath.h"
#include "api/HObject.h"
#include "base/core/VString.h"

class QmtHoxaSdkManager;
class VQmtScene;

// The export of the host's characters: every character solver handle of
// the host scene becomes a character of the format scene, with its skeleton
// links and stance offsets, its control set (FK links, effectors and their
// auxiliary pivots, the reference) in a control-set plug, and its solver
// settings. The exporter calls QMTCharacterPostSave once its scene nodes
// are built, so that host joints and effectors find theirs.

// Nothing to prepare; true.
bool QMTCharacterPreSave(VQmtScene* scene);
// Every handle of the host scene when "Export|IncludeGrp|Animation|Character"
// is on; true in every case.
bool QMTCharacterPostSave(VQmtScene* scene, QmtHoxaSdkManager* manager);
// One handle; true in every case.
bool ExportCharacter(VQmtScene* scene, const HObject& handle, QmtHoxaSdkManager* manager);
// The handle's partial path name without its first namespace level when
// that namespace exists in the host.
VString CreateCharacterName(const HDagPath& path);
