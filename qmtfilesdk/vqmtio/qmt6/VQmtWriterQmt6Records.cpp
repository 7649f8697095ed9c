// The frame of every object record: header, "Properties60"/"Properties70"
// block, "ObjectFlags"; the document description, documents and
// collections.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include "base/math/qmtVectorTemplate.h"
#include "base/time/VTime.h"
#include "object/VQmtCollection.h"
#include "object/VQmtDocument.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/datatypes/qmtBlob.h"
#include "object/datatypes/qmtDateTime.h"
#include "object/datatypes/qmtDistance.h"
#include "object/properties/VQmtPropertySummary.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/ObjectRecordFrame.h"
#include "vqmtio/qmt6/PropertyRecordWriter.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

// ---- Object header -----------------------------------------------------------------------------

bool VQmtWriterQmt6::WriteVQmtObjectHeaderAndReferenceIfAny(VQmtObject* object, const char* recordName,
                                                            const char* typeName)
{
    // Both refusals come before the first write, so false means that no record was opened. After
    // true the record is still open: the caller must add the block and then call FieldWriteEnd, as
    // WriteObjectRecord does.
    if (recordName == nullptr || object == nullptr)
        return false;
    VQmt* file = File();
    file->FieldWriteBegin(recordName);
    file->FieldWriteC(object->GetNameWithNameSpacePrefix());
    // A caller can store a type name other than the object's own; with null the object names its
    // type itself.
    if (typeName != nullptr)
        file->FieldWriteC(typeName);
    else
        file->FieldWriteC(object->GetTypeName());
    // An instanced object that the "References" section does not name is
    // written as an object of its own: the record stays whole either way.
    const VQmtObject* referenced = object->GetReferenceTo();
    const char* name =
        referenced != nullptr && mReferences != nullptr ? mReferences->FindReferenceName(referenced) : nullptr;
    // The header is already complete here, so a missing reference name is a success. With one, the
    // record carries two more values: an object instancing "A" gets its name, its type,
    // "ReferenceTo" and the name that the references hold for "A".
    if (name == nullptr)
        return true;
    file->FieldWriteC("ReferenceTo");
    file->FieldWriteC(name);
    return true;
}

