// Constraint records (character definitions among them), control-set
// plugs, character poses with their nested scenes, and bind and rest poses.
// A constraint's settings are its properties and the objects it acts on are
// connections; a character adds its links as records of their own.
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include "base/math/VQmtMatrix.h"
#include "object/VQmtDocument.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterPose.h"
#include "scene/characters/VQmtControlSetPlug.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/qmt5/PoseScene.h"
#include "vqmtio/qmt6/CharacterLinkRecords.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"
#include "vqmtio/qmt7/Qmt7ArrayRecords.h"

namespace {
// The "Version" of pose records.
const int kQmt7PoseVersion = 100;
} // namespace

bool VQmtWriterQmt7Impl::IsLeftOutByOptions(const VQmtObject& object) const
{
    const bool characters = GetOptionBool("CHARACTER", true);
    if (object.Is(VQmtCharacter::ClassId) || object.Is(VQmtCharacterPose::ClassId) ||
        object.Is(VQmtControlSetPlug::ClassId))
        return !characters;
    if (object.Is(VQmtConstraint::ClassId))
        return !GetOptionBool("CONSTRAINT", true);
    return false;
}

bool VQmtWriterQmt7Impl::WriteConstraints(VQmtScene& scene)
{
    for (VQmtConstraint* constraint : qmt6::SourceObjectsOf<VQmtConstraint>(scene)) {
        if (!constraint->GetObjectFlags(VQmtObject::eHidden) && !IsLeftOutByOptions(*constraint))
            WriteVQmtConstraint(*constraint, scene);
    }
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtConstraint(VQmtConstraint& constraint, VQmtScene& scene)
{
    const VString typeName = constraint.GetTypeName();
    return WriteObjectRecord(&constraint, "Constraint", typeName.Buffer(), [&]() {
        VQmt* file = File();
        file->FieldWriteC("Type", typeName);
        file->FieldWriteI("MultiLayer", 0);
        WriteVQmtObjectPropertiesAndFlags(&constraint);
        if (constraint.GetConstraintType() == VQmtConstraint::eCharacter)
            CharacterLinkRecords::WriteCharacter(*file, static_cast<VQmtCharacter&>(constraint), scene);
    });
}

void VQmtWriterQmt7Impl::WriteVQmtCharacterLink(VQmtCharacter& character, int nodeId, VQmtScene& scene)
{
    CharacterLinkRecords::WriteLink(*File(), character, nodeId, scene);
}

void VQmtWriterQmt7Impl::WriteVQmtCharacterLinkGroup(VQmtCharacter& character, int group, VQmtScene& scene)
{
    CharacterLinkRecords::WriteLinkGroup(*File(), character, group, scene);
}

void VQmtWriterQmt7Impl::WriteCharacterLinkRotationSpace(VQmtCharacterLink& link)
{
    CharacterLinkRecords::WriteRotationSpace(*File(), link);
}

bool VQmtWriterQmt7Impl::WriteControlSetPlug(VQmtScene& scene)
{
    for (int count = scene.GetControlSetPlugCount(), i = 0; i < count; ++i) {
        VQmtControlSetPlug* plug = scene.GetControlSetPlug(i);
        if (plug == nullptr || plug->GetObjectFlags(VQmtObject::eHidden))
            continue;
        WriteObjectRecord(plug, "ControlSetPlug", "ControlSetPlug", [&]() {
            VQmt* file = File();
            file->FieldWriteC("Type", "ControlSetPlug");
            file->FieldWriteI("MultiLayer", 0);
            WriteVQmtObjectPropertiesAndFlags(plug);
        });
    }
    return true;
}

bool VQmtWriterQmt7Impl::WriteCharacterPose(VQmtScene& scene)
{
    const int count = scene.GetCharacterPoseCount();
    for (int i = 0; i < count; ++i) {
        VQmtCharacterPose* pose = scene.GetCharacterPose(i);
        if (pose == nullptr || pose->GetObjectFlags(VQmtObject::eHidden))
            continue;
        WriteObjectRecord(pose, "Pose", "CharacterPose", [&]() {
            VQmt* file = File();
            file->FieldWriteBegin("PoseScene");
            file->FieldWriteBlockBegin();
            WriteVQmtCharacterPose(*pose);
            file->FieldWriteBlockEnd();
            file->FieldWriteEnd();
        });
    }
    return count > 0;
}

bool VQmtWriterQmt7Impl::WriteVQmtCharacterPose(VQmtCharacterPose& pose)
{
    return WritePoseSceneNested(mManager, *File(), pose);
}

bool VQmtWriterQmt7Impl::WritePoses(VQmtScene& scene)
{
    for (VQmtObject* object : CollectObjectsByDepth(&scene, VQmtPose::ClassId)) {
        if (!object->GetObjectFlags(VQmtObject::eHidden))
            WriteQmtObject(*static_cast<VQmtPose*>(object));
    }
    return true;
}

bool VQmtWriterQmt7Impl::WriteQmtObject(VQmtPose& pose)
{
    const VString typeName = pose.GetTypeName();
    return WriteObjectRecord(&pose, "Pose", typeName.Buffer(), [&]() {
        VQmt* file = File();
        file->FieldWriteC("Type", typeName);
        file->FieldWriteI("Version", kQmt7PoseVersion);
        WriteVQmtObjectPropertiesAndFlags(&pose);
        WriteVQmtPose(pose);
    });
}

bool VQmtWriterQmt7Impl::WriteVQmtPose(VQmtPose& pose)
{
    VQmt* file = File();
    const int count = pose.GetEntryCount();
    file->FieldWriteI("NbPoseNodes", count);
    const bool rest = !pose.GetIsBindPose();
    for (int i = 0; i < count; ++i) {
        file->FieldWriteBegin("PoseNode");
        file->FieldWriteBlockBegin();
        // The node's id: 0 for the scene's root node, -1 for an entry
        // whose node is gone (the reader passes those over).
        file->FieldWriteBegin("Node");
        file->FieldWriteLL(GetObjectId(pose.GetNode(i)));
        file->FieldWriteEnd();
        qmt7::WriteDoubleArrayRecord(file, "Matrix", 16, static_cast<const double*>(pose.GetMatrix(i)));
        if (rest)
            file->FieldWriteI("Local", pose.IsLocalMatrix(i) ? 1 : 0);
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    return true;
}
