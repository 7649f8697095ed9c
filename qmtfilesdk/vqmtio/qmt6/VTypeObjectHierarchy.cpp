/*
 * Keeps the records of moved objects in one vector and hands out their parts by index. An index
 * out of range gives null from the getters, not an error. The returned texts belong to the
 * entries, so they must not be used after the list is cleared, appended to another or otherwise
 * changed.
 */
#include "vqmtio/qmt6/VTypeObjectHierarchy.h"

void VTypeObjectHierarchy::AddObject(VQmtObject* object, VQmtDocument* document, const VString& formerName,
                                     const VString& rootPathName, const VString& formerInitialName)
{
    mEntries.push_back(Entry{object, document, formerName, rootPathName, formerInitialName});
}

void VTypeObjectHierarchy::AppendHierarchy(VTypeObjectHierarchy& other)
{
    // Without this check, appending a list to itself would end in the clear below and lose its
    // entries.
    if (&other == this)
        return;
    mEntries.insert(mEntries.end(), other.mEntries.begin(), other.mEntries.end());
    other.mEntries.clear();
}

VQmtObject* VTypeObjectHierarchy::GetObject(int index) const
{
    return InRange(index) ? mEntries[static_cast<size_t>(index)].mObject : nullptr;
}

VQmtDocument* VTypeObjectHierarchy::GetObjectDocument(int index) const
{
    return InRange(index) ? mEntries[static_cast<size_t>(index)].mDocument : nullptr;
}

const char* VTypeObjectHierarchy::GetObjectOriginalName(int index) const
{
    return InRange(index) ? mEntries[static_cast<size_t>(index)].mFormerName.Buffer() : nullptr;
}

const char* VTypeObjectHierarchy::GetObjectRootPathName(int index) const
{
    return InRange(index) ? mEntries[static_cast<size_t>(index)].mRootPathName.Buffer() : nullptr;
}

const char* VTypeObjectHierarchy::GetObjectOriginalInitialName(int index) const
{
    return InRange(index) ? mEntries[static_cast<size_t>(index)].mFormerInitialName.Buffer() : nullptr;
}
