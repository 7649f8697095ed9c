#pragma once

#include <cstdint>

#include "base/core/VString.h"

// One item of a string list: its own copy of a text and a reference value
// chosen by the caller (wide enough to hold a pointer).
class VStringListItem
{
public:
    VStringListItem() : mReference(0) {}
    VStringListItem(const char* text, uintptr_t reference) : mString(text ? text : ""), mReference(reference) {}

    const char* GetText() const { return mString; }
    VString& GetString() { return mString; }
    uintptr_t GetReference() const { return mReference; }
    void SetReference(uintptr_t reference) { mReference = reference; }

    VString mString;
    uintptr_t mReference;
};
