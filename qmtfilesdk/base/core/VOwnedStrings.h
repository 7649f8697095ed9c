#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"

#include <memory>

// A list of strings it owns: each is freed with the list however its user
// ends, a failure part-way through filling it included.
class VOwnedStrings
{
public:
    VOwnedStrings() = default;
    ~VOwnedStrings() noexcept;
    VOwnedStrings(const VOwnedStrings&) = delete;
    VOwnedStrings& operator=(const VOwnedStrings&) = delete;

    // Adds a string; one the list has no room for is freed and the failure
    // raised as std::bad_alloc.
    void Add(std::unique_ptr<VString> string);
    int GetCount() const { return mStrings.GetCount(); }
    const VString& operator[](int index) const { return *mStrings[index]; }
    // The list in the library's array form, for the functions that fill
    // one: what they put in it is owned here.
    VArrayTemplate<VString*>& Strings() { return mStrings; }

private:
    VArrayTemplate<VString*> mStrings;
};
