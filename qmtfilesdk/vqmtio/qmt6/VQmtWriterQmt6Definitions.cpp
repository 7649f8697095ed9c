// Flattening of sub-documents and the "Definitions" section.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include "object/VQmtDocument.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtSdkManager.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtGenericNode.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterPose.h"
#include "scene/characters/VQmtControlSetPlug.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/geometry/VQmtBoundary.h"
#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtLayerContainer.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtBindingOperator.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtLayeredTexture.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <set>

// ---- Flattening --------------------------------------------------------------------------------

void VQmtWriterQmt6::FlattenDocument(VQmtDocument* document, VTypeObjectHierarchy& hierarchy, bool top)
{
    // A null document leaves the hierarchy exactly as it was passed in, even at the top level,
    // since the list is cleared only after this test.
    if (document == nullptr)
        return;
    // Only the outermost call empties the caller's list. The recursive calls below pass a fresh
    // one and append it to their caller's.
    if (top)
        hierarchy.Clear();
    // Depth first: the members of a nested document are collected before those of the document
    // that holds it. The order matters because each path is asked from the document while it is
    // still connected to its parents; taking the parent's members first would already have cut
    // that connection.
    for (VQmtDocument* sub : qmt6::SourceObjectsOf<VQmtDocument>(*document)) {
        VTypeObjectHierarchy inner;
        FlattenDocument(sub, inner, false);
        hierarchy.AppendHierarchy(inner);
    }
    if (!top) {
        // The path below the root document: its first name and "::" dropped.
        VString path = document->GetPathToRootDocument();
        // With a path of "Root::A::B" this keeps "A::B", so a member "Cube" is recorded as
        // "A::B::Cube". A path without the separator becomes empty, and the member is then
        // recorded as "::Cube".
        const char* separator = strstr(path.Buffer(), "::");
        path = separator != nullptr ? VString(separator + 2) : VString();
        // This is a copy of the member list, so disconnecting objects inside the loop does not
        // disturb the walk. It is walked backwards because UnFlattenDocument reads the hierarchy
        // from its end: members a, b, c are recorded as c, b, a and reconnected as a, b, c.
        const std::vector<VQmtObject*> members = qmt6::SourceObjects(*document, VQmtObject::ClassId);
        for (auto it = members.rbegin(); it != members.rend(); ++it) {
            VQmtObject* object = *it;
            const VString name = object->GetNameOnly();
            // Put back later under the names it has now, name space included.
            hierarchy.AddObject(object, document, VString(object->GetName()), path + "::" + name,
                                VString(object->GetInitialName()));
            // The object belongs to no document from here until the outermost call connects it to
            // the root. Connecting it at once would let it turn up among the members of a document
            // still being walked.
            document->GetRootProperty().DisconnectSrcObject(object);
        }
    } else {
        // Runs once, after all nested levels have been gathered. The root's own direct members are
        // not in the list, so they keep their names and connections.
        for (int i = 0; i < hierarchy.GetCount(); ++i) {
            VQmtObject* object = hierarchy.GetObject(i);
            // Both names receive the path, which is why the hierarchy records the initial name and
            // the current name separately.
            object->SetInitialName(hierarchy.GetObjectRootPathName(i));
            object->SetName(hierarchy.GetObjectRootPathName(i));
            document->GetRootProperty().ConnectSrcObject(object);
        }
    }
}

// Undoes FlattenDocument and needs the hierarchy which that call filled, unchanged. A null
// document skips only the disconnection from the root; names and former owners are still restored.
// The hierarchy itself is not emptied.
void VQmtWriterQmt6::UnFlattenDocument(VQmtDocument* document, VTypeObjectHierarchy& hierarchy)
{
    // Put back last moved first, so that every sub-document gets its
    // members back in their former order.
    for (int i = hierarchy.GetCount() - 1; i >= 0; --i) {
        VQmtObject* object = hierarchy.GetObject(i);
        object->SetInitialName(hierarchy.GetObjectOriginalInitialName(i));
        object->SetName(hierarchy.GetObjectOriginalName(i));
        if (document != nullptr)
            document->GetRootProperty().DisconnectSrcObject(object);
        // An entry recorded without a document gets its names back but no new connection.
        if (VQmtDocument* owner = hierarchy.GetObjectDocument(i))
            owner->GetRootProperty().ConnectSrcObject(object);
    }
}

