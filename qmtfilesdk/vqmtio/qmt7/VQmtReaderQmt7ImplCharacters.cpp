// Constraint records (character definitions among them), control-set
// plugs, character poses with their nested scenes, and bind and rest poses.
// A constraint's settings are its properties; the objects it acts on, and a
// character link's node, come through the connections.
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include "base/math/VQmtMatrix.h"
#include "base/math/qmtVectorTemplate.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterPose.h"
#include "scene/characters/VQmtControlSetPlug.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt5/PoseScene.h"
#include "vqmtio/qmt6/CharacterLinkRecords.h"
#include "vqmtio/qmt6/ObjectRecordFrame.h"
#include "vqmtio/qmt6/Qmt6RecordValues.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
// Turns pose, constraint and control-set plug records into objects and fills them from the stream.
// ReadCharacterRecord chooses the kind by record name and sub type, makes the object, registers
// its id and calls the matching ReadVQmt method. The character link methods hand the stream on to
// the shared link records. The id matters later: connections find their ends by it, so an object
// left without one cannot be connected.
bool Qmt7EndsWith(const std::string& text, const std::string& end)
{
    // The length is tested first because the subtraction is unsigned and would wrap round for a
    // shorter text. ".Offset R" has nine characters, so a text of eight is refused before anything
    // is compared.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
} // namespace

// The return value and the object answer different questions. False means the record was not taken
// here, as with an unknown record name or a constraint of an unknown kind. True with a null object
// means the record was dealt with but made nothing, for instance a pose in a document that is not
// a scene.
bool VQmtReaderQmt7Impl::ReadCharacterRecord(VQmtDocument* document, const VString& recordName,
                                             const VString& subType, const VString& name, long long id,
                                             VQmtObject*& object)
{
    object = nullptr;
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    if (recordName == "Pose") {
        // Poses belong to scenes; other kinds of pose make nothing.
        if (scene == nullptr)
            return true;
        if (subType == "CharacterPose") {
            // The scene makes the pose and answers with its index, negative on failure. The index
            // is kept because the pose is destroyed by it if its scene cannot be read.
            const int index = scene->CreateCharacterPose(name);
            VQmtCharacterPose* pose = index >= 0 ? scene->GetCharacterPose(index) : nullptr;
            if (pose == nullptr)
                return true;
            if (!ReadVQmtCharacterPose(*pose)) {
                // A nested scene too deep or damaged fails the whole read;
                // any other pose that cannot be read is left out and named.
                if (!mPoseSceneFailed)
                    Warn(eDroppedCharacterPoseEntry, "Character pose left out",
                         "Character poses whose scene could not be read were left out.", name);
                // The object stays null and no id is registered, so a connection that names this
                // pose finds no object.
                scene->DestroyCharacterPose(index);
                return true;
            }
            object = AddObjectIdAndConnect(id, VQmtMadeObject<VQmtObject>::Borrowed(pose), nullptr);
        } else if (subType == "BindPose" || subType == "RestPose") {
            const bool bind = subType == "BindPose";
            VQmtMadeObject<VQmtPose> pose(VQmtPose::Create(&mManager, name));
            if (!pose)
                return true;
            // The kind is set before the template and the file's properties are applied. The same
            // flag tells ReadVQmtPose whether the entries may be local.
            pose->SetIsBindPose(bind);
            mTemplates.MergeWithTemplate(pose.Get());
            ReadVQmtPose(*scene, pose.Get(), bind);
            // The scene's poses are the sources of its root.
            VQmtObject* added = ObjectRecordFrame::JoinDocument(scene, std::move(pose));
            object = AddObjectIdAndConnect(id, VQmtMadeObject<VQmtObject>::Borrowed(added), nullptr);
        }
        return true;
    }
    if (recordName == "Constraint") {
        if (subType == "Character") {
            VQmtCharacter* character = VQmtCharacter::Create(document, name);
            if (character == nullptr)
                return true;
            mTemplates.MergeWithTemplate(character);
            // The id is registered before the character's content is read. A constraint of another
            // kind gets its id only after its read has succeeded.
            AddObjectIdAndConnect(id, VQmtMadeObject<VQmtObject>::Borrowed(character), nullptr);
            int unusedMajor = 0;
            int unusedMinor = 0;
            ReadVQmtCharacter(*character, unusedMajor, unusedMinor);
            object = character;
            return true;
        }
        // A constraint of a kind the library has; any other is read as a
        // generic object.
        const kQmtClassId classId = mManager.FindQmtFileClass("Constraint", subType);
        VQmtPlug* plug = classId.IsValid() ? mManager.CreateClass(classId, name) : nullptr;
        VQmtMadeObject<VQmtConstraint> constraint(dynamic_cast<VQmtConstraint*>(plug));
        if (!constraint) {
            // A class that was found but does not make a constraint leaves a plug nobody holds, so
            // it is destroyed before the record is handed back.
            if (plug != nullptr)
                plug->Destroy();
            return false;
        }
        mTemplates.MergeWithTemplate(constraint.Get());
        // When constraints are switched off by option the read returns false: the object stays
        // null, but the record still counts as handled and does not become a generic object. The
        // constraint is moved out of its holder only on success.
        if (ReadVQmtConstraint(*constraint))
            object = AddObjectIdAndConnect(id, std::move(constraint), document);
        return true;
    }
    if (recordName == "ControlSetPlug" && scene != nullptr) {
        if (subType != "ControlSetPlug")
            return true;
        const int index = scene->CreateControlSetPlug(name);
        VQmtControlSetPlug* plug = index >= 0 ? scene->GetControlSetPlug(index) : nullptr;
        if (plug == nullptr)
            return true;
        mTemplates.MergeWithTemplate(plug);
        Stream()->FieldReadI("Version", 100);
        ReadPropertiesAndFlags(plug);
        object = AddObjectIdAndConnect(id, VQmtMadeObject<VQmtObject>::Borrowed(plug), nullptr);
        return true;
    }
    return false;
}

