/*
 * Finds, makes, reads and changes animation curves, whose keys are addressed by index. A set is
 * attached to a curve node, directly or through the plug the curve drives. Keys are read through
 * readCurve and changed through withCurve; readKey and writeKey add the index check for a single
 * key. The weighted flag and the infinity types are written through plugs of the node instead.
 * Inputs of time curves are kept in seconds, and HTime values are converted on the way in and out.
 */
#include "api/HFnAnimCurve.h"

#include "api/HDGModifier.h"
#include "api/HFnUnitAttribute.h"
#include "host/HostSessionScene.h"
#include "host/HostAnimCurve.h"
#include "host/HostAttribute.h"
#include "host/HostConnectionEnd.h"
#include "host/HostKeptConnection.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostSession.h"
#include "hxl/HxlScriptEngine.h"

#include <cmath>

namespace {

using hoxa::HostAnimCurve;

// Indexed by AnimCurveType and in step with kTypeCodes in animCurveType: create picks a name by
// type, and animCurveType turns an index back into a type. A new order in one place needs the same
// in the others.
const char* const kTypeNames[8] = {"animCurveTA", "animCurveTL", "animCurveTT", "animCurveTU",
                                   "animCurveUA", "animCurveUL", "animCurveUT", "animCurveUU"};

using hoxa::detail::scene;

// Accepts each number from kTangentGlobal to kTangentStepNext, so the order of these constants in
// the enum matters.
bool validTangent(int type)
{
    return type >= HFnAnimCurve::kTangentGlobal && type <= HFnAnimCurve::kTangentStepNext;
}

bool validInfinity(int type)
{
    return type == HFnAnimCurve::kConstant || type == HFnAnimCurve::kLinear || type == HFnAnimCurve::kCycle ||
           type == HFnAnimCurve::kCycleRelative || type == HFnAnimCurve::kOscillate;
}

// The curve that drives a plug: the node of its incoming connection. The
// plug's node keeps the ends of its connections: the source is found among
// them without making an address of every source.
HObject drivingCurve(const HPlug& plug)
{
    if (plug.isNull()) {
        return HObject();
    }
    const hoxa::HostPlugAddress& address = plug.address();
    const hoxa::HostPlugAddress::Level& top = address.levels().front();
    // The cheap tests on side, attribute and index come first; the full comparison of addresses
    // runs only for an end that passes them.
    for (const hoxa::HostConnectionEnd& end : address.node()->connectionEnds) {
        if (!end.atDestination || end.attribute != top.attribute.get() || end.index != top.index ||
            !end.connection->destination.is(address)) {
            continue;
        }
        // The first matching connection settles it: when its source is not a curve, the result is
        // null and no other end is tried.
        HObject node(scene().shared(end.connection->source.node));
        return node.hasFn(HFn::kAnimCurve) ? node : HObject();
    }
    return HObject();
}

} // namespace

