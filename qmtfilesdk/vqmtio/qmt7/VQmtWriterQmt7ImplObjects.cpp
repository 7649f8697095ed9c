// The "Objects" section: one record per object, kind by kind, each kind's
// objects after the objects they instance.
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include "object/VQmtDocument.h"
#include "scene/geometry/VQmtLayerContainer.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

namespace {

// Gathers the objects of a document and its nested documents by class, sorts them so that
// referenced objects come first, and writes them out kind by kind within one "Objects" block.
// WriteObjectProperties sets the order of the kinds and applies the export options. The writers
// below it share a pattern: collect with CollectObjectsByDepth, pass over hidden objects, and hand
// the rest to the record writer of their kind. The list holds plain pointers and owns nothing.
void Qmt7CollectMembers(VQmtDocument& document, const kQmtClassId& classId, const VQmtObject* except,
                    std::vector<VQmtObject*>& list)
{
    for (VQmtObject* object : qmt6::SourceObjects(document, classId)) {
        if (object != except)
            list.push_back(object);
    }
    for (VQmtDocument* child : qmt6::SourceObjectsOf<VQmtDocument>(document))
        Qmt7CollectMembers(*child, classId, except, list);
}

} // namespace

// A null document gives an empty list. The sort works on the whole list, so an object of a nested
// document can come before one of the outer document that refers to it.
std::vector<VQmtObject*> VQmtWriterQmt7Impl::CollectObjectsByDepth(VQmtDocument* document, const kQmtClassId& classId,
                                                                   const VQmtObject* except)
{
    std::vector<VQmtObject*> list;
    if (document == nullptr)
        return list;
    Qmt7CollectMembers(*document, classId, except, list);
    // Referenced objects first; within one depth, the order of the
    // document, so that the same document always gives the same file.
    return qmt6::SortedByReferenceDepth(list);
}

bool VQmtWriterQmt7Impl::WriteObjectProperties(VQmtDocument* document)
{
    if (document == nullptr)
        return false;
    VQmt* file = File();
    Comments(" Object properties");
    file->FieldWriteBegin("Objects");
    file->FieldWriteBlockBegin();
    // A scene and a plain document share the generic nodes, shading objects and generic objects.
    // The kinds around them differ, which is why the cast is made again further down.
    if (VQmtScene* scene = dynamic_cast<VQmtScene*>(document)) {
        if (mExporter != nullptr)
            mExporter->ProgressUpdate(nullptr, "Storing models", nullptr, 0.0f);
        // With this option off, a scene's attributes and geometries get no records here, while its
        // nodes are still written.
        if (GetOptionBool("MODEL", true)) {
            WriteNodeAttributes(scene);
            WriteAllGeometryWeightedMaps(scene);
        }
        if (scene->GetRootNode() != nullptr)
            WriteNodes(scene);
        WriteProducerCameras(scene);
        WritePoses(*scene);
        WriteDeformers(scene);
        WriteCaches(scene);
    } else {
        WriteCollections(document);
        WriteNodeAttributes(document);
        WriteNodes(document);
    }
    WriteGenericNodes(document);
    WriteShadingObjects(document);
    if (VQmtScene* scene = dynamic_cast<VQmtScene*>(document)) {
        if (GetOptionBool("CHARACTER", true)) {
            WriteCharacterPose(*scene);
            WriteControlSetPlug(*scene);
        }
        // Either option is enough, so constraints are left out only when both are off.
        if (GetOptionBool("CONSTRAINT", true) || GetOptionBool("CHARACTER", true))
            WriteConstraints(*scene);
        // The collections of the scene and of the documents nested in it,
        // then the scene's settings, last of the scene's own kinds.
        WriteCollections(scene);
        WriteVQmtGlobalSettings(scene->GetGlobalSettings());
    }
    WriteGenericObjects(document);
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt7Impl::WriteGenericObjects(VQmtDocument* document)
{
    if (document == nullptr)
        return false;
    // Asks for the base class, so objects of every kind are gathered and the type definition
    // decides below which are written.
    for (VQmtObject* object : CollectObjectsByDepth(document, VQmtObject::ClassId)) {
        if (object->GetObjectFlags(VQmtObject::eHidden))
            continue;
        const char* typeName = object->GetRuntimeClassId().GetQmtFileTypeName(true);
        const VTypeDefinition::Definition* definition = mDefinitions->GetDefinitionFromName(typeName);
        // A type without a definition, or whose definition does not ask for generic writing, is
        // passed over.
        if (definition == nullptr || !definition->mGenericWrite)
            continue;
        WriteObjectRecord(object, typeName, nullptr, [&]() { WriteVQmtObjectPropertiesAndFlags(object); });
    }
    return true;
}

// ---- Nodes and node attributes -----------------------------------------------------------------

bool VQmtWriterQmt7Impl::WriteNodes(VQmtDocument* document)
{
    if (document == nullptr)
        return false;
    const VQmtScene* scene = dynamic_cast<const VQmtScene*>(document);
    // For a plain document this is null, which matches no object, so nothing is left out. For a
    // scene, its root node gets no record.
    const VQmtObject* root = scene != nullptr ? scene->GetRootNode() : nullptr;
    for (VQmtObject* object : CollectObjectsByDepth(document, VQmtNode::ClassId, root)) {
        if (!object->GetObjectFlags(VQmtObject::eHidden))
            WriteVQmtNode(*static_cast<VQmtNode*>(object));
    }
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtNode(VQmtNode& node)
{
    return WriteQmtObject(node);
}

bool VQmtWriterQmt7Impl::WriteNodeAttributes(VQmtDocument* document)
{
    if (document == nullptr)
        return false;
    for (VQmtObject* object : CollectObjectsByDepth(document, VQmtNodeAttribute::ClassId)) {
        if (object->GetObjectFlags(VQmtObject::eHidden))
            continue;
        // Geometries are "Geometry" objects with records of their own
        // (shapes are written inside their geometry).
        if (object->Is(VQmtLayerContainer::ClassId)) {
            // The continue after this call keeps a geometry from getting a second record through
            // the attribute path.
            WriteGeometryObject(*static_cast<VQmtLayerContainer*>(object));
            continue;
        }
        // The dereference picks the overload taking a reference, which writes the whole object
        // with its header. The overload taking a pointer writes only the fields inside an open
        // block.
        WriteVQmtNodeAttribute(*static_cast<VQmtNodeAttribute*>(object));
    }
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtNodeAttribute(VQmtNodeAttribute& attribute)
{
    return WriteQmtObject(attribute);
}