bool VQmtReaderQmt7Impl::ReadVQmtConstraint(VQmtConstraint& constraint)
{
    if (!GetOptionBool("CONSTRAINT", true))
        return false;
    VQmt* stream = Stream();
    // The properties come first, because the offsets below are written into properties that are
    // searched for by name.
    ReadPropertiesAndFlags(&constraint);
    // Older parent-child constraints keep their first source's offsets in
    // one "Offset" record: rotation, then translation.
    if (constraint.GetConstraintType() != VQmtConstraint::eParent || stream->FieldReadI("Version", 0) != 101)
        return true;
    // Only the first property whose name ends in ".Offset R" is served, since the record holds the
    // offsets of one source; the loop stops after it.
    for (const VQmtProperty& candidate : qmt6::PropertyHierarchy(constraint.GetRootProperty())) {
        const std::string propertyName = candidate.GetName().Buffer();
        if (!Qmt7EndsWith(propertyName, ".Offset R"))
            continue;
        double values[6] = {};
        stream->FieldReadDn("Offset", values, values, 6);
        VQmtProperty rotation = candidate;
        qmtVectorTemplate3<double> offsetR(values[0], values[1], values[2]);
        rotation.Set(&offsetR, eQmtDouble3);
        // The translation has the same name with a different last letter. "Arm.Offset R" loses its
        // last two characters to give "Arm.Offset", and " T" makes it "Arm.Offset T".
        VQmtProperty translation =
            constraint.FindProperty((propertyName.substr(0, propertyName.size() - 2) + " T").c_str());
        if (translation.IsValid()) {
            // Numbers 3 to 5 of the record are the translation. The property is set as four
            // doubles, so a zero fills the last one, while the rotation is set as three.
            qmtVectorTemplate4<double> offsetT(values[3], values[4], values[5], 0.0);
            translation.Set(&offsetT, eQmtDouble4);
        }
        break;
    }
    return true;
}

// The two integers are left as the caller set them; the result is true whatever the records hold.
bool VQmtReaderQmt7Impl::ReadVQmtCharacter(VQmtCharacter& character, int&, int&)
{
    ReadPropertiesAndFlags(&character);
    CharacterLinkRecords::ReadCharacter(*Stream(), character, nullptr);
    return true;
}

void VQmtReaderQmt7Impl::ReadVQmtCharacterLink(VQmtCharacter& character, int nodeId)
{
    CharacterLinkRecords::ReadLink(*Stream(), character, nodeId, nullptr);
}

void VQmtReaderQmt7Impl::ReadVQmtCharacterLinkGroup(VQmtCharacter& character, int group)
{
    CharacterLinkRecords::ReadLinkGroup(*Stream(), character, group, nullptr);
}

void VQmtReaderQmt7Impl::ReadVQmtCharacterLinkRotationSpace(VQmtCharacterLink& link)
{
    CharacterLinkRecords::ReadRotationSpace(*Stream(), link);
}

bool VQmtReaderQmt7Impl::ReadVQmtCharacterPose(VQmtCharacterPose& pose)
{
    ReadPropertiesAndFlags(&pose);
    // A failure comes back in two ways: the false result concerns this pose, while
    // mPoseSceneFailed tells ReadCharacterRecord that the whole read has failed, so that it does
    // not also warn of a pose left out.
    return ReadPoseSceneRecord(mManager, *Stream(), pose, mError, mPoseSceneFailed);
}

bool VQmtReaderQmt7Impl::ReadVQmtPose(VQmtScene&, VQmtPose* pose, bool bindPose)
{
    if (pose == nullptr)
        return true;
    VQmt* stream = Stream();
    ReadPropertiesAndFlags(pose);
    // The count the file claims, never more than the records it holds.
    const int count = std::min(stream->FieldReadI("NbPoseNodes", 0), stream->FieldGetInstanceCount("PoseNode"));
    for (int i = 0; i < count; ++i) {
        if (!stream->FieldReadBegin("PoseNode"))
            break;
        if (stream->FieldReadBlockBegin()) {
            const long long id = stream->FieldReadLL("Node", 0);
            VQmtMatrix matrix;
            std::vector<double> values;
            // Without a "Matrix" record the matrix keeps the value it was constructed with. The
            // resize also cuts a longer list, so the copy always writes exactly 16 doubles.
            if (qmt6::ReadNamedDoubles(stream, "Matrix", values)) {
                // Fewer values are completed with zeros.
                values.resize(16, 0.0);
                std::copy(values.begin(), values.end(), static_cast<double*>(matrix));
            }
            // Only a pose that is not a bind pose looks for "Local"; the entries of a bind pose
            // are always added as not local.
            const bool local = !bindPose && stream->FieldReadI("Local", 0) != 0;
            // An entry whose node is -1 or has no registered object is dropped, and the rest of
            // the pose is still read.
            if (id != -1 && HasObjectId(id)) {
                VQmtObject* object = FindObject(id);
                VQmtNode* node = object != nullptr && object->Is(VQmtNode::ClassId) ? static_cast<VQmtNode*>(object)
                                                                                  : nullptr;
                pose->Add(node, matrix, local, true);
            }
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    return true;
}
