// "Model" objects and the records of the node attributes without geometry
// of their own (null, marker, skeleton, camera, camera switcher, light,
// optical reference), read inside a node's block or a "NodeAttribute"
// object; the old switcher section and the renumbering of switcher indices.
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include "animation/fcurve/VFCurve.h"
#include "base/diagnostics/AccumulatorEntry.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtOpticalReference.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/CreateOrCloneReference.h"
#include "vqmtio/qmt6/NodeAttributeRecords.h"
#include "vqmtio/qmt6/VTypeReadReferences.h"

#include <cmath>
#include <map>
#include <string>
#include <cstring>
#include <strings.h>

namespace {
// Turns a null text into an empty string, so that callers can test IsEmpty() without a null check
// of their own.
VString NodesText(const char* value)
{
    return VString(value != nullptr ? value : "");
}

// The producer cameras whose old camera records win over their property
// values.
const char* const kProducerCameras[] = {"Producer Perspective", "Producer Top",  "Producer Front", "Producer Back",
                                        "Producer Right",       "Producer Left", "Producer Bottom"};

// The match is exact and case-sensitive: "Producer Top" is found, "producer top" is not. The name
// must not be null, as strcmp reads it at once.
bool IsProducerCamera(const char* name)
{
    for (const char* producer : kProducerCameras) {
        if (strcmp(name, producer) == 0)
            return true;
    }
    return false;
}

// The notification entry of attribute types the reader does not know.
const int kUnknownAttributeEntry = 6006;

// The attribute classes by the type name of their record.
enum class AttributeKind
{
    // No table row uses this kind; it only gives the switch in ReadVQmtNodeAttribute a case that
    // makes nothing.
    eNone,
    eNull,
    eMarker,
    eSkeleton,
    eNurb,
    ePatch,
    eMesh,
    eLight,
    eCamera,
    eCameraSwitcher,
    eOptical
};

struct AttributeTypeName
{
    const char* mName;
    AttributeKind mKind;
    // Holds a VQmtMarker::EType or a VQmtSkeleton::ESkeletonType, depending on mKind. For the
    // other kinds it is 0 and is not read.
    int mSubType;
};

// Several type names may share a kind and differ only in the sub-type: "Limb" and "LimbNode" both
// make a VQmtSkeleton, with eLimb and eLimbNode. A new marker or skeleton type needs a row here, a
// new kind also a case in the switch.
const AttributeTypeName kAttributeTypeNames[] = {
    {"Null", AttributeKind::eNull, 0},
    {"Marker", AttributeKind::eMarker, VQmtMarker::eStandard},
    {"OpticalMarker", AttributeKind::eMarker, VQmtMarker::eOptical},
    {"FKEffector", AttributeKind::eMarker, VQmtMarker::eFK_Effector},
    {"IKEffector", AttributeKind::eMarker, VQmtMarker::eIK_Effector},
    {"Root", AttributeKind::eSkeleton, VQmtSkeleton::eRoot},
    {"Limb", AttributeKind::eSkeleton, VQmtSkeleton::eLimb},
    {"LimbNode", AttributeKind::eSkeleton, VQmtSkeleton::eLimbNode},
    {"Effector", AttributeKind::eSkeleton, VQmtSkeleton::eEffector},
    {"Nurb", AttributeKind::eNurb, 0},
    {"Patch", AttributeKind::ePatch, 0},
    {"Mesh", AttributeKind::eMesh, 0},
    {"Light", AttributeKind::eLight, 0},
    {"Camera", AttributeKind::eCamera, 0},
    {"CameraSwitcher", AttributeKind::eCameraSwitcher, 0},
    {"Optical", AttributeKind::eOptical, 0},
};
} // namespace

