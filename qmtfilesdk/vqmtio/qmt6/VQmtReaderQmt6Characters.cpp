// Character records (after the common constraint records of a character)
// and character poses. Links are read straight into the character; a
// link's node comes from the connections.
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include "base/math/qmtVectorTemplate.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterLink.h"
#include "scene/characters/VQmtCharacterPose.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt5/PoseScene.h"
#include "vqmtio/qmt5/PoseSceneDepth.h"
#include "vqmtio/qmt6/Qmt6CharacterRecords.h"

#include <string>

namespace {
void SetBool(VQmtCharacter& character, const char* name, bool value)
{
    VQmtProperty property = character.FindProperty(name);
    if (property.IsValid())
        property.Set(&value, eQmtBool);
}

void SetDouble3(VQmtProperty& property, const VQmtVector4& vector)
{
    if (!property.IsValid())
        return;
    qmtVectorTemplate3<double> value(vector[0], vector[1], vector[2]);
    property.Set(&value, eQmtDouble3);
}

VQmtVector4 ReadDouble3(VQmt* stream, const char* name, const VQmtVector4& fallback)
{
    double values[3] = {fallback[0], fallback[1], fallback[2]};
    stream->FieldReadDn(name, values, values, 3);
    return VQmtVector4(values[0], values[1], values[2], fallback[3]);
}
} // namespace

