// The frame of every object record: header with the object's id, the
// "Properties70" block of "P" records and "ObjectFlags".
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"
#include "base/core/VWorkProgress.h"

#include "object/VQmtDocument.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/qmt6/ObjectRecordFrame.h"
#include "vqmtio/qmt6/PropertyRecordWriter.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

// Returns the id that stands for the object in the file. Ids are handed out on first request and
// kept in mObjectIds, so headers, "Doc" fields and reference entries that name the same object
// agree. Null gives -1 and the root node of the current scene gives 0; neither is entered in the
// map.
long long VQmtWriterQmt7Impl::GetObjectId(const VQmtObject* object)
{
    if (object == nullptr)
        return -1;
    if (mScene != nullptr && object == mScene->GetRootNode())
        return 0;
    const auto found = mObjectIds.find(object);
    if (found != mObjectIds.end())
        return found->second;
    // If the counter stands at 50, the first unknown object gets 50 and the next one 51, while
    // asking for the first again still gives 50.
    const long long id = mNextObjectId++;
    mObjectIds.emplace(object, id);
    return id;
}

// Begins the record and leaves it open, so the caller has to add the block and end it. False
// covers two cases: for a null object or record name nothing was written, but for a referenced
// object that mReferences has no name for, the id, name and type are already in the stream.
bool VQmtWriterQmt7Impl::WriteVQmtObjectHeaderAndReferenceIfAny(VQmtObject* object, const char* recordName,
                                                                const char* subType)
{
    if (object == nullptr || recordName == nullptr)
        return false;
    // Held in a local because the pointer from Buffer() is used further down; it stays empty when
    // the caller supplies a subtype.
    const VString ownType = subType == nullptr ? object->GetTypeName() : VString();
    // The write's progress: the objects written of those the definitions
    // count.
    if (mDefinitions)
        VWorkProgress::Report(++mObjectsWritten, mDefinitions->GetObjectCount());
    VQmt* file = File();
    file->FieldWriteBegin(recordName);
    file->FieldWriteLL(GetObjectId(object));
    file->FieldWriteC(object->GetNameWithNameSpacePrefix());
    file->FieldWriteC(subType != nullptr ? subType : ownType.Buffer());
    if (const VQmtObject* referenced = object->GetReferenceTo()) {
        const char* name = mReferences != nullptr ? mReferences->FindReferenceName(referenced) : nullptr;
        if (name == nullptr)
            return false;
        file->FieldWriteC("ReferenceTo");
        file->FieldWriteC(name);
    }
    VQmtDocument* owner = object->GetDocument();
    // An object directly in the written document carries no "Doc" field; one that belongs to a
    // nested document names that document by id.
    if (owner != nullptr && owner != mDocument) {
        file->FieldWriteC("Doc");
        file->FieldWriteLL(GetObjectId(owner));
    }
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtObjectProperties(VQmtObject* object)
{
    return WriteVQmtObjectProperties(object, nullptr);
}

// Filters the object's properties one by one, then appends those of the extra object unfiltered. A
// null object counts as success and writes nothing.
bool VQmtWriterQmt7Impl::WriteVQmtObjectProperties(VQmtObject* object, VQmtObject* extra)
{
    if (object == nullptr)
        return true;
    const VTypeDefinition::Definition* definition =
        mDefinitions->GetDefinitionFromName(object->GetRuntimeClassId().GetQmtFileTypeName(true));
    // Defaults are left out only for a class whose definition is marked as a template; otherwise
    // they are written like other values.
    const bool templates = definition != nullptr && definition->mTemplate;
    const VQmtObject* referenced = object->GetReferenceTo();
    VQmt* file = File();
    PropertyRecordWriter records;
    bool open = false;
    for (VQmtProperty& property : qmt6::PropertyHierarchy(object->GetRootProperty())) {
        if (referenced != nullptr) {
            // What the referenced object holds already is not repeated.
            bool same = false;
            for (const VQmtProperty& other : qmt6::PropertyHierarchy(referenced->GetRootProperty())) {
                // Name and value must both match: a property that overrides the referenced
                // object's value is still written.
                if (other.GetName() == property.GetName() && other.CompareValue(property)) {
                    same = true;
                    break;
                }
            }
            if (same)
                continue;
        }
        if (templates && qmt6::HasDefaultValue(property))
            continue;
        // A property the extra object stands in for is written from there.
        if (extra != nullptr && property.GetParent() == object->GetRootProperty() &&
            extra->FindProperty(property.GetName()).IsValid())
            continue;
        // The block is opened by the first property that passes the filters, so an object with
        // nothing to say gets no empty "Properties70" record.
        if (!open) {
            file->FieldWriteBegin("Properties70");
            file->FieldWriteBlockBegin();
            open = true;
        }
        records.Write(file, "P", true, property, false);
    }
    if (extra != nullptr) {
        for (VQmtProperty& property : qmt6::PropertyHierarchy(extra->GetRootProperty())) {
            if (!open) {
                file->FieldWriteBegin("Properties70");
                file->FieldWriteBlockBegin();
                open = true;
            }
            records.Write(file, "P", true, property, false);
        }
    }
    if (open) {
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    return true;
}

void VQmtWriterQmt7Impl::WriteProperty(VQmtProperty& property)
{
    PropertyRecordWriter records;
    records.Write(File(), "P", true, property, false);
}

bool VQmtWriterQmt7Impl::WriteVQmtObjectFlags(VQmtObject* object)
{
    if (object != nullptr)
        ObjectRecordFrame::WriteFlags(File(), *object);
    return true;
}

// The flags are written whatever the properties returned, and the result is that of the properties
// alone.
bool VQmtWriterQmt7Impl::WriteVQmtObjectPropertiesAndFlags(VQmtObject* object)
{
    const bool written = WriteVQmtObjectProperties(object);
    WriteVQmtObjectFlags(object);
    return written;
}