// Keeps the begin and end calls paired around the body, which runs only once the header is
// written. The result tells whether the record was written, not how the body fared: a body that
// can fail has to report through a captured variable, as WriteVQmtBindingTable does.
bool VQmtWriterQmt6::WriteObjectRecord(VQmtObject* object, const char* recordName, const std::function<void()>& body,
                                       const char* typeName)
{
    if (!WriteVQmtObjectHeaderAndReferenceIfAny(object, recordName, typeName))
        return false;
    VQmt* file = File();
    file->FieldWriteBlockBegin();
    body();
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt6::WriteVersionAndProperties(VQmtObject& object, int version)
{
    File()->FieldWriteI("Version", version);
    return WriteVQmtObjectPropertiesAndFlags(&object);
}

// ---- Property block ----------------------------------------------------------------------------

void VQmtWriterQmt6::WritePropertyBlock(VQmtProperty root, const VQmtObject* owner, bool nodeAttribute,
                                        const std::function<bool(const VQmtProperty&)>& skip)
{
    // The comparison is with the object that this owner references. A null owner, or one that
    // references nothing, has no property left out on that ground.
    const VQmtObject* referenced = owner != nullptr ? owner->GetReferenceTo() : nullptr;
    VQmt* file = File();
    PropertyRecordWriter records;
    for (VQmtProperty& property : qmt6::PropertyHierarchy(root)) {
        // The filter may be empty, and calling an empty std::function throws, hence the test
        // before the call. WriteVQmtSurfaceMaterial uses it to hold back properties whose values
        // it writes from another object.
        if (skip && skip(property))
            continue;
        // An instance stores only its differences. If the referenced object has 1.0 under the same
        // name and this one has 1.0 too, nothing is written; with 2.0 here, or no such property
        // there, the record is written.
        if (referenced != nullptr) {
            const VQmtProperty same = referenced->FindProperty(property.GetName());
            if (same.IsValid() && same.CompareValue(property))
                continue;
        }
        // Default values are dropped in the template flavour alone; otherwise they are written
        // like other values.
        if (mTemplateFlavour && qmt6::HasDefaultValue(property))
            continue;
        records.Write(file, "Property", mBlockFlavour, property, nodeAttribute);
    }
}

bool VQmtWriterQmt6::WriteVQmtObjectProperties(VQmtObject* object)
{
    VQmt* file = File();
    file->FieldWriteBegin(mBlockFlavour ? "Properties70" : "Properties60");
    file->FieldWriteBlockBegin();
    // A null object still gets its property block, with nothing in it, so the record keeps the
    // same shape.
    if (object != nullptr) {
        WritePropertyBlock(object->GetRootProperty(), object, false);
        // A node's first attribute shares the node's block when it is not of a kind stored as an
        // object of its own. Its properties are compared with the attribute's own reference, not
        // the node's, and are written with the node attribute flag set. For an object that is not
        // a node the cast gives null and this step falls away.
        VQmtNode* node = dynamic_cast<VQmtNode*>(object);
        VQmtObject* attribute =
            node != nullptr ? node->GetRootProperty().GetSrcObject(VQmtNodeAttribute::ClassId, 0) : nullptr;
        if (attribute != nullptr && attribute != object && !qmt6::IsStorableNodeAttribute(attribute))
            WritePropertyBlock(attribute->GetRootProperty(), attribute, true);
    }
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}

// Writes one property with no test against a reference or a default, for callers that have already
// decided that it belongs in the open block.
void VQmtWriterQmt6::WriteProperty(VQmtProperty& property, bool nodeAttribute)
{
    PropertyRecordWriter records;
    records.Write(File(), "Property", mBlockFlavour, property, nodeAttribute);
}

// ---- Flags -------------------------------------------------------------------------------------

bool VQmtWriterQmt6::WriteVQmtObjectFlags(VQmtObject* object)
{
    if (object != nullptr)
        ObjectRecordFrame::WriteFlags(File(), *object);
    return true;
}

bool VQmtWriterQmt6::WriteVQmtObjectPropertiesAndFlags(VQmtObject* object)
{
    // The flags follow the closed property block, and the result is that of the properties alone.
    const bool written = WriteVQmtObjectProperties(object);
    WriteVQmtObjectFlags(object);
    return written;
}

// ---- Documents and collections -------------------------------------------------------------------

bool VQmtWriterQmt6::WriteDescriptionSection(VQmtDocument* document)
{
    VQmt* file = File();
    Comments(" Document Description");
    file->FieldWriteBegin("Document");
    file->FieldWriteBlockBegin();
    // Without a document the record is still written, with an empty name.
    file->FieldWriteC("Name", document != nullptr ? document->GetName() : "");
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return StreamOk();
}

bool VQmtWriterQmt6::WriteVQmtDocument(VQmtDocument* document)
{
    // A document is written as a collection; WriteVQmtCollection picks the record name from the
    // class.
    return WriteVQmtCollection(document);
}

bool VQmtWriterQmt6::WriteVQmtCollection(VQmtCollection* collection)
{
    if (collection == nullptr)
        return true;
    VQmt* file = File();
    // The result needs no test: the collection is not null here and both record names are
    // literals, the two things the header checks.
    WriteVQmtObjectHeaderAndReferenceIfAny(collection,
                                           collection->Is(VQmtDocument::ClassId) ? "Document" : "Collection");
    file->FieldWriteBlockBegin();
    file->FieldWriteI("Version", 100);
    WriteVQmtObjectPropertiesAndFlags(collection);
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt6::WriteCollections(VQmtDocument* document)
{
    for (VQmtCollection* collection : qmt6::SourceObjectsOf<VQmtCollection>(*document)) {
        // The class must match exactly. A document is a collection too, and an Is test would let
        // it through and write it here as well as in WriteDocuments.
        if (collection->GetRuntimeClassId() == VQmtCollection::ClassId)
            WriteVQmtCollection(collection);
    }
    return true;
}

bool VQmtWriterQmt6::WriteDocuments(VQmtDocument* document)
{
    for (VQmtDocument* sub : qmt6::SourceObjectsOf<VQmtDocument>(*document))
        WriteVQmtDocument(sub);
    return true;
}
