#pragma once

namespace hoxa {

class HostTypeRegistry;

// The geometry and look layer of the host: blind data templates, the
// effect-shader and effect-vector nodes, the data plugs of NURBS shapes,
// UV set texture links and the camera rig's twist.
class HostGeometryTypes
{
public:
    static constexpr unsigned kEffectShaderTypeId = 0xF37A0C30u;
    static constexpr unsigned kEffectVectorTypeId = 0xF37A0C31u;

    static void extend(HostTypeRegistry& registry);
};

} // namespace hoxa
