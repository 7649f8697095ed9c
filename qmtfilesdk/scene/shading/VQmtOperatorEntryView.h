#pragma once

#include "scene/shading/VQmtEntryView.h"

// One side of a binding entry read as the target name of a binding operator of the same implementation. A view over a side of
// another entry type is not valid: its getter gives the empty string and its
// setter changes nothing. Built with create true, it first writes its entry
// type into the side.
class VQmtOperatorEntryView : public VQmtEntryView
{
public:
    static const char* const sEntryType; // "VQmtOperatorEntry"

    VQmtOperatorEntryView(VQmtBindingTableEntry* entry, bool asSource, bool create);
    ~VQmtOperatorEntryView() override;

    const char* EntryType() const override;

    const char* GetOperatorName() const;
    void SetOperatorName(const char* name);
};
