// Characters, control sets and constraints of files before version 6. The
// model form keeps characters in "CHARACTER" records of the main section,
// whose links name their nodes ("MODEL") and which carry their input, their
// solver parameters and their control set; the object form keeps
// characters and constraints as objects in the layout of version-6 files,
// read by the version-6 reader, their nodes coming through the connections.
#include "vqmtio/qmt5/VQmtReaderQmt.h"

#include "object/datatypes/QmtTypes.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtControlSet.h"
#include "scene/characters/VQmtControlSetLink.h"
#include "scene/characters/VQmtControlSetPlug.h"
#include "scene/characters/VQmtEffector.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/CharacterLinkRecords.h"
#include "vqmtio/qmt6/Qmt6CharacterRecords.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace qmt5chars {
namespace {
// Null text becomes an empty string, because building a std::string or VString from the result, or
// passing it to StripPrefix, needs a real pointer.
const char* Text(const char* value)
{
    return value != nullptr ? value : "";
}

// The groups of a control set, in reading order.
const qmt6::CharacterRecord kControlGroups[] = {
    {"BASE", 0},     {"AUXILIARY", 1}, {"SPINE", 2},     {"NECK", 9},      {"ROLL", 3},
    {"SPECIAL", 4},  {"LEFTHAND", 5},  {"RIGHTHAND", 6}, {"LEFTFOOT", 10}, {"RIGHTFOOT", 11},
};

// Runs body inside the named record's block (that instance), when both are
// there.
template <class Body>
bool InBlock(VQmt* stream, const char* name, int instance, Body body)
{
    // The result tells only whether the record is there: a record without a block still returns
    // true, though body never ran. Each successful begin is matched by its end, so body must leave
    // the stream at the level where it found it, or the records after it are looked up in the
    // wrong block.
    if (!stream->FieldReadBegin(name, instance))
        return false;
    if (stream->FieldReadBlockBegin()) {
        body();
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    return true;
}
} // namespace
} // namespace qmt5chars

bool VQmtReaderQmt::ReadVQmtConstraint(VQmtConstraint& constraint)
{
    // False with the option "CONSTRAINT" off: the dispatch drops it.
    return mRecords->ReadVQmtConstraint(constraint);
}

bool VQmtReaderQmt::ReadVQmtCharacter(VQmtCharacter& character)
{
    // For callers that want only the character's own records: the input type and index are read
    // and dropped, so nothing gets connected here. ReadCharacters uses the longer form and makes
    // the connection itself.
    int type = 0;
    int index = -1;
    return ReadVQmtCharacter(character, type, index);
}

bool VQmtReaderQmt::ReadVQmtCharacter(VQmtCharacter& character, int& inputType, int& inputIndex)
{
    // Both results are set before the form is tested, so a caller gets defined values in the
    // object form too: index -1 and the type the character already has.
    inputIndex = -1;
    inputType = static_cast<int>(character.GetInputType());
    if (!IsModelForm())
        return mRecords->ReadVQmtCharacter(character);
    VQmt* s = mStream;
    CharacterLinkRecords::ReadSwitches(*s, character);
    // The type decides which index record counts: 0 reads ACTORINDEX, 1 reads CHARACTERINDEX. Any
    // other type leaves the index at -1; for type 2 ReadCharacters puts in the index of the plug
    // it creates.
    inputType = s->FieldReadI("INPUTOUTPUTTYPE", inputType);
    if (inputType == 0)
        inputIndex = s->FieldReadI("ACTORINDEX", -1);
    else if (inputType == 1)
        inputIndex = s->FieldReadI("CHARACTERINDEX", -1);

    // The links name their nodes among the nodes read.
    mRecords->SetCharacterLinkNodes([this](const char* name) { return FindNode(name); });
    for (const qmt6::CharacterRecord& record : qmt6::kCharacterSingleLinks)
        qmt5chars::InBlock(s, record.mName, 0, [&] { mRecords->ReadVQmtCharacterLink(character, record.mId); });
    for (const qmt6::CharacterRecord& record : qmt6::kCharacterGroups)
        qmt5chars::InBlock(s, record.mName, 0, [&] { mRecords->ReadVQmtCharacterLinkGroup(character, record.mId); });
    qmt5chars::InBlock(s, "GAMEMODEPARENT", 0, [&] { mRecords->ReadVQmtCharacterLinkGroup(character, 8); });
    // The lookup captures this reader and is meant for the link records just read. It is taken out
    // again so that the shared version-6 reader does not go on resolving links by name through it.
    mRecords->SetCharacterLinkNodes(nullptr);

    qmt5chars::InBlock(s, "FILTERSET", 0, [&] { ReadVQmtFilterSet(character); });
    // PL_CONTROLSET is looked for only when there is no CONTROLSET record. With neither there,
    // InBlock finds nothing and the control set stays as it was.
    const char* controlSet = s->FieldGetInstanceCount("CONTROLSET") > 0 ? "CONTROLSET" : "PL_CONTROLSET";
    qmt5chars::InBlock(s, controlSet, 0, [&] { ReadVQmtControlSet(character.GetControlSet()); });
    return true;
}

