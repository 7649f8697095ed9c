#pragma once

#include "base/containers/VArrayTemplate.h"
#include "object/VQmtObject.h"
#include "object/datatypes/qmtDateTime.h"
#include "object/properties/VQmtTypedProperty.h"

class VQmtDocument;
class VQmtThumbnail;

// What a document tells about itself: six free texts, a scene thumbnail, its
// URLs, and the application that first wrote it ("Original") and last saved
// it ("LastSaved"), each with vendor, name, version and date-time.
class VQmtDocumentInfo : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtDocumentInfo, VQmtObject)

public:
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 derives from this object, kind 2 is new; both take its texts,
    // thumbnail and property values, keep its name and are connected to the
    // container when one is given.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConstructProperties(bool forceSet) override;
    using VQmtObject::Construct;
    virtual void Construct(const VQmtDocumentInfo* from);

    // The thumbnail is neither owned nor connected: the caller keeps it.
    VQmtThumbnail* GetSceneThumbnail() const;
    void SetSceneThumbnail(VQmtThumbnail* thumbnail);

    // Empties the texts and the application records and forgets the
    // thumbnail (without destroying it); the two document URLs stay.
    void Clear();

    // The texts, the thumbnail and every property value of another
    // information object.
    VQmtDocumentInfo& operator=(const VQmtDocumentInfo& other);

    VString mTitle;
    VString mSubject;
    VString mAuthor;
    VString mKeywords;
    VString mRevision;
    VString mComment;

    VQmtTypedProperty<VString> DocumentUrl;
    VQmtTypedProperty<VString> SrcDocumentUrl;
    VQmtProperty Original;
    VQmtTypedProperty<VString> Original_ApplicationVendor;
    VQmtTypedProperty<VString> Original_ApplicationName;
    VQmtTypedProperty<VString> Original_ApplicationVersion;
    VQmtTypedProperty<qmtDateTime> Original_DateTime_GMT;
    VQmtTypedProperty<VString> Original_FileName;
    VQmtProperty LastSaved;
    VQmtTypedProperty<VString> LastSaved_ApplicationVendor;
    VQmtTypedProperty<VString> LastSaved_ApplicationName;
    VQmtTypedProperty<VString> LastSaved_ApplicationVersion;
    VQmtTypedProperty<qmtDateTime> LastSaved_DateTime_GMT;
    // Not written to files.
    VQmtTypedProperty<VString> DocumentEmbeddedUrl;

protected:
    VQmtDocumentInfo(VQmtSdkManager& manager, const char* name);
    ~VQmtDocumentInfo() override;

    // Tells the documents that hold this object to forget it.
    void Destruct(bool recursive, bool dependents) override;

private:
    friend class VQmtDocument;
    void ForgetHolders();

    VQmtThumbnail* mSceneThumbnail;
    // The documents whose information object this is.
    VArrayTemplate<VQmtDocument*> mHolders;
};
