/*
 * Stores and restores the part of a character that follows its properties: switches, single links
 * and groups of links. Both directions walk the same switch, single-link and group tables, which
 * keeps record names and node ids matched between writer and reader. Control narrows from the
 * character to a group, to one link, to its rotation space, each step working inside the block its
 * caller has opened. An offset lives twice, in a link field and in a property; writing takes the
 * property's value first, and reading sets both.
 */
#include "vqmtio/qmt6/CharacterLinkRecords.h"

#include "base/math/qmtVectorTemplate.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterLink.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6CharacterRecords.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <string>

namespace {
// The first three components of a three-double property into the vector;
// nothing when the property is not valid.
void ClrRefreshFromProperty(const VQmtProperty& property, VQmtVector4& vector)
{
    // An invalid property, or a Get that fails, leaves the vector as it was, so the caller's link
    // field serves as the fallback. The fourth component is never touched.
    if (!property.IsValid())
        return;
    qmtVectorTemplate3<double> value;
    if (property.Get(&value, eQmtDouble3)) {
        for (int i = 0; i < 3; ++i)
            vector[i] = value[i];
    }
}

void ClrWriteDouble3(VQmt& file, const char* name, const VQmtVector4& vector)
{
    // The fourth component is dropped here; ClrReadDouble3 takes it from its fallback instead.
    const double values[3] = {vector[0], vector[1], vector[2]};
    file.FieldWriteDn(name, values, 3);
}

// The character's switches and their records, in file order.
struct ClrSwitch
{
    // The record name is what the file holds, the property name is what FindProperty looks up;
    // they differ in spelling, so a pair must stay together.
    const char* mRecord;
    const char* mProperty;
};
const ClrSwitch kClrSwitches[] = {
    {"CHARACTERIZE", "Characterize"}, {"LOCK_XFORM", "LockXForm"}, {"LOCK_PICK", "LockPick"}};

void ClrSetBool(VQmtCharacter& character, const char* name, bool value)
{
    // A character without the named property is left alone; nothing is created for it.
    VQmtProperty property = character.FindProperty(name);
    if (property.IsValid())
        property.Set(&value, eQmtBool);
}

void ClrSetDouble3(VQmtProperty& property, const VQmtVector4& vector)
{
    if (!property.IsValid())
        return;
    qmtVectorTemplate3<double> value(vector[0], vector[1], vector[2]);
    property.Set(&value, eQmtDouble3);
}

VQmtVector4 ClrReadDouble3(VQmt& stream, const char* name, const VQmtVector4& fallback)
{
    // The array is both destination and default, so an absent record gives back the fallback's
    // three components. With a fallback of (1, 2, 3, 1) and no record, the result is (1, 2, 3, 1).
    double values[3] = {fallback[0], fallback[1], fallback[2]};
    stream.FieldReadDn(name, values, values, 3);
    return VQmtVector4(values[0], values[1], values[2], fallback[3]);
}

// Both name tables are indexed like the bool arrays of the limits: entry 0 is X, 1 is Y, 2 is Z.
// Writer and reader share them, so reordering one table swaps axes in existing files.
const char* const kClrMinimumNames[] = {"XMINENABLE", "YMINENABLE", "ZMINENABLE"};
const char* const kClrMaximumNames[] = {"XMAXENABLE", "YMAXENABLE", "ZMAXENABLE"};

// Runs content inside the block of the record begun as name, ending it.
template <class Content>
void ClrWriteBlockRecord(VQmt& file, const char* name, Content content)
{
    // The begin and end calls nest strictly, record outside and block inside; content must close
    // whatever it opens itself.
    file.FieldWriteBegin(name);
    file.FieldWriteBlockBegin();
    content();
    file.FieldWriteBlockEnd();
    file.FieldWriteEnd();
}

} // namespace

bool CharacterLinkRecords::IsLinkInUse(const VQmtCharacterLink& link, const VQmtScene& scene)
{
    // The comparison is by scene pointer: a link to a node of another scene counts as unused
    // unless it has a template name.
    return (link.mNode != nullptr && link.mNode->GetScene() == &scene) || !link.mTemplateName.IsEmpty();
}

