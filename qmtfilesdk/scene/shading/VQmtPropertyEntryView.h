#pragma once

#include "scene/shading/VQmtEntryView.h"

// One side of a binding entry read as the hierarchical name of a property of the shaded object. A view over a side of
// another entry type is not valid: its getter gives the empty string and its
// setter changes nothing. Built with create true, it first writes its entry
// type into the side.
class VQmtPropertyEntryView : public VQmtEntryView
{
public:
    static const char* const sEntryType; // "VQmtPropertyEntry"

    VQmtPropertyEntryView(VQmtBindingTableEntry* entry, bool asSource, bool create);
    ~VQmtPropertyEntryView() override;

    const char* EntryType() const override;

    const char* GetProperty() const;
    void SetProperty(const char* name);
};
