// The object form of files before version 6: "Definitions", "Objects" and
// "Connections"; and the "SceneGenericPersistence" record of both forms,
// with the character poses and their nested scenes.
#include "vqmtio/qmt5/VQmtReaderQmt.h"

#include "base/core/VError.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtSdkManager.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "scene/attributes/VQmtGenericNode.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterPose.h"
#include "scene/characters/VQmtControlSetPlug.h"
#include "scene/constraints/VQmtConstraintAim.h"
#include "scene/constraints/VQmtConstraintParent.h"
#include "scene/constraints/VQmtConstraintPosition.h"
#include "scene/constraints/VQmtConstraintRotation.h"
#include "scene/constraints/VQmtConstraintScale.h"
#include "scene/constraints/VQmtConstraintSingleChainIK.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt5/HierarchyLinks.h"
#include "vqmtio/qmt5/PoseScene.h"
#include "vqmtio/qmt5/PoseSceneDepth.h"

#include <cstring>
#include <unordered_set>

namespace qmt5 {
namespace {

// The property of that name among the children of the object's root
// property (case-sensitive), or an invalid one.
VQmtProperty FindChildProperty(VQmtObject* owner, const char* name)
{
    // A null owner gives an invalid property instead of a crash, so callers need only test
    // IsValid() on the result.
    if (owner == nullptr || name == nullptr)
        return VQmtProperty();
    return VQmtProperty(owner->GetRootProperty().GetPropertyHandle().Find(name, true));
}

// The warning entry of objects whose kind the reader does not know.
const int kUnknownObjectEntry = 6301;
// The warning entry of connections whose ends the file does not hold.
const int kUnknownConnectionEntry = 6302;

// Keep this list in step with CreateConstraint. A name found only here passes the test in
// ReadObject but yields a null constraint, and the object is dropped without a warning; a name
// found only there is never reached and is reported as an unknown kind.
const char* const kConstraintSubTypes[] = {"Position From Positions", "Rotation From Rotations", "Scale From Scales",
                                           "Parent-Child",            "Single Chain IK",         "Aim"};

bool IsConstraintSubType(const VString& subType)
{
    for (const char* known : kConstraintSubTypes) {
        if (subType == known)
            return true;
    }
    return false;
}

// A constraint of the class a subtype names, or null.
VQmtConstraint* CreateConstraint(VQmtSdkManager& manager, const VString& subType, const VString& name)
{
    // The new constraint belongs to no scene yet: ReadObject connects it once its fields have been
    // read, or destroys it.
    if (subType == "Position From Positions")
        return VQmtConstraintPosition::Create(&manager, name);
    if (subType == "Rotation From Rotations")
        return VQmtConstraintRotation::Create(&manager, name);
    if (subType == "Scale From Scales")
        return VQmtConstraintScale::Create(&manager, name);
    if (subType == "Parent-Child")
        return VQmtConstraintParent::Create(&manager, name);
    if (subType == "Single Chain IK")
        return VQmtConstraintSingleChainIK::Create(&manager, name);
    if (subType == "Aim")
        return VQmtConstraintAim::Create(&manager, name);
    // ReadObject asks IsConstraintSubType first, so null comes back for an unlisted name only if
    // the two lists differ.
    return nullptr;
}

} // namespace
} // namespace qmt5

// ---- "Definitions" -----------------------------------------------------------------------------

bool VQmtReaderQmt::ReadDefinitionSection(VQmtScene&, std::vector<std::string>& types)
{
    // Emptied before any early return, so a file without the section leaves an empty list and
    // ReadObjectSection then reads no objects.
    types.clear();
    if (IsModelForm() || !mStream->FieldReadBegin("Definitions"))
        return true;
    if (mStream->FieldReadBlockBegin()) {
        // The set only detects repeats; the vector keeps the file's order. "Model", "Material",
        // "Model" gives "Model", "Material". A repeated entry would make ReadObjectSection read
        // all objects of that type twice.
        std::unordered_set<std::string> listed;
        for (int count = mStream->FieldGetInstanceCount("ObjectType"), i = 0; i < count; ++i) {
            // A break leaves only the loop, so the block and the section are still closed below.
            if (!mStream->FieldReadBegin("ObjectType", i))
                break;
            // The text may be null, which std::string must not be built from; it becomes an empty
            // name and is dropped by the test below.
            const char* value = mStream->FieldReadC();
            const std::string type(value != nullptr ? value : "");
            if (!type.empty() && listed.insert(type).second)
                types.push_back(type);
            mStream->FieldReadEnd();
        }
        mStream->FieldReadBlockEnd();
    }
    mStream->FieldReadEnd();
    return true;
}

