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
#include "vqmtio/qmt6/CharacterLinkRecords.h"

#include <string>

bool VQmtReaderQmt6::ReadVQmtCharacter(VQmtCharacter& character)
{
    ReadPropertiesAndFlags(&character, Stream(), true);
    CharacterLinkRecords::ReadCharacter(*Stream(), character, mLinkNodes);
    return true;
}

void VQmtReaderQmt6::ReadVQmtCharacterLinkGroup(VQmtCharacter& character, int group)
{
    CharacterLinkRecords::ReadLinkGroup(*Stream(), character, group, mLinkNodes);
}

void VQmtReaderQmt6::ReadVQmtCharacterLink(VQmtCharacter& character, int id)
{
    CharacterLinkRecords::ReadLink(*Stream(), character, id, mLinkNodes);
}

void VQmtReaderQmt6::ReadVQmtCharacterLinkRotationSpace(VQmtCharacterLink& link)
{
    CharacterLinkRecords::ReadRotationSpace(*Stream(), link);
}

bool VQmtReaderQmt6::ReadVQmtCharacterPose(VQmtCharacterPose& pose)
{
    return ReadPoseSceneRecord(mManager, *Stream(), pose, mError, mPoseSceneFailed);
}
