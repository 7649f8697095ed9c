#include "object/NullPeripheral.h"

void NullPeripheral::Reset() {}

bool NullPeripheral::UnloadContentOf(VQmtObject*)
{
    // Storing nothing is not an unload: reporting success here would make
    // the object drop content that could never come back.
    return false;
}

bool NullPeripheral::LoadContentOf(VQmtObject*)
{
    return false;
}

bool NullPeripheral::CanUnloadContentOf(VQmtObject* object)
{
    return object != nullptr;
}

bool NullPeripheral::CanLoadContentOf(VQmtObject*)
{
    return false;
}

void NullPeripheral::InitializeConnectionsOf(VQmtObject*) {}

void NullPeripheral::UninitializeConnectionsOf(VQmtObject*) {}
