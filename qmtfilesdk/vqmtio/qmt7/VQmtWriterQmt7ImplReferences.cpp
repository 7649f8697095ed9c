// The "References" section, and the external objects that a write copies
// into the file: they are moved for the length of the write into copies of
// their documents below a document "Externals", written as the document's
// own objects, and put back where they were before the write returns.
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include "base/containers/VArrayTemplate.h"
#include "base/files/PathFunctions.h"
#include "object/VQmtDocument.h"
#include "object/VQmtDocumentInfo.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "scene/shading/VQmtImplementation.h"
#include "vqmtio/VQmtWriter.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"
#include "vqmtio/qmt6/ReferencedDocuments.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace {

// The "DocumentPath" record: the names of the documents from the root
// document down to the document itself.
void WriteQmt7DocumentPath(VQmt& file, const VQmtDocument& document)
{
    // The chain is walked from its last entry to its first, which puts the root document at the
    // front of the record.
    VArrayTemplate<VQmtDocument*> chain;
    document.GetDocumentPathToRootDocument(chain, true);
    file.FieldWriteBegin("DocumentPath");
    for (int i = chain.GetCount() - 1; i >= 0; --i)
        file.FieldWriteC(chain[i]->GetNameOnly());
    file.FieldWriteEnd();
}

// Whether the chain of documents that hold the object reaches the document.
bool Qmt7DocumentChainReaches(const VQmtObject& object, const VQmtDocument* document)
{
    // The count bounds the walk, so a chain of owners that loops back on itself ends with false
    // instead of running forever.
    int guard = 0;
    for (const VQmtDocument* owner = object.GetDocument(); owner != nullptr && guard < 100000;
         owner = owner->GetDocument(), ++guard) {
        if (owner == document)
            return true;
    }
    return false;
}

// The members of the document, in connection order.
std::vector<VQmtObject*> Qmt7Members(VQmtDocument& document)
{
    // The result is a snapshot of the connections. Callers go through it while they move members
    // to other documents, which would shift the indices of a live loop.
    std::vector<VQmtObject*> members;
    VQmtProperty& root = document.GetRootProperty();
    const int count = root.GetSrcObjectCount();
    for (int i = 0; i < count; ++i) {
        if (VQmtObject* member = root.GetSrcObject(i))
            members.push_back(member);
    }
    return members;
}

} // namespace

// Writes the section from the entries that qmt6::WriteReferenceEntries walks through; the two
// callbacks supply the form an entry takes in this format. Stream errors are looked at once, after
// the section is closed, and reported as lack of disk space.
bool VQmtWriterQmt7Impl::WriteReferenceSection(VQmtDocument* document, VTypeWriteReferences& references)
{
    VQmt* file = File();
    Comments(" Document References");
    file->FieldWriteBegin("References");
    file->FieldWriteBlockBegin();

    qmt6::WriteReferenceEntries(
        *file, document, references,
        [this, file](VQmtObject& object, bool internal) {
            file->FieldWriteBegin("Object");
            // Only an internal object is given an id here, drawn from the same map as the record
            // headers, so the entry and the object's own record carry the same number.
            if (internal)
                file->FieldWriteLL(GetObjectId(&object));
            file->FieldWriteC(object.GetNameWithNameSpacePrefix());
            file->FieldWriteEnd();
        },
        [file](const VQmtDocument& referenced) { WriteQmt7DocumentPath(*file, referenced); });

    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    if (StreamFailed()) {
        mError.SetLastError(VQmtWriter::eOutOfDiskSpace, mFileInUse->GetLastErrorString());
        return false;
    }
    return true;
}

// ---- Collapsing external objects --------------------------------------------------------------

