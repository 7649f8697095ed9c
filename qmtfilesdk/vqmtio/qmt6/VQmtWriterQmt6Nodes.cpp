// "Model" objects and the records of the node attributes that have no
// geometry of their own (null, marker, skeleton, camera, camera switcher,
// light), written inside their node's block or as "NodeAttribute" objects.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"
#include "base/core/VWorkProgress.h"

#include "base/containers/VStringList.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtGenericNode.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtGeometryBase.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/NodeAttributeRecords.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <vector>

namespace {
typedef VQmtNodeAttribute A;

// The attribute a node's block carries: only its default attribute, and
// only when that one is not stored as an object of its own.
bool WrittenInsideNode(const VQmtNode& node)
{
    // WriteNodeAttributes applies the same test the other way round. The two must stay in step, or
    // an attribute attached to a node would be written twice or not at all.
    return !qmt6::IsStorableNodeAttribute(node.GetNodeAttribute());
}
} // namespace

// ---- "Model" objects ---------------------------------------------------------------------

const char* VQmtWriterQmt6::GetNodeAttributeTypeName(const VQmtObject& object, VString& storage)
{
    // An effector keeps its own kind in the file rather than passing for a
    // root.
    const VQmtSkeleton* skeleton = dynamic_cast<const VQmtSkeleton*>(&object);
    // The object may be the skeleton attribute itself or the node that carries it, so both are
    // tried. A node without an attribute is no special case, as dynamic_cast of a null pointer
    // gives null.
    const VQmtNode* node = dynamic_cast<const VQmtNode*>(&object);
    if (skeleton == nullptr && node != nullptr)
        skeleton = dynamic_cast<const VQmtSkeleton*>(node->GetNodeAttribute());
    if (skeleton != nullptr && skeleton->GetSkeletonType() == VQmtSkeleton::eEffector)
        return "Effector";
    // The returned pointer may point into "storage", which is why the caller supplies it: a local
    // string would be gone on return. The caller has to keep it alive as long as it uses the name.
    storage = object.GetTypeName();
    return storage;
}

bool VQmtWriterQmt6::WriteModel(VQmtNode* node)
{
    // Progress is reported before the count goes up, so it tells how many objects came before this
    // one: with mStoredObjects at 4, it reports 4 and leaves 5.
    VWorkProgress::Report(mStoredObjects, mExpectedObjects);
    ++mStoredObjects;
    return WriteVQmtNode(*node);
}

bool VQmtWriterQmt6::WriteVQmtNode(VQmtNode& node)
{
    // When the header is refused no block has been opened, so WriteVQmtNodeEnd must not run; it
    // would close a block and a record that belong to something else.
    if (!WriteVQmtNodeBegin(node))
        return false;
    WriteVQmtNodeParameters(node);
    WriteVQmtNodeEnd(node);
    return true;
}

bool VQmtWriterQmt6::WriteVQmtNodeBegin(VQmtNode& node)
{
    VString storage;
    if (!WriteVQmtObjectHeaderAndReferenceIfAny(&node, "Model", GetNodeAttributeTypeName(node, storage)))
        return false;
    File()->FieldWriteBlockBegin();
    return true;
}

void VQmtWriterQmt6::WriteVQmtNodeEnd(VQmtNode&)
{
    // Closes what WriteVQmtNodeBegin opened, innermost first: the block, then the "Model" record.
    File()->FieldWriteBlockEnd();
    File()->FieldWriteEnd();
}

void VQmtWriterQmt6::WriteVQmtNodeVersion(VQmtNode&)
{
    File()->FieldWriteI("Version", 232);
}

bool VQmtWriterQmt6::WriteVQmtNodeProperties(VQmtNode& node)
{
    bool written = true;
    // The properties have to be written inside the callback, while the helper has them filled from
    // the node's pivots and limits. The result comes out through the captured variable.
    NodeAttributeRecords::WithPropertiesFromPivotsAndLimits(node, [&] { written = WriteVQmtObjectPropertiesAndFlags(&node); });
    return written;
}

