#include "host/HostAnimCurve.h"

#include "host/HostAttribute.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "values/HostPlugAddress.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "host/HostTypeRegistry.h"
#include "host/HostValue.h"
#include "host/HostSceneAccess.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace hoxa {

namespace {

using detail::kDoubleArrayData;
const double kTiny = 1e-12;

using detail::plugOf;

// The name of the attribute a curve's keys live in, made once: every load
// and every edit of a curve asks for it.
const std::string& keysName()
{
    static const std::string name("keys");
    return name;
}

double readNumber(const HostScene& scene, const std::shared_ptr<HostNode>& node, const char* name, double fallback)
{
    HostPlugAddress p = plugOf(scene, node, name);
    HostValue v;
    if (p.isNull() || !scene.getValue(p, v) || v.kind() != HostValue::Kind::Number) {
        return fallback;
    }
    return v.number();
}

bool isTimeCurve(const HostNode& node)
{
    return node.type->name().compare(0, 10, "animCurveT") == 0;
}

int animCurveValidInfinity(double v)
{
    int i = static_cast<int>(v);
    return (i == HostAnimCurve::kLinearInfinity || i == HostAnimCurve::kCycle || i == HostAnimCurve::kCycleRelative ||
            i == HostAnimCurve::kOscillate)
               ? i
               : HostAnimCurve::kConstant;
}

int animCurveValidTangent(double v)
{
    int i = static_cast<int>(v);
    return (i >= HostAnimCurve::kGlobal && i <= HostAnimCurve::kStepNext) ? i : HostAnimCurve::kClamped;
}

bool computeCurve(const HostNode& node, const HostPlugAddress& plug, HostValue& out)
{
    if (plug.levels().size() != 1 || plug.attribute()->name != "output") {
        return false;
    }
    const HostScene& scene = HostSession::instance().scene();
    auto self = scene.shared(const_cast<HostNode*>(&node));
    if (!self) {
        return false;
    }
    double input = 0.0;
    HostPlugAddress in = plugOf(scene, self, "input");
    if (isTimeCurve(node) && (in.isNull() || scene.sourcesOf(in).empty())) {
        input = HostSession::instance().currentTime;
    } else {
        input = readNumber(scene, self, "input", 0.0);
    }
    out = HostValue::ofNumber(HostAnimCurve::loadKept(scene, self)->evaluate(input));
    return true;
}

} // namespace

void HostAnimCurve::extend(HostTypeRegistry& registry)
{
    std::string error;
    const char* spec = "keys/kys:doubleArray!h;"
                       "preInfinity/pre:enum{constant,linear,unused,cycle,cycleRelative,oscillate};"
                       "postInfinity/pst:enum{constant,linear,unused,cycle,cycleRelative,oscillate};"
                       "weightedTangents/wgt:bool";
    if (!registry.addAttributes("animCurve", spec, &error)) {
        std::fprintf(stderr, "hoxa: animation curves: %s\n", error.c_str());
        std::abort();
    }
    registry.findType("animCurve")->setCompute(computeCurve);
}

namespace {

// The plugs of one curve node read through one address, rebuilt in place
// for each attribute: a load reads four plugs and makes one address. Each
// read answers as reading the plug that plugOf makes would.
class CurvePlugs
{
public:
    CurvePlugs(const HostScene& scene, const std::shared_ptr<HostNode>& node) : mScene(scene), mAddress(node, {}) {}

    // False for a null node, an unknown attribute or a failed read.
    bool read(const std::string& name, HostValue& out)
    {
        const std::shared_ptr<HostNode>& node = mAddress.node();
        const std::shared_ptr<HostAttribute> attribute = node ? node->findAttribute(name) : nullptr;
        return attribute && HostPlugAddress::levelsTo(attribute, mAddress.levels()) && mScene.getValue(mAddress, out);
    }
    double number(const std::string& name, double fallback)
    {
        HostValue v;
        return read(name, v) && v.kind() == HostValue::Kind::Number ? v.number() : fallback;
    }

private:
    const HostScene& mScene;
    HostPlugAddress mAddress;
};

} // namespace

