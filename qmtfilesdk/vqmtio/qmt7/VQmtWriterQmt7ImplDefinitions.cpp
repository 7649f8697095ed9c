// The "Definitions" section: the object types of the file, their counts and
// their property templates.
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include "object/VQmtCollection.h"
#include "object/VQmtDocument.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtSdkManager.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/assets/VQmtVideo.h"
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
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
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
#include "vqmtio/qmt6/PropertyRecordWriter.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

namespace {

// Adds the members of the document, and those of its child documents in
// place of the child documents themselves.
void Qmt7AddDefinitionMembers(VTypeDefinition& definitions, VQmtDocument& document, const VQmtObject* root)
{
    // Takes the document's source objects in turn and descends into child documents as it meets
    // them. The same root is handed down the whole way, so the identity test leaves out the one
    // root node that BuildObjectDefinition chose. A hidden object is dropped here, before its kind
    // is looked at, so a hidden child document takes its members with it.
    for (VQmtObject* object : qmt6::SourceObjects(document, VQmtObject::ClassId)) {
        // The scene's settings object is written with the objects but is
        // no kind of the definitions: a scene of its root node alone
        // defines none.
        if (object == root || object->GetObjectFlags(VQmtObject::eHidden) || object->Is(VQmtGlobalSettings::ClassId))
            continue;
        // The test for a document stands first because a child document is walked, not counted:
        // one that holds two materials adds the two materials and no entry for itself. Clusters
        // are added under "Deformer", the same record name that their WriteQmtObject uses, so the
        // definitions and the object records agree.
        if (VQmtDocument* child = dynamic_cast<VQmtDocument*>(object))
            Qmt7AddDefinitionMembers(definitions, *child, root);
        else if (object->Is(VQmtShape::ClassId))
            continue; // written inside its geometry
        else if (object->Is(VQmtCluster::ClassId))
            definitions.AddObject("Deformer", object->GetRuntimeClassId(), object->IsRuntimePlug());
        else
            definitions.AddObject(object);
    }
}

} // namespace

// Fills mDefinitions from the document. Nothing here empties it first, so whatever it already
// holds stays and the members are added to it.
bool VQmtWriterQmt7Impl::BuildObjectDefinition(VQmtDocument* document)
{
    if (document == nullptr)
        return false;
    // A document that is no scene gives a null root. No listed object equals null, so the root
    // test in the walk then leaves nothing out.
    const VQmtScene* scene = dynamic_cast<const VQmtScene*>(document);
    Qmt7AddDefinitionMembers(*mDefinitions, *document, scene != nullptr ? scene->GetRootNode() : nullptr);
    AddProducerCameraDefinitions();
    return true;
}

