#pragma once

namespace hoxa {

class HostNode;
class HostScene;
class HostTypeRegistry;

// The transform layer of the host: the limit attributes of transforms and
// the local matrix of a transform or joint, composed from its channels,
// pivots, rotate axis, joint orientation and segment-scale compensation.
class HostTransformTypes
{
public:
    // Adds the transform attributes this layer needs to the built-in types.
    static void extend(HostTypeRegistry& registry);

    // For row vectors:
    //   -Sp * S * Sh * Sp * Spt * -Rp * Ra * R * Jo * Rp * Rpt * Is * T
    // where Jo is the joint orientation of a joint and Is undoes the
    // parent's scale of a joint whose segment-scale compensation is on and
    // whose "inverseScale" is connected. Identity for other nodes.
    static void localMatrix(const HostScene& scene, const HostNode& node, double out[4][4]);

    // Host limit kinds: scale min/max X, Y, Z (0-5), shear (6-11),
    // rotation (12-17), translation (18-23). The attribute names of a kind,
    // false when the kind is out of range.
    static bool limitAttributes(int kind, const char** valueName, const char** enableName);
};

} // namespace hoxa