HostAnimCurve HostAnimCurve::load(const HostScene& scene, const std::shared_ptr<HostNode>& node)
{
    // Made once: every read of a curve that is not kept loads it.
    static const std::string kPreInfinity("preInfinity");
    static const std::string kPostInfinity("postInfinity");
    static const std::string kWeighted("weightedTangents");
    CurvePlugs plugs(scene, node);
    HostAnimCurve curve;
    HostValue v;
    if (plugs.read(keysName(), v) && v.kind() == HostValue::Kind::Numbers) {
        size_t count = std::min<size_t>(v.numbers().size() / kValuesPerKey, kMaxKeys);
        curve.keys.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const double* d = &v.numbers()[i * kValuesPerKey];
            Key k;
            k.input = d[0];
            k.value = d[1];
            k.inType = animCurveValidTangent(d[2]);
            k.outType = animCurveValidTangent(d[3]);
            k.inX = d[4];
            k.inY = d[5];
            k.outX = d[6];
            k.outY = d[7];
            k.tangentsLocked = d[8] != 0;
            k.weightsLocked = d[9] != 0;
            if (!std::isfinite(k.input) || (!curve.keys.empty() && k.input <= curve.keys.back().input)) {
                continue; // a damaged array: keep the keys that are in order
            }
            curve.keys.push_back(k);
        }
    }
    curve.preInfinity = animCurveValidInfinity(plugs.number(kPreInfinity, 0));
    curve.postInfinity = animCurveValidInfinity(plugs.number(kPostInfinity, 0));
    curve.weighted = plugs.number(kWeighted, 0) != 0;
    return curve;
}

namespace {

// The attributes a curve is read from.
constexpr const char* kCurveAttributes[] = {"keys", "preInfinity", "postInfinity", "weightedTangents"};

// The curves read last, each with the node's value stamp when it was read.
struct KeptCurves
{
    struct Entry
    {
        const HostScene* scene = nullptr;
        std::weak_ptr<HostNode> node;
        std::uint64_t stamp = 0;
        std::shared_ptr<const HostAnimCurve> curve;
    };
    static constexpr size_t kKept = 16;
    std::mutex lock;
    Entry entries[kKept];
    size_t next = 0;
};

KeptCurves& keptCurves()
{
    static KeptCurves kept;
    return kept;
}

// A plug the curve is read from takes part in a connection: the curve is
// read from the sources each time.
bool curveThroughConnections(const HostScene&, const std::shared_ptr<HostNode>& node)
{
    // The node keeps the ends of its connections, most often its output
    // alone: a look at them tells without making a plug of each attribute.
    // The names are made once: every read of a curve asks this.
    static const std::string kNames[] = {kCurveAttributes[0], kCurveAttributes[1], kCurveAttributes[2],
                                         kCurveAttributes[3]};
    for (const HostConnectionEnd& end : node->connectionEnds) {
        for (const std::string& name : kNames) {
            if (end.attribute->name == name) {
                return true;
            }
        }
    }
    return false;
}

bool isCurveNode(const HostNode& node)
{
    return node.type->name().compare(0, 9, "animCurve") == 0;
}

} // namespace

std::shared_ptr<const HostAnimCurve> HostAnimCurve::loadKept(const HostScene& scene,
                                                             const std::shared_ptr<HostNode>& node)
{
    if (!node) {
        return std::make_shared<const HostAnimCurve>();
    }
    if (curveThroughConnections(scene, node)) {
        return std::make_shared<const HostAnimCurve>(load(scene, node));
    }
    if (node->liveCurve) {
        return node->liveCurve;
    }
    const std::uint64_t stamp = node->valueStamp;
    KeptCurves& kept = keptCurves();
    {
        std::lock_guard<std::mutex> guard(kept.lock);
        for (const KeptCurves::Entry& entry : kept.entries) {
            if (entry.curve && entry.scene == &scene && entry.stamp == stamp && entry.node.lock() == node) {
                return entry.curve;
            }
        }
    }
    auto curve = std::make_shared<const HostAnimCurve>(load(scene, node));
    std::lock_guard<std::mutex> guard(kept.lock);
    KeptCurves::Entry& slot = kept.entries[kept.next];
    kept.next = (kept.next + 1) % KeptCurves::kKept;
    slot.scene = &scene;
    slot.node = node;
    slot.stamp = stamp;
    slot.curve = curve;
    return curve;
}