void CharacterLinkRecords::WriteSwitches(VQmt& file, const VQmtCharacter& character)
{
    for (const ClrSwitch& entry : kClrSwitches) {
        // The value starts as false, so a missing property still yields a record, written as 0.
        bool value = false;
        const VQmtProperty property = character.FindProperty(entry.mProperty);
        if (property.IsValid())
            property.Get(&value, eQmtBool);
        file.FieldWriteI(entry.mRecord, value ? 1 : 0);
    }
}

void CharacterLinkRecords::WriteCharacter(VQmt& file, const VQmtCharacter& character, const VQmtScene& scene)
{
    // The block record is opened before WriteLink decides whether the link is in use, so an unused
    // single link leaves an empty block under its record name.
    WriteSwitches(file, character);
    for (const qmt6::CharacterRecord& record : qmt6::kCharacterSingleLinks)
        ClrWriteBlockRecord(file, record.mName, [&] { WriteLink(file, character, record.mId, scene); });
    for (const qmt6::CharacterRecord& record : qmt6::kCharacterGroups)
        ClrWriteBlockRecord(file, record.mName, [&] { WriteLinkGroup(file, character, record.mId, scene); });
}

void CharacterLinkRecords::WriteLinkGroup(VQmt& file, const VQmtCharacter& character, int group,
                                          const VQmtScene& scene)
{
    for (int count = VQmtCharacter::GetCharacterGroupCount(group), i = 0; i < count; ++i) {
        const int id = VQmtCharacter::GetCharacterGroupElementByIndex(group, i);
        // Tested before the record is begun, so unused elements leave no trace. The position of a
        // LINK record therefore says nothing about its element: if element 0 is unused, element 1
        // comes first. The name written next is what identifies it.
        if (id < 0 || id >= VQmtCharacter::eCharacterNodeCount || !IsLinkInUse(character.mCharacterLinks[id], scene))
            continue;
        const char* name = VQmtCharacter::GetCharacterGroupNameByIndex(group, i);
        file.FieldWriteBegin("LINK");
        file.FieldWriteC(name != nullptr ? name : "");
        file.FieldWriteBlockBegin();
        WriteLink(file, character, id, scene);
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    }
}

void CharacterLinkRecords::WriteLink(VQmt& file, const VQmtCharacter& character, int id, const VQmtScene& scene)
{
    // The id indexes mCharacterLinks directly, so it has to lie in 0 to eCharacterNodeCount - 1.
    if (id < 0 || id >= VQmtCharacter::eCharacterNodeCount)
        return;
    const VQmtCharacterLink& own = character.mCharacterLinks[id];
    if (!IsLinkInUse(own, scene))
        return;
    // The offsets as the character's mirroring properties hold them, on a
    // copy of the link.
    VQmtCharacterLink link(own);
    // The properties are read from the original link while the results go into the copy; where a
    // property is invalid, the copy keeps the field's value.
    ClrRefreshFromProperty(own.mTOffsetProperty, link.mTOffset);
    ClrRefreshFromProperty(own.mROffsetProperty, link.mROffset);
    ClrRefreshFromProperty(own.mSOffsetProperty, link.mSOffset);
    ClrRefreshFromProperty(own.mParentROffsetProperty, link.mParentROffset);

    if (!link.mTemplateName.IsEmpty())
        file.FieldWriteC("NAME", link.mTemplateName);
    // The entries refer to the copy's vectors, so the refresh above has to come first. Each
    // component becomes a record of its own, twelve in all, unlike the rotation space, whose
    // vectors are written as triples.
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
            qmt6::WriteDouble(&file, offset.mNames[i], offset.mValue[i]);
    }
    // The presence of the record is itself the flag: ReadLink sets mHasRotationSpace when it finds
    // one.
    if (link.mHasRotationSpace)
        WriteRotationSpace(file, link);
}