HFnAnimCurve::HFnAnimCurve(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFnAnimCurve::HFnAnimCurve(const HPlug& plug, HStatus* status)
{
    hSetStatus(status, setObject(plug));
}

HFn::Type HFnAnimCurve::type() const
{
    return HFn::kAnimCurve;
}

// When no curve drives the plug, the set lets go of what it held, so later calls do not act on an
// earlier curve.
HStatus HFnAnimCurve::setObject(const HPlug& plug)
{
    HObject curve = drivingCurve(plug);
    if (curve.isNull()) {
        mObject = HObject();
        return HStatus::kNotFound;
    }
    return setObject(curve);
}

// Picks the curve type from the attribute's unit: angle gives kAnimCurveTA, distance kAnimCurveTL,
// time kAnimCurveTT. An attribute without a unit, or with one not listed, gives kAnimCurveTU, so
// only curves over time are chosen here.
HObject HFnAnimCurve::create(const HPlug& plug, HDGModifier* modifier, HStatus* status)
{
    AnimCurveType type = kAnimCurveTU;
    HObject attribute = plug.attribute();
    HStatus s;
    HFnUnitAttribute unit(attribute, &s);
    if (s) {
        switch (unit.unitType()) {
        case HFnUnitAttribute::kAngle:
            type = kAnimCurveTA;
            break;
        case HFnUnitAttribute::kDistance:
            type = kAnimCurveTL;
            break;
        case HFnUnitAttribute::kTime:
            type = kAnimCurveTT;
            break;
        default:
            break;
        }
    }
    return create(plug, type, modifier, status);
}

HObject HFnAnimCurve::create(const HPlug& plug, AnimCurveType type, HDGModifier* modifier, HStatus* status)
{
    // A plug that is locked or already has a source is refused before anything is made. The range
    // test on type also guards the index into kTypeNames.
    if (plug.isNull() || type < kAnimCurveTA || type > kAnimCurveUU || !scene().sourcesOf(plug.address()).empty() ||
        plug.isLocked()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    // With a modifier from the caller, the steps are added to it and the caller runs them; without
    // one, own runs them before this method returns.
    HDGModifier own;
    HDGModifier* m = modifier ? modifier : &own;
    HStatus s;
    HObject curve = m->createNode(HString(kTypeNames[type]), &s);
    if (!s) {
        hSetStatus(status, s);
        return HObject();
    }
    // Named after what it drives, as "node_attribute".
    HFnDependencyNode target(plug.node());
    std::string name = target.name().str() + "_" + plug.partialName(false, false, false, false, false, true).str();
    // Characters that mark children and elements in a plug name become underscores: weights[2]
    // turns into weights_2_.
    for (char& c : name) {
        if (c == '.' || c == '[' || c == ']') {
            c = '_';
        }
    }
    m->renameNode(curve, HString(name.c_str()));
    // The output plug is looked up before doIt, so this depends on createNode having made the node
    // already.
    HFnDependencyNode fn(curve);
    s = m->connect(fn.findPlug(HString("output")), plug);
    if (s && !modifier) {
        s = own.doIt();
    }
    if (!s) {
        // Only own is undone here. A modifier from the caller keeps its steps, and undoing them is
        // left to the caller.
        if (!modifier) {
            own.undoIt();
        }
        hSetStatus(status, s);
        return HObject();
    }
    // The set attaches only once no step has failed, so a failed create leaves the object it held.
    setObject(curve);
    hSetStatus(status, HStatus::kSuccess);
    return curve;
}

// Makes a curve that drives nothing yet. As with the overload for a plug, the steps run at once
// only when no modifier is given.
HObject HFnAnimCurve::create(AnimCurveType type, HDGModifier* modifier, HStatus* status)
{
    if (type < kAnimCurveTA || type > kAnimCurveUU) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    HDGModifier own;
    HDGModifier* m = modifier ? modifier : &own;
    HStatus s;
    HObject curve = m->createNode(HString(kTypeNames[type]), &s);
    if (s && !modifier) {
        s = own.doIt();
    }
    if (!s) {
        hSetStatus(status, s);
        return HObject();
    }
    setObject(curve);
    hSetStatus(status, HStatus::kSuccess);
    return curve;
}

// The type code finds the one candidate and the name confirms it, so a type that shares a code but
// has another name is kAnimCurveUnknown. For such a node the status is still kSuccess.
HFnAnimCurve::AnimCurveType HFnAnimCurve::animCurveType(HStatus* status) const
{
    auto n = hostNode();
    if (!n) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return kAnimCurveUnknown;
    }
    hSetStatus(status, HStatus::kSuccess);
    // The eight curve types are registered under their own codes: the code
    // picks the one name to compare.
    static const HFn::Type kTypeCodes[8] = {HFn::kAnimCurveTimeToAngular,     HFn::kAnimCurveTimeToDistance,
                                            HFn::kAnimCurveTimeToTime,        HFn::kAnimCurveTimeToUnitless,
                                            HFn::kAnimCurveUnitlessToAngular, HFn::kAnimCurveUnitlessToDistance,
                                            HFn::kAnimCurveUnitlessToTime,    HFn::kAnimCurveUnitlessToUnitless};
    const int code = n->type->code();
    int i = 0;
    while (i < 8 && kTypeCodes[i] != code) {
        ++i;
    }
    if (i == 8) {
        return kAnimCurveUnknown;
    }
    return n->type->name() == kTypeNames[i] ? static_cast<AnimCurveType>(i) : kAnimCurveUnknown;
}

// Rests on the enum placing the types with time input, TA to TU, first; isUnitlessInput takes the
// range from UA to UU.
bool HFnAnimCurve::isTimeInput(HStatus* status) const
{
    AnimCurveType t = animCurveType(status);
    return t <= kAnimCurveTU;
}

bool HFnAnimCurve::isUnitlessInput(HStatus* status) const
{
    AnimCurveType t = animCurveType(status);
    return t >= kAnimCurveUA && t <= kAnimCurveUU;
}

bool HFnAnimCurve::isInputConnected(HStatus* status) const
{
    auto n = hostNode();
    if (!n) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return false;
    }
    hSetStatus(status, HStatus::kSuccess);
    // The input is a top-level plug without an index: a connection into it
    // is one of the ends the curve's node keeps. A curve has few ends and
    // seldom one at a destination, so the input attribute is looked up
    // only for such an end.
    for (const hoxa::HostConnectionEnd& end : n->connectionEnds) {
        const hoxa::HostKeptConnection::Plug& destination = end.connection->destination;
        if (!end.atDestination || end.index != -1 || destination.deep || destination.depth != 1) {
            continue;
        }
        static const std::string kInput("input");
        const auto input = n->findAttribute(kInput);
        if (!input) {
            return false;
        }
        if (end.attribute == input.get()) {
            return true;
        }
    }
    return false;
}