// ---- "Objects" ---------------------------------------------------------------------------------

bool VQmtReaderQmt::ReadObjectSection(VQmtScene& scene, const std::vector<std::string>& types)
{
    // The flag is a member and may still be set from an earlier read. ReadVQmtCharacterPose sets
    // it again, by way of ReadObject, when a pose scene must fail the whole section.
    mPoseSceneFailed = false;
    if (!mStream->FieldReadBegin("Objects"))
        return true;
    if (mStream->FieldReadBlockBegin()) {
        // Grouped by type, in the order of "Definitions"; types it does not
        // list are not read.
        for (const std::string& type : types) {
            const VString typeName(type.c_str());
            // After a failed pose scene the count is 0, so the remaining types pass without
            // touching the stream; the inner loop tests the same flag to stop within the current
            // type.
            const int count = mPoseSceneFailed ? 0 : mStream->FieldGetInstanceCount(type.c_str());
            for (int i = 0; i < count && !mPoseSceneFailed; ++i) {
                if (!mStream->FieldReadBegin(type.c_str(), i))
                    break;
                // These reads advance through the values of the field, so their order matters: the
                // full name comes first, then the subtype.
                const VString fullName(mStream->FieldReadC());
                const VString subType(mStream->FieldReadC());
                // The stripped name is given to the new object, while the full name stays the key
                // under which AddObject files it for the connections to look up.
                const VString name = VQmtObject::StripPrefix(fullName.Buffer());
                // An object without a block is passed over, but its field is still closed.
                if (mStream->FieldReadBlockBegin()) {
                    ReadObject(scene, typeName, subType, name, fullName);
                    mStream->FieldReadBlockEnd();
                }
                mStream->FieldReadEnd();
            }
        }
        mStream->FieldReadBlockEnd();
    }
    mStream->FieldReadEnd();
    return !mPoseSceneFailed;
}

