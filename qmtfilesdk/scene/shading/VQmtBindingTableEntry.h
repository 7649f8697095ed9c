#pragma once

#include "base/core/VString.h"

// One entry of a binding table: a source name bound to a destination name,
// each side typed by an entry-type string, and a caller's pointer.
class VQmtBindingTableEntry
{
public:
    // Both sides empty and of the unknown entry type; no user data.
    VQmtBindingTableEntry();
    VQmtBindingTableEntry(const VQmtBindingTableEntry& other);
    VQmtBindingTableEntry& operator=(const VQmtBindingTableEntry& other);
    ~VQmtBindingTableEntry();

    void SetSource(const char* source);
    const char* GetSource() const;
    void SetDestination(const char* destination);
    const char* GetDestination() const;
    void SetEntryType(const char* type, bool asSource);
    const char* GetEntryType(bool asSource) const;
    void SetUserDataPtr(void* data);
    void* GetUserDataPtr();
    const void* GetUserDataPtr() const;

private:
    VString mSource;
    VString mDestination;
    VString mSourceType;
    VString mDestinationType;
    void* mUserData;
};
