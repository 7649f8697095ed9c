/*
 * Makes a symbol by asking the global table for its id.
 */
#include "base/containers/VQmtSymbol.h"

#include "base/containers/VQmtSymbolTable.h"

VQmtSymbol::VQmtSymbol(const char* name, const char* type) : mID(static_cast<int>(gSymbolTable.AddSymbol(name, type)))
{
}