// Expects the object's block to be open and leaves closing it to the caller. The result is true in
// every case; a failed pose scene is reported through mPoseSceneFailed instead. Only kinds passed
// to AddObject can be found as connection ends, so scene information and poses cannot.
bool VQmtReaderQmt::ReadObject(VQmtScene& scene, const VString& type, const VString& subType, const VString& name,
                               const VString& fullName)
{
    VQmtProperty& sceneRoot = scene.GetRootProperty();
    if (type == "SceneInfo") {
        // A null result keeps the document information the scene already has.
        if (VQmtDocumentInfo* info = ReadSceneInfo(subType))
            scene.SetDocumentInfo(info);
    } else if (type == "Model") {
        VQmtNode* node = VQmtNode::Create(&mManager, name);
        if (node == nullptr)
            return true;
        scene.AddNode(node);
        AddNodeName(name, *node);
        // ReadVQmtNode receives only the node, so the subtype reaches it through this member. It
        // is emptied afterwards so that it does not carry over to the next object.
        mModelSubType = subType;
        ReadVQmtNode(*node);
        mModelSubType.Empty();
        AddObject(fullName, *node);
    } else if (type == "Material") {
        VQmtSurfacePhong* material = VQmtSurfacePhong::Create(&mManager, name);
        ReadVQmtSurfaceMaterial(*material);
        AddObject(fullName, *material);
        scene.AddMaterial(material);
    } else if (type == "Texture") {
        VQmtTexture* texture = VQmtTexture::Create(&mManager, name);
        ReadVQmtTexture(*texture);
        AddObject(fullName, *texture);
        scene.AddTexture(texture);
    } else if (type == "Video") {
        VQmtVideo* video = VQmtVideo::Create(&mManager, name);
        ReadVQmtVideo(*video);
        AddObject(fullName, *video);
        scene.AddVideo(video);
    } else if (type == "Deformer" && subType == "Skin") {
        VQmtSkin* skin = VQmtSkin::Create(&mManager, name);
        ReadVQmtSkin(*skin);
        // Skins and clusters are tied to the scene through its root property, unlike materials or
        // textures, which have an Add call of their own.
        sceneRoot.ConnectSrcObject(skin);
        AddObject(fullName, *skin);
    } else if (type == "Deformer" && subType == "Cluster") {
        VQmtCluster* cluster = VQmtCluster::Create(&mManager, name);
        ReadVQmtCluster(*cluster);
        sceneRoot.ConnectSrcObject(cluster);
        AddObject(fullName, *cluster);
    } else if (type == "Pose" && subType == "CharacterPose") {
        // The scene creates the pose itself and returns its index, or -1 on failure. A pose that
        // does not read is removed by that same index.
        const int index = scene.CreateCharacterPose(name);
        VQmtCharacterPose* pose = index != -1 ? scene.GetCharacterPose(index) : nullptr;
        if (pose != nullptr && !ReadVQmtCharacterPose(*pose))
            scene.DestroyCharacterPose(index);
    } else if (type == "Pose" && (subType == "BindPose" || subType == "RestPose")) {
        // Created outside the scene, so a pose that does not read has to be destroyed here rather
        // than removed from the scene.
        VQmtPose* pose = VQmtPose::Create(&mManager, name);
        const bool bindPose = subType == "BindPose";
        // True for "BindPose", false for "RestPose"; the same value tells ReadVQmtPose which kind
        // it is reading.
        pose->SetIsBindPose(bindPose);
        if (ReadVQmtPose(scene, *pose, bindPose))
            scene.AddPose(pose);
        else
            pose->Destroy();
    } else if (type == "GenericNode") {
        VQmtGenericNode* node = VQmtGenericNode::Create(&mManager, name);
        ReadVQmtGenericNode(*node);
        scene.AddGenericNode(node);
        AddObject(fullName, *node);
    } else if (type == "Constraint" && subType == "Character") {
        const int index = scene.CreateCharacter(name);
        VQmtCharacter* character = index != -1 ? scene.GetCharacter(index) : nullptr;
        if (character != nullptr) {
            ReadVQmtCharacter(*character);
            AddObject(fullName, *character);
        }
    } else if (type == "Constraint" && qmt5::IsConstraintSubType(subType)) {
        VQmtConstraint* constraint = qmt5::CreateConstraint(mManager, subType, name);
        // Connected and registered only after a successful read, so the lookup for connections
        // holds no pointer to a constraint destroyed below.
        if (constraint != nullptr && ReadVQmtConstraint(*constraint)) {
            sceneRoot.ConnectSrcObject(constraint);
            AddObject(fullName, *constraint);
        } else if (constraint != nullptr) {
            constraint->Destroy();
        }
    } else if (type == "ControlSetPlug" && subType == "ControlSetPlug") {
        const int index = scene.CreateControlSetPlug(name);
        VQmtControlSetPlug* plug = index != -1 ? scene.GetControlSetPlug(index) : nullptr;
        if (plug != nullptr) {
            mStream->FieldReadI("Version", 100);
            VQmtReadProperties(plug);
            AddObject(fullName, *plug);
        }
    } else {
        // Also reached by known types with an unhandled subtype, such as a "Deformer" that is
        // neither "Skin" nor "Cluster". Reading goes on with the next object.
        Warn(qmt5::kUnknownObjectEntry, "Unknown object kind", "Objects of these kinds were skipped.",
             type + " " + subType + ": " + name);
    }
    return true;
}

bool VQmtReaderQmt::ReadVQmtGenericNode(VQmtGenericNode&)
{
    // Its "Version" is all the record holds for now.
    mStream->FieldReadI("Version", 100);
    return true;
}

// ---- "Connections" -----------------------------------------------------------------------------