void VQmtReaderQmt::ReadVQmtFilterSet(VQmtCharacter& character)
{
    VQmt* s = mStream;
    for (int count = s->FieldGetInstanceCount("PARAM"), i = 0; i < count; ++i) {
        // Each PARAM names one solver parameter. The character translates that name into up to two
        // properties, one for the value and one for the mode, and the two are set independently of
        // each other.
        qmt5chars::InBlock(s, "PARAM", i, [&] {
            // The name is copied because it is used only after further reads from the stream.
            const std::string name(qmt5chars::Text(s->FieldReadC("NAME", "PARAM")));
            const int mode = s->FieldReadI("MODE", 0);
            // VALUE serves as the default for VALUE0: a record with only VALUE 0.5 gives 0.5, and
            // one that holds both gives VALUE0.
            const double plain = s->FieldReadD("VALUE", 0.0);
            const double value = s->FieldReadD("VALUE0", plain);
            const double minimum = s->FieldReadD("MIN", 0.0);
            const double maximum = s->FieldReadD("MAX", 0.0);
            const char* valueName = nullptr;
            const char* modeName = nullptr;
            VQmtCharacter::kCharacterPropertyUnit unit{};
            int component = 0;
            character.GetVQmtCharacterPropertyFromSMVOduzadod(valueName, modeName, unit, component, name.c_str());
            // A null name gives an empty property, which fails IsValid, so that half of the record
            // is skipped without affecting the other.
            VQmtProperty property = valueName != nullptr ? character.FindProperty(valueName) : VQmtProperty();
            if (property.IsValid()) {
                const EQmtType type = property.GetPropertyDataType().GetType();
                if (type == eQmtDouble) {
                    property.Set(&value, type);
                } else if (type == eQmtEnum || type == eQmtInteger) {
                    // Converting a double outside the int range is undefined in C++, so the value
                    // is clamped first: 3e9 becomes 2147483647. A NaN, the one value not equal to
                    // itself, becomes 0.
                    const double bounded = value == value ? std::fmax(-2147483648.0, std::fmin(2147483647.0, value))
                                                          : 0.0;
                    const int number = static_cast<int>(bounded);
                    property.Set(&number, type);
                } else if (type == eQmtDouble3 && component >= 0 && component < 3) {
                    // The parameter is one component of a vector, so the other two are fetched and
                    // written back unchanged: component 1 with value 5 turns (1, 2, 3) into (1, 5,
                    // 3).
                    double values[3] = {0.0, 0.0, 0.0};
                    property.Get(values, type);
                    values[component] = value;
                    property.Set(values, type);
                }
                property.SetLimits(minimum, maximum);
            }
            VQmtProperty modeProperty = modeName != nullptr ? character.FindProperty(modeName) : VQmtProperty();
            if (modeProperty.IsValid()) {
                const EQmtType type = modeProperty.GetPropertyDataType().GetType();
                if (type == eQmtBool) {
                    // For a boolean property only mode 1 means on; any other number turns it off.
                    // An enum property takes the number as it is.
                    const bool on = mode == 1;
                    modeProperty.Set(&on, type);
                } else if (type == eQmtEnum) {
                    modeProperty.Set(&mode, type);
                }
            }
        });
    }
}

void VQmtReaderQmt::ReadVQmtControlSet(VQmtControlSet& set)
{
    VQmt* s = mStream;
    // Each read takes the set's present value as its default, so a missing record changes nothing.
    // The type is checked against the enum's range before the cast, and a number outside it leaves
    // the old type in place.
    const int type = s->FieldReadI("TYPE", static_cast<int>(set.GetType()));
    if (type >= VQmtControlSet::eNone && type <= VQmtControlSet::eIkOnly)
        set.SetType(static_cast<VQmtControlSet::EType>(type));
    set.SetLockTransform(s->FieldReadI("LOCK_XFORM", set.GetLockTransform() ? 1 : 0) != 0);
    set.SetLock3DPick(s->FieldReadI("LOCK_PICK", set.GetLock3DPick() ? 1 : 0) != 0);
    qmt5chars::InBlock(s, "REFERENCE", 0, [&] { ReadVQmtControlSetLink(set, 67); });
    for (const qmt6::CharacterRecord& record : qmt5chars::kControlGroups)
        qmt5chars::InBlock(s, record.mName, 0, [&] { ReadVQmtControlSetLinkGroup(set, record.mId); });
    // The two effector blocks have the same layout of LINK records, so one loop reads both, the
    // plain one first. The flag selects the block's name and tells ReadVQmtEffector how to store
    // each entry.
    for (const bool auxiliary : {false, true}) {
        qmt5chars::InBlock(s, auxiliary ? "EFFECTOR_AUX1" : "EFFECTOR", 0, [&] {
            for (int count = s->FieldGetInstanceCount("LINK"), i = 0; i < count; ++i)
                qmt5chars::InBlock(s, "LINK", i, [&] { ReadVQmtEffector(set, auxiliary); });
        });
    }
}

