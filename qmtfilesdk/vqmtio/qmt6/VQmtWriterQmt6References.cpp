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

    qmt6::WriteReferenceEntries(
        *file, document, references,
        [file](VQmtObject& object, bool) {
            file->FieldWriteBegin("Object");
            file->FieldWriteC(object.GetNameWithNameSpacePrefix());
            file->FieldWriteBlockBegin();
            file->FieldWriteBlockEnd();
            file->FieldWriteEnd();
        },
        [file](const VQmtDocument& referenced) { WriteReferencedDocumentPath(*file, referenced); });

    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return StreamOk();
}