// The mode is not read from the curve: the script interpreter keeps it in a map under the node's
// serial number. A curve with no entry there gives "none" with kSuccess, while having no current
// engine is kFailure.
HString HFnAnimCurve::rotationInterpolation(HStatus* status) const
{
    auto n = hostNode();
    if (!n || !n->type->isA("animCurve")) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HString();
    }
    const hoxa::HxlScriptEngine* engine = hoxa::HxlScriptEngine::current();
    if (engine == nullptr || hoxa::HostSession::instance().shouldFail("HFnAnimCurve::rotationInterpolation")) {
        hSetStatus(status, HStatus::kFailure);
        return HString();
    }
    const auto& modes = engine->interpreter().rotationInterpolations();
    const auto found = modes.find(n->serial);
    hSetStatus(status, HStatus::kSuccess);
    return HString(found == modes.end() ? "none" : found->second.c_str());
}

namespace {

// Lets f change the curve of a function set's node where it lives; f
// checks before it changes anything.
template <typename F>
HStatus withCurve(const std::shared_ptr<hoxa::HostNode>& node, F f)
{
    if (!node) {
        return HStatus::kInvalidParameter;
    }
    // Two results are kept apart: s says whether f accepted the change, and changed whether edit
    // reports it done. A refusal by f returns its own status; when f agrees but edit returns
    // false, the status is kFailure.
    HStatus s;
    const bool changed = HostAnimCurve::edit(scene(), node, [&](HostAnimCurve& curve) {
        s = f(curve);
        return static_cast<bool>(s);
    });
    return !s || changed ? s : HStatus(HStatus::kFailure);
}

// Lets f read the curve of a function set's node, as kept between reads.
template <typename F>
HStatus readCurve(const std::shared_ptr<hoxa::HostNode>& node, F f)
{
    if (!node) {
        return HStatus::kInvalidParameter;
    }
    // The shared pointer keeps the curve in being while f reads it. It points to const, so changes
    // must go through withCurve.
    const std::shared_ptr<const HostAnimCurve> curve = HostAnimCurve::loadKept(scene(), node);
    return f(*curve);
}

} // namespace

unsigned int HFnAnimCurve::numKeys(HStatus* status) const
{
    unsigned int n = 0;
    hSetStatus(status, readCurve(hostNode(), [&](const HostAnimCurve& c) {
                   n = static_cast<unsigned>(c.keys.size());
                   return HStatus(HStatus::kSuccess);
               }));
    return n;
}

