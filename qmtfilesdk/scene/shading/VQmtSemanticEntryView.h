#pragma once

#include "base/core/VString.h"
#include "scene/shading/VQmtEntryView.h"

// One side of a binding entry read as a shader semantic, optionally ending in
// a decimal index (TEXCOORD1). Unlike the other views it reads and writes the
// name whatever the side's entry type.
class VQmtSemanticEntryView : public VQmtEntryView
{
public:
    static const char* const sEntryType; // "QmtSemanticEntry"

    VQmtSemanticEntryView(VQmtBindingTableEntry* entry, bool asSource, bool create);
    ~VQmtSemanticEntryView() override;

    const char* EntryType() const override;

    // The whole name, or without its trailing digits (TEXCOORD12 gives
    // TEXCOORD). A name of digits only, or whose only other character is the
    // first one (T0), comes back whole.
    VString GetSemantic(bool withIndex) const;
    void SetSemantic(const char* name);
    // The trailing number: 12 for TEXCOORD12, 0 without one.
    int GetIndex() const;
};