void VQmtReaderQmt::ReadVQmtControlSetLink(VQmtControlSet& set, int id)
{
    VQmtControlSetLink link;
    // The stripped name is a temporary that lives to the end of this statement, so its buffer
    // stays valid for the lookup but must not be kept in a variable.
    link.mNode = FindNode(VQmtObject::StripPrefix(qmt5chars::Text(mStream->FieldReadC("MODEL", ""))).Buffer());
    link.mTemplateName = qmt5chars::Text(mStream->FieldReadC("NAME", ""));
    // A template name alone is enough to store the link, even if its node was not found. With
    // neither, the link the set already has under this id is left alone.
    if (link.mNode != nullptr || !link.mTemplateName.IsEmpty())
        set.SetControlSetLink(id, link);
}

void VQmtReaderQmt::ReadVQmtControlSetLinkGroup(VQmtControlSet& set, int group)
{
    // Links named by their node are placed by name, from the groups up to
    // this one; unnamed links fill the group in order.
    VQmt* s = mStream;
    // The value of the first LINK decides how the whole group is read: if it is not empty, all
    // links are placed by name, otherwise all by position. The record is closed again here because
    // both ways open it anew.
    std::string first;
    if (s->FieldReadBegin("LINK", 0)) {
        first = VQmtObject::StripPrefix(qmt5chars::Text(s->FieldReadC())).Buffer();
        s->FieldReadEnd();
    }
    const int count = s->FieldGetInstanceCount("LINK");
    if (!first.empty()) {
        VQmtCharacter::ECharacterGroupId limit = group;
        for (int i = 0; i < count; ++i) {
            if (!s->FieldReadBegin("LINK", i))
                break;
            const VString name = VQmtObject::StripPrefix(qmt5chars::Text(s->FieldReadC()));
            // The search gets the current limit through found and hands back the group of the
            // match in the same variable. That group becomes the limit for the links after it, so
            // the order of the records matters.
            VQmtCharacter::ECharacterGroupId found = limit;
            int index = -1;
            if (VQmtCharacter::FindCharacterGroupIndexByName(name.Buffer(), true, found, index)) {
                limit = found;
                if (s->FieldReadBlockBegin()) {
                    ReadVQmtControlSetLink(set, VQmtCharacter::GetCharacterGroupElementByIndex(found, index));
                    s->FieldReadBlockEnd();
                }
            }
            // The record is closed whether or not its name matched; a link with an unmatched name
            // is passed over and the limit stays as it was.
            s->FieldReadEnd();
        }
        return;
    }
    // Positions past the end of the group have no element id, so extra links are dropped: seven
    // links for a group of five elements fill the five.
    const int rows = VQmtCharacter::GetCharacterGroupCount(group);
    for (int i = 0; i < count && i < rows; ++i) {
        qmt5chars::InBlock(s, "LINK", i, [&] {
            ReadVQmtControlSetLink(set, VQmtCharacter::GetCharacterGroupElementByIndex(group, i));
        });
    }
}