HStatus HFnAnimCurve::getKeys(std::vector<KeyInfo>& keys, bool* weighted, InfinityType* preInfinity,
                              InfinityType* postInfinity) const
{
    // All keys are filled from one load of the curve, where the methods that take an index ask for
    // it on each call. Emptying keys first means that it stays empty without a node; the other
    // outputs are then not touched.
    keys.clear();
    return readCurve(hostNode(), [&](const HostAnimCurve& c) {
        if (weighted != nullptr) {
            *weighted = c.weighted;
        }
        if (preInfinity != nullptr) {
            *preInfinity = static_cast<InfinityType>(c.preInfinity);
        }
        if (postInfinity != nullptr) {
            *postInfinity = static_cast<InfinityType>(c.postInfinity);
        }
        keys.resize(c.keys.size());
        // Each key's time as time() answers it, and back in seconds.
        const HTime::Unit unit = HTime::uiUnit();
        for (unsigned i = 0; i < c.keys.size(); ++i) {
            const HostAnimCurve::Key& k = c.keys[i];
            KeyInfo& key = keys[i];
            // seconds is read back from the converted time, not copied from k.input, so it matches
            // time(i).as(HTime::kSeconds) even where the conversion rounds.
            key.time = HTime(k.input, HTime::kSeconds);
            key.time.setUnit(unit);
            key.seconds = key.time.as(HTime::kSeconds);
            key.value = k.value;
            key.inType = static_cast<TangentType>(k.inType);
            key.outType = static_cast<TangentType>(k.outType);
            double dx = 0.0;
            double dy = 0.0;
            // dx and dy serve both sides in turn, so the in pair must be copied before the out
            // tangent is asked for.
            c.tangent(i, true, dx, dy);
            key.inX = static_cast<float>(dx);
            key.inY = static_cast<float>(dy);
            c.tangent(i, false, dx, dy);
            key.outX = static_cast<float>(dx);
            key.outY = static_cast<float>(dy);
            key.tangentsLocked = k.tangentsLocked;
            key.weightsLocked = k.weightsLocked;
        }
        return HStatus(HStatus::kSuccess);
    });
}

// Refuses a curve without time input. The overload taking a double does not look at the curve's
// type and expects seconds for a time curve.
unsigned int HFnAnimCurve::addKey(const HTime& time, double value, TangentType inType, TangentType outType,
                                  HStatus* status)
{
    if (!isTimeInput()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return 0;
    }
    return addKey(time.as(HTime::kSeconds), value, inType, outType, status);
}

// Returns the place insert gave the key. 0 is a real index as well as the answer on failure, so a
// caller must look at status.
unsigned int HFnAnimCurve::addKey(double input, double value, TangentType inType, TangentType outType, HStatus* status)
{
    unsigned int index = 0;
    hSetStatus(status, withCurve(hostNode(), [&](HostAnimCurve& c) {
                   // All checks come before insert, because f works on the curve where it lives.
                   // An infinite or NaN input would have no usable place in the order of the keys.
                   if (!validTangent(inType) || !validTangent(outType) || !std::isfinite(input) ||
                       c.keys.size() >= HostAnimCurve::kMaxKeys) {
                       return HStatus(HStatus::kInvalidParameter);
                   }
                   HostAnimCurve::Key k;
                   k.input = input;
                   k.value = value;
                   k.inType = inType;
                   k.outType = outType;
                   index = c.insert(k);
                   return HStatus(HStatus::kSuccess);
               }));
    return index;
}

HStatus HFnAnimCurve::addKeyframe(const HTime& time, double value)
{
    HStatus s;
    addKey(time, value, kTangentGlobal, kTangentGlobal, &s);
    return s;
}

HStatus HFnAnimCurve::remove(unsigned int index)
{
    return withCurve(hostNode(), [&](HostAnimCurve& c) {
        if (index >= c.keys.size()) {
            return HStatus(HStatus::kInvalidParameter);
        }
        // Keys after the removed one move down by one: after remove(1), the key that was at 2 is
        // at 1. A loop that removes several keys should therefore run from the highest index down.
        c.keys.erase(c.keys.begin() + index);
        return HStatus(HStatus::kSuccess);
    });
}

bool HFnAnimCurve::find(const HTime& time, unsigned int& index, HStatus* status) const
{
    return find(time.as(HTime::kSeconds), index, status);
}

// Looks through all the keys and accepts a difference below 1e-9: 2.0000000005 finds a key at 2,
// while 2.000001 does not. When nothing matches, index keeps its value and the status is still
// kSuccess, so the returned bool is what counts.
bool HFnAnimCurve::find(double input, unsigned int& index, HStatus* status) const
{
    bool found = false;
    hSetStatus(status, readCurve(hostNode(), [&](const HostAnimCurve& c) {
                   for (unsigned i = 0; i < c.keys.size(); ++i) {
                       if (std::fabs(c.keys[i].input - input) < 1e-9) {
                           index = i;
                           found = true;
                       }
                   }
                   return HStatus(HStatus::kSuccess);
               }));
    return found;
}

