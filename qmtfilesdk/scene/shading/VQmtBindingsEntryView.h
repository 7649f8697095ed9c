#pragma once

#include "scene/shading/VQmtEntryView.h"

// One side of a binding entry read as the target name of another binding table. A view over a side of
// another entry type is not valid: its getter gives the empty string and its
// setter changes nothing. Built with create true, it first writes its entry
// type into the side.
class VQmtBindingsEntryView : public VQmtEntryView
{
public:
    static const char* const sEntryType; // "VQmtBindingsEntry"

    VQmtBindingsEntryView(VQmtBindingTableEntry* entry, bool asSource, bool create);
    ~VQmtBindingsEntryView() override;

    const char* EntryType() const override;

    const char* GetBindingTableName() const;
    void SetBindingTableName(const char* name);
};
