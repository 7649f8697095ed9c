/*
 * Keeps what a document says about itself in two places: plain text members, and typed properties
 * on the object's property page. The base Construct calls ConstructProperties to hang those
 * properties under the root, and Clone uses operator= to carry the texts, the thumbnail pointer
 * and the property values into the new object. Documents point at this object too, so mHolders
 * lists them, and that list is walked before the object goes so that no document keeps a dangling
 * pointer.
 */
#include "object/VQmtDocumentInfo.h"

#include "object/VQmtDocument.h"
#include "object/VQmtMadeObject.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"

QMT_OBJECT_IMPLEMENT(VQmtDocumentInfo)

VQmtDocumentInfo::VQmtDocumentInfo(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name), mTitle(""), mSubject(""), mAuthor(""), mKeywords(""), mRevision(""), mComment(""),
      mSceneThumbnail(nullptr)
{
}

VQmtDocumentInfo::~VQmtDocumentInfo()
{
    // After Destruct the list is already empty and this does nothing; it matters for an object
    // that ends without Destruct.
    ForgetHolders();
}

void VQmtDocumentInfo::Construct(const VQmtDocumentInfo* from)
{
    VQmtObject::Construct(static_cast<const VQmtObject*>(from));
}

void VQmtDocumentInfo::Destruct(bool recursive, bool dependents)
{
    // The holders are told while the object is still whole, before the base gives up its property
    // page.
    ForgetHolders();
    VQmtObject::Destruct(recursive, dependents);
}

void VQmtDocumentInfo::ForgetHolders()
{
    for (int i = 0; i < mHolders.GetCount(); ++i) {
        VQmtDocument* holder = mHolders.GetAt(i);
        // A holder may have taken another information object since it was listed, so its pointer
        // is cleared only while it still leads here.
        if (holder->mDocumentInfo == this) {
            holder->mDocumentInfo = nullptr;
        }
    }
    mHolders.Clear();
}

bool VQmtDocumentInfo::ConstructProperties(bool forceSet)
{
    VQmtObject::ConstructProperties(forceSet);
    const VString empty("");
    const qmtDateTime zero;
    DocumentUrl.StaticInit(this, "DocumentUrl", DTUrl, empty, forceSet);
    SrcDocumentUrl.StaticInit(this, "SrcDocumentUrl", DTUrl, empty, forceSet);
    // The compound has to exist before its fields, which are initialised with it as their parent;
    // the same goes for LastSaved below.
    Original = VQmtProperty::Create(this, "Original", DTCompound, "", true);
    Original_ApplicationVendor.StaticInit(Original, "ApplicationVendor", DTString, empty, forceSet);
    Original_ApplicationName.StaticInit(Original, "ApplicationName", DTString, empty, forceSet);
    Original_ApplicationVersion.StaticInit(Original, "ApplicationVersion", DTString, empty, forceSet);
    Original_DateTime_GMT.StaticInit(Original, "DateTime_GMT", DTDateTime, zero, forceSet);
    Original_FileName.StaticInit(Original, "FileName", DTString, empty, forceSet);
    LastSaved = VQmtProperty::Create(this, "LastSaved", DTCompound, "", true);
    LastSaved_ApplicationVendor.StaticInit(LastSaved, "ApplicationVendor", DTString, empty, forceSet);
    LastSaved_ApplicationName.StaticInit(LastSaved, "ApplicationName", DTString, empty, forceSet);
    LastSaved_ApplicationVersion.StaticInit(LastSaved, "ApplicationVersion", DTString, empty, forceSet);
    LastSaved_DateTime_GMT.StaticInit(LastSaved, "DateTime_GMT", DTDateTime, zero, forceSet);
    DocumentEmbeddedUrl.StaticInit(this, "DocumentEmbeddedUrl", DTUrl, empty, forceSet);
    if (DocumentEmbeddedUrl.IsValid()) {
        DocumentEmbeddedUrl.ModifyFlag(QmtPropertyFlags::eNotSavable, true);
    }
    return true;
}

int VQmtDocumentInfo::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtDocumentInfo::Clone(VQmtObject* container, ECloneType type) const
{
    // The copy goes again when filling it throws for want of memory.
    VQmtMadeObject<VQmtDocumentInfo> clone;
    if (type == eReferenceClone) {
        clone.Keep(CreateForClone(GetQmtSdkManager(), GetName(), this));
    } else if (type == eFullClone) {
        clone.Keep(Create(GetQmtSdkManager(), GetName()));
    }
    // A type that is neither of the two clones leaves the holder empty as well, so the caller gets
    // null.
    if (!clone) {
        return nullptr;
    }
    *clone = *this;
    if (container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(clone.Get());
    }
    // Release ends the holder's claim; without it the finished clone would be destroyed on return.
    return clone.Release();
}

VQmtThumbnail* VQmtDocumentInfo::GetSceneThumbnail() const
{
    return mSceneThumbnail;
}

void VQmtDocumentInfo::SetSceneThumbnail(VQmtThumbnail* thumbnail)
{
    mSceneThumbnail = thumbnail;
}

void VQmtDocumentInfo::Clear()
{
    const VString empty("");
    mTitle = empty;
    mSubject = empty;
    mAuthor = empty;
    mKeywords = empty;
    mRevision = empty;
    mComment = empty;
    mSceneThumbnail = nullptr;
    Original_ApplicationName.Set(empty);
    Original_ApplicationVendor.Set(empty);
    Original_ApplicationVersion.Set(empty);
    Original_FileName.Set(empty);
    Original_DateTime_GMT.Set(qmtDateTime());
    LastSaved_ApplicationName.Set(empty);
    LastSaved_ApplicationVendor.Set(empty);
    LastSaved_ApplicationVersion.Set(empty);
    LastSaved_DateTime_GMT.Set(qmtDateTime());
    DocumentEmbeddedUrl.Set(empty);
}

// The name and mHolders are left alone: the copy keeps its own name, and the documents holding the
// source do not become holders of the copy.
VQmtDocumentInfo& VQmtDocumentInfo::operator=(const VQmtDocumentInfo& other)
{
    if (&other != this) {
        mTitle = other.mTitle;
        mSubject = other.mSubject;
        mAuthor = other.mAuthor;
        mKeywords = other.mKeywords;
        mRevision = other.mRevision;
        mComment = other.mComment;
        mSceneThumbnail = other.mSceneThumbnail;
        CopyPropertiesFrom(other);
    }
    return *this;
}