namespace {

// Reads one value of one key. Without a node, or with an index past the end, get is not called and
// fallback is returned with a failing status. R is deduced from fallback, so 0 makes it int and
// 0.0 makes it double, and the result of get is converted to that.
template <typename R, typename G>
R readKey(const std::shared_ptr<hoxa::HostNode>& node, unsigned int index, HStatus* status, R fallback, G get)
{
    R result = fallback;
    hSetStatus(status, readCurve(node, [&](const HostAnimCurve& c) {
                   if (index >= c.keys.size()) {
                       return HStatus(HStatus::kInvalidParameter);
                   }
                   result = get(c, c.keys[index]);
                   return HStatus(HStatus::kSuccess);
               }));
    return result;
}

// Changes one key. An index past the end is refused before set runs; set gets the key by reference
// and must finish its own checks before it assigns.
template <typename S>
HStatus writeKey(const std::shared_ptr<hoxa::HostNode>& node, unsigned int index, S set)
{
    return withCurve(node, [&](HostAnimCurve& c) {
        if (index >= c.keys.size()) {
            return HStatus(HStatus::kInvalidParameter);
        }
        return set(c, c.keys[index]);
    });
}

} // namespace

// Keys hold seconds; the result is given in the user's time unit. With a bad index it is time 0,
// and status tells.
HTime HFnAnimCurve::time(unsigned int index, HStatus* status) const
{
    double seconds = readKey(hostNode(), index, status, 0.0,
                             [](const HostAnimCurve&, const HostAnimCurve::Key& k) { return k.input; });
    HTime t(seconds, HTime::kSeconds);
    t.setUnit(HTime::uiUnit());
    return t;
}

// Returns the stored input as it is, which for a time curve means seconds.
double HFnAnimCurve::unitlessInput(unsigned int index, HStatus* status) const
{
    return readKey(hostNode(), index, status, 0.0,
                   [](const HostAnimCurve&, const HostAnimCurve::Key& k) { return k.input; });
}

double HFnAnimCurve::value(unsigned int index, HStatus* status) const
{
    return readKey(hostNode(), index, status, 0.0,
                   [](const HostAnimCurve&, const HostAnimCurve::Key& k) { return k.value; });
}

HStatus HFnAnimCurve::setTime(unsigned int index, const HTime& time)
{
    return setUnitlessInput(index, time.as(HTime::kSeconds));
}

HStatus HFnAnimCurve::setUnitlessInput(unsigned int index, double input)
{
    return withCurve(hostNode(), [&](HostAnimCurve& c) {
        // The key must stay strictly between its neighbours, which keeps the inputs rising and the
        // indexes unchanged. With keys at 1, 2 and 3, the middle one may go to 2.5 but not to 3.
        // The index test comes first and protects the accesses after it.
        if (index >= c.keys.size() || !std::isfinite(input) || (index > 0 && c.keys[index - 1].input >= input) ||
            (index + 1 < c.keys.size() && c.keys[index + 1].input <= input)) {
            return HStatus(HStatus::kInvalidParameter);
        }
        c.keys[index].input = input;
        return HStatus(HStatus::kSuccess);
    });
}

// The order of the keys rests on their inputs, so a new value needs no look at the neighbours.
HStatus HFnAnimCurve::setValue(unsigned int index, double value)
{
    return writeKey(hostNode(), index, [&](HostAnimCurve&, HostAnimCurve::Key& k) {
        k.value = value;
        return HStatus(HStatus::kSuccess);
    });
}

// On failure the fallback 0 is cast to a tangent type, so status must be checked before the result
// is used.
HFnAnimCurve::TangentType HFnAnimCurve::inTangentType(unsigned int index, HStatus* status) const
{
    return static_cast<TangentType>(readKey(
        hostNode(), index, status, 0, [](const HostAnimCurve&, const HostAnimCurve::Key& k) { return k.inType; }));
}

HFnAnimCurve::TangentType HFnAnimCurve::outTangentType(unsigned int index, HStatus* status) const
{
    return static_cast<TangentType>(readKey(
        hostNode(), index, status, 0, [](const HostAnimCurve&, const HostAnimCurve::Key& k) { return k.outType; }));
}

