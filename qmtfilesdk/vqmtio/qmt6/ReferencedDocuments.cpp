/*
 * Writes the entries that say which other documents the written one draws on and which of their
 * objects it references. WriteReferenceEntries goes twice over one list of documents: the first
 * pass gives file locations, the second names the referenced objects and enters them into the
 * table. The caller's two callbacks write inside blocks that are opened and closed here, so they
 * must leave the block nesting balanced.
 */
#include "vqmtio/qmt6/ReferencedDocuments.h"

#include "base/containers/VArrayTemplate.h"
#include "base/files/PathFunctions.h"
#include "object/VQmtDocument.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/assets/VQmtLibrary.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/VTypeWriteReferences.h"

#include <string>

namespace qmt6 {

bool LiesInside(const VQmtDocument& referenced, const VQmtDocument* written)
{
    VArrayTemplate<VQmtDocument*> chain;
    referenced.GetDocumentPathToRootDocument(chain, true);
    for (int i = 0; i < chain.GetCount(); ++i) {
        if (chain[i] == written)
            return true;
    }
    return false;
}

const char* ReferencedDocumentType(const VQmtDocument& document)
{
    // The exact class is compared, so a class derived from the library's takes the file type name
    // instead.
    if (document.GetRuntimeClassId() == VQmtLibrary::ClassId)
        return "Library";
    return document.GetRuntimeClassId().GetQmtFileTypeName(true);
}

void WriteReferenceEntries(VQmt& file, VQmtDocument* document, VTypeWriteReferences& references,
                           const std::function<void(VQmtObject& object, bool internal)>& object,
                           const std::function<void(const VQmtDocument& referenced)>& path)
{
    VArrayTemplate<VQmtDocument*> documents;
    // Without a document the list stays empty, so neither loop runs and the later use of document
    // needs no check of its own.
    if (document != nullptr)
        document->GetReferencedDocuments(documents);

    // Where each referenced document is stored, relative to the file.
    for (int i = 0; i < documents.GetCount(); ++i) {
        const VQmtDocument* referenced = documents[i];
        const VQmtDocumentInfo* info = referenced != nullptr ? referenced->GetDocumentInfo() : nullptr;
        const VString source = info != nullptr ? info->SrcDocumentUrl.Get() : VString();
        // A document with no source path gets no entry here, yet the second pass still writes its
        // objects.
        if (source.IsEmpty())
            continue;
        const VString url(file.GetRelativeFilePath(VFullPath(source)));
        file.FieldWriteBegin("FilePathUrl");
        file.FieldWriteC(url);
        file.FieldWriteBlockBegin();
        file.FieldWriteC("ObjectType", ReferencedDocumentType(*referenced));
        path(*referenced);
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    }

    // One entry per instanced object, numbered from 1 over all documents.
    int number = 1;
    for (int i = 0; i < documents.GetCount(); ++i) {
        VQmtDocument* referenced = documents[i];
        if (referenced == nullptr)
            continue;
        const bool internal = LiesInside(*referenced, document);
        VArrayTemplate<VQmtObject*> objects;
        document->GetReferencedObjects(referenced, objects);
        for (int k = 0; k < objects.GetCount(); ++k) {
            VQmtObject* referencedObject = objects[k];
            // The counter runs on across documents, which keeps the names distinct: two objects in
            // one and one in the next give Reference_1, Reference_2 and Reference_3.
            const VString name(("Reference_" + std::to_string(number++)).c_str());
            references.AddReference(referencedObject, name);
            file.FieldWriteBegin("Reference");
            file.FieldWriteC(name);
            file.FieldWriteC(internal ? "Internal" : "External");
            file.FieldWriteBlockBegin();
            object(*referencedObject, internal);
            path(*referenced);
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
        }
    }
}

} // namespace qmt6
