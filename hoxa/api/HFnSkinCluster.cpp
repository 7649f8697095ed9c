/*
 * Reads and writes skin weights per point and influence through HostDeformer. The weight methods
 * first call resolve, which turns a shape and a component into point numbers and also proves that
 * a node is attached. They then turn influence positions into the logical indices the weights are
 * stored under. Positions count through influenceIndices from 0, while logical indices may have
 * gaps, so the two must not be mixed.
 */
#include "api/HFnSkinCluster.h"

#include "host/HostSessionScene.h"
#include "host/HostComponent.h"
#include "host/HostDeformer.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSession.h"

#include <algorithm>

namespace {

using hoxa::detail::scene;

} // namespace

HFnSkinCluster::HFnSkinCluster(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnSkinCluster::type() const
{
    return HFn::kSkinClusterFilter;
}

unsigned int HFnSkinCluster::influenceObjects(HDagPathArray& paths, HStatus* status) const
{
    auto node = hostNode();
    // Cleared before the node is checked, so a failed call leaves an empty array.
    paths.clear();
    if (!node) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return 0;
    }
    for (const auto& influence : hoxa::HostDeformer::influences(scene(), node)) {
        auto all = scene().allPathsTo(influence.get());
        std::vector<std::shared_ptr<hoxa::HostNode>> nodes;
        if (!all.empty()) {
            for (hoxa::HostNode* n : all.front()) {
                nodes.push_back(scene().shared(n));
            }
        }
        // An influence without a path still gets an entry, which keeps the array in step with the
        // influences. One with several paths gives only the first.
        paths.append(HDagPath::fromNodes(nodes));
    }
    hSetStatus(status, HStatus::kSuccess);
    return paths.length();
}

unsigned int HFnSkinCluster::indexForInfluenceObject(const HDagPath& influence, HStatus* status) const
{
    auto node = hostNode();
    if (node && !influence.nodes().empty()) {
        auto target = influence.nodes().back();
        auto indices = hoxa::HostDeformer::influenceIndices(scene(), node);
        auto nodes = hoxa::HostDeformer::influences(scene(), node);
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i] == target) {
                hSetStatus(status, HStatus::kSuccess);
                // The influences and their indices are read as parallel lists. The result is the
                // logical index, not the position that getWeights and setWeights take.
                return static_cast<unsigned>(indices[i]);
            }
        }
    }
    hSetStatus(status, HStatus::kInvalidParameter);
    return 0;
}

// Callers may use the points only on success, since a bad element can end the loop with some
// already added.
HStatus HFnSkinCluster::resolve(const HDagPath& shape, const HObject& components, std::vector<int>& points) const
{
    auto node = hostNode();
    if (!node || shape.nodes().empty()) {
        return HStatus::kInvalidParameter;
    }
    // A transform stands for its shape.
    std::shared_ptr<hoxa::HostNode> target = shape.nodes().back();
    // The first living child with a geometry input is taken. When there is none the node itself
    // stays the target, and the index test below decides.
    if (!hoxa::HostDeformer::geometryInput(*target)) {
        for (hoxa::HostNode* child : target->children) {
            if (child->alive && hoxa::HostDeformer::geometryInput(*child)) {
                target = scene().shared(child);
                break;
            }
        }
    }
    // A negative index means this cluster does not deform the shape.
    if (hoxa::HostDeformer::geometryIndex(scene(), node, target.get()) < 0) {
        return HStatus::kInvalidParameter;
    }
    points.clear();
    if (components.isNull()) {
        int count = hoxa::HostDeformer::pointCount(scene(), target);
        if (count > 0) {
            for (int p = 0; p < count; ++p) {
                points.push_back(p);
            }
        } else {
            // When the shape gives no point count, the points that already have weights stand in
            // for it.
            points = hoxa::HostDeformer::weightedPoints(scene(), node);
        }
        return HStatus::kSuccess;
    }
    auto component = std::dynamic_pointer_cast<hoxa::HostComponent>(components.impl());
    if (!component || !component->hasFn(HFn::kSingleIndexedComponent)) {
        return HStatus::kInvalidParameter;
    }
    if (component->complete) {
        // A positive count is capped at kMaxPoints; a count of 0 means the shape's own number of
        // points.
        int count = component->completeCount > 0 ? std::min(component->completeCount, hoxa::HostDeformer::kMaxPoints)
                                                 : hoxa::HostDeformer::pointCount(scene(), target);
        for (int p = 0; p < count; ++p) {
            points.push_back(p);
        }
        return HStatus::kSuccess;
    }
    for (const auto& e : component->elements) {
        // One element out of range refuses the whole call rather than being skipped.
        if (e[0] < 0 || e[0] >= hoxa::HostDeformer::kMaxPoints) {
            return HStatus::kInvalidParameter;
        }
        points.push_back(e[0]);
    }
    return HStatus::kSuccess;
}

