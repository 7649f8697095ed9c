#include "object/legacy/VPlugHandleManager.h"

VPlugHandleManager::VPlugHandleManager() = default;

VPlugHandleManager::~VPlugHandleManager() = default;

void VPlugHandleManager::ReleaseEntries()
{
    // No entry block is allocated yet: handles come with the legacy plugs.
}