void VQmtWriterQmt6::WriteVQmtNodeShading(VQmtNode& node)
{
    NodeAttributeRecords::WriteShading(File(), node);
}

void VQmtWriterQmt6::WriteVQmtNodeCullingType(VQmtNode& node)
{
    NodeAttributeRecords::WriteCulling(File(), node);
}

bool VQmtWriterQmt6::WriteVQmtNodeParameters(VQmtNode& node)
{
    VQmt* file = File();
    WriteVQmtNodeVersion(node);
    WriteVQmtNodeProperties(node);
    file->FieldWriteI("MultiLayer", node.GetMultiLayer() ? 1 : 0);
    file->FieldWriteI("MultiTake", static_cast<int>(node.GetMultiTakeMode()));
    WriteVQmtNodeShading(node);
    WriteVQmtNodeCullingType(node);
    if (WrittenInsideNode(node)) {
        // The node is noted only while its attribute is being written. Putting back the previous
        // value, not null, keeps an outer node's setting intact if these writes nest.
        VQmtNode* const previous = mNodeBeingWritten;
        mNodeBeingWritten = &node;
        WriteVQmtNodeAttribute(node.GetNodeAttribute());
        mNodeBeingWritten = previous;
    }
    return true;
}

// ---- Attribute dispatch ---------------------------------------------------------------------

bool VQmtWriterQmt6::WriteVQmtNodeAttribute(VQmtNodeAttribute* attribute)
{
    VQmt* file = File();
    // A node without an attribute still gets the null records, but no "NodeAttributeName", since
    // there is no object to name.
    if (attribute == nullptr) {
        WriteVQmtNull(nullptr);
        return true;
    }
    // Content is unloaded at the end only if it was loaded here; content that was already in
    // memory stays there for whoever loaded it.
    const bool loadedHere = !attribute->ContentIsLoaded();
    if (loadedHere)
        attribute->ContentLoad();
    const bool model = GetOptionBool("MODEL", true);
    // "named" tells whether the name and reference records follow. With "MODEL" off, a mesh sets
    // it to false and is written as a null without a name; with "MODEL" on, it gets its geometry
    // records and its name. Null, marker, skeleton, camera and light leave it true whatever the
    // option says.
    bool named = true;
    switch (attribute->GetAttributeType()) {
    case A::eNull:
        WriteVQmtNull(static_cast<VQmtNull*>(attribute));
        break;
    case A::eMarker:
        if (attribute->GetNode() != nullptr)
            WriteVQmtMarker(*attribute->GetNode());
        break;
    case A::eSkeleton:
        WriteVQmtSkeleton(*static_cast<VQmtSkeleton*>(attribute));
        break;
    case A::eCamera:
        WriteVQmtCamera(*static_cast<VQmtCamera*>(attribute));
        break;
    case A::eLight:
        WriteVQmtLight(*static_cast<VQmtLight*>(attribute));
        break;
    case A::eCameraSwitcher:
        if (model)
            WriteVQmtCameraSwitcher(*static_cast<VQmtCameraSwitcher*>(attribute));
        named = model;
        break;
    case A::eMesh:
    case A::eNurb:
    case A::ePatch:
    case A::eNurbsCurve:
    case A::eTrimNurbsSurface:
    case A::eBoundary:
    case A::eNurbsSurface:
        if (model)
            WriteGeometryRecords(static_cast<VQmtGeometry*>(attribute));
        named = model;
        break;
    // A shape writes no records of its own here: with "MODEL" on only its name follows, and with
    // it off the null records take its place.
    case A::eShape:
        named = model;
        break;
    // With "MODEL" on, an attribute type not listed above writes neither records nor a name; with
    // it off, it becomes a null.
    default:
        named = false;
        break;
    }
    if (!named && !model)
        WriteVQmtNull(nullptr);
    if (named) {
        file->FieldWriteC("NodeAttributeName", attribute->GetNameWithNameSpacePrefix());
        const VQmtObject* referenced = attribute->GetReferenceTo();
        // The reference record needs both a referenced object and a name for it in mReferences; if
        // either is absent the record is left out.
        const char* reference =
            referenced != nullptr && mReferences != nullptr ? mReferences->FindReferenceName(referenced) : nullptr;
        if (reference != nullptr)
            file->FieldWriteC("NodeAttributeRefTo", reference);
    }
    // Unloading waits until the name and the reference have been read. The cases above leave by
    // break, so they all reach this point; a return added in one of them would skip it.
    if (loadedHere)
        attribute->ContentUnload();
    return true;
}

