#pragma once

#include "base/containers/VMap.h"
#include "base/core/VString.h"

// Orders strings by VString's "<".
struct VStringCompare
{
    int operator()(const VString& recordKey, const VString& key) const
    {
        if (recordKey < key)
            return -1;
        if (key < recordKey)
            return 1;
        return 0;
    }
};

typedef VMap<VString, int, VStringCompare> VQmtStringSymbolMap;

// The process-wide map of interned texts; null until allocated.
extern VQmtStringSymbolMap* gStringSymbolMap;

// A handle on the one shared copy of a text. Two handles name the same text
// exactly when their character pointers are equal, so names are compared by
// pointer. A handle made while the map does not exist is empty.
class VQmtStringSymbol
{
public:
    VQmtStringSymbol() : mRecord(nullptr) {}
    VQmtStringSymbol(const char* text);
    VQmtStringSymbol(const VQmtStringSymbol& other) : mRecord(other.mRecord) {}
    ~VQmtStringSymbol() { mRecord = nullptr; }

    VQmtStringSymbol& operator=(const VQmtStringSymbol& other)
    {
        mRecord = other.mRecord;
        return *this;
    }
    VQmtStringSymbol& operator=(const char* text);

    // The interned characters; null for an empty handle.
    const char* GetText() const;
    operator const char*() const { return GetText(); }

    bool IsEmpty() const { return mRecord == nullptr; }

    static void AllocateGlobalStringSymbolMap();
    static void FreeGlobalStringSymbolMap();

private:
    void Intern(const char* text);

    const VQmtStringSymbolMap::RecordType* mRecord;
};
