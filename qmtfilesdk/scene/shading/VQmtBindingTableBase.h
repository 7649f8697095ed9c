#pragma once

#include "object/VQmtObject.h"
#include "scene/shading/VQmtBindingTableEntry.h"

#include <deque>

// Base of the binding tables and binding operators of shader implementations:
// the list of entries, each binding a source name to a destination name.
// Entries are kept so that a pointer to one stays valid while entries are
// added; it dies with the table.
class VQmtBindingTableBase : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtBindingTableBase, VQmtObject)

public:
    unsigned long GetEntryCount() const;
    // The index must be below GetEntryCount(); null past the end.
    VQmtBindingTableEntry* GetEntry(unsigned long index);
    const VQmtBindingTableEntry* GetEntry(unsigned long index) const;
    // A new entry: empty names, both sides of the unknown entry type.
    VQmtBindingTableEntry* AddNewEntry();
    // The first entry, in index order, whose source (destination) equals the
    // name exactly; null when none does.
    const VQmtBindingTableEntry* GetEntryForSource(const char* name) const;
    VQmtBindingTableEntry* GetEntryForSource(const char* name);
    const VQmtBindingTableEntry* GetEntryForDestination(const char* name) const;
    VQmtBindingTableEntry* GetEntryForDestination(const char* name);
    // Replaces this table's entries by copies of the other's, in order.
    VQmtBindingTableBase& operator=(const VQmtBindingTableBase& other);

protected:
    VQmtBindingTableBase(VQmtSdkManager& manager, const char* name);
    ~VQmtBindingTableBase() override = 0;

private:
    std::deque<VQmtBindingTableEntry> mEntries;
};