bool VQmtWriterQmt7Impl::CollapseExternalObjects(VQmtDocument* document)
{
    // One collapse at a time: a second call is refused until RemoveCollapsedExternalObjects has
    // reset mCollapseDocument, since the lists of moved objects describe a single run.
    if (document == nullptr || mCollapseDocument != nullptr)
        return false;
    mCollapseDocument = VQmtDocument::Create(document, "Externals");
    if (mCollapseDocument == nullptr)
        return false;
    const bool ok = CollapseExternalObjectsImpl(document);
    // With nothing moved there is nothing to put back, so the document is dropped at once. The
    // list of copies has to go with it, or a later run would find entries that belong to this one.
    // If objects did move, the state stays for RemoveCollapsedExternalObjects, even when the
    // result is false.
    if (mMovedObjects.empty()) {
        mCollapseDocument->Destroy();
        mCollapseDocument = nullptr;
        mCollapsedDocuments.clear();
    }
    return ok;
}

bool VQmtWriterQmt7Impl::CollapseExternalObjectsImpl(VQmtDocument* document)
{
    // One visited set serves the whole descent through nested documents, so an object reached from
    // several of them is handled once.
    std::unordered_set<const VQmtObject*> visited;
    return CollapseExternalObjectsOf(document, visited, 0);
}

// Looks at each member's reference, descends into member documents, and handles the
// implementations last, because that step works from the list of objects moved so far. False
// leaves the moves made up to then in place for RemoveCollapsedExternalObjects to undo.
bool VQmtWriterQmt7Impl::CollapseExternalObjectsOf(VQmtDocument* document, std::unordered_set<const VQmtObject*>& visited,
                                                   int depth)
{
    if (document == nullptr)
        return true;
    // Documents nest as deep as their files say: a bound keeps a corrupt
    // tree from exhausting the stack.
    if (depth > kMaxDocumentDepth)
        return false;
    for (VQmtObject* member : Qmt7Members(*document)) {
        VQmtObject* referenced = member->GetReferenceTo();
        if (referenced != nullptr && !Qmt7DocumentChainReaches(*referenced, document)) {
            // A referenced object that has no document gives no copy, which ends the collapse with
            // false.
            VQmtDocument* copy = GetOrCreateCollapedDocument(referenced->GetDocument());
            if (copy == nullptr)
                return false;
            CollapseExternalObject(referenced, copy, visited);
        }
        if (VQmtDocument* child = dynamic_cast<VQmtDocument*>(member)) {
            // The "Externals" document is itself a member of the written document, and descending
            // into it would treat the moved objects as members to collapse.
            if (child != mCollapseDocument && !CollapseExternalObjectsOf(child, visited, depth + 1))
                return false;
        }
    }
    return CollapseExternalImplementations(document);
}

// Moves the object and then, recursively, what it depends on: its own reference, the sources of
// its root property and the sources of each property below that. All of them go into the same
// target, whichever document they came from.
void VQmtWriterQmt7Impl::CollapseExternalObject(VQmtObject* object, VQmtDocument* target,
                                                std::unordered_set<const VQmtObject*>& visited)
{
    // Objects met again (shared sources, connections that form a cycle)
    // were collapsed already.
    if (object == nullptr || target == nullptr || !visited.insert(object).second)
        return;
    VQmtDocument* former = object->GetDocument();
    if (former != target) {
        // The first move alone is recorded, because it holds the object's real former document.
        // The implementations are walked with fresh visited sets, so an object can come by again
        // and move from one copy to another; recording that would later put it back into a copy.
        if (mMovedIndex.find(object) == mMovedIndex.end()) {
            // The member list has to be taken before the first object leaves the document, as it
            // is the order that the restore aims for.
            if (former != nullptr && mFormerMembers.find(former) == mFormerMembers.end()) {
                mFormerMembers.emplace(former, Qmt7Members(*former));
                mFormerOrder.push_back(former);
            }
            mMovedIndex.emplace(object, mMovedObjects.size());
            mMovedObjects.emplace_back(object, former);
        }
        // The object is taken out of its former document first, then entered into the target.
        object->SetDocument(nullptr);
        object->SetDocument(target);
    }
    CollapseExternalObject(object->GetReferenceTo(), target, visited);
    VQmtProperty& root = object->GetRootProperty();
    for (int i = 0; i < root.GetSrcObjectCount(); ++i)
        CollapseExternalObject(root.GetSrcObject(i), target, visited);
    const VQmtPropertyHandle& handle = root.GetPropertyHandle();
    for (VQmtPropertyHandle h = handle.GetFirstDescendent(); h.Valid(); h = handle.GetNextDescendent(h)) {
        const VQmtProperty property(h);
        for (int i = 0; i < property.GetSrcObjectCount(); ++i)
            CollapseExternalObject(property.GetSrcObject(i), target, visited);
    }
}