// Changes only the type on this side: the stored inX and inY and the whole out side stay as they
// are.
HStatus HFnAnimCurve::setInTangentType(unsigned int index, TangentType type)
{
    return writeKey(hostNode(), index, [&](HostAnimCurve&, HostAnimCurve::Key& k) {
        if (!validTangent(type)) {
            return HStatus(HStatus::kInvalidParameter);
        }
        k.inType = type;
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnAnimCurve::setOutTangentType(unsigned int index, TangentType type)
{
    return writeKey(hostNode(), index, [&](HostAnimCurve&, HostAnimCurve::Key& k) {
        if (!validTangent(type)) {
            return HStatus(HStatus::kInvalidParameter);
        }
        k.outType = type;
        return HStatus(HStatus::kSuccess);
    });
}

// Asks the curve for the tangent, as getKeys does, rather than returning the stored x and y. The
// outputs are written only on success.
HStatus HFnAnimCurve::getTangent(unsigned int index, float& x, float& y, bool inTangent) const
{
    double dx = 0.0;
    double dy = 0.0;
    HStatus s = readCurve(hostNode(), [&](const HostAnimCurve& c) {
        if (index >= c.keys.size()) {
            return HStatus(HStatus::kInvalidParameter);
        }
        c.tangent(index, inTangent, dx, dy);
        return HStatus(HStatus::kSuccess);
    });
    if (s) {
        x = static_cast<float>(dx);
        y = static_cast<float>(dy);
    }
    return s;
}

HStatus HFnAnimCurve::setTangent(unsigned int index, float x, float y, bool inTangent)
{
    return writeKey(hostNode(), index, [&](HostAnimCurve&, HostAnimCurve::Key& k) {
        // x must be above 0 on both sides, the in side too, which also makes the division for
        // slope possible. The checks stand before the first assignment, so a refused call changes
        // nothing.
        if (!std::isfinite(x) || !std::isfinite(y) || x <= 0.0f) {
            return HStatus(HStatus::kInvalidParameter);
        }
        // Giving a tangent by its x and y turns that side to kFixed, in place of the type it had.
        if (inTangent) {
            k.inType = HostAnimCurve::kFixed;
            k.inX = x;
            k.inY = y;
        } else {
            k.outType = HostAnimCurve::kFixed;
            k.outX = x;
            k.outY = y;
        }
        if (k.tangentsLocked) {
            // The other side keeps its length and takes the slope.
            double slope = static_cast<double>(y) / x;
            if (inTangent) {
                k.outType = HostAnimCurve::kFixed;
                k.outY = slope * k.outX;
            } else {
                k.inType = HostAnimCurve::kFixed;
                k.inY = slope * k.inX;
            }
        }
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnAnimCurve::getTangent(unsigned int index, HAngle& angle, double& weight, bool inTangent) const
{
    float x = 0.0f;
    float y = 0.0f;
    HStatus s = getTangent(index, x, y, inTangent);
    if (s) {
        // The weight is a third of the tangent's length: (3, 4) has length 5 and so weight 5/3, at
        // an angle of about 53.13 degrees.
        angle = HAngle(std::atan2(static_cast<double>(y), static_cast<double>(x)), HAngle::kRadians);
        weight = std::hypot(static_cast<double>(x), static_cast<double>(y)) / 3.0;
    }
    return s;
}

HStatus HFnAnimCurve::setTangent(unsigned int index, const HAngle& angle, double weight, bool inTangent)
{
    double a = angle.as(HAngle::kRadians);
    // The conditions are negated so that NaN is refused too. An angle strictly inside a quarter
    // turn has a cosine above 0, which gives the positive x the other overload demands. An
    // infinite weight passes here and is refused there.
    if (!(weight > 0.0) || !(std::fabs(a) < 1.5707963267948966)) {
        return HStatus::kInvalidParameter;
    }
    // Reverses getTangent: weight 5/3 at about 53.13 degrees gives x = 5 * 0.6 = 3 and y = 5 * 0.8
    // = 4.
    return setTangent(index, static_cast<float>(3.0 * weight * std::cos(a)),
                      static_cast<float>(3.0 * weight * std::sin(a)), inTangent);
}

bool HFnAnimCurve::isWeighted(HStatus* status) const
{
    bool w = false;
    hSetStatus(status, readCurve(hostNode(), [&](const HostAnimCurve& c) {
                   w = c.weighted;
                   return HStatus(HStatus::kSuccess);
               }));
    return w;
}

// Goes through the node's plug, not through withCurve, so the status is that of the plug lookup or
// of setValue.
HStatus HFnAnimCurve::setIsWeighted(bool weighted)
{
    HStatus s;
    HPlug p = findPlug(HString("weightedTangents"), &s);
    return s ? p.setValue(weighted) : s;
}

bool HFnAnimCurve::tangentsLocked(unsigned int index, HStatus* status) const
{
    return readKey(hostNode(), index, status, false,
                   [](const HostAnimCurve&, const HostAnimCurve::Key& k) { return k.tangentsLocked; });
}

// Sets the flag only and does not line up the two sides. The lock is applied by the next
// setTangent, which then gives the other side the same slope.
HStatus HFnAnimCurve::setTangentsLocked(unsigned int index, bool locked)
{
    return writeKey(hostNode(), index, [&](HostAnimCurve&, HostAnimCurve::Key& k) {
        k.tangentsLocked = locked;
        return HStatus(HStatus::kSuccess);
    });
}

bool HFnAnimCurve::weightsLocked(unsigned int index, HStatus* status) const
{
    return readKey(hostNode(), index, status, false,
                   [](const HostAnimCurve&, const HostAnimCurve::Key& k) { return k.weightsLocked; });
}

// Like the tangent lock, this stores a flag and leaves the tangents as they are.
HStatus HFnAnimCurve::setWeightsLocked(unsigned int index, bool locked)
{
    return writeKey(hostNode(), index, [&](HostAnimCurve&, HostAnimCurve::Key& k) {
        k.weightsLocked = locked;
        return HStatus(HStatus::kSuccess);
    });
}

HFnAnimCurve::InfinityType HFnAnimCurve::preInfinityType(HStatus* status) const
{
    // Stays 0 when there is no node, and the cast of 0 is then returned with a failing status.
    int t = 0;
    hSetStatus(status, readCurve(hostNode(), [&](const HostAnimCurve& c) {
                   t = c.preInfinity;
                   return HStatus(HStatus::kSuccess);
               }));
    return static_cast<InfinityType>(t);
}

HFnAnimCurve::InfinityType HFnAnimCurve::postInfinityType(HStatus* status) const
{
    int t = 0;
    hSetStatus(status, readCurve(hostNode(), [&](const HostAnimCurve& c) {
                   t = c.postInfinity;
                   return HStatus(HStatus::kSuccess);
               }));
    return static_cast<InfinityType>(t);
}

// The type is checked first because the plug is handed a plain int. setPostInfinityType works the
// same way on its own attribute.
HStatus HFnAnimCurve::setPreInfinityType(InfinityType type)
{
    if (!validInfinity(type)) {
        return HStatus::kInvalidParameter;
    }
    HStatus s;
    HPlug p = findPlug(HString("preInfinity"), &s);
    return s ? p.setValue(static_cast<int>(type)) : s;
}

HStatus HFnAnimCurve::setPostInfinityType(InfinityType type)
{
    if (!validInfinity(type)) {
        return HStatus::kInvalidParameter;
    }
    HStatus s;
    HPlug p = findPlug(HString("postInfinity"), &s);
    return s ? p.setValue(static_cast<int>(type)) : s;
}

// Converts to seconds, the unit of a time curve's stored inputs. 0 is returned when there is no
// node, so status separates that from a curve value of 0.
double HFnAnimCurve::evaluate(const HTime& time, HStatus* status) const
{
    double v = 0.0;
    double t = time.as(HTime::kSeconds);
    hSetStatus(status, readCurve(hostNode(), [&](const HostAnimCurve& c) {
                   v = c.evaluate(t);
                   return HStatus(HStatus::kSuccess);
               }));
    return v;
}

// input is passed on without conversion: seconds for a time curve, a plain number otherwise.
// Without a node, value is left as it was.
HStatus HFnAnimCurve::evaluate(double input, double& value) const
{
    return readCurve(hostNode(), [&](const HostAnimCurve& c) {
        value = c.evaluate(input);
        return HStatus(HStatus::kSuccess);
    });
}
