// The "Connections" section: one "Connect" record per connection, written
// from its destination's side.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"
#include "object/VQmtDocument.h"
#include "object/connections/VQmtConnectionPoint.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtControlSetPlug.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"
#include "vqmtio/RestoreSteps.h"

#include <cstring>
#include <new>

namespace {

// The name under which an object appears in the records.
VString Named(const VQmtObject* object)
{
    // A null object gives an empty name rather than a missing one, so a record keeps its number of
    // fields and the later ones do not shift.
    return object != nullptr ? object->GetNameWithNameSpacePrefix() : VString();
}

// Whether a property below the object's root has a source. Connection
// items are never inherited: the own entries of the root's page tell.
bool HasPropertySources(const VQmtObject& object)
{
    // A cheap test that lets WriteObjectConnections avoid building the whole property hierarchy
    // for objects with nothing connected below the root.
    const VQmtPropertyHandle& root = object.GetRootProperty().GetPropertyHandle();
    const VQmtPropertyPage* page = root.GetPage();
    if (page == nullptr)
        return false;
    bool found = false;
    page->VisitOwnEntries([&](int id, const VQmtPropertyEntry& entry) {
        // The visitor has no way to stop the walk, so once a source is found the remaining entries
        // just return at once. The root's own entry is left out because its sources are written
        // separately, as "OO" and "PO" records.
        if (found || id == root.GetId() || entry.mConnect == nullptr)
            return;
        const VQmtConnectionPoint* point = VQmtPropertyHandle(root.GetPage(), id).GetConnectionPoint();
        found = point != nullptr && point->GetSrcCount() > 0;
    });
    return found;
}

} // namespace

