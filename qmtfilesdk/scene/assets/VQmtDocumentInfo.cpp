/*
 * Ends the link between an information object and the documents that hold it, so that no holder
 * keeps a pointer to it once it goes. Both Destruct and the destructor do this; the later call
 * finds the list already empty.
 */
#include "scene/assets/VQmtDocumentInfo.h"

#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtDocumentInfo)

VQmtDocumentInfo::VQmtDocumentInfo(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtDocumentInfo::~VQmtDocumentInfo()
{
    ForgetHolders();
}

void VQmtDocumentInfo::Destruct(bool recursive, bool dependents)
{
    ForgetHolders();
    VQmtObject::Destruct(recursive, dependents);
}

void VQmtDocumentInfo::ForgetHolders()
{
    for (int i = 0; i < mHolders.GetCount(); ++i) {
        VQmtDocument* holder = mHolders.GetAt(i);
        // A holder that points to another information object by now keeps that pointer.
        if (holder->mDocumentInfo == this) {
            holder->mDocumentInfo = nullptr;
        }
    }
    mHolders.Clear();
}

VQmtDocumentInfo& VQmtDocumentInfo::operator=(const VQmtDocumentInfo& other)
{
    if (&other != this) {
        VQmtObject::operator=(other);
        CopyPropertiesFrom(other);
    }
    return *this;
}