// ---- Records of each attribute type ------------------------------------------------------------

bool VQmtWriterQmt6::WriteVQmtNull(VQmtNull* null)
{
    NodeAttributeRecords::WriteNull(File(), null);
    return true;
}

bool VQmtWriterQmt6::WriteNodeType(VQmtNode& node)
{
    // The flags belong to the node and not to its attribute, so the marker and skeleton writers
    // need an attribute that is attached to one.
    NodeAttributeRecords::WriteTypeFlags(File(), node.GetTypeFlags());
    return true;
}

bool VQmtWriterQmt6::WriteVQmtMarker(VQmtNode& node)
{
    return WriteNodeType(node);
}

bool VQmtWriterQmt6::WriteVQmtSkeleton(VQmtSkeleton& skeleton)
{
    const int type = static_cast<int>(skeleton.GetSkeletonType());
    // The range check relies on eRoot being the lowest and eEffector the highest skeleton type. A
    // skeleton without a node, or outside that range, writes nothing and gives false.
    if (skeleton.GetNode() == nullptr || type < VQmtSkeleton::eRoot || type > VQmtSkeleton::eEffector)
        return false;
    return WriteNodeType(*skeleton.GetNode());
}

bool VQmtWriterQmt6::WriteVQmtCamera(VQmtCamera& camera)
{
    return NodeAttributeRecords::WriteCamera(File(), camera);
}

bool VQmtWriterQmt6::WriteVQmtCameraSwitcher(VQmtCameraSwitcher& switcher)
{
    NodeAttributeRecords::WriteCameraSwitcher(File(), switcher);
    return true;
}

bool VQmtWriterQmt6::WriteVQmtLight(VQmtLight&)
{
    // Only the file is handed on, so these records take nothing from the light passed in.
    NodeAttributeRecords::WriteLight(File());
    return true;
}

// ---- Separate attribute objects and generic nodes ---------------------------------------------------

bool VQmtWriterQmt6::WriteNodeAttributes(VQmtDocument* document)
{
    for (VQmtNodeAttribute* attribute : qmt6::SourceObjectsOf<VQmtNodeAttribute>(*document)) {
        // Attached attributes that are not storable were left to their node's block. One without a
        // node has no such block, so it is written here even when it is not storable.
        if (attribute->GetNode() != nullptr && !qmt6::IsStorableNodeAttribute(attribute))
            continue;
        // Declared outside the call because the type name passed last may point into it and has to
        // last until the record is written.
        VString storage;
        const char* recordName = attribute->Is(VQmtGeometryBase::ClassId) ? "Geometry" : "NodeAttribute";
        WriteObjectRecord(
            attribute, recordName,
            [&] {
                // Properties come before the type's own records. This path does not set
                // mNodeBeingWritten, unlike WriteVQmtNodeParameters.
                WriteVQmtObjectPropertiesAndFlags(attribute);
                WriteVQmtNodeAttribute(attribute);
            },
            GetNodeAttributeTypeName(*attribute, storage));
    }
    return true;
}

bool VQmtWriterQmt6::WriteVQmtGenericNodes(VQmtScene& scene)
{
    for (int i = 0; i < scene.GetGenericNodeCount(); ++i) {
        VQmtGenericNode* node = scene.GetGenericNode(i);
        // Empty slots are skipped, and a scene without generic nodes writes nothing and still
        // gives true.
        if (node != nullptr)
            WriteObjectRecord(node, "GenericNode", [&] { WriteVersionAndProperties(*node, 100); });
    }
    return true;
}
