// The "Connections" section: one "C" record per connection, its ends named
// by object ids and hierarchical property names, written from the
// destination's side.
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include "object/VQmtDocument.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <algorithm>

void VQmtWriterQmt7Impl::CollectDocumentHiearchy(std::vector<VQmtDocument*>& list, VQmtDocument* document)
{
    if (document == nullptr || std::find(list.begin(), list.end(), document) != list.end())
        return;
    list.push_back(document);
    for (VQmtDocument* child : qmt6::SourceObjectsOf<VQmtDocument>(*document))
        CollectDocumentHiearchy(list, child);
}

bool VQmtWriterQmt7Impl::WriteObjectConnections(VQmtDocument* document)
{
    if (document == nullptr)
        return false;
    VQmt* file = File();
    Comments(" Object connections");
    file->FieldWriteBegin("Connections");
    file->FieldWriteBlockBegin();
    std::vector<VQmtDocument*> documents;
    CollectDocumentHiearchy(documents, document);
    for (VQmtDocument* member : documents) {
        for (VQmtObject* object : qmt6::SourceObjects(*member, VQmtObject::ClassId))
            WriteObjectConnections(member, object);
    }
    WriteProducerCameraConnections();
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt7Impl::WriteObjectConnections(VQmtDocument* document, VQmtObject* object)
{
    if (document == nullptr || object == nullptr)
        return false;
    // Objects the file leaves out have no connections either.
    if (object->GetObjectFlags(VQmtObject::eHidden) || IsLeftOutByOptions(*object))
        return true;
    if (VQmtDocument* child = dynamic_cast<VQmtDocument*>(object)) {
        WriteFieldConnection(document, child);
    } else {
        for (VQmtObject* source : qmt6::SourceObjects(*object, VQmtObject::ClassId)) {
            if (source->GetDocument() == document && !source->GetObjectFlags(VQmtObject::eHidden) &&
                !IsLeftOutByOptions(*source))
                WriteFieldConnection(document, source, object);
        }
    }
    for (VQmtProperty& property : qmt6::PropertyHierarchy(object->GetRootProperty())) {
        for (int i = 0; i < property.GetSrcPropertyCount(); ++i)
            WriteFieldConnection(document, property.GetSrcProperty(i), property);
        for (int i = 0; i < property.GetSrcObjectCount(); ++i) {
            VQmtObject* source = property.GetSrcObject(i);
            if (source == nullptr || !IsLeftOutByOptions(*source))
                WriteFieldConnection(document, source, property);
        }
    }
    VQmtProperty& root = object->GetRootProperty();
    for (int i = 0; i < root.GetSrcPropertyCount(); ++i)
        WriteFieldConnection(document, root.GetSrcProperty(i), object);
    return true;
}

bool VQmtWriterQmt7Impl::WriteFieldConnection(VQmtDocument*, VQmtObject* source, VQmtObject* destination)
{
    if (source == nullptr || destination == nullptr || source == destination)
        return false;
    if (source->Is(VQmtNodeAttribute::ClassId) && destination->Is(VQmtNode::ClassId) && !GetOptionBool("MODEL", true))
        return true;
    VQmt* file = File();
    file->FieldWriteBegin("C");
    file->FieldWriteC("OO");
    file->FieldWriteLL(GetObjectId(source));
    file->FieldWriteLL(GetObjectId(destination));
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt7Impl::WriteFieldConnection(VQmtDocument* document, VQmtDocument* child)
{
    if (document == nullptr || child == nullptr)
        return false;
    VQmt* file = File();
    file->FieldWriteBegin("C");
    file->FieldWriteC("OO");
    file->FieldWriteLL(GetObjectId(child));
    file->FieldWriteLL(GetObjectId(document));
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt7Impl::WriteFieldConnection(VQmtDocument* document, VQmtObject* source,
                                              const VQmtProperty& destination)
{
    if (source == nullptr || !destination.IsValid())
        return false;
    VQmt* file = File();
    file->FieldWriteBegin("C");
    if (source == document) {
        file->FieldWriteC("EP");
    } else {
        file->FieldWriteC("OP");
        file->FieldWriteLL(GetObjectId(source));
    }
    file->FieldWriteLL(GetObjectId(destination.GetQmtObject()));
    file->FieldWriteC(destination.GetHierarchicalName());
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt7Impl::WriteFieldConnection(VQmtDocument*, const VQmtProperty& source, VQmtObject* destination)
{
    if (!source.IsValid() || destination == nullptr)
        return false;
    VQmt* file = File();
    file->FieldWriteBegin("C");
    file->FieldWriteC("PO");
    file->FieldWriteLL(GetObjectId(source.GetQmtObject()));
    file->FieldWriteC(source.GetHierarchicalName());
    file->FieldWriteLL(GetObjectId(destination));
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt7Impl::WriteFieldConnection(VQmtDocument*, const VQmtProperty& source,
                                              const VQmtProperty& destination)
{
    if (!source.IsValid() || !destination.IsValid())
        return false;
    VQmt* file = File();
    file->FieldWriteBegin("C");
    file->FieldWriteC("PP");
    file->FieldWriteLL(GetObjectId(source.GetQmtObject()));
    file->FieldWriteC(source.GetHierarchicalName());
    file->FieldWriteLL(GetObjectId(destination.GetQmtObject()));
    file->FieldWriteC(destination.GetHierarchicalName());
    file->FieldWriteEnd();
    return true;
}