bool HostAnimCurve::store(HostScene& scene, const std::shared_ptr<HostNode>& node) const
{
    HostPlugAddress p = plugOf(scene, node, "keys");
    return !p.isNull() && scene.setValue(p, HostValue::ofNumbers(encode(), kDoubleArrayData)) == 0;
}

namespace {

// The live curve of a node as HostAnimCurve::live answers it; keys is the
// node's "keys" attribute where the curve lives (edit asks for it next).
std::shared_ptr<HostAnimCurve> liveCurveOf(const HostScene& scene, const std::shared_ptr<HostNode>& node,
                                           std::shared_ptr<HostAttribute>& keys)
{
    // A deleted node (which an undo may bring back) keeps its plugs.
    if (!node || !node->alive || !isCurveNode(*node) || !(keys = node->findAttribute(keysName())) ||
        curveThroughConnections(scene, node)) {
        return nullptr;
    }
    if (!node->liveCurve) {
        node->liveCurve = std::make_shared<HostAnimCurve>(HostAnimCurve::load(scene, node));
        node->liveCurveAhead = false;
    }
    return node->liveCurve;
}

// A store to the node's keys plug would be refused, as HostScene::setValue
// refuses it: no writable attribute, or the plug is locked. The plug's
// address is made only where a lock could apply to it.
bool keysRefused(const HostScene& scene, const std::shared_ptr<HostNode>& node,
                 const std::shared_ptr<HostAttribute>& keys)
{
    if (!keys || !keys->writable) {
        return true;
    }
    if (node->lockedPlugs.empty() && !keys->parent()) {
        return false;
    }
    const HostPlugAddress plug = scene.plug(node, keys);
    return plug.isNull() || scene.isLocked(plug);
}

} // namespace

std::shared_ptr<HostAnimCurve> HostAnimCurve::live(const HostScene& scene, const std::shared_ptr<HostNode>& node)
{
    std::shared_ptr<HostAttribute> keys;
    return liveCurveOf(scene, node, keys);
}

bool HostAnimCurve::edit(HostScene& scene, const std::shared_ptr<HostNode>& node,
                         const std::function<bool(HostAnimCurve&)>& change)
{
    std::shared_ptr<HostAttribute> keys;
    std::shared_ptr<HostAnimCurve> curve = liveCurveOf(scene, node, keys);
    if (!curve) {
        HostAnimCurve read = load(scene, node);
        return change(read) && read.store(scene, node);
    }
    if (keysRefused(scene, node, keys)) {
        // Refused as a store would be, after change answered on a copy.
        HostAnimCurve copy = *curve;
        change(copy);
        return false;
    }
    scene.aboutToChange(*node);
    if (!change(*curve)) {
        return false;
    }
    scene.noteLiveCurveChanged(*node);
    return true;
}

bool HostAnimCurve::isCurvePlug(const HostPlugAddress& plug)
{
    if (plug.isNull() || !isCurveNode(*plug.node())) {
        return false;
    }
    const std::string& name = plug.levels().front().attribute->name;
    return std::any_of(std::begin(kCurveAttributes), std::end(kCurveAttributes),
                       [&](const char* n) { return name == n; });
}

bool HostAnimCurve::takeSetting(HostNode& node, const HostPlugAddress& plug, const HostValue& value)
{
    if (!node.liveCurve || value.kind() != HostValue::Kind::Number || plug.levels().size() != 1) {
        return false;
    }
    const std::string& name = plug.attribute()->name;
    HostAnimCurve& curve = *node.liveCurve;
    if (name == "preInfinity") {
        curve.preInfinity = animCurveValidInfinity(value.number());
    } else if (name == "postInfinity") {
        curve.postInfinity = animCurveValidInfinity(value.number());
    } else if (name == "weightedTangents") {
        curve.weighted = value.number() != 0;
    } else {
        return false;
    }
    return true;
}