void CharacterLinkRecords::WriteRotationSpace(VQmt& file, const VQmtCharacterLink& link)
{
    ClrWriteBlockRecord(file, "ROTATIONSPACE", [&] {
        ClrWriteDouble3(file, "PRE", link.mPreRotation);
        ClrWriteDouble3(file, "POST", link.mPostRotation);
        qmt6::WriteDouble(&file, "AXISLEN", link.mAxisLength);
        file.FieldWriteI("ORDER", link.mRotationOrder);
        // Enable flags and limit values are separate records, so a limit's value is kept in the
        // file even while its axis is disabled.
        bool minimum[3] = {};
        bool maximum[3] = {};
        link.mRotationLimits.GetLimitMinActive(minimum[0], minimum[1], minimum[2]);
        link.mRotationLimits.GetLimitMaxActive(maximum[0], maximum[1], maximum[2]);
        for (int i = 0; i < 3; ++i)
            file.FieldWriteI(kClrMinimumNames[i], minimum[i] ? 1 : 0);
        for (int i = 0; i < 3; ++i)
            file.FieldWriteI(kClrMaximumNames[i], maximum[i] ? 1 : 0);
        ClrWriteDouble3(file, "MIN", link.mRotationLimits.GetLimitMin());
        ClrWriteDouble3(file, "MAX", link.mRotationLimits.GetLimitMax());
    });
}

void CharacterLinkRecords::ReadSwitches(VQmt& stream, VQmtCharacter& character)
{
    for (const ClrSwitch& entry : kClrSwitches)
        ClrSetBool(character, entry.mProperty, stream.FieldReadI(entry.mRecord, 0) != 0);
}

void CharacterLinkRecords::ReadCharacter(VQmt& stream, VQmtCharacter& character, const NodeLookup& nodes)
{
    // After the property records, so that these three win.
    ReadSwitches(stream, character);
    // FieldReadEnd runs whenever the record was begun, even if its block did not open, so the next
    // record is looked up at the right level. An absent record skips content and leaves its links
    // as they are.
    const auto readBlock = [&](const char* name, const auto& content) {
        if (!stream.FieldReadBegin(name))
            return;
        if (stream.FieldReadBlockBegin()) {
            content();
            stream.FieldReadBlockEnd();
        }
        stream.FieldReadEnd();
    };
    for (const qmt6::CharacterRecord& record : qmt6::kCharacterSingleLinks)
        readBlock(record.mName, [&] { ReadLink(stream, character, record.mId, nodes); });
    for (const qmt6::CharacterRecord& record : qmt6::kCharacterGroups)
        readBlock(record.mName, [&] { ReadLinkGroup(stream, character, record.mId, nodes); });
}

void CharacterLinkRecords::ReadLinkGroup(VQmt& stream, VQmtCharacter& character, int group, const NodeLookup& nodes)
{
    // Looks at the first LINK alone to choose how the whole group is read: a non-empty name there
    // means lookup by name, otherwise the links go by position.
    std::string first;
    if (stream.FieldReadBegin("LINK")) {
        const char* name = stream.FieldReadC();
        first = VQmtObject::StripPrefix(name != nullptr ? name : "").Buffer();
        stream.FieldReadEnd();
    }
    // Undoes the effect of the look ahead, so that the loops below start from the first field
    // again.
    stream.FieldReadResetPosition();

    const int count = stream.FieldGetInstanceCount("LINK");
    if (!first.empty()) {
        // Named links: each found in the group tables up to the limit group,
        // which drops to the group of a name found in an earlier one.
        VQmtCharacter::ECharacterGroupId limit = group;
        for (int i = 0; i < count; ++i) {
            if (!stream.FieldReadBegin("LINK", i))
                break;
            const char* text = stream.FieldReadC();
            const VString name = VQmtObject::StripPrefix(text != nullptr ? text : "");
            // Goes in as the highest group to search and comes back as the group of the match. If
            // the limit is 5 and a name turns up in group 2, the next names are searched up to
            // group 2. A name that is not found leaves the limit alone and its record is skipped.
            VQmtCharacter::ECharacterGroupId found = limit;
            int index = -1;
            if (VQmtCharacter::FindCharacterGroupIndexByName(name.Buffer(), true, found, index)) {
                limit = found;
                if (stream.FieldReadBlockBegin()) {
                    ReadLink(stream, character, VQmtCharacter::GetCharacterGroupElementByIndex(found, index), nodes);
                    stream.FieldReadBlockEnd();
                }
            }
            stream.FieldReadEnd();
        }
        return;
    }
    // Unnamed links of older files fill the group's node ids in table order.
    const int rows = VQmtCharacter::GetCharacterGroupCount(group);
    // Bounded by both counts: 12 records for a group of 10 elements fill 10 links and the last 2
    // are ignored.
    for (int i = 0; i < count && i < rows; ++i) {
        if (!stream.FieldReadBegin("LINK", i))
            break;
        if (stream.FieldReadBlockBegin()) {
            ReadLink(stream, character, VQmtCharacter::GetCharacterGroupElementByIndex(group, i), nodes);
            stream.FieldReadBlockEnd();
        }
        stream.FieldReadEnd();
    }
}

