#pragma once

#include "base/core/VString.h"

#include <vector>

class VQmtObject;

// The writer's table of referenced objects: one named entry per object
// that another written object instances. The object headers name the entry
// of the object they instance. Objects are not owned.
class VTypeWriteReferences
{
public:
    VTypeWriteReferences() = default;
    VTypeWriteReferences(const VTypeWriteReferences&) = delete;
    VTypeWriteReferences& operator=(const VTypeWriteReferences&) = delete;

    void AddReference(VQmtObject* object, const VString& name);
    // The name of the first entry of the object, or null.
    const char* FindReferenceName(const VQmtObject* object) const;
    int GetCount() const { return static_cast<int>(mEntries.size()); }

private:
    struct Entry
    {
        VQmtObject* mObject;
        VString mName;
    };
    std::vector<Entry> mEntries;
};
