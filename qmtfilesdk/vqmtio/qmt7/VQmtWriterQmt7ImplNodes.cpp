// The records of nodes ("Model"), of node attributes ("NodeAttribute" and
// "Geometry") with the records of each attribute type, and of generic
// nodes.
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include "base/containers/VStringList.h"
#include "object/VQmtDocument.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtGenericNode.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtGeometryBase.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/NodeAttributeRecords.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

namespace {

// The "Version" of a node record.
const int kQmt7NodeRecordVersion = 232;

} // namespace

bool VQmtWriterQmt7Impl::WriteQmtObject(VQmtNode& node)
{
    const VString type = node.GetTypeName();
    return WriteObjectRecord(&node, "Model", type.Buffer(), [&]() { WriteVQmtNodeParameters(node); });
}

bool VQmtWriterQmt7Impl::WriteVQmtNodeParameters(VQmtNode& node)
{
    VQmt* file = File();
    file->FieldWriteI("Version", kQmt7NodeRecordVersion);
    // The pivots, pre- and post-rotations, offsets and limits live in the
    // node's transform state; they go out through its properties, filled
    // for the write and put back after it, as the version-6 writer does.
    NodeAttributeRecords::WithPropertiesFromPivotsAndLimits(node, [&] { WriteVQmtObjectPropertiesAndFlags(&node); });
    file->FieldWriteI("MultiLayer", node.GetMultiLayer() ? 1 : 0);
    file->FieldWriteI("MultiTake", static_cast<int>(node.GetMultiTakeMode()));
    NodeAttributeRecords::WriteShading(file, node);
    NodeAttributeRecords::WriteCulling(file, node);
    // The rotation after aiming and the up vector, which the reader takes
    // back: without them a node aimed at a target would turn otherwise.
    const VQmtVector4 rotation = node.GetPostTargetRotation();
    const VQmtVector4 up = node.GetTargetUpVector();
    const double rotationValues[3] = {rotation[0], rotation[1], rotation[2]};
    const double upValues[3] = {up[0], up[1], up[2]};
    file->FieldWriteDn("PostTargetRotation", rotationValues, 3);
    file->FieldWriteDn("UpTargetRotation", upValues, 3);
    return true;
}

