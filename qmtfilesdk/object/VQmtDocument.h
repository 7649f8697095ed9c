#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VError.h"
#include "base/core/VString.h"
#include "object/VQmtCollection.h"

class IQmtTakeContainer;
class VQmtDocumentInfo;
class VQmtTakeInfo;

// The container of the objects read from or written to one file; its
// members are the objects connected as sources to its root property.
// Documents nest: a document may be a member of another document.
class VQmtDocument;

// Gives the document's media members their video clips (see ConnectVideos).
using VQmtDocumentMediaConnector = void (*)(VQmtDocument& document);

class VQmtDocument : public VQmtCollection
{
    QMT_OBJECT_DECLARE(VQmtDocument, VQmtCollection)

public:
    enum EError
    {
        eTakeError = 0,
        eObjectIsNull = 1,
        eObjectAlreadyOwned = 2,
        eObjectNotInDocument = 3,
        eNoPeripheral = 4,
        eUnloadFailed = 5,
        eErrorCount = 6,
    };

    // ---- Object virtuals ------------------------------------------------------
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    VQmtPeripheral* GetPeripheral() override;
    bool ConstructProperties(bool forceSet) override;
    bool ConnecNotify(const VQmtConnectEvent& event) override;
    // Moves this document into another one (null: out of its document);
    // its own members stay where they are.
    void SetDocument(VQmtDocument* document) override;
    // Destroys the information object; no new one is made.
    void Clear() override;
    using VQmtCollection::Construct;
    void Construct(const VQmtObject* from) override;

    // ---- Information and errors -----------------------------------------------
    VQmtDocumentInfo* GetDocumentInfo() const;
    // Destroys the current information object unless it is info, keeps info.
    void SetDocumentInfo(VQmtDocumentInfo* info);
    // Gives the information object to other, in place of other's own (which
    // is destroyed); this document is left without one.
    void HandDocumentInfoTo(VQmtDocument& other);
    VError& GetError();
    int GetLastErrorID() const;
    const char* GetLastErrorString() const;

    // ---- Root members ---------------------------------------------------------
    virtual bool IsRootMember(VQmtObject* object) const;
    int GetRootMemberCount(const VQmtCriteria& criteria = VQmtCriteria()) const;
    VQmtObject* GetRootMember(const VQmtCriteria& criteria, int index) const;

    // ---- Content --------------------------------------------------------------
    // The peripheral that holds the unloaded content of the members; not owned.
    void SetPeripheral(VQmtPeripheral* peripheral);
    // Each returns the number of members loaded (unloaded) by this call.
    int LoadContent();
    int UnloadContent();

    // ---- Takes ----------------------------------------------------------------
    // Asks every take-node container of the document for a take of that name.
    bool CreateTake(char* name);
    // Asks every take-node container to remove the take of that name.
    bool RemoveTake(char* name);
    // Makes the name the document's current take, then asks every
    // take-node container to make its take of that name current.
    bool SetCurrentTake(char* name);
    // The name of the document's current take ("" until one is chosen).
    const char* GetCurrentTakeName() const;
    // The names of the takes of the containers, each once, in order of first
    // appearance; the caller owns the strings (the array's are deleted first).
    void FillTakeNameArray(VArrayTemplate<VString*>& names);
    bool FindTakeName(const VString& name);
    // Stores (or replaces) the description of a take that a container has.
    bool SetTakeInfo(const VQmtTakeInfo& info);
    VQmtTakeInfo* GetTakeInfo(const VString& name);
    // How many take descriptions are stored.
    int GetTakeInfoCount() const;

    // ---- Paths ----------------------------------------------------------------
    // The names from the root document down to this one, joined by "::".
    VString GetPathToRootDocument() const;
    // This document, its parent document, and so on up to the root one.
    void GetDocumentPathToRootDocument(VArrayTemplate<VQmtDocument*>& documents, bool first) const;

    // ---- References between documents -----------------------------------------
    // Each empties the array first and returns the number of entries.
    int GetReferencingObjects(const VQmtDocument* document, VArrayTemplate<VQmtObject*>& objects) const;
    int GetReferencedObjects(const VQmtDocument* document, VArrayTemplate<VQmtObject*>& objects) const;
    int GetReferencingDocuments(VArrayTemplate<VQmtDocument*>& documents) const;
    int GetReferencedDocuments(VArrayTemplate<VQmtDocument*>& documents) const;

    // ---- Media ----------------------------------------------------------------
    // Gives every texture member that names a media file, and every node
    // member whose light names a gobo file, a video clip of that media
    // unless it has one. The scene installs the connector that does it
    // (without one, nothing is connected).
    void ConnectVideos();
    static void InstallMediaConnector(VQmtDocumentMediaConnector connector);

    // Copies the manager link, the peripheral and the current take name; the
    // stored take descriptions are dropped.
    VQmtDocument& operator=(const VQmtDocument& other);

protected:
    VQmtDocument(VQmtSdkManager& manager, const char* name);
    ~VQmtDocument() override;

    void Destruct(bool recursive, bool dependents) override;

    // For documents that empty themselves for reuse: forgets the current
    // take name, and deletes the stored take descriptions.
    void ResetCurrentTakeName();
    void ClearTakeInfos();

private:
    friend class VQmtDocumentInfo;

    // Makes info the document's information object, telling the old one
    // and the new one; the old one is not destroyed here.
    void AttachDocumentInfo(VQmtDocumentInfo* info);
    // Forgets the information object and destroys it.
    void DestroyDocumentInfo();

    typedef int (VQmtObject::*ContentOperation)();
    int WalkContent(ContentOperation operation);

    VQmtProperty mRoots;
    VQmtSdkManager* mManager;
    VQmtPeripheral* mPeripheral;
    VString mCurrentTakeName;
    VArrayTemplate<VQmtTakeInfo*> mTakeInfos;
    VError mError;
    VQmtDocumentInfo* mDocumentInfo;
};