// ---- "Model" blocks ------------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadVQmtNode(VQmtNode& node, const VString& subType, VTypeReadReferences& refs)
{
    VQmt* stream = Stream();
    // A block without a version counts as 100 and so as old: 231 and below set the two flags, 232
    // and above do not.
    const int version = stream->FieldReadI("Version", 100);
    if (version <= 231) {
        node.mInheritTypeFromOldFile = true;
        mMade.mOldInheritType = true;
    }
    ReadVQmtNodeShading(node);
    ReadVQmtNodeCullingType(node);
    ReadVQmtNodeTarget(node);

    bool readAttributeProperties = false;
    // The attribute comes before the properties because it sets readAttributeProperties, which
    // tells the next call whether attribute properties are to be read. Its return value is not
    // looked at, so the node is read on even when no attribute was set.
    ReadVQmtNodeAttribute(node, subType, readAttributeProperties, refs);
    ReadVQmtNodeProperties(node, readAttributeProperties);

    node.SetMultiLayer(stream->FieldReadI("MultiLayer", 1) != 0);
    // A value outside the range from eOldMultiTake to eMultiTakeAll is ignored and leaves the
    // node's mode as it was, so the cast never makes an unnamed mode.
    const int multiTake = stream->FieldReadI("MultiTake", 0);
    if (multiTake >= VQmtNode::eOldMultiTake && multiTake <= VQmtNode::eMultiTakeAll)
        node.SetMultiTakeMode(static_cast<VQmtNode::EMultiTakeMode>(multiTake));

    // Properties of the attribute that the block left on the node move to
    // the attribute.
    if (VQmtNodeAttribute* attribute = node.GetNodeAttribute()) {
        // The loop takes the names from the attribute and looks each one up on the node. Where
        // both have a property of that name and type, the attribute takes over the node's value
        // and the node's copy is destroyed.
        VQmtPropertyHandle nodeRoot = node.GetRootProperty().GetPropertyHandle();
        const VQmtPropertyHandle attributeRoot = attribute->GetRootProperty().GetPropertyHandle();
        nodeRoot.BeginCreateOrFindProperty();
        // The walk runs over the attribute's properties while only the node's are destroyed, so
        // the handle that GetNextDescendent continues from stays valid.
        for (VQmtPropertyHandle handle = attributeRoot.GetFirstDescendent(); handle.Valid();
             handle = attributeRoot.GetNextDescendent(handle)) {
            VQmtProperty property(handle);
            VQmtProperty found(nodeRoot.Find(property.GetName(), true));
            // A node property that shares the name but has another data type is something else; it
            // stays on the node with its value.
            if (!found.IsValid() || found.GetPropertyDataType() != property.GetPropertyDataType())
                continue;
            // The copy must come before Destroy, as found is the only holder of the value that was
            // read.
            property.CopyValue(found);
            found.Destroy();
        }
        // Closes the bracket opened by BeginCreateOrFindProperty. The continue above stays inside
        // the loop, so this line is reached on every path.
        nodeRoot.EndCreateOrFindProperty();

        // The old camera records of the producer cameras win over their
        // property values.
        VQmtCamera* camera = dynamic_cast<VQmtCamera*>(attribute);
        // The names are compared without their namespace prefix, so a producer camera in a
        // namespace still counts as one.
        if (camera != nullptr && IsProducerCamera(node.GetNameWithoutNameSpacePrefix().Buffer())) {
            double position[3];
            NodeAttributeRecords::GetDouble3(*camera, "Position", position);
            // The position alone decides, axis by axis with a tolerance of 1e-6. If the records
            // gave (0, 0, 400) and the properties (0, 0, 300), the z axis differs by 100 and
            // position, up vector and interest are all written back; if the positions agree, the
            // other two keep their property values.
            if (std::fabs(position[0] - mLastCameraPosition[0]) > 1e-6 ||
                std::fabs(position[1] - mLastCameraPosition[1]) > 1e-6 ||
                std::fabs(position[2] - mLastCameraPosition[2]) > 1e-6) {
                NodeAttributeRecords::SetDouble3(*camera, "Position", mLastCameraPosition);
                NodeAttributeRecords::SetDouble3(*camera, "UpVector", mLastCameraUp);
                NodeAttributeRecords::SetDouble3(*camera, "InterestPosition", mLastCameraLookAt);
            }
        }
    }
    return true;
}

