/*
 * Attaches to solver effector nodes and reads or writes their settings as plugs of the attached
 * node. Pivot offset and the two reach values pass through the rigplugs helpers, while auxiliary
 * effectors are found by following the connections into the elements of "pivots". A set must be
 * attached, by a constructor or create, before the accessors have a node to work on.
 */
#include "api/HFnSmkEffector.h"

#include "api/HPlug.h"
#include "api/HPlugArray.h"
#include "api/RigPlugAccess.h"

HFnSmkEffector::HFnSmkEffector(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFnSmkEffector::HFnSmkEffector(const HDagPath& path, HStatus* status)
{
    hSetStatus(status, setObject(path));
}

HFn::Type HFnSmkEffector::type() const
{
    return HFn::kSmkEffector;
}

HObject HFnSmkEffector::create(const HObject& parent, HStatus* status)
{
    HStatus s;
    HObject node = HFnDagNode::create(HString("smkEffector"), parent, &s);
    if (!s) {
        hSetStatus(status, s);
        return HObject();
    }
    // The new node is returned even if attaching fails; status tells the two cases apart.
    hSetStatus(status, setObject(node));
    return node;
}

HStatus HFnSmkEffector::getPivotOffset(HVector& offset) const
{
    double v[3] = {0, 0, 0};
    HStatus s = rigplugs::read3(*this, "pivotOffset", v);
    // On a failed read the caller's offset keeps its old value.
    if (s) {
        offset = HVector(v);
    }
    return s;
}

HStatus HFnSmkEffector::setPivotOffset(const HVector& offset)
{
    const double v[3] = {offset.x, offset.y, offset.z};
    return rigplugs::write3(*this, "pivotOffset", v);
}

HStatus HFnSmkEffector::getAuxiliaryEffectors(HObjectArray& effectors) const
{
    HStatus s;
    HPlug pivots = findPlug(HString("pivots"), &s);
    if (!s) {
        return s;
    }
    // Cleared only once the plug is found, so a failed lookup leaves the caller's array alone.
    effectors.clear();
    unsigned count = pivots.numElements(&s);
    for (unsigned i = 0; s && i < count; ++i) {
        // Physical indices run without gaps over the existing elements, whatever their logical
        // indices.
        HPlug element = pivots.elementByPhysicalIndex(i, &s);
        HPlugArray sources;
        if (s && element.connectedTo(sources, true, false) && sources.length() > 0) {
            HObject node = sources[0].node();
            if (node.hasFn(HFn::kSmkEffector)) {
                effectors.append(node);
            }
        }
    }
    return s;
}

double HFnSmkEffector::reachTranslation(HStatus* status) const
{
    double v = 0.0;
    hSetStatus(status, rigplugs::readNumber(*this, "reachTranslation", v));
    return v;
}

HStatus HFnSmkEffector::setReachTranslation(double reach)
{
    // Both ends are accepted: 0.0 and 1.0 are written, 1.01 is refused. NaN fails both comparisons
    // and is refused too.
    return reach >= 0.0 && reach <= 1.0 ? rigplugs::writeNumber(*this, "reachTranslation", reach)
                                        : HStatus(HStatus::kInvalidParameter);
}

double HFnSmkEffector::reachRotation(HStatus* status) const
{
    double v = 0.0;
    hSetStatus(status, rigplugs::readNumber(*this, "reachRotation", v));
    return v;
}

HStatus HFnSmkEffector::setReachRotation(double reach)
{
    return reach >= 0.0 && reach <= 1.0 ? rigplugs::writeNumber(*this, "reachRotation", reach)
                                        : HStatus(HStatus::kInvalidParameter);
}