void HostAnimCurve::settle(HostNode& node)
{
    if (!node.liveCurveAhead) {
        return;
    }
    node.liveCurveAhead = false;
    if (!node.liveCurve) {
        return;
    }
    const HostAnimCurve& curve = *node.liveCurve;
    if (std::shared_ptr<HostAttribute> keys = node.findAttribute("keys")) {
        node.values[keys->name] = HostValue::ofNumbers(curve.encode(), kDoubleArrayData);
    }
    // The other plugs are written only where the curve differs from what
    // they read as (load reads unset plugs as zero, unknown infinities as
    // constant).
    auto stored = [&](const char* name, std::shared_ptr<HostAttribute>& attribute) {
        attribute = node.findAttribute(name);
        auto it = attribute ? node.values.find(attribute->name) : node.values.end();
        return it != node.values.end() && it->second.kind() == HostValue::Kind::Number ? it->second.number() : 0.0;
    };
    std::shared_ptr<HostAttribute> attribute;
    for (const auto& infinity : {std::make_pair("preInfinity", curve.preInfinity),
                                 std::make_pair("postInfinity", curve.postInfinity)}) {
        const double now = stored(infinity.first, attribute);
        if (attribute && animCurveValidInfinity(now) != infinity.second) {
            node.values[attribute->name] = HostValue::ofNumber(infinity.second);
        }
    }
    const double weighted = stored("weightedTangents", attribute);
    if (attribute && (weighted != 0) != curve.weighted) {
        node.values[attribute->name] = HostValue::ofNumber(curve.weighted ? 1.0 : 0.0);
    }
}

std::vector<double> HostAnimCurve::encode() const
{
    std::vector<double> numbers;
    numbers.reserve(keys.size() * kValuesPerKey);
    for (const auto& k : keys) {
        double d[kValuesPerKey] = {k.input,
                                   k.value,
                                   double(k.inType),
                                   double(k.outType),
                                   k.inX,
                                   k.inY,
                                   k.outX,
                                   k.outY,
                                   k.tangentsLocked ? 1.0 : 0.0,
                                   k.weightsLocked ? 1.0 : 0.0};
        numbers.insert(numbers.end(), d, d + kValuesPerKey);
    }
    return numbers;
}

unsigned HostAnimCurve::insert(const Key& key)
{
    auto it = std::lower_bound(keys.begin(), keys.end(), key.input,
                               [](const Key& k, double input) { return k.input < input; });
    if (it != keys.end() && it->input == key.input) {
        *it = key;
    } else {
        // Most curves hold a few keys added one by one: grow a short curve
        // by one key at a time rather than doubling, so that it holds no
        // room it does not use; a longer one grows by half.
        if (keys.size() == keys.capacity()) {
            const size_t at = static_cast<size_t>(it - keys.begin());
            keys.reserve(keys.size() < 8 ? keys.size() + 1 : keys.size() + keys.size() / 2);
            it = keys.begin() + static_cast<std::ptrdiff_t>(at);
        }
        it = keys.insert(it, key);
    }
    return static_cast<unsigned>(it - keys.begin());
}

double HostAnimCurve::slope(unsigned index, bool inSide) const
{
    if (index >= keys.size()) {
        return 0.0;
    }
    const Key& k = keys[index];
    int type = inSide ? k.inType : k.outType;
    bool hasPrev = index > 0;
    bool hasNext = index + 1 < keys.size();
    auto segment = [this](unsigned a) {
        double dt = keys[a + 1].input - keys[a].input;
        return dt > 0 ? (keys[a + 1].value - keys[a].value) / dt : 0.0;
    };
    switch (type) {
    case kFixed:
    {
        double x = inSide ? k.inX : k.outX;
        double y = inSide ? k.inY : k.outY;
        return std::fabs(x) > kTiny ? y / x : 0.0;
    }
    case kLinear:
        if (inSide) {
            return hasPrev ? segment(index - 1) : (hasNext ? segment(index) : 0.0);
        }
        return hasNext ? segment(index) : (hasPrev ? segment(index - 1) : 0.0);
    case kFlat:
    case kStep:
    case kStepNext:
        return 0.0;
    default:
        break;
    }
    // Smooth kinds: the slope through the neighbours.
    double s = 0.0;
    if (hasPrev && hasNext) {
        double dt = keys[index + 1].input - keys[index - 1].input;
        s = dt > 0 ? (keys[index + 1].value - keys[index - 1].value) / dt : 0.0;
    } else if (hasPrev) {
        s = segment(index - 1);
    } else if (hasNext) {
        s = segment(index);
    }
    if (type == kClamped || type == kGlobal) {
        if ((hasPrev && std::fabs(keys[index - 1].value - k.value) < kTiny) ||
            (hasNext && std::fabs(keys[index + 1].value - k.value) < kTiny)) {
            s = 0.0;
        }
    } else if (type == kPlateau) {
        if (!hasPrev || !hasNext) {
            s = 0.0;
        } else {
            double a = keys[index - 1].value - k.value;
            double b = keys[index + 1].value - k.value;
            if (a * b >= 0) {
                s = 0.0; // an extreme (or a flat side) stays flat
            }
        }
    }
    return s;
}