bool VQmtWriterQmt7Impl::WriteQmtObject(VQmtNodeAttribute& attribute)
{
    VQmt* file = File();
    bool header = false;
    if (attribute.GetAttributeType() == VQmtNodeAttribute::eUnidentified) {
        // A class registered at run time: its own kind and class name, and
        // nothing but its properties.
        const kQmtClassId classId = attribute.GetRuntimeClassId();
        const char* kind = classId.GetQmtFileTypeName(false);
        header = WriteVQmtObjectHeaderAndReferenceIfAny(&attribute, kind != nullptr && *kind != '\0' ? kind : "NodeAttribute",
                                                        classId.GetName());
        if (!header) {
            file->FieldWriteEnd();
            return false;
        }
        file->FieldWriteBlockBegin();
        WriteVQmtObjectPropertiesAndFlags(&attribute);
    } else {
        // An effector goes out as one, so that it comes back as one (its
        // class's type name is that of a root).
        const VQmtSkeleton* skeleton = dynamic_cast<const VQmtSkeleton*>(&attribute);
        const VString type = skeleton != nullptr && skeleton->GetSkeletonType() == VQmtSkeleton::eEffector
                                 ? VString("Effector")
                                 : attribute.GetTypeName();
        const char* kind = attribute.Is(VQmtGeometryBase::ClassId) ? "Geometry" : "NodeAttribute";
        header = WriteVQmtObjectHeaderAndReferenceIfAny(&attribute, kind, type.Buffer());
        if (!header) {
            // An attribute that instances an object the file does not name
            // gets no block.
            file->FieldWriteEnd();
            return false;
        }
        file->FieldWriteBlockBegin();
        WriteVQmtObjectPropertiesAndFlags(&attribute);
        WriteVQmtNodeAttribute(&attribute);
    }
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtNodeAttribute(VQmtNodeAttribute* attribute)
{
    if (attribute == nullptr) {
        WriteVQmtNull(nullptr);
        return true;
    }
    const bool loadedHere = !attribute->ContentIsLoaded();
    if (loadedHere)
        attribute->ContentLoad();
    const bool model = GetOptionBool("MODEL", true);
    switch (attribute->GetAttributeType()) {
    case VQmtNodeAttribute::eUnidentified:
        break;
    case VQmtNodeAttribute::eNull:
        WriteVQmtNull(static_cast<VQmtNull*>(attribute));
        break;
    case VQmtNodeAttribute::eMarker:
        if (attribute->GetNode() != nullptr)
            WriteVQmtMarker(*attribute->GetNode());
        break;
    case VQmtNodeAttribute::eSkeleton:
        WriteVQmtSkeleton(*static_cast<VQmtSkeleton*>(attribute));
        break;
    case VQmtNodeAttribute::eCamera:
        WriteVQmtCamera(*static_cast<VQmtCamera*>(attribute));
        break;
    case VQmtNodeAttribute::eCameraSwitcher:
        if (model)
            WriteVQmtCameraSwitcher(*static_cast<VQmtCameraSwitcher*>(attribute));
        else
            WriteVQmtNull(nullptr);
        break;
    case VQmtNodeAttribute::eLight:
        WriteVQmtLight(*static_cast<VQmtLight*>(attribute));
        break;
    case VQmtNodeAttribute::eMesh:
    case VQmtNodeAttribute::eNurb:
    case VQmtNodeAttribute::ePatch:
    case VQmtNodeAttribute::eNurbsCurve:
    case VQmtNodeAttribute::eTrimNurbsSurface:
    case VQmtNodeAttribute::eBoundary:
    case VQmtNodeAttribute::eNurbsSurface:
        // With the models on, a geometry's records are those of its own
        // writer; without, the file keeps a null in its place.
        if (!model)
            WriteVQmtNull(nullptr);
        break;
    case VQmtNodeAttribute::eOpticalReference:
        if (!model)
            WriteVQmtNull(nullptr);
        break;
    default:
        if (!model)
            WriteVQmtNull(nullptr);
        break;
    }
    if (loadedHere)
        attribute->ContentUnload();
    return true;
}

bool VQmtWriterQmt7Impl::WriteNodeType(VQmtNode& node)
{
    NodeAttributeRecords::WriteTypeFlags(File(), node.GetTypeFlags());
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtNull(VQmtNull* null)
{
    NodeAttributeRecords::WriteNull(File(), null);
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtMarker(VQmtNode& node)
{
    return WriteNodeType(node);
}

bool VQmtWriterQmt7Impl::WriteVQmtSkeleton(VQmtSkeleton& skeleton)
{
    const int type = static_cast<int>(skeleton.GetSkeletonType());
    if (skeleton.GetNode() == nullptr || type < VQmtSkeleton::eRoot || type > VQmtSkeleton::eEffector)
        return false;
    return WriteNodeType(*skeleton.GetNode());
}

bool VQmtWriterQmt7Impl::WriteQmtObject(VQmtGenericNode& node)
{
    const VString type = node.GetTypeName();
    return WriteObjectRecord(&node, "GenericNode", type.Buffer(), [&]() {
        File()->FieldWriteI("Version", 100);
        WriteVQmtObjectPropertiesAndFlags(&node);
    });
}

bool VQmtWriterQmt7Impl::WriteGenericNodes(VQmtDocument* document)
{
    if (document == nullptr)
        return false;
    for (VQmtObject* object : CollectObjectsByDepth(document, VQmtGenericNode::ClassId)) {
        if (!object->GetObjectFlags(VQmtObject::eHidden))
            WriteQmtObject(*static_cast<VQmtGenericNode*>(object));
    }
    return true;
}
