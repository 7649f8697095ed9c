#pragma once

#include "host/HostNode.h"

#include <memory>
#include <string>
#include <vector>

namespace hoxa {

class HostScene;

// Playback of cache-file nodes. A cache node names its files with
// "cachePath" (the folder) and "cacheName" (the base name of the
// description), lists its channels in "channel[i]", and drives a shape
// from "outCacheData[i]" connected to the head of the shape's deformer
// chain (HostDeformer::geometryEntry). While "enable" is on, the shape's
// points at a time are those of channel i at that time.
class HostCacheNode
{
public:
    using NodePtr = std::shared_ptr<HostNode>;

    // Cache ticks (6000 to the second) of a time in seconds, rounded.
    static int ticks(double seconds);
    // The cache node that drives the shape, with the channel it plays into
    // it; null when none does.
    static NodePtr driving(const HostScene& scene, const NodePtr& shape, std::string& channel);
    // Replaces the points (x, y, z each, in the shape's own space) with the
    // cache's at the time when an enabled cache node drives the shape and
    // its channel has as many points. True when they were replaced.
    static bool play(const HostScene& scene, const NodePtr& shape, double seconds, std::vector<double>& points);
};

} // namespace hoxa
