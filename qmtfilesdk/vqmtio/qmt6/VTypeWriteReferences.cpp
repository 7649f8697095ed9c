/*
 * Searches run through the entries in the order added, so an object added twice keeps its first
 * name.
 */
#include "vqmtio/qmt6/VTypeWriteReferences.h"

void VTypeWriteReferences::AddReference(VQmtObject* object, const VString& name)
{
    mEntries.push_back(Entry{object, name});
}

const char* VTypeWriteReferences::FindReferenceName(const VQmtObject* object) const
{
    for (const Entry& entry : mEntries) {
        if (entry.mObject == object)
            return entry.mName.Buffer();
    }
    return nullptr;
}