void VQmtReaderQmt6::ReadVQmtNodeShading(VQmtNode& node)
{
    NodeAttributeRecords::ReadShading(Stream(), node);
}

void VQmtReaderQmt6::ReadVQmtNodeCullingType(VQmtNode& node)
{
    NodeAttributeRecords::ReadCulling(Stream(), node);
}

void VQmtReaderQmt6::ReadVQmtNodeTarget(VQmtNode& node)
{
    NodeAttributeRecords::ReadTarget(Stream(), node);
}

bool VQmtReaderQmt6::ReadVQmtNodeProperties(VQmtNode& node, bool readAttributeProperties)
{
    // The flag comes from ReadVQmtNodeAttribute: false when the node shares an attribute found by
    // name or got none.
    const bool ok = ReadPropertiesAndFlags(&node, Stream(), readAttributeProperties);
    // Has to follow the property read, because the pivots and limits are taken from the property
    // values just set.
    node.UpdatePivotsAndLimitsFromProperties();
    return ok;
}

bool VQmtReaderQmt6::ReadVQmtNodeAttribute(VQmtNode& node, const VString& subType, bool& readAttributeProperties,
                                           VTypeReadReferences& refs)
{
    VQmt* stream = Stream();
    // Starts as true for an attribute made here; the paths that share an existing one or make none
    // set it back to false.
    readAttributeProperties = true;
    // The two fields choose between three ways: name and reference clone or create from the
    // referenced object, a name alone shares an object already in the map, and no usable name
    // makes a separate attribute.
    const VString referenceName = NodesText(stream->FieldReadC("NodeAttributeRefTo", ""));
    const VString attributeName = NodesText(stream->FieldReadC("NodeAttributeName", ""));
    // A name without anything behind its prefix names no object: nameless
    // attributes of several nodes stay apart.
    const VString plainName = VQmtObject::StripPrefix(attributeName.Buffer());
    VQmtObject* referenced = nullptr;
    if (!plainName.IsEmpty() && !referenceName.IsEmpty()) {
        VString objectName;
        bool external = false;
        VQmtObject* resolved = nullptr;
        // An external reference comes back as the object itself, an internal one only as a name to
        // look up in the map. If neither gives an object, referenced stays null and the attribute
        // is made new.
        if (refs.GetReferenceResolution(referenceName, objectName, external, resolved))
            referenced = external ? resolved : FindObject(objectName);
    } else if (!plainName.IsEmpty()) {
        // This is how nodes share an attribute: the first node with the name makes and registers
        // it, a second one finds it here and is given the same object. Its properties were dealt
        // with the first time, so they are not read again.
        if (VQmtObject* found = FindObject(attributeName)) {
            readAttributeProperties = false;
            VQmtNodeAttribute* attribute = dynamic_cast<VQmtNodeAttribute*>(found);
            // The name belongs to an object that is not a node attribute. The node is left without
            // one instead of getting a second object under the same name.
            if (attribute == nullptr)
                return false;
            node.SetNodeAttribute(attribute);
            return true;
        }
    }
    VQmtMadeObject<VQmtNodeAttribute> attribute = ReadVQmtNodeAttribute(subType, plainName, attributeName, referenced);
    // Nothing was made, either because the type is unknown or because the geometry is read later.
    // That is no failure for the node, so the result is still true.
    if (!attribute) {
        readAttributeProperties = false;
        return true;
    }
    // The callback reports whether the node really holds the attribute afterwards, and the holder
    // can decide by that whether it still has to keep the object.
    attribute.HandOn([&]() {
        node.SetNodeAttribute(attribute.Get());
        return node.GetNodeAttribute() == attribute.Get();
    });
    return true;
}

// ---- Attributes by type name ---------------------------------------------------------------------

