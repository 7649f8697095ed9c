/*
 * Implements the scene document: a collection that also tracks an information object, take names
 * and descriptions, and its place among nested documents. Take and content requests fan out over
 * the direct members and leave failures in the document's error record. Reference queries walk
 * nested documents too, through one shared walker that takes callbacks. Construct makes the
 * information object and Destruct destroys it, while the take descriptions are owned here and
 * deleted with the document. Media connection is delegated to a function installed once for all
 * documents.
 */
#include "object/VQmtDocument.h"

#include "base/files/PathFunctions.h"
#include "object/IQmtTakeContainer.h"
#include "object/VQmtConnectEvent.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtTakeInfo.h"
#include "object/VQmtUpperClass.h"
#include "object/datatypes/QmtDataTypes.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>

QMT_OBJECT_IMPLEMENT(VQmtDocument)

namespace {

// Indexed by EError, so texts and enumerators must keep the same order and number: eNoPeripheral
// is 4 and picks the fifth text.
const char* const kDocumentErrors[VQmtDocument::eErrorCount] = {
    "Take error.",
    "VQmt object is null.",
    "VQmt object is already owned by the Document.",
    "VQmt object does not belong to the Document.",
    "There is no Off-load peripheral associated to the Document.",
    "Failed to off-load one or more objects.",
};

const VString& PathSeparator()
{
    // Built on first use, so it does not depend on the order in which static objects of different
    // source files are initialized.
    static const VString separator("::");
    return separator;
}

// Keeps the order of first appearance; the linear search makes filling a long list quadratic.
template <class T>
void AddOnce(VArrayTemplate<T>& array, T value)
{
    if (array.Find(value) < 0) {
        array.Add(value);
    }
}

// Hands the take-node containers among the members of root to visit, in
// member order, until visit answers true; whether it did.
template <class Visit>
bool VisitTakeContainers(const VQmtProperty& root, Visit visit)
{
    // Only direct members are looked at; the containers inside a nested document are not visited.
    const kQmtClassId containerId = VQmtUpperClass<VQmtTakeNodeContainer>::GetClassId();
    for (VQmtObject* member : root.GetSrcObjects()) {
        if (member != nullptr && member->Is(containerId)) {
            // The take interface is not a base of VQmtObject, so reaching it from a member takes a
            // run-time cast.
            if (IQmtTakeContainer* container = dynamic_cast<IQmtTakeContainer*>(member)) {
                if (visit(container)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Runs apply on every take-node container, all of them even after a failure;
// a failure leaves the take error, the message followed by the take's name.
template <class Apply>
bool ApplyToTakeContainers(const VQmtProperty& root, VError& error, const char* message, const char* name,
                           Apply apply)
{
    bool failed = false;
    VisitTakeContainers(root, [&failed, &apply](IQmtTakeContainer* container) {
        if (!apply(container)) {
            failed = true;
        }
        // False keeps the visit going, so a container that fails does not keep the later ones from
        // being asked.
        return false;
    });
    // A document without take containers has nothing that can fail and answers true.
    if (failed) {
        VString text(message);
        text += name != nullptr ? name : "";
        error.SetLastError(VQmtDocument::eTakeError, text);
        return false;
    }
    return true;
}

// Walks the members of document and of every document nested among them,
// each document once: onMember sees every member, then onDocument the
// document itself once its members and nested documents are done.
template <class OnMember, class OnDocument>
void WalkNestedMembers(const VQmtDocument* document, VArrayTemplate<const VQmtDocument*>& visited, OnMember& onMember,
                       OnDocument& onDocument)
{
    // The visited list ends the recursion when documents are connected in a ring, and keeps a
    // document reachable by two routes from being walked twice.
    if (visited.Find(document) >= 0) {
        return;
    }
    visited.Add(document);
    const VQmtProperty& members = document->GetRootProperty();
    const int count = members.GetSrcObjectCount();
    for (int i = 0; i < count; ++i) {
        VQmtObject* member = members.GetSrcObject(i);
        if (member == nullptr) {
            continue;
        }
        // A nested document is reported as a member before its own members. If A holds x and B,
        // and B holds y, the calls are onMember x, B, y, then onDocument B, A.
        onMember(member);
        if (const VQmtDocument* sub = dynamic_cast<const VQmtDocument*>(member)) {
            WalkNestedMembers(sub, visited, onMember, onDocument);
        }
    }
    onDocument(document);
}

} // namespace

// The information object is not made here but in Construct, so it is null until then.
VQmtDocument::VQmtDocument(VQmtSdkManager& manager, const char* name)
    : VQmtCollection(manager, name), mRoots(), mManager(&manager), mPeripheral(nullptr), mCurrentTakeName(""),
      mError(kDocumentErrors, eErrorCount), mDocumentInfo(nullptr)
{
}

VQmtDocument::~VQmtDocument()
{
    // Takes this document out of the information object's holder list, which would otherwise keep
    // a dangling pointer. The information object itself is not destroyed here.
    AttachDocumentInfo(nullptr);
    ClearTakeInfos();
}

void VQmtDocument::AttachDocumentInfo(VQmtDocumentInfo* info)
{
    // Keeps both sides of the link in step: mDocumentInfo here and the holder list there.
    // Attaching the same object again skips the removal, and the search below keeps the document
    // listed once.
    if (mDocumentInfo != nullptr && mDocumentInfo != info) {
        const int index = mDocumentInfo->mHolders.Find(this);
        if (index >= 0) {
            mDocumentInfo->mHolders.RemoveAt(index);
        }
    }
    mDocumentInfo = info;
    if (info != nullptr && info->mHolders.Find(this) < 0) {
        info->mHolders.Add(this);
    }
}

void VQmtDocument::DestroyDocumentInfo()
{
    // The link is cut before the object is destroyed, so during Destroy this document is no longer
    // among the holders and no longer points to it.
    VQmtDocumentInfo* info = mDocumentInfo;
    AttachDocumentInfo(nullptr);
    if (info != nullptr) {
        info->Destroy(false, false);
    }
}

// ---- Construction and tear-down -----------------------------------------------------------

void VQmtDocument::Construct(const VQmtObject* from)
{
    VQmtCollection::Construct(from);
    // A clone gets an information object of its own; below, only the contents are copied from the
    // source, so the two documents do not share one.
    AttachDocumentInfo(VQmtDocumentInfo::Create(mManager, ""));
    const VQmtDocument* source = dynamic_cast<const VQmtDocument*>(from);
    if (mDocumentInfo != nullptr && source != nullptr && source->mDocumentInfo != nullptr) {
        *mDocumentInfo = *source->mDocumentInfo;
    }
}

bool VQmtDocument::ConstructProperties(bool forceSet)
{
    // A second property beside the inherited root property. The root member queries read this one,
    // while membership, takes and content use mRootProperty.
    mRoots = VQmtProperty::Create(this, "SourceObject", DTReferenceObject, "", true);
    VQmtCollection::ConstructProperties(forceSet);
    return true;
}

void VQmtDocument::Destruct(bool recursive, bool dependents)
{
    // The information object goes first, while the document is still whole. Emptying the mRoots
    // handle next makes the root member queries answer false, 0 or null from here on.
    DestroyDocumentInfo();
    mRoots = VQmtProperty();
    VQmtCollection::Destruct(recursive, dependents);
}

void VQmtDocument::Clear()
{
    DestroyDocumentInfo();
    VQmtCollection::Clear();
}

int VQmtDocument::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtCollection::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtDocument::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtDocument* clone = nullptr;
    if (type == eReferenceClone) {
        // A reference clone is created with this document as its source and then shares the
        // manager and peripheral. The assignment operator is not used, so the current take name is
        // not copied here.
        clone = dynamic_cast<VQmtDocument*>(mManager->CreateClassFrom(VQmtDocument::ClassId, GetName(), this));
        if (clone != nullptr) {
            clone->mManager = mManager;
            clone->mPeripheral = mPeripheral;
        }
    } else if (type == eFullClone) {
        // A full clone starts as a fresh document and receives what the assignment operator
        // copies. Members are not connected to it, and take descriptions are not carried over.
        clone = dynamic_cast<VQmtDocument*>(mManager->CreateClass(VQmtDocument::ClassId, GetName()));
        if (clone != nullptr) {
            *clone = *this;
        }
    }
    if (clone != nullptr && container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(clone);
    }
    return clone;
}

VQmtDocument& VQmtDocument::operator=(const VQmtDocument& other)
{
    // Without this test, assigning a document to itself would delete its own take descriptions.
    // Members, root members and the information object of the target are left as they are.
    if (&other != this) {
        mManager = other.mManager;
        mPeripheral = other.mPeripheral;
        mCurrentTakeName = other.mCurrentTakeName;
        ClearTakeInfos();
    }
    return *this;
}

// ---- Information and errors -------------------------------------------------------------

VQmtDocumentInfo* VQmtDocument::GetDocumentInfo() const
{
    return mDocumentInfo;
}

void VQmtDocument::SetDocumentInfo(VQmtDocumentInfo* info)
{
    // Passing the current object again must not destroy it. Passing null destroys the current one
    // and leaves the document without any.
    if (mDocumentInfo != nullptr && mDocumentInfo != info) {
        DestroyDocumentInfo();
    }
    AttachDocumentInfo(info);
}

void VQmtDocument::HandDocumentInfoTo(VQmtDocument& other)
{
    VQmtDocumentInfo* info = mDocumentInfo;
    // With nothing to give, other keeps the information object it has.
    if (&other == this || info == nullptr)
        return;
    // The other document attaches before this one lets go, so the object has a holder throughout.
    // If other already held the same object, it is kept and not destroyed.
    other.SetDocumentInfo(info);
    AttachDocumentInfo(nullptr);
}

VError& VQmtDocument::GetError()
{
    return mError;
}

int VQmtDocument::GetLastErrorID() const
{
    return mError.GetLastErrorID();
}

const char* VQmtDocument::GetLastErrorString() const
{
    return mError.GetLastErrorString();
}

// ---- Connections --------------------------------------------------------------------------

bool VQmtDocument::ConnecNotify(const VQmtConnectEvent& event)
{
    const VQmtProperty* source = event.GetSrc();
    const VQmtProperty* destination = event.GetDst();
    // Refuses an object that is already connected to this document when the connect call is made
    // on the root property, so a member is not added a second time. Only the request phase can
    // refuse; other events go to the base class.
    if (event.GetType() == VQmtConnectEvent::eConnectRequest &&
        event.GetDirection() == VQmtConnectEvent::eOnDestination && source != nullptr && destination != nullptr &&
        *destination == mRootProperty && source->IsConnectedDstObject(this)) {
        return false;
    }
    return VQmtCollection::ConnecNotify(event);
}

void VQmtDocument::SetDocument(VQmtDocument* document)
{
    VQmtDocument* current = GetDocument();
    // Also covers null for a document that has no parent.
    if (current == document) {
        return;
    }
    if (document != nullptr) {
        // A document never goes into itself or into one of its own members.
        for (VQmtDocument* up = document; up != nullptr; up = up->GetDocument()) {
            if (up == this) {
                return;
            }
        }
    }
    // The old parent is left before the new one is joined, so the document does not sit in both.
    if (current != nullptr) {
        mRootProperty.DisconnectDstObject(current);
    }
    if (document != nullptr && !mRootProperty.IsConnectedDstObject(document)) {
        mRootProperty.ConnectDstObject(document);
    }
}

// ---- Root members -------------------------------------------------------------------------

bool VQmtDocument::IsRootMember(VQmtObject* object) const
{
    // The handle is valid only between ConstructProperties and Destruct; outside that span these
    // queries answer as for an empty list.
    return object != nullptr && mRoots.IsValid() && mRoots.IsConnectedSrcObject(object);
}

int VQmtDocument::GetRootMemberCount(const VQmtCriteria& criteria) const
{
    return mRoots.IsValid() ? mRoots.GetSrcObjectCount(criteria) : 0;
}

VQmtObject* VQmtDocument::GetRootMember(const VQmtCriteria& criteria, int index) const
{
    return mRoots.IsValid() ? mRoots.GetSrcObject(criteria, index) : nullptr;
}

// ---- Content ------------------------------------------------------------------------------

void VQmtDocument::SetPeripheral(VQmtPeripheral* peripheral)
{
    mPeripheral = peripheral;
}

VQmtPeripheral* VQmtDocument::GetPeripheral()
{
    return mPeripheral;
}

// Shared by loading and unloading, which differ only in the member function passed in.
int VQmtDocument::WalkContent(ContentOperation operation)
{
    // Tested before the peripheral, so an empty document returns 0 without recording an error.
    if (mRootProperty.GetSrcObjectCount() == 0) {
        return 0;
    }
    if (mPeripheral == nullptr) {
        mError.SetLastError(eNoPeripheral, "");
        return 0;
    }
    int done = 0;
    // The count is read again on each pass, so the bound follows the list if an operation changes
    // the connections.
    for (int i = 0; i < mRootProperty.GetSrcObjectCount(); ++i) {
        VQmtObject* member = mRootProperty.GetSrcObject(i);
        if (member == nullptr) {
            continue;
        }
        const int result = (member->*operation)();
        // Result 0 records an error, 1 is counted, and anything else is neither. Results 1, 0, 2
        // return 1 with eUnloadFailed set, so a caller has to look at the error as well as the
        // count.
        if (result == 0) {
            mError.SetLastError(eUnloadFailed, "");
        } else if (result == 1) {
            ++done;
        }
    }
    return done;
}

int VQmtDocument::LoadContent()
{
    return WalkContent(&VQmtObject::ContentLoad);
}

int VQmtDocument::UnloadContent()
{
    return WalkContent(&VQmtObject::ContentUnload);
}

// ---- Takes --------------------------------------------------------------------------------

bool VQmtDocument::CreateTake(char* name)
{
    return ApplyToTakeContainers(mRootProperty, mError,
                                 "At least one node, texture or material already has a take called ", name,
                                 [name](IQmtTakeContainer* container) { return container->CreateNamedTake(name); });
}

bool VQmtDocument::RemoveTake(char* name)
{
    return ApplyToTakeContainers(
        mRootProperty, mError, "Not all nodes, textures, materials and shaders have a take called ", name,
        [name](IQmtTakeContainer* container) { return name != nullptr && container->RemoveNamedTake(name); });
}

bool VQmtDocument::SetCurrentTake(char* name)
{
    // The name is stored before the containers are asked and stays even when some of them lack the
    // take, so false does not mean the current take is unchanged. Null stores an empty name.
    mCurrentTakeName = name != nullptr ? name : "";
    return ApplyToTakeContainers(
        mRootProperty, mError, "Not all nodes have a take node called ", name,
        [name](IQmtTakeContainer* container) { return name != nullptr && container->MakeTakeCurrent(name); });
}

const char* VQmtDocument::GetCurrentTakeName() const
{
    return mCurrentTakeName;
}

void VQmtDocument::FillTakeNameArray(VArrayTemplate<VString*>& names)
{
    // The incoming entries are deleted, so they must be null or strings made with new; pointers to
    // other strings must not be passed in.
    for (int i = 0; i < names.GetCount(); ++i) {
        delete names[i];
    }
    names.Clear();
    // The containers are visited in place: a list of them would be one
    // more allocation that could fail.
    VisitTakeContainers(mRootProperty, [&names](IQmtTakeContainer* container) {
        const int takes = container->GetTakeCount();
        for (int t = 0; t < takes; ++t) {
            const char* name = container->GetTakeName(t);
            if (name == nullptr) {
                continue;
            }
            // Containers with takes A, B and B, C give A, B, C.
            bool known = false;
            for (int n = 0; n < names.GetCount() && !known; ++n) {
                known = *names[n] == name;
            }
            if (!known) {
                // A name that could not be copied or that the array cannot
                // hold is given back and the failure reported, neither left
                // out of the list nor listed empty.
                std::unique_ptr<VString> copy(new VString(name));
                if (!copy->IsOK() || copy->GetLen() != std::strlen(name) ||
                    names.Add(copy.get()) < 0) {
                    // Names gathered before the failure stay in the array and still belong to the
                    // caller.
                    throw std::bad_alloc();
                }
                // Ownership passes to the array only after Add has succeeded; until then the smart
                // pointer frees the copy.
                copy.release();
            }
        }
        return false;
    });
}

bool VQmtDocument::FindTakeName(const VString& name)
{
    // Stops at the first container that has the take: a scene whose nodes
    // all share their takes answers at its first node, without gathering
    // every name of every container.
    return VisitTakeContainers(mRootProperty, [&name](IQmtTakeContainer* container) {
        const int takes = container->GetTakeCount();
        for (int t = 0; t < takes; ++t) {
            const char* take = container->GetTakeName(t);
            if (take != nullptr && name == take) {
                return true;
            }
        }
        return false;
    });
}

bool VQmtDocument::SetTakeInfo(const VQmtTakeInfo& info)
{
    // A description is accepted only for a take that some container has, so takes must be created
    // before they are described.
    if (!FindTakeName(info.mName)) {
        return false;
    }
    for (int i = 0; i < mTakeInfos.GetCount(); ++i) {
        if (mTakeInfos[i]->mName == info.mName) {
            // GetTakeInfo hands out the stored record itself, so a caller may edit it and pass it
            // back; it is then already up to date and needs no copy.
            if (mTakeInfos[i] != &info) {
                *mTakeInfos[i] = info;
            }
            return true;
        }
    }
    // A record the list cannot hold is given back and the failure reported.
    std::unique_ptr<VQmtTakeInfo> record(new VQmtTakeInfo(info));
    if (mTakeInfos.Add(record.get()) < 0) {
        throw std::bad_alloc();
    }
    // From here the list owns the record, and ClearTakeInfos deletes it.
    record.release();
    return true;
}

VQmtTakeInfo* VQmtDocument::GetTakeInfo(const VString& name)
{
    // The record returned stays owned by the document. The pointer ends with ClearTakeInfos, which
    // also runs when another document is assigned to this one.
    for (int i = 0; i < mTakeInfos.GetCount(); ++i) {
        if (mTakeInfos[i]->mName == name) {
            return mTakeInfos[i];
        }
    }
    return nullptr;
}

int VQmtDocument::GetTakeInfoCount() const
{
    return mTakeInfos.GetCount();
}

void VQmtDocument::ResetCurrentTakeName()
{
    mCurrentTakeName = "";
}

void VQmtDocument::ClearTakeInfos()
{
    for (int i = 0; i < mTakeInfos.GetCount(); ++i) {
        delete mTakeInfos[i];
    }
    mTakeInfos.Clear();
}

// ---- Media --------------------------------------------------------------------------------

namespace {
// One connector serves all documents of the process; it is atomic because installing and using it
// may happen on different threads.
std::atomic<VQmtDocumentMediaConnector> gsMediaConnector{nullptr};
} // namespace

void VQmtDocument::InstallMediaConnector(VQmtDocumentMediaConnector connector)
{
    // Replaces an earlier connector; null turns media connection off.
    gsMediaConnector.store(connector);
}

void VQmtDocument::ConnectVideos()
{
    // Read once into a local, so the pointer tested is the pointer called even if another
    // connector is installed in between.
    const VQmtDocumentMediaConnector connector = gsMediaConnector.load();
    if (connector != nullptr) {
        connector(*this);
    }
}

// ---- Paths --------------------------------------------------------------------------------

void VQmtDocument::GetDocumentPathToRootDocument(VArrayTemplate<VQmtDocument*>& documents, bool first) const
{
    // With first false the chain is appended to what the array already holds, and the climb also
    // stops at a parent that is already listed there.
    if (first) {
        documents.Clear();
    }
    // Documents never nest in a cycle through SetDocument; a chain closed
    // by other means still ends where it meets itself.
    for (const VQmtDocument* document = this; document != nullptr; document = document->GetDocument()) {
        VQmtDocument* entry = const_cast<VQmtDocument*>(document);
        // This document is exempt from the test, so it is always added, even to an array that
        // already holds it.
        if (document != this && documents.Find(entry) >= 0) {
            break;
        }
        documents.Add(entry);
    }
}

VString VQmtDocument::GetPathToRootDocument() const
{
    VArrayTemplate<VQmtDocument*> chain;
    GetDocumentPathToRootDocument(chain, true);
    VString path("");
    // The chain runs from this document up, so it is read backwards: for A inside B inside C it
    // holds A, B, C and the path is "C::B::A".
    for (int i = chain.GetCount() - 1; i >= 0; --i) {
        if (!path.IsEmpty()) {
            path += PathSeparator();
        }
        path += chain[i]->GetNameOnly();
    }
    return path;
}

// ---- References between documents ---------------------------------------------------------

int VQmtDocument::GetReferencedObjects(const VQmtDocument* document, VArrayTemplate<VQmtObject*>& objects) const
{
    objects.Clear();
    if (document == nullptr) {
        return 0;
    }
    // The objects of document that this document or its nested documents
    // (their members or themselves) refer to.
    auto addIfInDocument = [&](const VQmtObject* object) {
        VQmtObject* referenced = object->GetReferenceTo();
        // Only direct members of the given document match; an object inside a document nested in
        // it has that nested document as its owner.
        if (referenced != nullptr && referenced->GetDocument() == document) {
            AddOnce(objects, referenced);
        }
    };
    VArrayTemplate<const VQmtDocument*> visited;
    // The same callback serves members and documents. A nested document is seen in both roles, and
    // AddOnce keeps its reference from being listed twice.
    WalkNestedMembers(this, visited, addIfInDocument, addIfInDocument);
    return objects.GetCount();
}

int VQmtDocument::GetReferencingObjects(const VQmtDocument* document, VArrayTemplate<VQmtObject*>& objects) const
{
    objects.Clear();
    if (document == nullptr) {
        return 0;
    }
    // The objects of document or its nested documents that refer to this
    // document's members, then those that refer to this document itself.
    auto onMember = [&](VQmtObject* member) {
        VQmtObject* referenced = member->GetReferenceTo();
        if (referenced != nullptr && referenced->GetDocument() == this) {
            AddOnce(objects, member);
        }
    };
    auto onDocument = [&](const VQmtDocument* walked) {
        // This part reads the references to this document, not to the walked one, and keeps those
        // whose owner is the walked document. Each nested document thus adds its own share.
        const int referencing = GetReferencedByCount();
        for (int i = 0; i < referencing; ++i) {
            VQmtObject* by = GetReferencedBy(i);
            if (by != nullptr && by->GetDocument() == walked) {
                AddOnce(objects, by);
            }
        }
    };
    VArrayTemplate<const VQmtDocument*> visited;
    // The walk starts at the other document, since that is where the referring objects are looked
    // for.
    WalkNestedMembers(document, visited, onMember, onDocument);
    return objects.GetCount();
}

int VQmtDocument::GetReferencedDocuments(VArrayTemplate<VQmtDocument*>& documents) const
{
    documents.Clear();
    auto addDocumentOfReference = [&](const VQmtObject* object) {
        VQmtObject* referenced = object->GetReferenceTo();
        // An object that belongs to no document has nothing to list and is skipped.
        if (referenced != nullptr && referenced->GetDocument() != nullptr) {
            AddOnce(documents, referenced->GetDocument());
        }
    };
    VArrayTemplate<const VQmtDocument*> visited;
    WalkNestedMembers(this, visited, addDocumentOfReference, addDocumentOfReference);
    return documents.GetCount();
}

int VQmtDocument::GetReferencingDocuments(VArrayTemplate<VQmtDocument*>& documents) const
{
    documents.Clear();
    auto onMember = [&](VQmtObject* member) {
        const int referencing = member->GetReferencedByCount();
        for (int r = 0; r < referencing; ++r) {
            VQmtObject* by = member->GetReferencedBy(r);
            // There is no test for the member's own document here, so references between members
            // of one document list that document.
            if (by != nullptr && by->GetDocument() != nullptr) {
                AddOnce(documents, by->GetDocument());
            }
        }
    };
    // A document referring to itself is not listed.
    auto onDocument = [&](const VQmtDocument* walked) {
        const int referencing = walked->GetReferencedByCount();
        for (int i = 0; i < referencing; ++i) {
            VQmtObject* by = walked->GetReferencedBy(i);
            if (by != nullptr && by->GetDocument() != nullptr && by->GetDocument() != walked) {
                AddOnce(documents, by->GetDocument());
            }
        }
    };
    VArrayTemplate<const VQmtDocument*> visited;
    // Nested documents are walked as well, so references to their members count as references to
    // this document.
    WalkNestedMembers(this, visited, onMember, onDocument);
    return documents.GetCount();
}
