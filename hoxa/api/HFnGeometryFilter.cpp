/*
 * Answers questions about a deformer's shapes from two sources: HostDeformer::outputShapes(), a
 * list of geometry index and shape pairs, and the deformer's own "input" plugs, looked up by
 * index. The list is fetched again by each query that uses it, so no result is cached here between
 * calls. A geometry index picks an element of "input", while a connection index is a position in
 * the list, and the two can differ. The shape queries report kInvalidParameter when there is no
 * host node. The envelope goes through its plug instead.
 */
#include "api/HFnGeometryFilter.h"

#include "api/HPlug.h"
#include "host/HostSessionScene.h"
#include "host/HostDeformer.h"
#include "host/HostNode.h"
#include "host/HostScene.h"
#include "host/HostSession.h"

namespace {

using hoxa::detail::scene;

} // namespace

HFnGeometryFilter::HFnGeometryFilter(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnGeometryFilter::type() const
{
    return HFn::kGeometryFilter;
}

HStatus HFnGeometryFilter::getOutputGeometry(HObjectArray& objects) const
{
    auto node = hostNode();
    if (!node) {
        return HStatus::kInvalidParameter;
    }
    // Cleared after the node check, so a call without a node leaves the caller's array as it was.
    objects.clear();
    for (const auto& entry : hoxa::HostDeformer::outputShapes(scene(), node)) {
        objects.append(HObject(entry.second));
    }
    return HStatus::kSuccess;
}

HObject HFnGeometryFilter::inputShapeAtIndex(unsigned int index, HStatus* status) const
{
    auto node = hostNode();
    auto input = node ? node->findAttribute("input") : nullptr;
    auto geometry = node ? node->findAttribute("inputGeometry") : nullptr;
    if (input && geometry) {
        // Addresses input[index].inputGeometry. The first source found there is taken, and the
        // node that owns it is the input shape.
        hoxa::HostPlugAddress plug = scene().plug(node, input).element(static_cast<int>(index)).child(geometry);
        for (const auto& source : scene().sourcesOf(plug)) {
            hSetStatus(status, HStatus::kSuccess);
            return HObject(source.node());
        }
    }
    // With nothing connected, the shape is deformed in place and is its own input, so both the
    // answer and the status come from the output lookup.
    return outputShapeAtIndex(index, status);
}

HStatus HFnGeometryFilter::getInputGeometry(HObjectArray& objects) const
{
    auto node = hostNode();
    if (!node) {
        return HStatus::kInvalidParameter;
    }
    objects.clear();
    // Walks the output list rather than the input plugs, so the two geometry arrays line up: the
    // same position in each belongs to the same geometry index.
    for (const auto& entry : hoxa::HostDeformer::outputShapes(scene(), node)) {
        objects.append(inputShapeAtIndex(static_cast<unsigned>(entry.first)));
    }
    return HStatus::kSuccess;
}

HObject HFnGeometryFilter::outputShapeAtIndex(unsigned int index, HStatus* status) const
{
    auto node = hostNode();
    if (node) {
        for (const auto& entry : hoxa::HostDeformer::outputShapes(scene(), node)) {
            if (entry.first == static_cast<int>(index)) {
                hSetStatus(status, HStatus::kSuccess);
                return HObject(entry.second);
            }
        }
    }
    // kNotFound means the deformer exists but has no shape at this index; kInvalidParameter means
    // there is no deformer node.
    hSetStatus(status, node ? HStatus::kNotFound : HStatus::kInvalidParameter);
    return HObject();
}

unsigned int HFnGeometryFilter::indexForOutputShape(const HObject& shape, HStatus* status) const
{
    auto node = hostNode();
    auto target = std::dynamic_pointer_cast<hoxa::HostNode>(shape.impl());
    // A negative index marks a missing node, an object that is not a node, or a shape not found.
    // The caller then gets 0, which is also a valid index, so the status has to be checked.
    int index = node && target ? hoxa::HostDeformer::geometryIndex(scene(), node, target.get()) : -1;
    hSetStatus(status, index >= 0 ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return index >= 0 ? static_cast<unsigned>(index) : 0u;
}

unsigned int HFnGeometryFilter::numOutputConnections(HStatus* status) const
{
    auto node = hostNode();
    hSetStatus(status, node ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return node ? static_cast<unsigned>(hoxa::HostDeformer::outputShapes(scene(), node).size()) : 0u;
}

unsigned int HFnGeometryFilter::indexForOutputConnection(unsigned int connectionIndex, HStatus* status) const
{
    auto node = hostNode();
    if (node) {
        auto shapes = hoxa::HostDeformer::outputShapes(scene(), node);
        if (connectionIndex < shapes.size()) {
            hSetStatus(status, HStatus::kSuccess);
            // If the list holds geometry indices 0 and 2 in that order, position 1 passes the size
            // check and gives 2.
            return static_cast<unsigned>(shapes[connectionIndex].first);
        }
    }
    hSetStatus(status, HStatus::kInvalidParameter);
    return 0;
}

float HFnGeometryFilter::envelope(HStatus* status) const
{
    HStatus s;
    HPlug plug = findPlug(HString("envelope"), &s);
    double value = 0.0;
    if (s) {
        s = plug.getValue(value);
    }
    hSetStatus(status, s);
    return static_cast<float>(value);
}

HStatus HFnGeometryFilter::setEnvelope(float envelope)
{
    // Both ends are allowed: 0 and 1 pass, while 1.5 is refused before the plug is looked up.
    if (envelope < 0.0f || envelope > 1.0f) {
        return HStatus::kInvalidParameter;
    }
    HStatus s;
    HPlug plug = findPlug(HString("envelope"), &s);
    return s ? plug.setValue(static_cast<double>(envelope)) : s;
}

HObject HFnGeometryFilter::deformerSet(HStatus* status) const
{
    auto node = hostNode();
    auto set = node ? hoxa::HostDeformer::deformerSet(scene(), node, false) : nullptr;
    hSetStatus(status, set ? HStatus::kSuccess : (node ? HStatus::kNotFound : HStatus::kInvalidParameter));
    return set ? HObject(set) : HObject();
}

HObject HFnGeometryFilter::groupIdAtIndex(unsigned int index, HStatus* status) const
{
    auto node = hostNode();
    auto input = node ? node->findAttribute("input") : nullptr;
    auto group = node ? node->findAttribute("groupId") : nullptr;
    if (input && group) {
        // Reads the source of input[index].groupId. Unlike the input shape, an unconnected plug
        // has no fallback and ends in kNotFound.
        auto sources = scene().sourcesOf(scene().plug(node, input).element(static_cast<int>(index)).child(group));
        if (!sources.empty()) {
            hSetStatus(status, HStatus::kSuccess);
            return HObject(sources.front().node());
        }
    }
    hSetStatus(status, node ? HStatus::kNotFound : HStatus::kInvalidParameter);
    return HObject();
}
