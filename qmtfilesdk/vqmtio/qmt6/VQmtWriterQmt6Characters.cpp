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
#include "vqmtio/qmt6/Qmt6CharacterRecords.h"

namespace {
// The first three components of a three-double property into the vector;
// nothing when the property is not valid.
void RefreshFromProperty(const VQmtProperty& property, VQmtVector4& vector)
{
    if (!property.IsValid())
        return;
    qmtVectorTemplate3<double> value;
    if (property.Get(&value, eQmtDouble3)) {
        for (int i = 0; i < 3; ++i)
            vector[i] = value[i];
    }
}

void WriteDouble3(VQmt* file, const char* name, const VQmtVector4& vector)
{
    const double values[3] = {vector[0], vector[1], vector[2]};
    file->FieldWriteDn(name, values, 3);
}

using qmt6::WriteDouble;

bool LinkIsWritten(const VQmtCharacterLink& link, const VQmtScene& scene)
{
    return (link.mNode != nullptr && link.mNode->GetScene() == &scene) || !link.mTemplateName.IsEmpty();
}
} // namespace

bool VQmtWriterQmt6::WriteVQmtCharacter(VQmtCharacter* character, VQmtScene& scene)
{
    VQmt* file = File();
    file->FieldWriteI("CHARACTERIZE", 1);
    file->FieldWriteI("LOCK_XFORM", 0);
    file->FieldWriteI("LOCK_PICK", 0);
    for (const qmt6::CharacterRecord& record : qmt6::kCharacterSingleLinks) {
        file->FieldWriteBegin(record.mName);
        file->FieldWriteBlockBegin();
        WriteVQmtCharacterLink(character, record.mId, scene);
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    for (const qmt6::CharacterRecord& record : qmt6::kCharacterGroups) {
        file->FieldWriteBegin(record.mName);
        file->FieldWriteBlockBegin();
        WriteVQmtCharacterLinkGroup(character, record.mId, scene);
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    return true;
}

void VQmtWriterQmt6::WriteVQmtCharacterLinkGroup(VQmtCharacter* character, int group, VQmtScene& scene)
{
    VQmt* file = File();
    for (int count = VQmtCharacter::GetCharacterGroupCount(group), i = 0; i < count; ++i) {
        const int id = VQmtCharacter::GetCharacterGroupElementByIndex(group, i);
        if (id < 0 || id >= VQmtCharacter::eCharacterNodeCount || !LinkIsWritten(character->mCharacterLinks[id], scene))
            continue;
        const char* name = VQmtCharacter::GetCharacterGroupNameByIndex(group, i);
        file->FieldWriteBegin("LINK");
        file->FieldWriteC(name != nullptr ? name : "");
        file->FieldWriteBlockBegin();
        WriteVQmtCharacterLink(character, id, scene);
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
}

void VQmtWriterQmt6::WriteVQmtCharacterLink(VQmtCharacter* character, int id, VQmtScene& scene)
{
    if (id < 0 || id >= VQmtCharacter::eCharacterNodeCount)
        return;
    const VQmtCharacterLink& own = character->mCharacterLinks[id];
    if (!LinkIsWritten(own, scene))
        return;
    // The offsets as the character's mirroring properties hold them, on a
    // copy of the link.
    VQmtCharacterLink link(own);
    RefreshFromProperty(own.mTOffsetProperty, link.mTOffset);
    RefreshFromProperty(own.mROffsetProperty, link.mROffset);
    RefreshFromProperty(own.mSOffsetProperty, link.mSOffset);
    RefreshFromProperty(own.mParentROffsetProperty, link.mParentROffset);

    VQmt* file = File();
    if (!link.mTemplateName.IsEmpty())
        file->FieldWriteC("NAME", link.mTemplateName);
    const struct
    {
        const char* mNames[3];
        const VQmtVector4& mValue;
    } offsets[] = {
        {{"TOFFSETX", "TOFFSETY", "TOFFSETZ"}, link.mTOffset},
        {{"ROFFSETX", "ROFFSETY", "ROFFSETZ"}, link.mROffset},
        {{"SOFFSETX", "SOFFSETY", "SOFFSETZ"}, link.mSOffset},
        {{"PARENTROFFSETX", "PARENTROFFSETY", "PARENTROFFSETZ"}, link.mParentROffset},
    };
    for (const auto& offset : offsets) {
        for (int i = 0; i < 3; ++i)
            WriteDouble(file, offset.mNames[i], offset.mValue[i]);
    }
    if (link.mHasRotationSpace)
        WriteCharacterLinkRotationSpace(link);
}

void VQmtWriterQmt6::WriteCharacterLinkRotationSpace(const VQmtCharacterLink& link)
{
    VQmt* file = File();
    file->FieldWriteBegin("ROTATIONSPACE");
    file->FieldWriteBlockBegin();
    WriteDouble3(file, "PRE", link.mPreRotation);
    WriteDouble3(file, "POST", link.mPostRotation);
    WriteDouble(file, "AXISLEN", link.mAxisLength);
    file->FieldWriteI("ORDER", link.mRotationOrder);
    bool minimum[3] = {};
    bool maximum[3] = {};
    link.mRotationLimits.GetLimitMinActive(minimum[0], minimum[1], minimum[2]);
    link.mRotationLimits.GetLimitMaxActive(maximum[0], maximum[1], maximum[2]);
    const char* const minimumNames[] = {"XMINENABLE", "YMINENABLE", "ZMINENABLE"};
    const char* const maximumNames[] = {"XMAXENABLE", "YMAXENABLE", "ZMAXENABLE"};
    for (int i = 0; i < 3; ++i)
        file->FieldWriteI(minimumNames[i], minimum[i] ? 1 : 0);
    for (int i = 0; i < 3; ++i)
        file->FieldWriteI(maximumNames[i], maximum[i] ? 1 : 0);
    WriteDouble3(file, "MIN", link.mRotationLimits.GetLimitMin());
    WriteDouble3(file, "MAX", link.mRotationLimits.GetLimitMax());
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
}

bool VQmtWriterQmt6::WriteCharacterPoses(VQmtScene& scene)
{
    VQmt* file = File();
    const int count = scene.GetCharacterPoseCount();
    for (int i = 0; i < count; ++i) {
        VQmtCharacterPose* pose = scene.GetCharacterPose(i);
        if (pose == nullptr)
            continue;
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
    return count > 0;
}

bool VQmtWriterQmt6::WriteVQmtCharacterPose(VQmtCharacterPose* pose)
{
    VQmt* file = File();
    const bool before = file->IsBeforeVersion6();
    file->SetIsBeforeVersion6(true);
    const bool written = WritePoseScene(GetManager(), *file, *pose);
    file->SetIsBeforeVersion6(before);
    return written;
}

bool VQmtWriterQmt6::WriteControlSetPlugs(VQmtScene& scene)
{
    VQmt* file = File();
    for (int count = scene.GetControlSetPlugCount(), i = 0; i < count; ++i) {
        VQmtControlSetPlug* plug = scene.GetControlSetPlug(i);
        if (plug == nullptr)
            continue;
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
