// The "References" section: where the documents that the written objects
// instance are stored, then one named entry per instanced object, which
// the object headers name.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include "base/containers/VArrayTemplate.h"
#include "base/files/PathFunctions.h"
#include "object/VQmtDocument.h"
#include "object/VQmtDocumentInfo.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/ReferencedDocuments.h"

#include <string>

namespace {

// The nested "Document" records of the document's path: the root document
// outermost, the document itself innermost with an empty block.
void WriteReferencedDocumentPath(VQmt& file, const VQmtDocument& document)
{
    VArrayTemplate<VQmtDocument*> chain;
    document.GetDocumentPathToRootDocument(chain, true);
    for (int i = chain.GetCount() - 1; i >= 0; --i) {
        file.FieldWriteBegin("Document");
        file.FieldWriteC(chain[i]->GetNameOnly());
        file.FieldWriteBlockBegin();
    }
    for (int i = 0; i < chain.GetCount(); ++i) {
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    }
}

} // namespace

bool VQmtWriterQmt6::WriteReferenceSection(VQmtDocument* document, VTypeWriteReferences& references)
{
    VQmt* file = File();
    Comments(" Document References");
    file->FieldWriteBegin("References");
    file->FieldWriteBlockBegin();

    VArrayTemplate<VQmtDocument*> documents;
    if (document != nullptr)
        document->GetReferencedDocuments(documents);

    // Where each referenced document is stored, relative to the file.
    for (int i = 0; i < documents.GetCount(); ++i) {
        const VQmtDocument* referenced = documents[i];
        const VQmtDocumentInfo* info = referenced != nullptr ? referenced->GetDocumentInfo() : nullptr;
        const VString source = info != nullptr ? info->SrcDocumentUrl.Get() : VString();
        if (source.IsEmpty())
            continue;
        const VString url(file->GetRelativeFilePath(VFullPath(source)));
        file->FieldWriteBegin("FilePathUrl");
        file->FieldWriteC(url);
        file->FieldWriteBlockBegin();
        file->FieldWriteC("ObjectType", qmt6::ReferencedDocumentType(*referenced));
        WriteReferencedDocumentPath(*file, *referenced);
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }

    // One entry per instanced object, numbered from 1 over all documents.
    int number = 1;
    for (int i = 0; i < documents.GetCount(); ++i) {
        VQmtDocument* referenced = documents[i];
        if (referenced == nullptr)
            continue;
        const bool internal = qmt6::LiesInside(*referenced, document);
        VArrayTemplate<VQmtObject*> objects;
        document->GetReferencedObjects(referenced, objects);
        for (int k = 0; k < objects.GetCount(); ++k) {
            VQmtObject* object = objects[k];
            const VString name(("Reference_" + std::to_string(number++)).c_str());
            references.AddReference(object, name);
            file->FieldWriteBegin("Reference");
            file->FieldWriteC(name);
            file->FieldWriteC(internal ? "Internal" : "External");
            file->FieldWriteBlockBegin();
            file->FieldWriteBegin("Object");
            file->FieldWriteC(object->GetNameWithNameSpacePrefix());
            file->FieldWriteBlockBegin();
            file->FieldWriteBlockEnd();
            file->FieldWriteEnd();
            WriteReferencedDocumentPath(*file, *referenced);
            file->FieldWriteBlockEnd();
            file->FieldWriteEnd();
        }
    }

    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return StreamOk();
}