// Works in two passes: it gathers implementations from the moved objects first and moves them
// afterwards, so mMovedObjects does not grow while it is being read. Documents that yield no copy
// end it with false.
bool VQmtWriterQmt7Impl::CollapseExternalImplementations(VQmtDocument* document)
{
    // The implementations of the moved objects that lie outside the
    // written tree, gathered per document in the order they were met.
    std::vector<VQmtDocument*> owners;
    // Parallel to owners: gathered[i] holds the implementations found in owners[i], so both grow
    // together.
    std::vector<std::vector<VQmtImplementation*>> gathered;
    const auto gather = [&](VQmtImplementation* implementation) {
        if (implementation == nullptr || Qmt7DocumentChainReaches(*implementation, document))
            return;
        VQmtDocument* owner = implementation->GetDocument();
        if (owner == nullptr)
            return;
        const auto at = std::find(owners.begin(), owners.end(), owner);
        std::vector<VQmtImplementation*>* list = nullptr;
        if (at == owners.end()) {
            owners.push_back(owner);
            gathered.emplace_back();
            list = &gathered.back();
        } else {
            list = &gathered[static_cast<size_t>(at - owners.begin())];
        }
        // An implementation can be an object's default and also be in its list, or be shared by
        // several objects; it is kept once.
        if (std::find(list->begin(), list->end(), implementation) == list->end())
            list->push_back(implementation);
    };
    for (size_t i = 0; i < mMovedObjects.size(); ++i) {
        VQmtObject* object = mMovedObjects[i].first;
        gather(object->GetDefaultImplementation());
        for (int k = 0; k < object->GetImplementationCount(); ++k)
            gather(object->GetImplementation(k));
    }
    for (size_t i = 0; i < owners.size(); ++i) {
        VQmtDocument* copy = GetOrCreateCollapedDocument(owners[i]);
        if (copy == nullptr)
            return false;
        // In the member order of their document.
        for (VQmtObject* member : Qmt7Members(*owners[i])) {
            VQmtImplementation* implementation = dynamic_cast<VQmtImplementation*>(member);
            if (implementation != nullptr &&
                std::find(gathered[i].begin(), gathered[i].end(), implementation) != gathered[i].end()) {
                // A new set for each implementation lets it be moved even if the main walk has met
                // it, and what it depends on follows it into this copy.
                std::unordered_set<const VQmtObject*> visited;
                CollapseExternalObject(implementation, copy, visited);
            }
        }
    }
    return true;
}

VQmtDocument* VQmtWriterQmt7Impl::GetOrCreateCollapedDocument(VQmtDocument* external)
{
    return GetOrCreateCollapedDocument(external, 0);
}