void VQmtReaderQmt::ReadVQmtEffector(VQmtControlSet& set, bool auxiliary)
{
    VQmt* s = mStream;
    // A missing NAME is looked up as "Unknown". An id of -1 ends the reading of this entry before
    // anything in the set is touched.
    const VQmtControlSet::EEffectorNodeId id =
        VQmtControlSet::GetEffectorNodeId(qmt5chars::Text(s->FieldReadC("NAME", "Unknown")));
    if (id == -1)
        return;
    const char* model = qmt5chars::Text(s->FieldReadC("MODEL", ""));
    // Auxiliary effectors name their node as written.
    VQmtNode* node = FindNode(auxiliary ? model : VQmtObject::StripPrefix(model).Buffer());
    if (node == nullptr)
        return;
    if (auxiliary) {
        // An auxiliary effector takes only its node, in slot 1; the show and active flags below
        // are read for plain effectors alone.
        set.SetEffectorAux(id, node, 1);
        return;
    }
    VQmtEffector effector;
    // The set's present effector is the starting point, so a flag without a record keeps its value
    // and fields not read here survive the SetEffector below.
    set.GetEffector(id, &effector);
    effector.mNode = node;
    effector.mShow = s->FieldReadI("SHOW", effector.mShow ? 1 : 0) != 0;
    effector.mTActive = s->FieldReadI("TACTIVE", effector.mTActive ? 1 : 0) != 0;
    effector.mRActive = s->FieldReadI("RACTIVE", effector.mRActive ? 1 : 0) != 0;
    effector.mCandidateTActive = s->FieldReadI("CANDIDATE_TACTIVE", effector.mCandidateTActive ? 1 : 0) != 0;
    effector.mCandidateRActive = s->FieldReadI("CANDIDATE_RACTIVE", effector.mCandidateRActive ? 1 : 0) != 0;
    set.SetEffector(id, effector);
}

bool VQmtReaderQmt::ReadCharacters(VQmtScene& scene)
{
    if (!IsModelForm())
        return true;
    // What a character said about its input, kept until all characters exist. CHARACTERINDEX may
    // name a character that comes later, as when the first of two is driven by index 1, so
    // connecting while reading would miss it. mIndex depends on mType: a character for type 1, a
    // control set plug for type 2, and -1 for none.
    struct Input
    {
        VQmtCharacter* mCharacter;
        int mType;
        int mIndex;
    };
    std::vector<Input> inputs;
    int unnamed = 0;
    for (int count = mStream->FieldGetInstanceCount("CHARACTER"), i = 0; i < count; ++i) {
        if (!mStream->FieldReadBegin("CHARACTER", i))
            break;
        if (mStream->FieldReadBlockBegin()) {
            // Characters without a name are "Character", "Character1", ...
            VString name;
            if (mStream->FieldReadBegin("CONSTRAINT")) {
                name = VQmtObject::StripPrefix(qmt5chars::Text(mStream->FieldReadC()));
                mStream->FieldReadEnd();
            } else {
                name = unnamed == 0 ? VString("Character") : VString("Character") + std::to_string(unnamed).c_str();
                ++unnamed;
            }
            const int index = scene.CreateCharacter(name);
            // If the scene creates no character, the block is not read and no input is noted, but
            // the block and the record are still closed below so that the next CHARACTER can be
            // found.
            VQmtCharacter* character = index != -1 ? scene.GetCharacter(index) : nullptr;
            if (character != nullptr) {
                Input input{character, 0, -1};
                ReadVQmtCharacter(*character, input.mType, input.mIndex);
                inputs.push_back(input);
            }
            mStream->FieldReadBlockEnd();
        }
        mStream->FieldReadEnd();
    }
    for (Input& input : inputs) {
        VQmtControlSet& set = input.mCharacter->GetControlSet();
        // Only a control set with a type gets a plug, named after its character: "Hero" gives
        // "Hero_Ctrl".
        if (set.GetType() != VQmtControlSet::eNone) {
            const VString plugName = VString(input.mCharacter->GetName()) + "_Ctrl";
            const int plug = scene.CreateControlSetPlug(plugName);
            if (VQmtControlSetPlug* created = plug != -1 ? scene.GetControlSetPlug(plug) : nullptr)
                set.ToPlug(created);
            // The plug is the input of a character driven by its control
            // set; the index of a driving character stays one.
            if (input.mType != 1)
                input.mIndex = plug;
        }
        // The index comes from the file and is checked before use: with three characters, 2 is
        // taken and 3 leaves the character without input.
        if (input.mType == 1 && input.mIndex >= 0 && input.mIndex < scene.GetCharacterCount()) {
            VQmtCharacter* source = scene.GetCharacter(input.mIndex);
            // A character does not drive itself.
            if (source != input.mCharacter)
                input.mCharacter->SetInput(static_cast<VQmtCharacter::ECharacterInputType>(1), source);
        } else if (input.mType == 2 && input.mIndex >= 0) {
            // A type 2 input has an index only if a plug was created above, because reading leaves
            // it at -1; without a plug no input is set. Type 0 matches neither branch, so its
            // ACTORINDEX connects nothing here.
            if (VQmtControlSetPlug* plug = scene.GetControlSetPlug(input.mIndex))
                input.mCharacter->SetInput(static_cast<VQmtCharacter::ECharacterInputType>(2), plug);
        }
    }
    return true;
}
