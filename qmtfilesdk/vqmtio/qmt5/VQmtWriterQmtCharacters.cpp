// The character setup: one "CHARACTER" block per character with its links,
// link groups, solver parameters and control set, the "Constraints" record
// listing the characters, the bind and rest poses, and the character poses
// with their own scenes nested in the file.
#include "vqmtio/qmt5/VQmtWriterQmt.h"

#include "base/math/VQmtMatrix.h"
#include "object/datatypes/QmtTypes.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterLink.h"
#include "scene/characters/VQmtCharacterPose.h"
#include "scene/characters/VQmtControlSet.h"
#include "scene/characters/VQmtControlSetLink.h"
#include "scene/characters/VQmtEffector.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt5/PoseScene.h"
#include "vqmtio/qmt6/CharacterLinkRecords.h"

#include <utility>

namespace {
// The blocks of a character in their order, each a single link (node id)
// or a link group (group id).
struct CharacterBlock
{
    const char* mName;
    bool mGroup;
    // mGroup decides how this number is read: 67 with false is passed on as a node id, 9 with true
    // as a group id. The two ranges are separate, so an id must never be changed without checking
    // the flag beside it.
    int mId;
};
// The order here is the order of the blocks in the file, and it does not follow the ids: NECK,
// group 9, stands between SPINE, 2, and ROLL, 3. Group 8 is absent because WriteVQmtCharacter
// writes it itself, after the filter set, as GAMEMODEPARENT.
const CharacterBlock kCharacterBlocks[] = {{"REFERENCE", false, 67},
                                           {"LEFT_FLOOR", false, 68},
                                           {"RIGHT_FLOOR", false, 69},
                                           {"LEFT_HANDFLOOR", false, 88},
                                           {"RIGHT_HANDFLOOR", false, 89},
                                           {"BASE", true, 0},
                                           {"AUXILIARY", true, 1},
                                           {"SPINE", true, 2},
                                           {"NECK", true, 9},
                                           {"ROLL", true, 3},
                                           {"SPECIAL", true, 4},
                                           {"LEFTHAND", true, 5},
                                           {"RIGHTHAND", true, 6},
                                           {"LEFTFOOT", true, 10},
                                           {"RIGHTFOOT", true, 11},
                                           {"PROPS", true, 7}};
// The same group ids as in the character blocks, but without PROPS, and without the single links:
// WriteVQmtControlSet writes REFERENCE on its own before it walks this table.
const std::pair<const char*, int> kControlSetGroups[] = {
    {"BASE", 0},    {"AUXILIARY", 1}, {"SPINE", 2},     {"NECK", 9},      {"ROLL", 3},
    {"SPECIAL", 4}, {"LEFTHAND", 5},  {"RIGHTHAND", 6}, {"LEFTFOOT", 10}, {"RIGHTFOOT", 11}};

// The stream call takes a pointer and a count, so a single double goes out as an array of one.
void WriteD1(VQmt* file, const char* name, double value)
{
    file->FieldWriteDn(name, &value, 1);
}

// Writes nine scalar fields, X, Y and Z of each vector; the fourth component of the vectors is not
// stored.
void WriteOffsets(VQmt* file, const VQmtVector4& t, const VQmtVector4& r, const VQmtVector4& s)
{
    static const char* const kNames[] = {"TOFFSETX", "TOFFSETY", "TOFFSETZ", "ROFFSETX", "ROFFSETY",
                                         "ROFFSETZ", "SOFFSETX", "SOFFSETY", "SOFFSETZ"};
    const VQmtVector4* vectors[] = {&t, &r, &s};
    // i / 3 picks the vector and i % 3 the component, so i = 5 gives r[2] under the name ROFFSETZ.
    // The names must therefore stay grouped as translation, rotation, scaling.
    for (int i = 0; i < 9; ++i)
        WriteD1(file, kNames[i], (*vectors[i / 3])[i % 3]);
}

// Links are stored by node name, so a node that belongs to another scene counts as no node at all.
// Null gives false, which lets callers pass a link's node without testing it first.
bool InScene(const VQmtNode* node, const VQmtScene& scene)
{
    return node != nullptr && node->GetScene() == &scene;
}
} // namespace

bool VQmtWriterQmt::WriteCharacter(VQmtScene& scene)
{
    for (int i = 0; i < scene.GetCharacterCount(); ++i) {
        mStream->FieldWriteBegin("CHARACTER");
        mStream->FieldWriteBlockBegin();
        // The result is not looked at, so the block is closed in either case. A null character
        // leaves an empty CHARACTER block, which keeps the blocks in step with the scene's
        // character indices that CHARACTERINDEX refers to.
        WriteVQmtCharacter(scene, i);
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
    }
    return true;
}