void HostAnimCurve::tangent(unsigned index, bool inSide, double& x, double& y) const
{
    x = 1.0;
    y = 0.0;
    if (index >= keys.size()) {
        return;
    }
    const Key& k = keys[index];
    int type = inSide ? k.inType : k.outType;
    if (type == kFixed || weighted) {
        x = inSide ? k.inX : k.outX;
    } else {
        // An unweighted tangent spans its segment (a third as weight).
        bool hasPrev = index > 0;
        bool hasNext = index + 1 < keys.size();
        if (inSide && hasPrev) {
            x = k.input - keys[index - 1].input;
        } else if (!inSide && hasNext) {
            x = keys[index + 1].input - k.input;
        } else if (hasPrev) {
            x = k.input - keys[index - 1].input;
        } else if (hasNext) {
            x = keys[index + 1].input - k.input;
        }
    }
    y = slope(index, inSide) * x;
}

double HostAnimCurve::evaluateInside(double t) const
{
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](double v, const Key& k) { return v < k.input; });
    if (next == keys.begin()) {
        return keys.front().value;
    }
    if (next == keys.end()) {
        return keys.back().value;
    }
    unsigned i = static_cast<unsigned>(next - keys.begin()) - 1;
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    if (t == a.input || a.outType == kStep) {
        return a.value;
    }
    if (a.outType == kStepNext) {
        return b.value;
    }
    double dt = b.input - a.input;
    double m0 = slope(i, false);
    double m1 = slope(i + 1, true);
    if (!weighted) {
        double s = (t - a.input) / dt;
        double s2 = s * s;
        double s3 = s2 * s;
        return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * m0 + (-2 * s3 + 3 * s2) * b.value +
               (s3 - s2) * dt * m1;
    }
    // Weighted: a Bezier segment whose handles reach a third of the tangent
    // vectors, solved for time by bisection (time grows along it).
    double x1 = std::clamp(std::fabs(a.outX) / 3.0, 0.0, dt);
    double x2 = std::clamp(std::fabs(b.inX) / 3.0, 0.0, dt);
    double p0 = a.input, p1 = a.input + x1, p2 = b.input - x2, p3 = b.input;
    double v0 = a.value, v1 = a.value + x1 * m0, v2 = b.value - x2 * m1, v3 = b.value;
    auto bez = [](double q0, double q1, double q2, double q3, double u) {
        double w = 1 - u;
        return w * w * w * q0 + 3 * w * w * u * q1 + 3 * w * u * u * q2 + u * u * u * q3;
    };
    double lo = 0.0, hi = 1.0;
    for (int n = 0; n < 60; ++n) {
        double mid = 0.5 * (lo + hi);
        if (bez(p0, p1, p2, p3, mid) < t) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return bez(v0, v1, v2, v3, 0.5 * (lo + hi));
}

double HostAnimCurve::evaluate(double t) const
{
    if (keys.empty()) {
        return 0.0;
    }
    const Key& first = keys.front();
    const Key& last = keys.back();
    double range = last.input - first.input;
    if (!std::isfinite(t)) {
        return first.value;
    }
    if (t >= first.input && t <= last.input) {
        return evaluateInside(t);
    }
    bool before = t < first.input;
    int type = before ? preInfinity : postInfinity;
    if (type == kLinearInfinity) {
        return before ? first.value + (t - first.input) * slope(0, true)
                      : last.value + (t - last.input) * slope(static_cast<unsigned>(keys.size() - 1), false);
    }
    if (type == kConstant || range <= 0.0) {
        return before ? first.value : last.value;
    }
    double cycles = std::floor((t - first.input) / range);
    double local = t - first.input - cycles * range;
    if (type == kOscillate && std::fmod(std::fabs(cycles), 2.0) == 1.0) {
        local = range - local;
    }
    double v = evaluateInside(first.input + local);
    if (type == kCycleRelative) {
        v += cycles * (last.value - first.value);
    }
    return v;
}

} // namespace hoxa
