#pragma once

#include "base/containers/VMap.h"
#include "base/containers/VPair.h"
#include "base/core/VString.h"

// Orders (name, type) pairs by type, then by name, both in byte order.
struct VStringPairCompare
{
    int operator()(const VPair<VString, VString>& recordKey, const VPair<VString, VString>& key) const
    {
        const int byType = recordKey.mSecond.Compare(key.mSecond);
        if (byType != 0)
            return byType;
        return recordKey.mFirst.Compare(key.mFirst);
    }
};

// Numbers (name, type) pairs of strings: every distinct pair gets its own id,
// starting at 1; the same pair always gets the same id. Ids are never given
// back.
class VQmtSymbolTable
{
public:
    typedef VMap<VPair<VString, VString>, unsigned int, VStringPairCompare> MapType;

    VQmtSymbolTable() : mNextId(1) {}

    // The id of the pair, numbering it first when it is new. Returns 0 only
    // when a new pair could not be stored.
    unsigned int AddSymbol(const char* name, const char* type);
    // Ids are never given back: does nothing.
    void RemoveSymbol(const char* name);

    unsigned int GetNextId() const { return mNextId; }
    int GetCount() const { return mMap.GetSize(); }
    // Destroys every record; the next id is kept.
    void Clear() { mMap.Clear(); }

private:
    VQmtSymbolTable(const VQmtSymbolTable&) = delete;
    VQmtSymbolTable& operator=(const VQmtSymbolTable&) = delete;

    MapType mMap;
    unsigned int mNextId;
};

// The process-wide symbol table, set up when the library is loaded.
extern VQmtSymbolTable gSymbolTable;