bool VQmtWriterQmt::WriteVQmtCharacter(VQmtScene& scene, int index)
{
    VQmtCharacter* character = scene.GetCharacter(index);
    if (character == nullptr)
        return false;
    CharacterLinkRecords::WriteSwitches(*mStream, *character);
    mStream->FieldWriteC("CONSTRAINT", character->GetNameWithNameSpacePrefix());
    const int input = static_cast<int>(character->GetInputType());
    mStream->FieldWriteI("INPUTOUTPUTTYPE", input);
    // With input type 0 neither of the index fields is written; with any other type both are.
    if (input != 0) {
        mStream->FieldWriteI("ACTORINDEX", -1);
        // Stays -1 unless the input is a character of this scene. The loop stops at the first
        // match, so an input that is the scene's third character gives 2.
        int found = -1;
        if (input == VQmtCharacter::eCharacterInputCharacter) {
            for (int i = 0; i < scene.GetCharacterCount() && found < 0; ++i) {
                if (scene.GetCharacter(i) == character->GetInputObject())
                    found = i;
            }
        }
        mStream->FieldWriteI("CHARACTERINDEX", found);
    }
    for (const CharacterBlock& block : kCharacterBlocks) {
        mStream->FieldWriteBegin(block.mName);
        mStream->FieldWriteBlockBegin();
        // Full form is asked for in both cases, so a block whose single link is unset still
        // receives default offsets instead of staying empty.
        if (block.mGroup)
            WriteVQmtCharacterLinkGroup(*character, block.mId, scene, true);
        else
            WriteVQmtCharacterLink(*character, block.mId, scene, true);
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
    }
    mStream->FieldWriteBegin("FILTERSET");
    mStream->FieldWriteBlockBegin();
    WriteVQmtFilterSet(*character);
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    mStream->FieldWriteBegin("GAMEMODEPARENT");
    mStream->FieldWriteBlockBegin();
    WriteVQmtCharacterLinkGroup(*character, 8, scene, true);
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    mStream->FieldWriteBegin("PL_CONTROLSET");
    mStream->FieldWriteBlockBegin();
    WriteVQmtControlSet(character->GetControlSet(), scene, true);
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

// Writes the body of a link; the caller has already opened the block around it. With full set, the
// nine offsets go out twice in both branches, so a full record has 18 offset fields whether or not
// the link is set. Without full, a usable link has nine and an unusable one writes nothing.
bool VQmtWriterQmt::WriteVQmtCharacterLink(VQmtCharacter& character, int nodeId, VQmtScene& scene, bool full)
{
    VQmtCharacterLink link;
    const bool found = character.GetCharacterLink(nodeId, &link);
    // A link counts when its node is in this scene or when it has a template name; the name alone
    // is enough, with no node behind it.
    const bool usable = found && (InScene(link.mNode, scene) || !link.mTemplateName.IsEmpty());
    if (usable) {
        if (link.mNode != nullptr)
            mStream->FieldWriteC("MODEL", link.mNode->GetNameWithNameSpacePrefix());
        if (!link.mTemplateName.IsEmpty())
            mStream->FieldWriteC("NAME", link.mTemplateName);
        WriteOffsets(mStream, link.mTOffset, link.mROffset, link.mSOffset);
        if (full)
            WriteOffsets(mStream, link.mTOffset, link.mROffset, link.mSOffset);
    } else if (full) {
        // Neutral offsets stand in for the missing link: no translation, no rotation, and a
        // scaling of one, since zero would be a collapse and not a neutral value.
        const VQmtVector4 zero(0.0, 0.0, 0.0);
        const VQmtVector4 one(1.0, 1.0, 1.0);
        WriteOffsets(mStream, zero, zero, one);
        WriteOffsets(mStream, zero, zero, one);
    }
    return true;
}

// Writes one LINK record per group element that qualifies, named by the element's name in the
// group. Elements can be left out, so a record is identified by that name and not by its position.
bool VQmtWriterQmt::WriteVQmtCharacterLinkGroup(VQmtCharacter& character, int groupId, VQmtScene& scene, bool full)
{
    for (int count = VQmtCharacter::GetCharacterGroupCount(groupId), i = 0; i < count; ++i) {
        const int id = VQmtCharacter::GetCharacterGroupElementByIndex(groupId, i);
        // Elements of version 4000 or lower are written even when they are not linked, with
        // default offsets; later ones appear only when linked. An unlinked element of version 4000
        // thus gets a record, and one of version 4001 gets none.
        const bool flag = full && VQmtCharacter::GetCharacterGroupVersionByIndex(groupId, i) <= 4000;
        VQmtCharacterLink link;
        const bool usable =
            character.GetCharacterLink(id, &link) && (InScene(link.mNode, scene) || !link.mTemplateName.IsEmpty());
        if (!usable && !flag)
            continue;
        const char* name = VQmtCharacter::GetCharacterGroupNameByIndex(groupId, i);
        mStream->FieldWriteBegin("LINK");
        mStream->FieldWriteC(name != nullptr ? name : "");
        mStream->FieldWriteBlockBegin();
        // The element's flag is passed on, not the caller's full, so a linked element above
        // version 4000 gets its offsets once instead of twice.
        WriteVQmtCharacterLink(character, id, scene, flag);
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
    }
    return true;
}

// Writes the control set's settings, then its reference link, its link groups and its effectors,
// all into the block that the caller has opened. The REFERENCE, group and EFFECTOR blocks are
// written even when nothing in them is linked.
bool VQmtWriterQmt::WriteVQmtControlSet(VQmtControlSet& controlSet, VQmtScene& scene, bool full)
{
    mStream->FieldWriteI("TYPE", static_cast<int>(controlSet.GetType()));
    mStream->FieldWriteI("LOCK_XFORM", controlSet.GetLockTransform() ? 1 : 0);
    mStream->FieldWriteI("LOCK_PICK", controlSet.GetLock3DPick() ? 1 : 0);
    mStream->FieldWriteBegin("REFERENCE");
    mStream->FieldWriteBlockBegin();
    // 67 is the node id that the character's own REFERENCE block uses as well.
    WriteVQmtControlSetLink(controlSet, 67, scene);
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    for (const auto& [name, group] : kControlSetGroups) {
        mStream->FieldWriteBegin(name);
        mStream->FieldWriteBlockBegin();
        WriteVQmtControlSetLinkGroup(controlSet, group, scene, full);
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
    }
    mStream->FieldWriteBegin("EFFECTOR");
    mStream->FieldWriteBlockBegin();
    for (int id = 0; id < VQmtControlSet::eEffectorCount; ++id) {
        VQmtEffector effector;
        // Effectors without a node in this scene are skipped, so the n-th LINK need not be
        // effector n; the NAME field tells which one it is.
        if (!controlSet.GetEffector(id, &effector) || !InScene(effector.mNode, scene))
            continue;
        const char* name = VQmtControlSet::GetEffectorNodeName(id);
        mStream->FieldWriteBegin("LINK");
        mStream->FieldWriteBlockBegin();
        mStream->FieldWriteC("NAME", name != nullptr ? name : "");
        mStream->FieldWriteC("MODEL", effector.mNode->GetNameWithNameSpacePrefix());
        mStream->FieldWriteI("SHOW", effector.mShow ? 1 : 0);
        mStream->FieldWriteI("TACTIVE", effector.mTActive ? 1 : 0);
        mStream->FieldWriteI("RACTIVE", effector.mRActive ? 1 : 0);
        mStream->FieldWriteI("CANDIDATE_TACTIVE", effector.mCandidateTActive ? 1 : 0);
        mStream->FieldWriteI("CANDIDATE_RACTIVE", effector.mCandidateRActive ? 1 : 0);
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
    }
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    mStream->FieldWriteBegin("EFFECTOR_AUX1");
    mStream->FieldWriteBlockBegin();
    for (int id = 0; id < VQmtControlSet::eEffectorCount; ++id) {
        VQmtNode* node = nullptr;
        // The same filter as for the main effectors, applied to the node that the lookup returns.
        // These records hold the name and the node only, without the activity flags.
        if (!controlSet.GetEffectorAux(id, &node, 1) || !InScene(node, scene))
            continue;
        const char* name = VQmtControlSet::GetEffectorNodeName(id);
        mStream->FieldWriteBegin("LINK");
        mStream->FieldWriteBlockBegin();
        mStream->FieldWriteC("NAME", name != nullptr ? name : "");
        mStream->FieldWriteC("MODEL", node->GetNameWithNameSpacePrefix());
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
    }
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

// Unlike a character link, this one has no offsets, and MODEL and NAME are independent: either,
// both or neither may be written. A link that is not found is no failure; it leaves the caller's
// block empty.
bool VQmtWriterQmt::WriteVQmtControlSetLink(VQmtControlSet& controlSet, int nodeId, VQmtScene& scene)
{
    VQmtControlSetLink link;
    if (!controlSet.GetControlSetLink(nodeId, &link))
        return true;
    if (InScene(link.mNode, scene))
        mStream->FieldWriteC("MODEL", link.mNode->GetNameWithNameSpacePrefix());
    if (!link.mTemplateName.IsEmpty())
        mStream->FieldWriteC("NAME", link.mTemplateName);
    return true;
}

// Selects elements by the same rule as WriteVQmtCharacterLinkGroup, so the two must be changed
// together. An unlinked element of version 4000 or lower becomes a LINK with its name and an empty
// block, since there are no default offsets to write here.
bool VQmtWriterQmt::WriteVQmtControlSetLinkGroup(VQmtControlSet& controlSet, int groupId, VQmtScene& scene, bool full)
{
    for (int count = VQmtCharacter::GetCharacterGroupCount(groupId), i = 0; i < count; ++i) {
        const int id = VQmtCharacter::GetCharacterGroupElementByIndex(groupId, i);
        const bool flag = full && VQmtCharacter::GetCharacterGroupVersionByIndex(groupId, i) <= 4000;
        VQmtControlSetLink link;
        const bool usable =
            controlSet.GetControlSetLink(id, &link) && (InScene(link.mNode, scene) || !link.mTemplateName.IsEmpty());
        if (!usable && !flag)
            continue;
        const char* name = VQmtCharacter::GetCharacterGroupNameByIndex(groupId, i);
        mStream->FieldWriteBegin("LINK");
        mStream->FieldWriteC(name != nullptr ? name : "");
        mStream->FieldWriteBlockBegin();
        WriteVQmtControlSetLink(controlSet, id, scene);
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
    }
    return true;
}

// Writes one PARAM per row of the character's property table, in table order. A row whose property
// cannot be found is still written, with zeros, so the number of records does not depend on the
// character.
bool VQmtWriterQmt::WriteVQmtFilterSet(VQmtCharacter& character)
{
    for (int row = 0; row < VQmtCharacter::GetPropertyInfoCount(); ++row) {
        const char* propertyName = nullptr;
        const char* modeName = nullptr;
        const char* parameter = nullptr;
        VQmtCharacter::kCharacterPropertyUnit unit{};
        int index = 0;
        character.GetPropertyInfo(propertyName, modeName, unit, index, parameter, row);
        // A bool property gives 0 or 1 and an enum its index; a missing property or one of another
        // type leaves 0.
        int mode = 0;
        if (modeName != nullptr) {
            const VQmtProperty property = character.FindProperty(modeName);
            if (property.IsValid()) {
                const EQmtType type = property.GetPropertyDataType().GetType();
                if (type == eQmtBool) {
                    bool value = false;
                    property.Get(&value, eQmtBool);
                    mode = value ? 1 : 0;
                } else if (type == eQmtEnum) {
                    property.Get(&mode, eQmtEnum);
                }
            }
        }
        double minimum = 0.0, maximum = 0.0, value = 0.0;
        // A row without a property name gets an empty property, which takes the same path as a
        // name that was not found.
        const VQmtProperty property = propertyName != nullptr ? character.FindProperty(propertyName) : VQmtProperty();
        if (property.IsValid()) {
            minimum = property.GetMinLimit();
            maximum = property.GetMaxLimit();
            // The type decides the buffer handed to Get, which must match in size: one double, one
            // int or three doubles. For other types the value stays 0 although the limits are
            // still written.
            const EQmtType type = property.GetPropertyDataType().GetType();
            if (type == eQmtDouble) {
                property.Get(&value, eQmtDouble);
            } else if (type == eQmtEnum) {
                int enumIndex = 0;
                property.Get(&enumIndex, eQmtEnum);
                value = enumIndex;
            } else if (type == eQmtDouble3) {
                double values[3] = {0.0, 0.0, 0.0};
                property.Get(values, eQmtDouble3);
                // A three-component property spreads over rows, each choosing one component: index
                // 1 of (10, 20, 30) gives 20. An index outside 0 to 2 gives 0 instead of reading
                // past the array.
                value = index >= 0 && index < 3 ? values[index] : 0.0;
            }
        }
        mStream->FieldWriteBegin("PARAM");
        mStream->FieldWriteBlockBegin();
        mStream->FieldWriteC("NAME", parameter != nullptr ? parameter : "");
        mStream->FieldWriteI("MODE", mode);
        WriteD1(mStream, "MIN", minimum);
        WriteD1(mStream, "MAX", maximum);
        WriteD1(mStream, "VALUE0", value);
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
    }
    return true;
}

// A scene without characters gets no Constraints record at all, not an empty one.
bool VQmtWriterQmt::WriteConstraint(VQmtScene& scene)
{
    const int count = scene.GetCharacterCount();
    if (count == 0)
        return true;
    mStream->FieldWriteBegin("Constraints");
    mStream->FieldWriteBlockBegin();
    WriteD1(mStream, "Version", 4.0);
    mStream->FieldWriteBegin("Group");
    mStream->FieldWriteC("Constraint Group");
    mStream->FieldWriteBlockBegin();
    for (int i = 0; i < count; ++i) {
        const VQmtCharacter* character = scene.GetCharacter(i);
        mStream->FieldWriteBegin("Constraint");
        // The same name that the CHARACTER block stores as CONSTRAINT, so the two entries for a
        // character agree. A null character still gets an entry, with an empty name.
        mStream->FieldWriteC(character != nullptr ? character->GetNameWithNameSpacePrefix() : VString());
        mStream->FieldWriteBlockBegin();
        mStream->FieldWriteC("Type", "Character");
        mStream->FieldWriteI("MultiLayer", 1);
        mStream->FieldWriteC("Flags", "Active");
        mStream->FieldWriteC("Description", "Character");
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
    }
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

// Returns the scene's pose count, not the number of records written: null poses are skipped but
// still counted.
int VQmtWriterQmt::WritePose(VQmtScene& scene)
{
    const int count = scene.GetPoseCount();
    for (int i = 0; i < count; ++i) {
        if (VQmtPose* pose = scene.GetPose(i))
            WriteVQmtPose(*pose);
    }
    return count;
}

bool VQmtWriterQmt::WriteVQmtPose(VQmtPose& pose)
{
    const bool bind = pose.GetIsBindPose();
    mStream->FieldWriteBegin("Pose");
    mStream->FieldWriteC(pose.GetNameWithNameSpacePrefix());
    mStream->FieldWriteBlockBegin();
    mStream->FieldWriteC("Type", bind ? "BindPose" : "RestPose");
    const int count = pose.GetEntryCount();
    // The count is written ahead of the entries, so the loop below must write one PoseNode for
    // each of them. That is why an entry with a null node is kept, with an empty name, rather than
    // skipped.
    mStream->FieldWriteI("NbPoseNodes", count);
    for (int i = 0; i < count; ++i) {
        const VQmtNode* node = pose.GetNode(i);
        mStream->FieldWriteBegin("PoseNode");
        mStream->FieldWriteBlockBegin();
        mStream->FieldWriteC("Node", node != nullptr ? node->GetNameWithNameSpacePrefix() : VString());
        // Reads the matrix as 16 doubles in a row, which holds only while the matrix class stores
        // its elements contiguously from its first byte.
        mStream->FieldWriteDn("Matrix", reinterpret_cast<const double*>(&pose.GetMatrix(i)), 16);
        // Only a rest pose says whether each matrix is local; a bind pose has no such field.
        if (!bind)
            mStream->FieldWriteI("Local", pose.IsLocalMatrix(i) ? 1 : 0);
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
    }
    mStream->FieldWriteBlockEnd();
    mStream->FieldWriteEnd();
    return true;
}

// Uses the same record name, Pose, as the bind and rest poses; the Type field tells them apart.
// The result depends on the scene's count, so it is true even if the poses counted are null and
// nothing was written.
bool VQmtWriterQmt::WriteCharacterPose(VQmtScene& scene)
{
    const int count = scene.GetCharacterPoseCount();
    for (int i = 0; i < count; ++i) {
        VQmtCharacterPose* pose = scene.GetCharacterPose(i);
        if (pose == nullptr)
            continue;
        mStream->FieldWriteBegin("Pose");
        mStream->FieldWriteC(pose->GetNameWithNameSpacePrefix());
        mStream->FieldWriteBlockBegin();
        mStream->FieldWriteC("Type", "CharacterPose");
        mStream->FieldWriteBegin("PoseScene");
        mStream->FieldWriteBlockBegin();
        // The nested scene goes into the block just opened on the same stream, so both PoseScene
        // and Pose have to be closed after it, the inner one first.
        WriteVQmtCharacterPose(*pose);
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
        mStream->FieldWriteBlockEnd();
        mStream->FieldWriteEnd();
    }
    return count > 0;
}

bool VQmtWriterQmt::WriteVQmtCharacterPose(VQmtCharacterPose& pose)
{
    // Hands over the writer's current stream, so the records land wherever it stands; the caller
    // must have the PoseScene block open.
    return WritePoseScene(mManager, *mStream, pose);
}