// Finds or makes the copy of an external document and, by recursion, the copies of the documents
// that hold it. For a document B inside A, A's copy is made directly below "Externals" and B's
// copy below that, so the nesting is kept. Null comes back when no collapse is under way, when the
// nesting passes kMaxDocumentDepth or when a document cannot be created.
VQmtDocument* VQmtWriterQmt7Impl::GetOrCreateCollapedDocument(VQmtDocument* external, int depth)
{
    if (mCollapseDocument == nullptr || mCollapseDocument->GetDocument() == nullptr || external == nullptr ||
        depth > kMaxDocumentDepth)
        return nullptr;
    // The match is by document, not by name, so two external documents of the same name get
    // separate copies.
    for (const auto& entry : mCollapsedDocuments) {
        if (entry.first == external)
            return entry.second;
    }
    VQmtDocument* parent = mCollapseDocument;
    if (external->GetDocument() != nullptr) {
        parent = GetOrCreateCollapedDocument(external->GetDocument(), depth + 1);
        if (parent == nullptr)
            return nullptr;
    }
    VQmtDocument* copy = VQmtDocument::Create(parent, external->GetName());
    if (copy == nullptr)
        return nullptr;
    // Entered right after creation, so that later objects of the same document, and documents
    // nested in it, share this copy.
    mCollapsedDocuments.emplace_back(external, copy);
    VQmtDocumentInfo* copyInfo = copy->GetDocumentInfo();
    const VQmtDocumentInfo* writtenInfo = mDocument != nullptr ? mDocument->GetDocumentInfo() : nullptr;
    if (copyInfo != nullptr && writtenInfo != nullptr) {
        // The copy remembers where its document came from, and says that it
        // is stored in the written file now.
        for (VQmtTypedProperty<VString>* url : {&copyInfo->SrcDocumentUrl, &copyInfo->DocumentUrl}) {
            const VString name = VString("Original_") + url->GetName();
            VQmtProperty original = VQmtProperty::Create(copyInfo, name.Buffer(), url->GetPropertyDataType(), "");
            const VString value = url->Get();
            if (original.IsValid())
                original.Set(&value, eQmtString);
        }
        copyInfo->SrcDocumentUrl.Set(writtenInfo->SrcDocumentUrl.Get());
        copyInfo->DocumentUrl.Set(writtenInfo->DocumentUrl.Get());
    }
    return copy;
}

// Undoes the collapse in three steps: objects go back to their former documents, the member order
// is repaired, then "Externals" is destroyed. The objects must leave the copies before that last
// step. With nothing collapsed it does nothing and still returns true.
bool VQmtWriterQmt7Impl::RemoveCollapsedExternalObjects()
{
    for (const auto& moved : mMovedObjects) {
        moved.first->SetDocument(nullptr);
        // An object that had no document before the move is left without one.
        if (moved.second != nullptr)
            moved.first->SetDocument(moved.second);
    }
    // Putting an object back appends it to its document's members: the
    // members that came after it are connected again in their old order,
    // so that the caller's documents are as they were.
    for (VQmtDocument* former : mFormerOrder) {
        const std::vector<VQmtObject*>& before = mFormerMembers[former];
        const std::vector<VQmtObject*> now = Qmt7Members(*former);
        size_t same = 0;
        // Finds the leading members that kept their place. If B is moved out of A, B, C and put
        // back, the document holds A, C, B, so same is 1.
        while (same < before.size() && same < now.size() && before[same] == now[same])
            ++same;
        if (same == before.size() && now.size() == before.size())
            continue;
        VQmtProperty& root = former->GetRootProperty();
        // In that example C and B are disconnected, then B and C are connected again, which gives
        // A, B, C. The unchanged head of the list is not touched.
        for (size_t i = same; i < now.size(); ++i)
            root.DisconnectSrcObject(now[i]);
        for (size_t i = same; i < before.size(); ++i)
            root.ConnectSrcObject(before[i]);
    }
    mMovedObjects.clear();
    mMovedIndex.clear();
    mFormerMembers.clear();
    mFormerOrder.clear();
    // Clearing the pointer is what allows the next CollapseExternalObjects to start.
    if (mCollapseDocument != nullptr) {
        mCollapseDocument->Destroy();
        mCollapseDocument = nullptr;
    }
    mCollapsedDocuments.clear();
    return true;
}
