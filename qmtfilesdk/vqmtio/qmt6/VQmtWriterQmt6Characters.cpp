// Character records (after the common constraint records of a character),
// character poses and control-set plugs. Links are written from copies:
// the character itself is never changed by a write.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include "object/datatypes/QmtTypes.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterLink.h"
#include "scene/characters/VQmtCharacterPose.h"
#include "scene/characters/VQmtControlSetPlug.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt5/PoseScene.h"
#include "vqmtio/qmt6/CharacterLinkRecords.h"

// WriteVQmtConstraint calls this after the properties and flags and before it closes the block, so
// the link records land inside the character's still open constraint record. The pointer is
// dereferenced without a test and must not be null.
bool VQmtWriterQmt6::WriteVQmtCharacter(VQmtCharacter* character, VQmtScene& scene)
{
    CharacterLinkRecords::WriteCharacter(*File(), *character, scene);
    return true;
}

void VQmtWriterQmt6::WriteVQmtCharacterLinkGroup(VQmtCharacter* character, int group, VQmtScene& scene)
{
    CharacterLinkRecords::WriteLinkGroup(*File(), *character, group, scene);
}

void VQmtWriterQmt6::WriteVQmtCharacterLink(VQmtCharacter* character, int id, VQmtScene& scene)
{
    CharacterLinkRecords::WriteLink(*File(), *character, id, scene);
}

void VQmtWriterQmt6::WriteCharacterLinkRotationSpace(const VQmtCharacterLink& link)
{
    CharacterLinkRecords::WriteRotationSpace(*File(), link);
}

bool VQmtWriterQmt6::WriteCharacterPoses(VQmtScene& scene)
{
    VQmt* file = File();
    const int count = scene.GetCharacterPoseCount();
    for (int i = 0; i < count; ++i) {
        VQmtCharacterPose* pose = scene.GetCharacterPose(i);
        // A null entry is passed over before anything is written, so it leaves no half-open record
        // behind.
        if (pose == nullptr)
            continue;
        // The header call leaves the "Pose" field open; the last FieldWriteEnd of the pass closes
        // it. Between them sit two nested blocks, the outer one holding just the "PoseScene"
        // field, so begins and ends must stay paired in this order.
        WriteVQmtObjectHeaderAndReferenceIfAny(pose, "Pose");
        file->FieldWriteBlockBegin();
        file->FieldWriteBegin("PoseScene");
        file->FieldWriteBlockBegin();
        WriteVQmtCharacterPose(pose);
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    // Tells whether the scene lists poses, not whether a record was written: two null entries
    // still give true, an empty list gives false.
    return count > 0;
}

bool VQmtWriterQmt6::WriteVQmtCharacterPose(VQmtCharacterPose* pose)
{
    // Writes to the same stream as the caller, so the "PoseScene" block must already be open.
    return WritePoseSceneNested(GetManager(), *File(), *pose);
}

bool VQmtWriterQmt6::WriteControlSetPlugs(VQmtScene& scene)
{
    VQmt* file = File();
    for (int count = scene.GetControlSetPlugCount(), i = 0; i < count; ++i) {
        VQmtControlSetPlug* plug = scene.GetControlSetPlug(i);
        if (plug == nullptr)
            continue;
        // As with poses, the field opened here is closed by the FieldWriteEnd that ends the pass.
        // An empty list writes nothing and still returns true.
        WriteVQmtObjectHeaderAndReferenceIfAny(plug, "ControlSetPlug");
        file->FieldWriteBlockBegin();
        file->FieldWriteC("Type", "ControlSetPlug");
        file->FieldWriteI("MultiLayer", 0);
        WriteVQmtObjectPropertiesAndFlags(plug);
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    return true;
}