bool VQmtReaderQmt6::ReadVQmtCharacter(VQmtCharacter& character)
{
    VQmt* stream = Stream();
    ReadPropertiesAndFlags(&character, stream, true);
    SetBool(character, "Characterize", stream->FieldReadI("CHARACTERIZE", 0) != 0);
    SetBool(character, "LockXForm", stream->FieldReadI("LOCK_XFORM", 0) != 0);
    SetBool(character, "LockPick", stream->FieldReadI("LOCK_PICK", 0) != 0);
    for (const qmt6::CharacterRecord& record : qmt6::kCharacterSingleLinks) {
        if (!stream->FieldReadBegin(record.mName))
            continue;
        if (stream->FieldReadBlockBegin()) {
            ReadVQmtCharacterLink(character, record.mId);
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    for (const qmt6::CharacterRecord& record : qmt6::kCharacterGroups) {
        if (!stream->FieldReadBegin(record.mName))
            continue;
        if (stream->FieldReadBlockBegin()) {
            ReadVQmtCharacterLinkGroup(character, record.mId);
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    return true;
}

void VQmtReaderQmt6::ReadVQmtCharacterLinkGroup(VQmtCharacter& character, int group)
{
    VQmt* stream = Stream();
    std::string first;
    if (stream->FieldReadBegin("LINK")) {
        const char* name = stream->FieldReadC();
        first = VQmtObject::StripPrefix(name != nullptr ? name : "").Buffer();
        stream->FieldReadEnd();
    }
    stream->FieldReadResetPosition();

    const int count = stream->FieldGetInstanceCount("LINK");
    if (!first.empty()) {
        // Named links: each found in the group tables up to the limit group,
        // which drops to the group of a name found in an earlier one.
        VQmtCharacter::ECharacterGroupId limit = group;
        for (int i = 0; i < count; ++i) {
            if (!stream->FieldReadBegin("LINK", i))
                break;
            const char* text = stream->FieldReadC();
            const VString name = VQmtObject::StripPrefix(text != nullptr ? text : "");
            VQmtCharacter::ECharacterGroupId found = limit;
            int index = -1;
            if (VQmtCharacter::FindCharacterGroupIndexByName(name.Buffer(), true, found, index)) {
                limit = found;
                if (stream->FieldReadBlockBegin()) {
                    ReadVQmtCharacterLink(character, VQmtCharacter::GetCharacterGroupElementByIndex(found, index));
                    stream->FieldReadBlockEnd();
                }
            }
            stream->FieldReadEnd();
        }
        return;
    }
    // Unnamed links of older files fill the group's node ids in table order.
    const int rows = VQmtCharacter::GetCharacterGroupCount(group);
    for (int i = 0; i < count && i < rows; ++i) {
        if (!stream->FieldReadBegin("LINK", i))
            break;
        if (stream->FieldReadBlockBegin()) {
            ReadVQmtCharacterLink(character, VQmtCharacter::GetCharacterGroupElementByIndex(group, i));
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
}

void VQmtReaderQmt6::ReadVQmtCharacterLink(VQmtCharacter& character, int id)
{
    if (id < 0 || id >= VQmtCharacter::eCharacterNodeCount)
        return;
    VQmt* stream = Stream();
    VQmtCharacterLink& link = character.mCharacterLinks[id];
    const VString templateName(stream->FieldReadC("NAME", ""));
    if (!templateName.IsEmpty()) {
        link.mTemplateName = templateName;
        if (link.mTemplateNameProperty.IsValid())
            link.mTemplateNameProperty.Set(&templateName, eQmtString);
    }
    struct Offset
    {
        const char* mNames[3];
        VQmtVector4& mValue;
        VQmtProperty& mProperty;
        double mDefault;
    } offsets[] = {
        {{"TOFFSETX", "TOFFSETY", "TOFFSETZ"}, link.mTOffset, link.mTOffsetProperty, 0.0},
        {{"ROFFSETX", "ROFFSETY", "ROFFSETZ"}, link.mROffset, link.mROffsetProperty, 0.0},
        {{"SOFFSETX", "SOFFSETY", "SOFFSETZ"}, link.mSOffset, link.mSOffsetProperty, 1.0},
        {{"PARENTROFFSETX", "PARENTROFFSETY", "PARENTROFFSETZ"}, link.mParentROffset, link.mParentROffsetProperty, 0.0},
    };
    for (Offset& offset : offsets) {
        for (int i = 0; i < 3; ++i)
            offset.mValue[i] = stream->FieldReadD(offset.mNames[i], offset.mDefault);
        SetDouble3(offset.mProperty, offset.mValue);
    }
    link.mHasRotationSpace = false;
    if (stream->FieldReadBegin("ROTATIONSPACE")) {
        link.mHasRotationSpace = true;
        if (stream->FieldReadBlockBegin()) {
            ReadVQmtCharacterLinkRotationSpace(link);
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    if (mLinkNodes) {
        const char* text = stream->FieldReadC("MODEL", "");
        VQmtCharacterLink named(link);
        named.mNode = mLinkNodes(VQmtObject::StripPrefix(text != nullptr ? text : "").Buffer());
        character.SetCharacterLink(id, named, true);
    }
}

void VQmtReaderQmt6::ReadVQmtCharacterLinkRotationSpace(VQmtCharacterLink& link)
{
    VQmt* stream = Stream();
    link.mPreRotation = ReadDouble3(stream, "PRE", link.mPreRotation);
    link.mPostRotation = ReadDouble3(stream, "POST", link.mPostRotation);
    link.mAxisLength = stream->FieldReadD("AXISLEN", 0.0);
    link.mRotationOrder = stream->FieldReadI("ORDER", 0);
    bool minimum[3] = {};
    bool maximum[3] = {};
    const char* const minimumNames[] = {"XMINENABLE", "YMINENABLE", "ZMINENABLE"};
    const char* const maximumNames[] = {"XMAXENABLE", "YMAXENABLE", "ZMAXENABLE"};
    for (int i = 0; i < 3; ++i)
        minimum[i] = stream->FieldReadI(minimumNames[i], 0) != 0;
    for (int i = 0; i < 3; ++i)
        maximum[i] = stream->FieldReadI(maximumNames[i], 0) != 0;
    link.mRotationLimits.SetLimitMinActive(minimum[0], minimum[1], minimum[2]);
    link.mRotationLimits.SetLimitMaxActive(maximum[0], maximum[1], maximum[2]);
    const VQmtVector4 lower = ReadDouble3(stream, "MIN", VQmtVector4());
    link.mRotationLimits.SetLimitMin(lower);
    link.mRotationLimits.SetLimitMax(ReadDouble3(stream, "MAX", lower));
}

bool VQmtReaderQmt6::ReadVQmtCharacterPose(VQmtCharacterPose& pose)
{
    VQmt* stream = Stream();
    if (!stream->FieldReadBegin("PoseScene"))
        return false;
    bool result = false;
    if (!PoseSceneDepth::CanEnter()) {
        mError.SetLastError(eFileCorrupted, PoseSceneDepth::kTooDeep);
        mPoseSceneFailed = true;
    } else if (!stream->FieldReadBlockBegin()) {
        if (stream->GetLastErrorID() == VQmt::eFileCorrupted) {
            mError.SetLastError(eFileCorrupted, "A character pose's scene is damaged");
            mPoseSceneFailed = true;
        }
    } else {
        PoseSceneDepth depth;
        if (stream->FieldGetCount() == 0) {
            // Nothing stored: the pose keeps its empty scene.
            result = true;
        } else {
            stream->SetIsBeforeVersion6(true);
            result = ReadPoseScene(mManager, *stream, pose, mError);
            stream->SetIsBeforeVersion6(false);
            // A nested scene too deep or damaged fails the whole read.
            if (!result &&
                (PoseSceneDepth::IsTooDeep(GetLastErrorString()) || stream->GetLastErrorID() == VQmt::eFileCorrupted))
                mPoseSceneFailed = true;
        }
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    return result;
}