bool VQmtReaderQmt::ReadConnectionSection(VQmtNode* root)
{
    if (!mStream->FieldReadBegin("Connections"))
        return true;
    // Collects the node-to-node links during the pass; they take effect only in Apply, after the
    // section is closed. Other connections are made at once.
    HierarchyLinks links;
    if (mStream->FieldReadBlockBegin()) {
        for (int count = mStream->FieldGetInstanceCount("Connect"), i = 0; i < count; ++i) {
            if (!mStream->FieldReadBegin("Connect", i))
                break;
            const VString kind(mStream->FieldReadC());
            VQmtObject* source = nullptr;
            VQmtObject* destination = nullptr;
            VQmtProperty sourceProperty;
            VQmtProperty destinationProperty;
            // The names read, for the warning of an end that is missing.
            VString detail = kind;
            // Each call consumes one value, so the calls must follow the stored order and stay in
            // separate statements. For "OO" with the names A and B, detail ends as "OO A B".
            const auto next = [this, &detail]() {
                const VString text(mStream->FieldReadC());
                detail += VString(" ") + text;
                return text;
            };
            if (kind == "OO") {
                source = FindObject(next());
                destination = FindObject(next());
            } else if (kind == "PO") {
                // Stored as source, source property, destination. A property that is not found
                // clears the source, so the single null test below covers both cases.
                source = FindObject(next());
                if (source != nullptr) {
                    sourceProperty = qmt5::FindChildProperty(source, next());
                    if (!sourceProperty.IsValid())
                        source = nullptr;
                }
                destination = FindObject(next());
            } else if (kind == "OP") {
                // Here the property belongs to the destination and comes last; if it is not found,
                // the destination is cleared.
                source = FindObject(next());
                destination = FindObject(next());
                if (destination != nullptr) {
                    destinationProperty = qmt5::FindChildProperty(destination, next());
                    if (!destinationProperty.IsValid())
                        destination = nullptr;
                }
            }
            // A connection of another kind leaves both ends null: it is skipped without a warning.
            const bool knownKind = kind == "OO" || kind == "PO" || kind == "OP";
            if (knownKind && (source == nullptr || destination == nullptr))
                Warn(qmt5::kUnknownConnectionEntry, "Unknown connection end",
                     "Connections to objects or properties that the file does not hold were skipped.", detail);
            // An object connected to itself is dropped silently, since both of its ends were
            // found.
            if (source != nullptr && destination != nullptr && source != destination) {
                // Null for an end that is not a node; only when both casts succeed, and no
                // property is involved, does the link count as hierarchy.
                VQmtNode* child = dynamic_cast<VQmtNode*>(source);
                VQmtNode* parent = dynamic_cast<VQmtNode*>(destination);
                if (sourceProperty.IsValid()) {
                    // Within this block the name root means the destination's root property and
                    // hides the node parameter.
                    VQmtProperty& root = destination->GetRootProperty();
                    // The test keeps a connection listed twice in the file from being made twice.
                    if (!root.IsConnectedSrcProperty(sourceProperty))
                        root.ConnectSrcProperty(sourceProperty);
                } else if (destinationProperty.IsValid()) {
                    if (!destinationProperty.IsConnectedSrcObject(source))
                        destinationProperty.ConnectSrcObject(source);
                } else if (child != nullptr && parent != nullptr) {
                    // A node under a node, made with the others after the
                    // pass; the root is no one's child.
                    if (child != root && links.Claim(parent, child) == HierarchyLinks::eTooDeep)
                        WarnHierarchyTooDeep(child->GetName());
                } else {
                    // At least one end is not a node, for example a material connected to a node,
                    // so the source goes directly under the destination's root property.
                    VQmtProperty& root = destination->GetRootProperty();
                    if (!root.IsConnectedSrcObject(source))
                        root.ConnectSrcObject(source);
                }
            }
            mStream->FieldReadEnd();
        }
        mStream->FieldReadBlockEnd();
    }
    mStream->FieldReadEnd();
    // Without a root node the collected hierarchy links are not applied, while the connections
    // made during the pass remain.
    if (root != nullptr && links.Apply(*root) > 0)
        WarnHierarchyTooDeep("");
    return true;
}

// ---- "SceneGenericPersistence" -----------------------------------------------------------------