VQmtMadeObject<VQmtNodeAttribute> VQmtReaderQmt6::ReadVQmtNodeAttribute(const VString& typeName, const VString& name,
                                                                        const VString& fullName, VQmtObject* reference)
{
    // Stays null when no row matches; the two checks below tell the geometry kinds that come later
    // from types that are really unknown.
    const AttributeTypeName* entry = nullptr;
    for (const AttributeTypeName& candidate : kAttributeTypeNames) {
        if (typeName == candidate.mName) {
            entry = &candidate;
            break;
        }
    }
    // Geometry kinds without an attribute entry of their own: the node gets
    // its attribute when its geometry block is read, so nothing is skipped.
    static const char* const kGeometryReadLater[] = {"NurbsSurface", "NurbsCurve", "TrimNurbsSurface", "Boundary"};
    // "Nurb", "Patch" and "Mesh" have table rows and are made here; a "NurbsSurface" returns an
    // empty holder without a warning.
    for (const char* geometry : kGeometryReadLater) {
        if (entry == nullptr && typeName == geometry)
            return {};
    }
    // Without a notification object the type is skipped silently. With one, AddEntry gives the id
    // under which the type name is added as a detail.
    if (entry == nullptr) {
        // Skipped with a warning to the user.
        if (VQmtUserNotification* notification = mManager.GetUserNotification()) {
            const int id =
                notification->AddEntry(kUnknownAttributeEntry, "Unknown node attribute type",
                                       "Node attributes of these types were skipped.", AccumulatorEntry::eWarning);
            notification->AddDetail(id, typeName);
        }
        return {};
    }

    // The object of the class, made or cloned, read by the type's member.
    auto made = [&](auto object, auto read) -> VQmtMadeObject<VQmtNodeAttribute> {
        (this->*read)(*object);
        // The bool result of the read member is dropped: an attribute with incomplete records is
        // still handed back. The return also converts the typed holder to one of the base class.
        return object;
    };
    VQmtMadeObject<VQmtNodeAttribute> attribute;
    switch (entry->mKind) {
    case AttributeKind::eNull:
        attribute = made(CreateOrClone<VQmtNull>(name, reference), &VQmtReaderQmt6::ReadVQmtNull);
        break;
    case AttributeKind::eMarker:
    {
        VQmtMadeObject<VQmtMarker> marker = CreateOrClone<VQmtMarker>(name, reference);
        // The type comes from the record's type name and not from its block, so it is set before
        // the block is read. This applies to a clone too, whose type would otherwise be that of
        // the referenced marker.
        marker->SetType(static_cast<VQmtMarker::EType>(entry->mSubType));
        // The holder is moved into made(), so marker must not be used after this line.
        attribute = made(std::move(marker), &VQmtReaderQmt6::ReadVQmtMarker);
        break;
    }
    case AttributeKind::eSkeleton:
    {
        VQmtMadeObject<VQmtSkeleton> skeleton = CreateOrClone<VQmtSkeleton>(name, reference);
        // Same order as for markers: first the skeleton type from the table, such as eRoot for
        // "Root", then the records.
        skeleton->SetSkeletonType(static_cast<VQmtSkeleton::ESkeletonType>(entry->mSubType));
        attribute = made(std::move(skeleton), &VQmtReaderQmt6::ReadVQmtSkeleton);
        break;
    }
    case AttributeKind::eNurb:
        attribute = made(CreateOrClone<VQmtNurb>(name, reference), &VQmtReaderQmt6::ReadVQmtNurb);
        break;
    case AttributeKind::ePatch:
        attribute = made(CreateOrClone<VQmtPatch>(name, reference), &VQmtReaderQmt6::ReadVQmtPatch);
        break;
    case AttributeKind::eMesh:
        attribute = made(CreateOrClone<VQmtMesh>(name, reference), &VQmtReaderQmt6::ReadVQmtMesh);
        break;
    case AttributeKind::eLight:
        attribute = made(CreateOrClone<VQmtLight>(name, reference), &VQmtReaderQmt6::ReadVQmtLight);
        break;
    case AttributeKind::eCamera:
        attribute = made(CreateOrClone<VQmtCamera>(name, reference), &VQmtReaderQmt6::ReadVQmtCamera);
        break;
    case AttributeKind::eCameraSwitcher:
        attribute = made(CreateOrClone<VQmtCameraSwitcher>(name, reference), &VQmtReaderQmt6::ReadVQmtCameraSwitcher);
        break;
    case AttributeKind::eOptical:
        // An optical reference has no records of its own to read here, so it does not go through
        // made().
        attribute = CreateOrClone<VQmtOpticalReference>(name, reference);
        break;
    case AttributeKind::eNone:
        break;
    }
    // Registered under the full name with its prefix, the key that a later node's
    // NodeAttributeName is looked up by. Nameless attributes stay out, or nodes would share them
    // by accident.
    if (attribute && !fullName.IsEmpty() && !name.IsEmpty())
        mObjectMap.Insert(fullName.Buffer(), attribute.Get());
    return attribute;
}

