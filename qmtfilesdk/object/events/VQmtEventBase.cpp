/*
 * Hands out process-wide event type ids from a map keyed by name, under one mutex. The first name
 * asked for gets 2, the next new one 3, and asking for the first again finds 2 in the map.
 */
#include "object/events/VQmtEventBase.h"

#include "base/containers/VQmtStringSymbol.h"
#include "base/core/VString.h"

namespace vqmtevents {
vqmtmp::VQmtMutex VQmtEventBase::smMutex;

VQmtEventBase::~VQmtEventBase() {}

int VQmtEventBase::GetStaticTypeId(const char* name)
{
    // Made on first use, freed at exit. Names are never removed.
    static VMap<VString, int, VStringCompare> mTypeMap;
    static int mNextSymbolID = 2;

    smMutex.Acquire();
    const VString key(name ? name : "");
    int result;
    const auto* record = mTypeMap.Find(key);
    if (record) {
        result = record->GetValue();
    } else {
        result = mNextSymbolID;
        if (mTypeMap.Insert(key, result).mFirst)
            ++mNextSymbolID;
    }
    smMutex.Release();
    return result;
}
} // namespace vqmtevents
