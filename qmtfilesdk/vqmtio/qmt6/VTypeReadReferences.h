#pragma once

#include "base/core/VString.h"

#include <unordered_set>
#include <vector>

class VQmtDocument;
class VQmtObject;

// The reader's table of the "References" section: one entry per
// referenced object, naming the object (with its type prefix) and the path
// of its document from the root document ("Root::Lib::Sub"). Entries are
// bound to objects of the other documents of the manager before the
// objects of the file are read. Objects are not owned.
class VTypeReadReferences
{
public:
    VTypeReadReferences() = default;
    VTypeReadReferences(const VTypeReadReferences&) = delete;
    VTypeReadReferences& operator=(const VTypeReadReferences&) = delete;

    // id: the object's id in the file for an internal reference, -1 when
    // the file gives none.
    void AddReference(bool external, const char* name, const char* objectName, const char* rootDocument,
                      const char* documentPath, long long id = -1);
    // The first entry of that name: true with its object name, external
    // flag and resolved object (null when unresolved); false, external
    // false and no object when there is none.
    bool GetReferenceResolution(const char* name, VString& objectName, bool& external, VQmtObject*& object) const;
    // The same, with the entry's id (-1 when there is none).
    bool GetReferenceResolution(const char* name, VString& objectName, long long& id, bool& external,
                                VQmtObject*& object) const;
    // Whether an external entry names the document path ("Root::Lib").
    bool HasExternalReferenceInto(const VString& documentPath) const;
    // Binds the entries naming objects of other (and of its
    // sub-documents) to those objects; external when forced or when other
    // lies under another root document.
    void ResolveForDocument(VQmtDocument* document, VQmtDocument* other, bool forceExternal);
    // True when every external entry has an object (and for no entries).
    bool AreAllExternalReferencesResolved() const;
    int GetCount() const { return static_cast<int>(mEntries.size()); }

private:
    void Resolve(VQmtDocument* document, VQmtDocument* other, bool forceExternal,
                 std::unordered_set<const VQmtDocument*>& done);

    struct Entry
    {
        bool mExternal;
        VString mName;
        VString mObjectName;
        VString mRootDocument;
        VString mDocumentPath;
        VQmtObject* mObject;
        long long mId;
    };
    std::vector<Entry> mEntries;
};
