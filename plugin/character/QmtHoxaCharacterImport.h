#pragma once

#include "api/HString.h"

class QmtHoxaSdkManager;
class VQmtCharacter;
class VQmtScene;

// The import of characters: every character of the read scene becomes a
// character of the host's solver, built by one characterize command from
// the character's skeleton, effectors, FK rig and stance pose; its handle
// is named after the character and receives the solver settings. The
// importer calls QMTCharacterPostLoad once every scene node knows its host
// DAG path. Nodes without a host path are left out of the command.

// Nothing to prepare; true.
bool QMTCharacterPreLoad(VQmtScene* scene);
// Every character when "Import|IncludeGrp|Animation|Character" is on, then
// one warning when a character drives its reference the legacy way; true
// in every case.
bool QMTCharacterPostLoad(VQmtScene* scene, QmtHoxaSdkManager* manager);
void issueCharacterizeCmdFromQmt(VQmtCharacter* character, QmtHoxaSdkManager* manager);

// The characterize lists, each between double quotes, entries separated by
// commas.
HString getSKBoneNamesFromCharacter(VQmtCharacter* character);
HString getFKBoneNamesFromCharacter(VQmtCharacter* character);
HString getEffectorNamesFromCharacter(VQmtCharacter* character);
HString getStancePoseFromCharacter(VQmtCharacter* character);
// The namespace of the character's first linked node that has one.
HString getSKNameSpaceFromCharacter(VQmtCharacter* character);
// Connects each auxiliary effector as a pivot of its effector and
// activates it.
void hookUpMultiplePivots(VQmtCharacter* character);
// The legacy control-rig flag and the activation of the new handle.
void setPLControlRigType(VQmtCharacter* character);
// Whether the host knows a procedure of that name.
bool ProcedureExist(const char* name);
// Defines a character through the host's per-link procedures, when it has
// them (an older way that the import does not take).
void ExtractCharacterFromQmt(VQmtCharacter* character, int characterIndex);

extern const char* const sgImportCharacterWarning;
extern const char* const sgCharacterReferenceFoundWarning;