// Clears flags on the definitions that exist at the time of the call, so it has to run after
// BuildObjectDefinition. A definition added later would keep the flags it was created with.
void VQmtWriterQmt7Impl::SetObjectWriteSupport()
{
    // The kinds that have record writers of their own.
    static const kQmtClassId* const kOwnWriters[] = {
        &VQmtSurfaceMaterial::ClassId, &VQmtVideo::ClassId,       &VQmtTexture::ClassId,
        &VQmtImplementation::ClassId,  &VQmtBindingTable::ClassId, &VQmtBindingOperator::ClassId,
        &VQmtLayeredTexture::ClassId,  &VQmtCollection::ClassId,   &VQmtThumbnail::ClassId,
        &VQmtCache::ClassId,           &VQmtDocument::ClassId,     &VQmtGeometry::ClassId,
        &VQmtMesh::ClassId,            &VQmtNurb::ClassId,         &VQmtPatch::ClassId,
        &VQmtNurbsCurve::ClassId,      &VQmtBoundary::ClassId,     &VQmtNurbsSurface::ClassId,
        &VQmtGeometryWeightedMap::ClassId, &VQmtSkin::ClassId,     &VQmtCluster::ClassId,
        &VQmtVertexCacheDeformer::ClassId, &VQmtConstraint::ClassId, &VQmtNode::ClassId,
        &VQmtCharacter::ClassId,       &VQmtCharacterPose::ClassId, &VQmtPose::ClassId,
        &VQmtNodeAttribute::ClassId,   &VQmtLayerContainer::ClassId, &VQmtGenericNode::ClassId,
        &VQmtGlobalSettings::ClassId,  &VQmtDocumentInfo::ClassId,   &VQmtControlSetPlug::ClassId,
    };
    // The kinds whose objects carry every property: no template.
    static const kQmtClassId* const kWithoutTemplate[] = {&VQmtDocumentInfo::ClassId, &VQmtGlobalSettings::ClassId,
                                                         &VQmtDocument::ClassId};
    for (int i = 0; i < mDefinitions->GetDefinitionCount(); ++i) {
        VTypeDefinition::Definition* definition = mDefinitions->GetDefinition(i);
        // The list holds the addresses of the class ids, not copies, so the current value of an id
        // is read at every call. One match settles the flag, which is why the search stops there.
        for (const kQmtClassId* id : kOwnWriters) {
            if (definition->mClassId.Is(*id)) {
                definition->mGenericWrite = false;
                break;
            }
        }
        // The three kinds of this list stand in kOwnWriters too, so they end up with both flags
        // cleared. The flag only holds back the template: their ObjectType block and its count are
        // still written.
        for (const kQmtClassId* id : kWithoutTemplate) {
            if (definition->mClassId.Is(*id)) {
                definition->mTemplate = false;
                break;
            }
        }
    }
}

// Collects first, then sets the flags, then writes. The order matters because the total count
// stands ahead of the blocks it covers and the template flag is read while they are written.
bool VQmtWriterQmt7Impl::WriteObjectDefinition(VQmtDocument* document)
{
    if (document == nullptr)
        return false;
    BuildObjectDefinition(document);
    SetObjectWriteSupport();
    VQmt* file = File();
    Comments(" Object definitions");
    file->FieldWriteBegin("Definitions");
    file->FieldWriteBlockBegin();
    file->FieldWriteI("Version", 100);
    // This is the object count, not the number of ObjectType blocks that follow, which is
    // GetDefinitionCount.
    file->FieldWriteI("Count", mDefinitions->GetObjectCount());
    for (int i = 0; i < mDefinitions->GetDefinitionCount(); ++i) {
        const VTypeDefinition::Definition* definition = mDefinitions->GetDefinition(i);
        file->FieldWriteBegin("ObjectType");
        file->FieldWriteC(definition->mTypeName);
        file->FieldWriteBlockBegin();
        file->FieldWriteI("Count", definition->mCount);
        if (definition->mTemplate)
            WritePropertyTemplate(definition->mClassId);
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}

// Writes the default properties of a class as its template. The block is named by the class id,
// while the ObjectType block around it is named by the definition's type name.
void VQmtWriterQmt7Impl::WritePropertyTemplate(kQmtClassId classId)
{
    VQmtPropertyHandle* root = mManager.GetClassDefaultPropertyHandle(classId);
    // Leaves before anything is begun, so a class without default properties gets no template
    // record instead of an empty one. The null test has to come first because the other two use
    // the handle.
    if (root == nullptr || !root->Valid() || !root->GetFirstDescendent().Valid())
        return;
    VQmt* file = File();
    file->FieldWriteBegin("PropertyTemplate");
    file->FieldWriteC(classId.GetName());
    file->FieldWriteBlockBegin();
    file->FieldWriteBegin("Properties70");
    file->FieldWriteBlockBegin();
    PropertyRecordWriter records;
    // The next property is asked of the root and not of the current handle, so the walk covers the
    // root's descendants, nested ones too, and ends with the first invalid handle. The root itself
    // is not written.
    for (VQmtPropertyHandle handle = root->GetFirstDescendent(); handle.Valid(); handle = root->GetNextDescendent(handle)) {
        VQmtProperty property(handle);
        records.Write(file, "P", true, property, false);
    }
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
}
