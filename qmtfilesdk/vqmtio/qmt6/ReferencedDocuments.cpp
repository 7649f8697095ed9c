#include "vqmtio/qmt6/ReferencedDocuments.h"

#include "base/containers/VArrayTemplate.h"
#include "object/VQmtDocument.h"
#include "scene/assets/VQmtLibrary.h"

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
    if (document.GetRuntimeClassId() == VQmtLibrary::ClassId)
        return "Library";
    return document.GetRuntimeClassId().GetQmtFileTypeName(true);
}

} // namespace qmt6
