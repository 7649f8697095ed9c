// Nodes ("Model"), node attributes ("NodeAttribute") by their sub-type with
// the old records of each attribute type, and generic nodes, on reading.
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtGenericNode.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtOpticalReference.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/CreateOrCloneReference.h"
#include "vqmtio/qmt6/NodeAttributeRecords.h"
#include "vqmtio/qmt6/ObjectRecordFrame.h"

namespace {

// The node attribute classes by the type names their records carry; the
// sub-type, when not -1, is the marker's or the skeleton's type.
struct Qmt7AttributeType
{
    const char* mName;
    const kQmtClassId* mClassId;
    int mSubType;
};
const Qmt7AttributeType kQmt7AttributeTypes[] = {
    {"Null", &VQmtNull::ClassId, -1},
    {"Marker", &VQmtMarker::ClassId, VQmtMarker::eStandard},
    {"OpticalMarker", &VQmtMarker::ClassId, VQmtMarker::eOptical},
    {"FKEffector", &VQmtMarker::ClassId, VQmtMarker::eFK_Effector},
    {"IKEffector", &VQmtMarker::ClassId, VQmtMarker::eIK_Effector},
    {"Root", &VQmtSkeleton::ClassId, VQmtSkeleton::eRoot},
    {"Limb", &VQmtSkeleton::ClassId, VQmtSkeleton::eLimb},
    {"LimbNode", &VQmtSkeleton::ClassId, VQmtSkeleton::eLimbNode},
    {"Effector", &VQmtSkeleton::ClassId, VQmtSkeleton::eEffector},
    {"Light", &VQmtLight::ClassId, -1},
    {"Camera", &VQmtCamera::ClassId, -1},
    {"CameraSwitcher", &VQmtCameraSwitcher::ClassId, -1},
    {"Optical", &VQmtOpticalReference::ClassId, -1},
};

} // namespace

bool VQmtReaderQmt7Impl::ReadVQmtNode(VQmtNode& node, const VString&, VTypeReadReferences&)
{
    VQmt* stream = Stream();
    // Nodes of the records before this version take their inherit type
    // from the scene fix-up.
    if (stream->FieldReadI("Version", 100) <= 231)
        node.mInheritTypeFromOldFile = true;
    NodeAttributeRecords::ReadShading(stream, node);
    NodeAttributeRecords::ReadCulling(stream, node);
    NodeAttributeRecords::ReadTarget(stream, node);
    // The properties come after, so that a "Visibility" property wins over
    // "Hidden".
    ReadPropertiesAndFlags(&node);
    node.UpdatePivotsAndLimitsFromProperties();
    node.SetMultiLayer(stream->FieldReadI("MultiLayer", 1) != 0);
    const int multiTake = stream->FieldReadI("MultiTake", 0);
    if (multiTake >= VQmtNode::eOldMultiTake && multiTake <= VQmtNode::eMultiTakeAll)
        node.SetMultiTakeMode(static_cast<VQmtNode::EMultiTakeMode>(multiTake));
    return true;
}

VQmtMadeObject<VQmtObject> VQmtReaderQmt7Impl::ReadVQmtNodeAttribute(const VString& subType, const VString& name,
                                                                     long long id, VQmtObject* referenced)
{
    if (id == 0)
        return {};
    VQmt* stream = Stream();
    const Qmt7AttributeType* known = nullptr;
    for (const Qmt7AttributeType& type : kQmt7AttributeTypes) {
        if (subType == type.mName) {
            known = &type;
            break;
        }
    }
    kQmtClassId classId;
    if (known != nullptr) {
        classId = *known->mClassId;
    } else {
        // A type name of no built-in class: a class registered under it,
        // derived from the node attribute.
        classId = mManager.FindQmtFileClass("NodeAttribute", subType);
        if (!classId.IsValid() || !classId.Is(VQmtNodeAttribute::ClassId))
            classId = ObjectRecordFrame::CheckRuntimeClass("NodeAttribute", subType, mManager,
                                                           VQmtNodeAttribute::ClassId,
                                                           VQmtNodeAttribute::SdkManagerCreate);
    }
    // A referenced object of another class is not cloned.
    if (referenced != nullptr && classId.IsValid() && !referenced->Is(classId))
        referenced = nullptr;
    VQmtMadeObject<VQmtObject> made = CreateOrCloneReference(mManager, name, referenced, classId, mTemplates);
    VQmtObject* attribute = made.Get();
    if (attribute == nullptr)
        return made;
    // The records of older files first, so that "P" records win over them.
    if (VQmtNull* null = dynamic_cast<VQmtNull*>(attribute)) {
        ReadVQmtNull(*null);
    } else if (VQmtMarker* marker = dynamic_cast<VQmtMarker*>(attribute)) {
        if (known != nullptr && known->mSubType >= 0)
            marker->SetType(static_cast<VQmtMarker::EType>(known->mSubType));
        ReadVQmtMarker(*marker);
    } else if (VQmtSkeleton* skeleton = dynamic_cast<VQmtSkeleton*>(attribute)) {
        if (known != nullptr && known->mSubType >= 0)
            skeleton->SetSkeletonType(static_cast<VQmtSkeleton::ESkeletonType>(known->mSubType));
        NodeAttributeRecords::ReadSkeleton(stream, *skeleton);
    } else if (VQmtLight* light = dynamic_cast<VQmtLight*>(attribute)) {
        ReadVQmtLight(*light);
    } else if (VQmtCamera* camera = dynamic_cast<VQmtCamera*>(attribute)) {
        ReadVQmtCamera(*camera);
    } else if (VQmtCameraSwitcher* switcher = dynamic_cast<VQmtCameraSwitcher*>(attribute)) {
        ReadVQmtCameraSwitcher(*switcher);
    }
    ReadPropertiesAndFlags(attribute);
    return made;
}

bool VQmtReaderQmt7Impl::ReadVQmtNull(VQmtNull& null)
{
    NodeAttributeRecords::ReadNull(Stream(), null);
    return true;
}

bool VQmtReaderQmt7Impl::ReadVQmtMarker(VQmtMarker& marker)
{
    NodeAttributeRecords::ReadMarker(Stream(), marker);
    return true;
}

bool VQmtReaderQmt7Impl::ReadVQmtGenericNode(VQmtGenericNode& node)
{
    Stream()->FieldReadI("Version", 100);
    return ReadPropertiesAndFlags(&node);
}