void CharacterLinkRecords::ReadLink(VQmt& stream, VQmtCharacter& character, int id, const NodeLookup& nodes)
{
    // Also covers ids that come straight from the group table lookups of ReadLinkGroup, which are
    // passed on unchecked.
    if (id < 0 || id >= VQmtCharacter::eCharacterNodeCount)
        return;
    VQmtCharacterLink& link = character.mCharacterLinks[id];
    // An absent or empty name keeps the template name the link already has, whereas absent offsets
    // are reset to their defaults below.
    const VString templateName(stream.FieldReadC("NAME", ""));
    if (!templateName.IsEmpty()) {
        link.mTemplateName = templateName;
        if (link.mTemplateNameProperty.IsValid())
            link.mTemplateNameProperty.Set(&templateName, eQmtString);
    }
    // Holds references into the link, so assigning through an entry changes the link itself. The
    // scaling-like default of 1.0 applies to the SOFFSET triple, 0.0 to the others.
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
            offset.mValue[i] = stream.FieldReadD(offset.mNames[i], offset.mDefault);
        // The property has to follow the field, because WriteLink prefers a valid property over
        // the field and would otherwise write the old offsets.
        ClrSetDouble3(offset.mProperty, offset.mValue);
    }
    // Cleared first, so a link read again from a record without a rotation space does not keep the
    // earlier flag.
    link.mHasRotationSpace = false;
    if (stream.FieldReadBegin("ROTATIONSPACE")) {
        link.mHasRotationSpace = true;
        if (stream.FieldReadBlockBegin()) {
            ReadRotationSpace(stream, link);
            stream.FieldReadBlockEnd();
        }
        stream.FieldReadEnd();
    }
    // An empty NodeLookup skips this step. It comes last because the copy handed to
    // SetCharacterLink must already carry the offsets and rotation space read above.
    if (nodes) {
        const char* text = stream.FieldReadC("MODEL", "");
        VQmtCharacterLink named(link);
        named.mNode = nodes(VQmtObject::StripPrefix(text != nullptr ? text : "").Buffer());
        character.SetCharacterLink(id, named, true);
    }
}

void CharacterLinkRecords::ReadRotationSpace(VQmt& stream, VQmtCharacterLink& link)
{
    // Missing PRE or POST records keep the link's current rotations, while a missing AXISLEN or
    // ORDER becomes 0.
    link.mPreRotation = ClrReadDouble3(stream, "PRE", link.mPreRotation);
    link.mPostRotation = ClrReadDouble3(stream, "POST", link.mPostRotation);
    link.mAxisLength = stream.FieldReadD("AXISLEN", 0.0);
    link.mRotationOrder = stream.FieldReadI("ORDER", 0);
    bool minimum[3] = {};
    bool maximum[3] = {};
    // An absent enable record counts as disabled.
    for (int i = 0; i < 3; ++i)
        minimum[i] = stream.FieldReadI(kClrMinimumNames[i], 0) != 0;
    for (int i = 0; i < 3; ++i)
        maximum[i] = stream.FieldReadI(kClrMaximumNames[i], 0) != 0;
    link.mRotationLimits.SetLimitMinActive(minimum[0], minimum[1], minimum[2]);
    link.mRotationLimits.SetLimitMaxActive(maximum[0], maximum[1], maximum[2]);
    // Both through one vector: a missing "MAX" repeats the minimum.
    const VQmtVector4 lower = ClrReadDouble3(stream, "MIN", VQmtVector4());
    link.mRotationLimits.SetLimitMin(lower);
    link.mRotationLimits.SetLimitMax(ClrReadDouble3(stream, "MAX", lower));
}