HStatus HFnSkinCluster::getWeights(const HDagPath& shape, const HObject& components, unsigned int influenceIndex,
                                   HDoubleArray& weights) const
{
    std::vector<int> points;
    HStatus s = resolve(shape, components, points);
    if (!s) {
        return s;
    }
    auto node = hostNode();
    auto indices = hoxa::HostDeformer::influenceIndices(scene(), node);
    // influenceIndex is a position: with logical indices 0 and 3, position 1 reads index 3 and
    // position 2 is refused.
    if (influenceIndex >= indices.size()) {
        return HStatus::kInvalidParameter;
    }
    weights.clear();
    for (int p : points) {
        weights.append(hoxa::HostDeformer::skinWeight(scene(), node, p, indices[influenceIndex]));
    }
    return HStatus::kSuccess;
}

HStatus HFnSkinCluster::getWeights(const HDagPath& shape, const HObject& components, HDoubleArray& weights,
                                   unsigned int& influenceCount) const
{
    std::vector<int> points;
    HStatus s = resolve(shape, components, points);
    if (!s) {
        return s;
    }
    auto node = hostNode();
    auto indices = hoxa::HostDeformer::influenceIndices(scene(), node);
    influenceCount = static_cast<unsigned>(indices.size());
    weights.clear();
    for (int p : points) {
        for (int i : indices) {
            // Influences vary fastest: the weight of point k and influence i lands at k *
            // influenceCount + i, so with 2 influences the second point fills entries 2 and 3.
            weights.append(hoxa::HostDeformer::skinWeight(scene(), node, p, i));
        }
    }
    return HStatus::kSuccess;
}

HStatus HFnSkinCluster::setWeights(const HDagPath& shape, const HObject& components, unsigned int influenceIndex,
                                   double value, bool normalize, HDoubleArray* oldValues)
{
    // Arrays of length one make the value count equal the influence count, so the single value is
    // applied to each resolved point.
    HIntArray influences(1, static_cast<int>(influenceIndex));
    HDoubleArray values(1, value);
    return setWeights(shape, components, influences, values, normalize, oldValues);
}

HStatus HFnSkinCluster::setWeights(const HDagPath& shape, const HObject& components, const HIntArray& influenceIndices,
                                   const HDoubleArray& values, bool normalize, HDoubleArray* oldValues)
{
    std::vector<int> points;
    HStatus s = resolve(shape, components, points);
    if (!s) {
        return s;
    }
    auto node = hostNode();
    auto indices = hoxa::HostDeformer::influenceIndices(scene(), node);
    std::vector<int> logical;
    for (unsigned i = 0; i < influenceIndices.length(); ++i) {
        int position = influenceIndices[i];
        // Positions are checked and translated before the first write, so a bad one leaves the
        // weights unchanged.
        if (position < 0 || static_cast<size_t>(position) >= indices.size()) {
            return HStatus::kInvalidParameter;
        }
        logical.push_back(indices[static_cast<size_t>(position)]);
    }
    const size_t n = logical.size();
    // Values come either per point or as one row shared by the points. With 2 influences and 3
    // points, 6 values are per point, 2 are shared and any other count is refused.
    bool perPoint = n > 0 && values.length() == n * points.size();
    if (n == 0 || (!perPoint && values.length() != n)) {
        return HStatus::kInvalidParameter;
    }
    if (oldValues) {
        unsigned count = 0;
        // Taken before the first write. It holds the weights of each influence of the cluster, not
        // just those being set, point by point.
        getWeights(shape, components, *oldValues, count);
    }
    for (size_t k = 0; k < points.size(); ++k) {
        for (size_t i = 0; i < n; ++i) {
            // With 2 influences per point, point 2 and influence 1 read value 2 * 2 + 1 = 5; a
            // shared row reads value 1 whatever the point.
            double w = values[static_cast<unsigned>(perPoint ? k * n + i : i)];
            hoxa::HostDeformer::setSkinWeight(scene(), node, points[k], logical[i], w);
        }
        if (normalize) {
            // Runs once per point, after its new weights are in, and is told which influences were
            // just set.
            hoxa::HostDeformer::normalizePoint(scene(), node, points[k], logical);
        }
    }
    return HStatus::kSuccess;
}
