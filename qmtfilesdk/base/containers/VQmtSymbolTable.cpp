/*
 * Numbers pairs by offering each to the map with the next id.
 */
#include "base/containers/VQmtSymbolTable.h"

VQmtSymbolTable gSymbolTable;

unsigned int VQmtSymbolTable::AddSymbol(const char* name, const char* type)
{
    const VPair<VString, VString> key{VString(name), VString(type)};
    VPair<MapType::RecordType*, bool> result = mMap.Insert(key, mNextId);
    if (!result.mFirst)
        return 0;
    // A pair already present uses up no number.
    if (result.mSecond)
        ++mNextId;
    return result.mFirst->GetValue();
}

void VQmtSymbolTable::RemoveSymbol(const char*) {}
