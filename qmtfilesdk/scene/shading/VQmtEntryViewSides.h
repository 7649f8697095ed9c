#pragma once

#include "scene/shading/VQmtEntryView.h"
#include "scene/shading/VQmtBindingTableEntry.h"

// The name of the side that a view looks at (source or destination); the
// empty string for a view without an entry.
inline const char* QmtEntrySideName(const VQmtEntryView& view)
{
    const VQmtBindingTableEntry* entry = view.GetEntry();
    if (entry == nullptr) {
        return "";
    }
    return view.IsSource() ? entry->GetSource() : entry->GetDestination();
}

inline void QmtSetEntrySideName(const VQmtEntryView& view, const char* name)
{
    VQmtBindingTableEntry* entry = view.GetEntry();
    if (entry == nullptr) {
        return;
    }
    if (view.IsSource()) {
        entry->SetSource(name);
    } else {
        entry->SetDestination(name);
    }
}
