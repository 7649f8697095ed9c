/*
 * Reports the fixed type code that marks a plug-in object.
 */
#include "host/HostPluginObject.h"

#include "api/HFn.h"

namespace hoxa {

int HostPluginObject::apiType() const
{
    return HFn::kPluginObject;
}

} // namespace hoxa
