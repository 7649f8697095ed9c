#pragma once

#include "scene/shading/VQmtEntryView.h"

// One side of a binding entry read as the hierarchical name of a constant under the implementation's "Constants". A view over a side of
// another entry type is not valid: its getter gives the empty string and its
// setter changes nothing. Built with create true, it first writes its entry
// type into the side.
class VQmtConstantEntryView : public VQmtEntryView
{
public:
    static const char* const sEntryType; // "VQmtConstantEntry"

    VQmtConstantEntryView(VQmtBindingTableEntry* entry, bool asSource, bool create);
    ~VQmtConstantEntryView() override;

    const char* EntryType() const override;

    const char* GetConstantName() const;
    void SetConstantName(const char* name);
};