// ---- Records of each attribute type ------------------------------------------------------------

bool VQmtReaderQmt6::ReadVQmtNull(VQmtNull& null)
{
    NodeAttributeRecords::ReadNull(Stream(), null);
    return true;
}

bool VQmtReaderQmt6::ReadVQmtSkeleton(VQmtSkeleton& skeleton)
{
    NodeAttributeRecords::ReadSkeleton(Stream(), skeleton);
    return true;
}

bool VQmtReaderQmt6::ReadVQmtLight(VQmtLight& light)
{
    NodeAttributeRecords::ReadLight(Stream(), light);
    return true;
}

bool VQmtReaderQmt6::ReadVQmtCamera(VQmtCamera& camera)
{
    // The three values are copied right after the records, before the property read can replace
    // them. ReadVQmtNode compares with these copies, and the next camera overwrites them.
    NodeAttributeRecords::ReadCamera(Stream(), camera);
    NodeAttributeRecords::GetDouble3(camera, "Position", mLastCameraPosition);
    NodeAttributeRecords::GetDouble3(camera, "UpVector", mLastCameraUp);
    NodeAttributeRecords::GetDouble3(camera, "InterestPosition", mLastCameraLookAt);
    return true;
}

bool VQmtReaderQmt6::ReadVQmtCameraSwitcher(VQmtCameraSwitcher& switcher)
{
    NodeAttributeRecords::ReadCameraSwitcher(Stream(), switcher);
    return true;
}

bool VQmtReaderQmt6::ReadVQmtMarker(VQmtMarker& marker)
{
    NodeAttributeRecords::ReadMarker(Stream(), marker);
    return true;
}

// ---- Camera switchers ----------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadCameraSwitcher(VQmtScene& scene)
{
    VQmt* stream = Stream();
    VQmtGlobalCameraSettings* settings = scene.GetGlobalCameraSettings();
    VQmtCameraSwitcher* switcher = settings != nullptr ? settings->GetCameraSwitcher() : nullptr;
    // The field is opened only if there is a switcher to fill, because the null check comes first.
    // Both early exits therefore leave no field open and need no FieldReadEnd.
    if (switcher == nullptr || !stream->FieldReadBegin("Switcher"))
        return true;
    // A "Switcher" field without a block changes nothing, but the field itself must still be
    // closed below.
    if (stream->FieldReadBlockBegin()) {
        ReadVQmtCameraSwitcher(*switcher);
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    return true;
}

void VQmtReaderQmt6::ReorderCameraSwitcherIndices(VQmtScene& scene)
{
    VQmtGlobalCameraSettings* settings = scene.GetGlobalCameraSettings();
    // mReadSwitcher wins over the switcher of the global camera settings. With neither, null is
    // passed on together with the scene.
    VQmtCameraSwitcher* global = mReadSwitcher != nullptr ? mReadSwitcher
                                 : settings != nullptr    ? settings->GetCameraSwitcher()
                                                          : nullptr;
    NodeAttributeRecords::ReorderCameraSwitcherIndices(scene, global);
}
