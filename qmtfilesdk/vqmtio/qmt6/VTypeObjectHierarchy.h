#pragma once

#include "base/core/VString.h"

#include <vector>

class VQmtDocument;
class VQmtObject;

// The objects that a write moves out of sub-documents into the written
// document, in the order they were moved, with what is needed to put each
// one back: the sub-document, the name and initial name it had and the
// name it carries while moved ("path::name"). Neither objects nor
// documents are owned.
class VTypeObjectHierarchy
{
public:
    VTypeObjectHierarchy() = default;
    VTypeObjectHierarchy(const VTypeObjectHierarchy&) = delete;
    VTypeObjectHierarchy& operator=(const VTypeObjectHierarchy&) = delete;

    void AddObject(VQmtObject* object, VQmtDocument* document, const VString& formerName, const VString& rootPathName,
                   const VString& formerInitialName);
    // Moves every entry of other to the end of this list, in order; other
    // is left empty.
    void AppendHierarchy(VTypeObjectHierarchy& other);
    void Clear() { mEntries.clear(); }

    int GetCount() const { return static_cast<int>(mEntries.size()); }
    VQmtObject* GetObject(int index) const;
    VQmtDocument* GetObjectDocument(int index) const;
    const char* GetObjectOriginalName(int index) const;
    const char* GetObjectOriginalInitialName(int index) const;
    const char* GetObjectRootPathName(int index) const;

private:
    struct Entry
    {
        VQmtObject* mObject;
        VQmtDocument* mDocument;
        VString mFormerName;
        VString mRootPathName;
        VString mFormerInitialName;
    };
    bool InRange(int index) const { return index >= 0 && index < GetCount(); }

    std::vector<Entry> mEntries;
};
