/*
 * Replaces a shape's points with those a cache on disk holds for a given time. play() finds the
 * node through driving(), which looks at what is connected to the head of the shape's deformer
 * chain, then opens the cache that node names and asks for the channel at the tick of that time.
 * The caller's points are written only after every check has passed.
 */
#include "host/HostCacheNode.h"

#include "host/HostAttribute.h"
#include "host/HostCache.h"
#include "host/HostDeformer.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSceneAccess.h"

#include <cmath>
#include <limits>

namespace hoxa {

using detail::plugOf;

int HostCacheNode::ticks(double seconds)
{
    double t = std::round(seconds * HostCacheDescription::kTicksPerSecond);
    // Written as a negation so that NaN, which fails every comparison, ends here and not in the
    // cast, which is undefined for values an int cannot hold. In range, 0.125 s gives 750.
    if (!(t > std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return t < std::numeric_limits<int>::max() ? static_cast<int>(t) : std::numeric_limits<int>::max();
}

HostCacheNode::NodePtr HostCacheNode::driving(const HostScene& scene, const NodePtr& shape, std::string& channel)
{
    HostPlugAddress entry = HostDeformer::geometryEntry(scene, shape);
    if (entry.isNull()) {
        return nullptr;
    }
    for (const HostPlugAddress& source : scene.sourcesOf(entry)) {
        const NodePtr& node = source.node();
        if (!node || !node->alive || !node->type->isA("cacheFile") || source.attribute()->name != "outCacheData" ||
            source.index() < 0) {
            continue;
        }
        HostValue name;
        HostPlugAddress channels = plugOf(scene, node, "channel");
        // A channel name that cannot be read comes back empty, and play() then refuses it.
        channel = !channels.isNull() && scene.getValue(channels.element(source.index()), name) ? name.text() : "";
        return node;
    }
    return nullptr;
}

bool HostCacheNode::play(const HostScene& scene, const NodePtr& shape, double seconds, std::vector<double>& points)
{
    std::string channel;
    NodePtr node = driving(scene, shape, channel);
    if (!node || channel.empty()) {
        return false;
    }
    HostValue enable;
    HostValue folder;
    HostValue base;
    // An enable value that cannot be read counts as on.
    if ((scene.getValue(plugOf(scene, node, "enable"), enable) && enable.number() == 0.0) ||
        !scene.getValue(plugOf(scene, node, "cachePath"), folder) ||
        !scene.getValue(plugOf(scene, node, "cacheName"), base) || base.text().empty()) {
        return false;
    }
    std::string error;
    std::shared_ptr<const HostCache> cache = HostCache::open(folder.text(), base.text(), error);
    std::vector<double> played;
    if (!cache || !cache->pointsAt(channel, ticks(seconds), played) || played.size() != points.size()) {
        return false;
    }
    points = std::move(played);
    return true;
}

} // namespace hoxa