// ---- Definitions -------------------------------------------------------------------------------

bool VQmtWriterQmt6::BuildObjectDefinition(VQmtDocument* document, VTypeDefinition& definitions)
{
    // The one case that returns false. A document without any storable object still succeeds.
    if (document == nullptr)
        return false;
    if (VQmtDocumentInfo* info = document->GetDocumentInfo())
        definitions.AddObject(info);
    // A document that is not a scene passes through here too: root stays null, nothing is excluded
    // on its account, and the camera step below is skipped.
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    const VQmtNode* root = scene != nullptr ? scene->GetRootNode() : nullptr;
    for (VQmtObject* object : qmt6::SourceObjects(*document, VQmtObject::ClassId)) {
        // What is left out here is missing from the counts in the "Definitions" section as well,
        // so this test has to agree with what the object writers store.
        if (object == root || object->GetObjectFlags(VQmtObject::eHidden) || !qmt6::IsStorableObject(object))
            continue;
        definitions.AddObject(object);
    }
    // These seven entries come on top of the nodes met in the loop above and stand under "Model"
    // with the camera's class. They are added only when the scene has a perspective producer
    // camera.
    if (scene != nullptr && scene->GetGlobalCameraSettings() != nullptr) {
        const VQmtCamera* perspective = scene->GetGlobalCameraSettings()->GetCameraProducerPerspective();
        if (perspective != nullptr) {
            for (int i = 0; i < 7; ++i)
                definitions.AddObject("Model", perspective->GetRuntimeClassId(), false);
        }
    }
    // WriteObjectDefinition writes the definitions in list order, so these moves settle the order
    // of the types in the file. They come after the last AddObject, when every type that will be
    // listed already exists.
    definitions.MoveDefinition("Model", 0);
    definitions.MoveDefinition("Material", 1);
    definitions.MoveDefinition("Texture", 2);
    definitions.MoveDefinition("Video", 3);
    definitions.MoveDefinition("Constraint", -5);
    definitions.MoveDefinition("TimelineX", -4);
    definitions.MoveDefinition("TimelineXTrack", -3);
    definitions.MoveDefinition("Clip", -2);
    definitions.MoveDefinition("Folder", -1);
    return true;
}

// Clears mGenericWrite on each definition whose class has a writer of its own, so that the generic
// pass leaves those objects alone. It looks only at definitions already present and therefore has
// to follow BuildObjectDefinition. A class added to the dedicated writers needs an entry in this
// table, or its objects stay marked for the generic pass too.
void VQmtWriterQmt6::SetObjectWriteSupport(VTypeDefinition& definitions)
{
    static const kQmtClassId* const kOwnWriters[] = {
        &VQmtSurfaceMaterial::ClassId,
        &VQmtVideo::ClassId,
        &VQmtTexture::ClassId,
        &VQmtImplementation::ClassId,
        &VQmtBindingTable::ClassId,
        &VQmtBindingOperator::ClassId,
        &VQmtLayeredTexture::ClassId,
        &VQmtCollection::ClassId,
        &VQmtThumbnail::ClassId,
        &VQmtCache::ClassId,
        &VQmtDocument::ClassId,
        &VQmtGeometry::ClassId,
        &VQmtMesh::ClassId,
        &VQmtNurb::ClassId,
        &VQmtPatch::ClassId,
        &VQmtNurbsCurve::ClassId,
        &VQmtBoundary::ClassId,
        &VQmtNurbsSurface::ClassId,
        &VQmtGeometryWeightedMap::ClassId,
        &VQmtSkin::ClassId,
        &VQmtCluster::ClassId,
        &VQmtVertexCacheDeformer::ClassId,
        &VQmtConstraint::ClassId,
        &VQmtNode::ClassId,
        &VQmtCharacter::ClassId,
        &VQmtCharacterPose::ClassId,
        &VQmtPose::ClassId,
        &VQmtNodeAttribute::ClassId,
        &VQmtLayerContainer::ClassId,
        &VQmtGenericNode::ClassId,
        &VQmtGlobalSettings::ClassId,
        // Written by the character pass only, never a second time by the
        // generic pass.
        &VQmtControlSetPlug::ClassId,
    };
    for (int i = 0; i < definitions.GetDefinitionCount(); ++i) {
        VTypeDefinition::Definition* definition = definitions.GetDefinition(i);
        for (const kQmtClassId* id : kOwnWriters) {
            if (definition->mClassId.Is(*id)) {
                definition->mGenericWrite = false;
                // One match is enough. A definition that matches no entry keeps the flag it came
                // with.
                break;
            }
        }
    }
}