bool VQmtWriterQmt6::WriteFieldConnectionOD(VQmtDocument* document, VQmtObject* object, VQmtDocument* subDocument)
{
    // An object that belongs to the document being written needs no record, and that counts as
    // success. Two null documents do not pass as equal: they fall through to the failure below.
    if (subDocument == document && subDocument != nullptr)
        return true;
    if (document == nullptr || object == nullptr || subDocument == nullptr)
        return false;
    VQmt* file = File();
    file->FieldWriteBegin("Connect");
    file->FieldWriteC("OD");
    file->FieldWriteC(Named(object));
    file->FieldWriteC(Named(subDocument));
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt6::WriteFieldConnectionOP(VQmtDocument* document, VQmtObject* object, const VQmtProperty& property)
{
    if (object == nullptr || !property.IsValid())
        return false;
    VQmt* file = File();
    file->FieldWriteBegin("Connect");
    // The document itself as source gets its own code, "EP"; any other object gets "OP". The
    // fields that follow are the same for both.
    file->FieldWriteC(object == document ? "EP" : "OP");
    file->FieldWriteC(Named(object));
    // The destination property takes two fields, the name of its owner and then its hierarchical
    // name, because the property name alone would not tell which object it is on.
    file->FieldWriteC(Named(property.GetQmtObject()));
    file->FieldWriteC(property.GetHierarchicalName());
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt6::WriteFieldConnectionPO(VQmtDocument*, const VQmtProperty& property, VQmtObject* object)
{
    if (!property.IsValid() || object == nullptr)
        return false;
    // A node attribute as destination is replaced by its node. A property P of object A feeding an
    // attribute of node N is written as "PO", A, P, N.
    if (VQmtNodeAttribute* attribute = dynamic_cast<VQmtNodeAttribute*>(object)) {
        // An attribute of no node keeps its own name: the record needs one.
        if (attribute->GetNode() != nullptr)
            object = attribute->GetNode();
    }
    VQmt* file = File();
    file->FieldWriteBegin("Connect");
    file->FieldWriteC("PO");
    file->FieldWriteC(Named(property.GetQmtObject()));
    file->FieldWriteC(property.GetHierarchicalName());
    file->FieldWriteC(Named(object));
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt6::WriteFieldConnectionPP(VQmtDocument*, const VQmtProperty& source, const VQmtProperty& destination)
{
    if (!source.IsValid() || !destination.IsValid())
        return false;
    VQmt* file = File();
    file->FieldWriteBegin("Connect");
    file->FieldWriteC("PP");
    file->FieldWriteC(Named(source.GetQmtObject()));
    file->FieldWriteC(source.GetHierarchicalName());
    file->FieldWriteC(Named(destination.GetQmtObject()));
    file->FieldWriteC(destination.GetHierarchicalName());
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt6::WriteFieldConnectionOO(VQmtDocument*, VQmtObject* source, VQmtObject* destination)
{
    // An object connected to itself gets no record. The test looks at the objects as passed in,
    // before any replacement below.
    if (source == nullptr || destination == nullptr || source == destination)
        return false;
    // The link from an attribute to its node is left out when the "MODEL" option is off or the
    // attribute is not storable. The result is true because the omission is intended, not a
    // failure.
    if (source->Is(VQmtNodeAttribute::ClassId) && destination->Is(VQmtNode::ClassId)) {
        if (!GetOptionBool("MODEL", true) || !qmt6::IsStorableNodeAttribute(source))
            return true;
    }
    // A destination attribute that is not storable is replaced by its node: source S into such an
    // attribute of node N becomes "OO", S, N. A storable attribute, or one without a node, keeps
    // its own name.
    if (VQmtNodeAttribute* attribute = dynamic_cast<VQmtNodeAttribute*>(destination)) {
        if (attribute->GetNode() != nullptr && !qmt6::IsStorableNodeAttribute(attribute))
            destination = attribute->GetNode();
    }
    VQmt* file = File();
    file->FieldWriteBegin("Connect");
    file->FieldWriteC("OO");
    file->FieldWriteC(Named(source));
    file->FieldWriteC(Named(destination));
    file->FieldWriteEnd();
    return true;
}

// Writes the records that have this object as destination, in a fixed order: source objects, then
// the sources of its properties, then properties that feed the object itself. The results of the
// single records are ignored, so one refused connection does not stop the rest.
bool VQmtWriterQmt6::WriteObjectConnections(VQmtDocument* document, VQmtObject* object)
{
    if (object == nullptr)
        return false;
    for (VQmtObject* source : qmt6::SourceObjects(*object, VQmtObject::ClassId)) {
        // Source objects held by another document, or by none, are passed over here.
        if (source->GetDocument() == document)
            WriteFieldConnectionOO(document, source, object);
    }
    // Without any source below the root the list stays empty and the loop does nothing.
    const std::vector<VQmtProperty> withSources =
        HasPropertySources(*object) ? qmt6::PropertyHierarchy(object->GetRootProperty()) : std::vector<VQmtProperty>();
    for (const VQmtProperty& property : withSources) {
        // Most properties have no source at all: their filtered views are
        // not looked up.
        const VQmtConnectionPoint* point = property.GetPropertyHandle().GetConnectionPoint();
        if (point == nullptr || point->GetSrcCount() == 0)
            continue;
        const int properties = property.GetSrcPropertyCount();
        for (int i = 0; i < properties; ++i)
            WriteFieldConnectionPP(document, property.GetSrcProperty(i), property);
        for (VQmtObject* source : property.GetSrcObjects())
            WriteFieldConnectionOP(document, source, property);
    }
    // The root property stands for the object as a whole, so a property connected to it is written
    // as "PO" with the object's name and not as "PP".
    const VQmtProperty& root = object->GetRootProperty();
    const int properties = root.GetSrcPropertyCount();
    for (int i = 0; i < properties; ++i)
        WriteFieldConnectionPO(document, root.GetSrcProperty(i), object);
    return true;
}

bool VQmtWriterQmt6::WriteObjectConnections(VQmtDocument* document)
{
    if (document == nullptr)
        return false;
    VQmt* file = File();
    Comments(" Object connections");
    file->FieldWriteBegin("Connections");
    file->FieldWriteBlockBegin();

    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    // Null when the document is not a scene or has no root node; the renaming and restoring below
    // then do nothing.
    VQmtNode* root = scene != nullptr ? scene->GetRootNode() : nullptr;
    // The root is written as "Scene" and gets its names back afterwards,
    // also when the records stop half-way; names that could not be kept
    // whole (out of memory) leave it as it is.
    const VString rootName = root != nullptr ? VString(root->GetName()) : VString();
    const VString rootInitialName = root != nullptr ? VString(root->GetInitialName()) : VString();
    if (root != nullptr && (std::strcmp(rootName, root->GetName()) != 0 ||
                            std::strcmp(rootInitialName, root->GetInitialName()) != 0))
        throw std::bad_alloc();
    // Named reads the current name on each call, so this one change makes every record written in
    // the try block refer to the root as "Scene".
    if (root != nullptr)
        root->SetName("Scene");
    const auto nameRoot = [&] {
        if (root == nullptr)
            return;
        RestoreSteps::RunToTheEnd([&] {
            root->SetName(rootName);
            root->SetInitialName(rootInitialName);
        });
    };
    try {
        for (VQmtObject* object : qmt6::SourceObjects(*document, VQmtObject::ClassId)) {
            // Plugs and constraints have their own passes below, which follow the options. Without
            // this skip they would be written here whatever the options say, and a second time
            // there.
            if (object->Is(VQmtControlSetPlug::ClassId) || object->Is(VQmtConstraint::ClassId))
                continue;
            WriteObjectConnections(document, object);
        }
        if (scene != nullptr) {
            const bool characters = GetOptionBool("CHARACTER", true);
            const bool constraints = GetOptionBool("CONSTRAINT", true);
            if (characters) {
                for (int i = 0; i < scene->GetControlSetPlugCount(); ++i)
                    WriteObjectConnections(document, scene->GetControlSetPlug(i));
            }
            if (characters || constraints) {
                for (VQmtObject* constraint : qmt6::SourceObjects(*scene, VQmtConstraint::ClassId)) {
                    const bool isCharacter = constraint->Is(VQmtCharacter::ClassId);
                    // The same choice as in WriteConstraints, so connections follow the
                    // constraints that get a record. With "CHARACTER" off and "CONSTRAINT" on,
                    // characters are skipped and the other constraints are written.
                    if (isCharacter ? characters : constraints)
                        WriteObjectConnections(document, constraint);
                }
            }
        }
    } catch (...) {
        // The names go back before the exception travels on, so a failed write does not leave the
        // root called "Scene".
        nameRoot();
        throw;
    }
    nameRoot();
    // Runs after the root has its own name back but before the block closes, so these records
    // still belong to "Connections" and use real names. Object and document are paired by index;
    // entries whose document is the one being written add nothing.
    for (int i = 0; i < mHierarchy->GetCount(); ++i)
        WriteFieldConnectionOD(document, mHierarchy->GetObject(i), mHierarchy->GetObjectDocument(i));

    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}
