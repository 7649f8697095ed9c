#pragma once

#include "base/containers/VArrayTemplate.h"
#include "object/VQmtObject.h"

class VQmtDocument;

// What a document tells about itself (title, author, thumbnail and the like).
class VQmtDocumentInfo : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtDocumentInfo, VQmtObject)

public:
    // Copies another information object's values.
    VQmtDocumentInfo& operator=(const VQmtDocumentInfo& other);

protected:
    VQmtDocumentInfo(VQmtSdkManager& manager, const char* name);
    ~VQmtDocumentInfo() override;

    // Tells the documents that hold this object to forget it.
    void Destruct(bool recursive, bool dependents) override;

private:
    friend class VQmtDocument;
    void ForgetHolders();

    // The documents whose information object this is.
    VArrayTemplate<VQmtDocument*> mHolders;
};
