/*
 * Holds the file's references and binds them to live objects by document path and prefixed object
 * name. AddReference fills the table with unbound entries, ResolveForDocument then walks a
 * document and its sub-documents to bind them, and the lookups report what was found. An entry
 * keeps a null object until a match binds it.
 */
#include "vqmtio/qmt6/VTypeReadReferences.h"

#include "object/VQmtDocument.h"
#include "object/VQmtObject.h"

#include <unordered_set>

// Null texts are stored as empty strings, so the comparisons made later never meet a null.
void VTypeReadReferences::AddReference(bool external, const char* name, const char* objectName,
                                       const char* rootDocument, const char* documentPath, long long id)
{
    mEntries.push_back(Entry{external, VString(name != nullptr ? name : ""),
                             VString(objectName != nullptr ? objectName : ""),
                             VString(rootDocument != nullptr ? rootDocument : ""),
                             VString(documentPath != nullptr ? documentPath : ""), nullptr, id});
}

bool VTypeReadReferences::GetReferenceResolution(const char* name, VString& objectName, bool& external,
                                                 VQmtObject*& object) const
{
    long long id = -1;
    return GetReferenceResolution(name, objectName, id, external, object);
}

// A null name matches no entry. On failure objectName keeps the value the caller gave it, while
// the other outputs are reset.
bool VTypeReadReferences::GetReferenceResolution(const char* name, VString& objectName, long long& id, bool& external,
                                                 VQmtObject*& object) const
{
    for (const Entry& entry : mEntries) {
        if (name != nullptr && entry.mName == name) {
            objectName = entry.mObjectName;
            id = entry.mId;
            external = entry.mExternal;
            object = entry.mObject;
            return true;
        }
    }
    id = -1;
    external = false;
    object = nullptr;
    return false;
}

// The path must match in full: an entry for "Root::Lib::Sub" does not count as one into
// "Root::Lib".
bool VTypeReadReferences::HasExternalReferenceInto(const VString& documentPath) const
{
    for (const Entry& entry : mEntries) {
        if (entry.mExternal && entry.mDocumentPath == documentPath)
            return true;
    }
    return false;
}

void VTypeReadReferences::ResolveForDocument(VQmtDocument* document, VQmtDocument* other, bool forceExternal)
{
    std::unordered_set<const VQmtDocument*> done;
    Resolve(document, other, forceExternal, done);
}

// The done set holds the documents already walked, so a document reached twice, or through a
// cycle, is handled once and the recursion ends.
void VTypeReadReferences::Resolve(VQmtDocument* document, VQmtDocument* other, bool forceExternal,
                                  std::unordered_set<const VQmtDocument*>& done)
{
    if (document == nullptr || other == nullptr || mEntries.empty() || !done.insert(other).second)
        return;
    const bool external = forceExternal || other->GetRootDocument() != document->GetRootDocument();
    const VString path = other->GetPathToRootDocument();
    const VQmtProperty& root = other->GetRootProperty();
    const int count = root.GetSrcObjectCount();
    for (int i = 0; i < count; ++i) {
        VQmtObject* object = root.GetSrcObject(i);
        if (object == nullptr)
            continue;
        // A sub-document is walked for its own contents and then also compared by name like other
        // objects, since an entry may refer to the document itself.
        if (VQmtDocument* sub = dynamic_cast<VQmtDocument*>(object)) {
            Resolve(document, sub, forceExternal, done);
        }
        const VString name = object->GetNameWithNameSpacePrefix();
        // There is no break on a match: several entries may name the same object, and all of them
        // are bound. A later match replaces an earlier binding, and the external flag given to
        // AddReference is overwritten too.
        for (Entry& entry : mEntries) {
            // An entry with an id names an object of the file itself,
            // found by that id: another document of the same names is
            // never taken for it.
            if (entry.mId < 0 && entry.mDocumentPath == path && entry.mObjectName == name) {
                entry.mObject = object;
                entry.mExternal = external;
            }
        }
    }
}

bool VTypeReadReferences::AreAllExternalReferencesResolved() const
{
    for (const Entry& entry : mEntries) {
        if (entry.mExternal && entry.mObject == nullptr)
            return false;
    }
    return true;
}