bool VQmtReaderQmt::ReadSceneGenericPersistenceSection(VQmtScene& scene)
{
    if (!mStream->FieldReadBegin("SceneGenericPersistence"))
        return true;
    bool ok = true;
    if (mStream->FieldReadBlockBegin()) {
        // On unless the option says otherwise. When switched off, ok stays true and the other
        // poses are still read.
        const bool characters = GetBoolOption("CHARACTER", true);
        if (characters)
            ok = ReadCharacterPose(scene);
        // A failed character pose skips the other poses, but the scene information is still read
        // and the fields are closed before the failure is returned.
        if (ok)
            ReadPoses(scene, false);
        // Only a scene information of its own replaces one read before.
        if (VQmtDocumentInfo* info = ReadSceneInfo())
            scene.SetDocumentInfo(info);
        mStream->FieldReadBlockEnd();
    }
    mStream->FieldReadEnd();
    return ok;
}

bool VQmtReaderQmt::ReadCharacterPose(VQmtScene& scene)
{
    // Cleared here too, so that a failure in another section does not stop this loop before its
    // first pose.
    mPoseSceneFailed = false;
    for (int count = mStream->FieldGetInstanceCount("Pose"), i = 0; i < count && !mPoseSceneFailed; ++i) {
        if (!mStream->FieldReadBegin("Pose", i))
            break;
        // The name is a value of the field itself and is read before its block is opened.
        const VString name = VQmtObject::StripPrefix(mStream->FieldReadC());
        if (mStream->FieldReadBlockBegin()) {
            const char* type = mStream->FieldReadC("Type", "");
            // Only character poses that hold a scene are made here; other "Pose" records are
            // closed untouched.
            if (type != nullptr && std::strcmp(type, "CharacterPose") == 0 &&
                mStream->FieldGetInstanceCount("PoseScene") > 0) {
                const int index = scene.CreateCharacterPose(name);
                VQmtCharacterPose* pose = index != -1 ? scene.GetCharacterPose(index) : nullptr;
                // A false result alone drops just this pose and the loop goes on; the loop ends
                // early only if mPoseSceneFailed was set as well.
                if (pose != nullptr && !ReadVQmtCharacterPose(*pose))
                    scene.DestroyCharacterPose(index);
            }
            mStream->FieldReadBlockEnd();
        }
        mStream->FieldReadEnd();
    }
    return !mPoseSceneFailed;
}

// Has two outcomes: the result says whether to keep this pose, and mPoseSceneFailed whether the
// surrounding read must stop. Callers destroy the pose on false and test the flag in their loops.
bool VQmtReaderQmt::ReadVQmtCharacterPose(VQmtCharacterPose& pose)
{
    // A pose whose scene does not read is dropped; one nested too deep, or
    // damaged, fails the read around it (mPoseSceneFailed).
    if (!mStream->FieldReadBegin("PoseScene"))
        return false;
    bool read = false;
    // Tested before the block is opened, so a scene beyond the limit is refused without reading
    // any of it.
    if (!PoseSceneDepth::CanEnter()) {
        mError.SetLastError(eFileCorrupted, PoseSceneDepth::kTooDeep);
        mPoseSceneFailed = true;
    } else if (mStream->FieldReadBlockBegin()) {
        // Must exist before ReadPoseScene is called and lives until the end of this branch, so it
        // spans the reading of scenes nested inside this one.
        PoseSceneDepth depth;
        read = ReadPoseScene(mManager, *mStream, pose, mError);
        // The depth error is recognised by its text, so a refusal deep inside also fails the poses
        // around it. Any other failure, unless the stream reports damage, costs only this pose.
        if (!read && (PoseSceneDepth::IsTooDeep(GetLastErrorString()) ||
                      mStream->GetLastErrorID() == VQmt::eFileCorrupted))
            mPoseSceneFailed = true;
        mStream->FieldReadBlockEnd();
    } else if (mStream->GetLastErrorID() == VQmt::eFileCorrupted) {
        // Reached when the block does not open. Only damage counts as an error; a scene that
        // merely has no block returns false and leaves the flag clear.
        mError.SetLastError(eFileCorrupted, "A character pose's scene is damaged");
        mPoseSceneFailed = true;
    }
    mStream->FieldReadEnd();
    return read;
}