bool VQmtWriterQmt6::WriteObjectDefinition(VQmtDocument* document, VTypeDefinition& definitions)
{
    VQmt* file = File();
    Comments(" Object definitions");
    file->FieldWriteBegin("Definitions");
    file->FieldWriteBlockBegin();
    file->FieldWriteI("Version", 100);
    // This is the count for the whole section; each "ObjectType" block below carries the count of
    // its own type.
    file->FieldWriteI("Count", definitions.GetObjectCount());
    // Shared by all turns of the loop, so the templates of the node attributes are written under
    // the first node definition only.
    bool nodeAttributesDone = false;
    for (int i = 0; i < definitions.GetDefinitionCount(); ++i) {
        const VTypeDefinition::Definition* definition = definitions.GetDefinition(i);
        file->FieldWriteBegin("ObjectType");
        file->FieldWriteC(definition->mTypeName);
        file->FieldWriteBlockBegin();
        file->FieldWriteI("Count", definition->mCount);
        // Without templates a type's block holds nothing but its count.
        if (mTemplateFlavour)
            WritePropertyTemplate(definition->mClassId, document, nodeAttributesDone);
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}

// Writes the default properties of one class, and for the node class also those of the attribute
// classes in use, by calling itself once for each such class. The flag is passed by reference so
// that the caller's later calls see that this has been done.
void VQmtWriterQmt6::WritePropertyTemplate(kQmtClassId classId, VQmtDocument* document, bool& nodeAttributesDone)
{
    // The template is the page the document's objects inherit from: their
    // manager's.
    VQmtSdkManager* manager = document != nullptr ? document->GetQmtSdkManager() : nullptr;
    VQmtPropertyHandle* rootHandle = manager != nullptr ? manager->GetClassDefaultPropertyHandle(classId) : nullptr;
    // A class without default properties gets no "PropertyTemplate" record at all, rather than an
    // empty one.
    if (rootHandle != nullptr && rootHandle->Valid() && rootHandle->GetFirstDescendent().Valid()) {
        VQmt* file = File();
        file->FieldWriteBegin("PropertyTemplate");
        file->FieldWriteC(classId.GetName());
        file->FieldWriteBlockBegin();
        file->FieldWriteBegin("Properties70");
        file->FieldWriteBlockBegin();
        const bool attributeClass = classId.Is(VQmtNodeAttribute::ClassId);
        for (VQmtProperty& property : qmt6::PropertyHierarchy(VQmtProperty(*rootHandle)))
            WriteProperty(property, attributeClass);
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    // The flag is set before the nested calls, so neither they nor a later definition of the node
    // class can start this list again.
    if (classId == VQmtNode::ClassId && !nodeAttributesDone) {
        nodeAttributesDone = true;
        std::set<VQmtClassIdInfo*> written;
        for (VQmtNodeAttribute* attribute : qmt6::SourceObjectsOf<VQmtNodeAttribute>(*document)) {
            // An attribute without a node is passed over, and so is one that is stored as an
            // object of its own.
            if (attribute->GetNode() == nullptr || qmt6::IsStorableNodeAttribute(attribute))
                continue;
            const kQmtClassId id = attribute->GetRuntimeClassId();
            // The insertion succeeds only for a class not yet in the set: five attributes of one
            // class lead to a single template.
            if (written.insert(id.GetClassIdInfo()).second)
                WritePropertyTemplate(id, document, nodeAttributesDone);
        }
    }
}

// Tells which object stands in the file for the given one. A node attribute that is not stored by
// itself is replaced by the first node it is connected to; anything else, null included, comes
// back unchanged.
VQmtObject* VQmtWriterQmt6::GetObjectIndirection(VQmtObject* object) const
{
    VQmtNodeAttribute* attribute = dynamic_cast<VQmtNodeAttribute*>(object);
    if (attribute != nullptr && !qmt6::IsStorableObject(attribute))
        return attribute->GetRootProperty().GetDstObject(VQmtNode::ClassId, 0);
    return object;
}
