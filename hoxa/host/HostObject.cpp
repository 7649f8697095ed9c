/*
 * Answers type questions about a host object by passing its apiType code to the shared
 * HostTypeRegistry.
 */
#include "host/HostObject.h"

#include "host/HostTypeRegistry.h"

namespace hoxa {

HostObject::~HostObject() = default;

bool HostObject::hasFn(int type) const
{
    return HostTypeRegistry::instance().derivesFrom(apiType(), type);
}

std::string HostObject::describe() const
{
    return HostTypeRegistry::instance().codeName(apiType());
}

} // namespace hoxa
