#pragma once

namespace hoxa {

class HostTypeRegistry;

// The node types and attributes of rigging and deformation: IK solvers,
// group ids, pair blends, cache files, and what joints, effectors, the
// character solver, constraints and deformers keep beyond the core types.
class HostRigTypes
{
public:
    static void extend(HostTypeRegistry& registry);
};

} // namespace hoxa
