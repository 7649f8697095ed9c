/*
 * Adds the constraint, IK, driven-key, transform-limit, baking, curve-interpolation and
 * mesh-normal commands to the script interpreter. registerHxlRigCommands gives the interpreter's
 * registry a flag spec, the accepted modes and a handler for each command; a handler reads its
 * flags from an HxlCall, puts an answer in call.result and returns true, or returns what call.fail
 * gives. The handlers work on the shared scene and session, reaching nodes and plugs through the
 * HxlSceneAccess helpers. transformLimits also goes back into the interpreter by running getAttr
 * and setAttr text, and rotationInterpolation keeps its modes in a map the interpreter hands out.
 */
#include "api/HTime.h"
#include "host/HostAnimCurve.h"
#include "host/HostAttribute.h"
#include "host/HostComponent.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "hxl/HxlInterpreter.h"
#include "hxl/HxlSceneAccess.h"
#include "hxl/HxlSceneCommands.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <map>
#include <memory>

namespace hoxa {

using namespace HxlSceneAccess;

namespace {

// Shared by the constraint commands and ikHandle. Listing a mode here only admits it to the
// handler, which may still refuse it: the constraint handler fails on create, and runIkHandle
// accepts nothing but a query.
constexpr unsigned kQueryEdit = HxlCommandSpec::kCreateMode | HxlCommandSpec::kEditMode | HxlCommandSpec::kQueryMode;

// Follows an input plug one step upstream and returns the node of the first source found. Null
// means either that the node has no such attribute or that nothing is connected to it, so callers
// must test the result.
std::shared_ptr<HostNode> sourceNodeOf(const std::shared_ptr<HostNode>& node, const std::string& attribute)
{
    auto attr = node->findAttribute(attribute);
    if (!attr) {
        return nullptr;
    }
    for (const HostPlugAddress& source : scene().sourcesOf(scene().plug(node, attr))) {
        return source.node();
    }
    return nullptr;
}

// The constraints of one type that drive an object: its constraint
// children and the constraints whose outputs reach it.
std::vector<std::string> constraintsOf(const std::string& type, const std::shared_ptr<HostNode>& object)
{
    std::vector<std::string> out;
    // A constraint can be both a child of the object and connected to it, so it may turn up in
    // both passes below. Comparing the node text keeps one entry and preserves the order in which
    // nodes were found.
    auto add = [&](const std::shared_ptr<HostNode>& node) {
        std::string text = nodeText(node);
        if (std::find(out.begin(), out.end(), text) == out.end()) {
            out.push_back(text);
        }
    };
    for (HostNode* child : object->children) {
        // The child list holds raw pointers, so the alive flag is tested before the type is read
        // and before the node is turned into a shared pointer.
        if (child->alive && child->type->isA(type)) {
            add(scene().shared(child));
        }
    }
    for (const HostScene::Connection& c : scene().connectionsOf(*object)) {
        // The destination test keeps connections that run into the object. A constraint that
        // merely reads from the object, for example one that uses it as a target, is not listed by
        // this pass.
        if (c.destination.node() == object && c.source.node()->type->isA(type)) {
            add(c.source.node());
        }
    }
    return out;
}

// Registers one constraint command. The same handler serves every type: it captures the type name
// by value, because it is called long after this function has returned, and uses it both to filter
// nodes and to word its errors.
void addConstraintCommand(HxlCommandRegistry& commands, const std::string& type)
{
    // Each flag in the spec is a long name, a short name and then one letter per argument, so
    // targetList takes none. The handler asks for flags by their long names, so renaming one here
    // means renaming it below too.
    HxlCommandSpec& spec = commands.add(
        type, "worldUpObject|wuo:s worldUpType|wut:s weight|w:f maintainOffset|mo targetList|tl name|n:s remove|rm",
        kQueryEdit, [type](HxlCall& call) {
            if (call.mode == HxlCall::kCreate) {
                return call.fail("making constraints by script is not available in this host");
            }
            std::shared_ptr<HostNode> object = findNode(call.object());
            if (!object) {
                return call.fail("no object matches name: " + call.object());
            }
            if (call.mode == HxlCall::kQuery) {
                std::string flag = call.queried();
                // A query without a flag takes the constrained object and lists its constraints,
                // which may be an empty list. A query with a flag takes the constraint node
                // instead, hence the type test that follows.
                if (flag.empty()) {
                    call.result = HxlValue(constraintsOf(type, object));
                    return true;
                }
                // The other queries ask the constraint node itself.
                if (!object->type->isA(type)) {
                    return call.fail("\"" + call.object() + "\" is not a " + type);
                }
                std::vector<std::string> out;
                if (flag == "worldUpObject") {
                    if (auto up = sourceNodeOf(object, "worldUpMatrix")) {
                        out.push_back(nodeText(up));
                    }
                } else if (flag == "targetList") {
                    // Walks the target array by its existing logical indices, which need not be
                    // contiguous: with elements 0 and 3 only those two are visited. Each source of
                    // an element's targetParentMatrix adds one name, and a node feeding two
                    // elements is listed twice.
                    auto target = object->findAttribute("target");
                    auto matrix = object->findAttribute("targetParentMatrix");
                    if (target && matrix) {
                        HostPlugAddress targets = scene().plug(object, target);
                        for (int index : scene().logicalIndices(targets)) {
                            for (const HostPlugAddress& s : scene().sourcesOf(targets.element(index).child(matrix))) {
                                out.push_back(nodeText(s.node()));
                            }
                        }
                    }
                } else {
                    return call.fail("cannot query -" + flag);
                }
                call.result = HxlValue(out);
                return true;
            }
            // From here on the call is an edit, and the object must be the constraint itself, not
            // the object it drives.
            if (!object->type->isA(type)) {
                return call.fail("\"" + call.object() + "\" is not a " + type);
            }
            if (call.has("worldUpObject")) {
                std::shared_ptr<HostNode> up = findNode(call.str("worldUpObject"));
                if (!up || !up->isDag()) {
                    return call.fail("no object matches name: " + call.str("worldUpObject"));
                }
                // Both ends of the new connection are looked up before anything is disconnected,
                // so a missing attribute leaves the present world-up source in place.
                auto matrix = up->findAttribute("worldMatrix");
                auto target = object->findAttribute("worldUpMatrix");
                if (!matrix || !target) {
                    return call.fail("\"" + call.object() + "\" takes no world-up object");
                }
                // worldMatrix is addressed as an array, so the connection starts from its element
                // 0 and not from the array plug.
                HostPlugAddress source = scene().plug(up, matrix).element(0);
                HostPlugAddress destination = scene().plug(object, target);
                // The present sources are removed first, so that the new object becomes the only
                // one feeding worldUpMatrix.
                for (const HostPlugAddress& old : scene().sourcesOf(destination)) {
                    scene().disconnect(old, destination);
                }
                if (scene().connect(source, destination) != 0) {
                    return call.fail("the world-up object cannot be connected");
                }
            }
            return true;
        });
    spec.maxObjects = 1;
}

// Answers -q -jointList with the joints from the start joint down to the one that holds the
// effector. The two ends come from the sources of the handle's startJoint and endEffector inputs;
// if either is unconnected the result is an empty list, not an error.
bool runIkHandle(HxlCall& call)
{
    if (call.mode != HxlCall::kQuery || call.queried() != "jointList") {
        return call.fail("only -q -jointList is available in this host");
    }
    std::shared_ptr<HostNode> handle = findNode(call.object());
    if (!handle || !handle->type->isA("ikHandle")) {
        return call.fail("no IK handle \"" + call.object() + "\"");
    }
    std::shared_ptr<HostNode> start = sourceNodeOf(handle, "startJoint");
    std::shared_ptr<HostNode> effector = sourceNodeOf(handle, "endEffector");
    std::vector<std::string> joints;
    if (start && effector && !effector->parents.empty()) {
        // From the effector's joint up to the start joint.
        std::vector<HostNode*> chain;
        // Climbs by first parents only. With joints A > B > C and the effector under C, the chain
        // becomes C, B, A and stops at A, the start joint. The size test ends the climb even if
        // the parent links never reach a root.
        for (HostNode* node = effector->parents.front(); node;
             node = node->parents.empty() ? nullptr : node->parents.front()) {
            chain.push_back(node);
            if (node == start.get() || chain.size() > 10000) {
                break;
            }
        }
        // The climb may also end at a root or at the size limit. Only a chain whose last node is
        // the start joint counts, and it is read backwards, so C, B, A is returned as A, B, C.
        if (!chain.empty() && chain.back() == start.get()) {
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                joints.push_back(nodeText(scene().shared(*it)));
            }
        }
    }
    call.result = HxlValue(joints);
    return true;
}

// Goes two steps upstream: from the plug to the curves feeding it, then from each curve's input to
// the plugs feeding that. It returns those driver plugs as text.
bool runSetDrivenKeyframe(HxlCall& call)
{
    if (call.mode != HxlCall::kQuery || call.queried() != "currentDriver") {
        return call.fail("only -q -currentDriver is available in this host");
    }
    HostPlugAddress plug;
    if (!findPlug(call.object(), plug)) {
        return call.fail("no attribute \"" + call.object() + "\"");
    }
    std::vector<std::string> drivers;
    for (const HostPlugAddress& source : scene().sourcesOf(plug)) {
        const std::shared_ptr<HostNode>& curve = source.node();
        // Being an animCurve is not enough: the first ten characters of the type name must be
        // "animCurveU". A type such as "animCurveTL" differs at the tenth character and is
        // skipped, so a channel fed only by curves from bakeResults reports no drivers.
        if (!curve->type->isA("animCurve") || curve->type->name().compare(0, 10, "animCurveU") != 0) {
            continue;
        }
        auto input = curve->findAttribute("input");
        if (!input) {
            continue;
        }
        for (const HostPlugAddress& driver : scene().sourcesOf(scene().plug(curve, input))) {
            drivers.push_back(plugText(driver));
        }
    }
    // The answer has at least one entry. Scripts see this exact text when nothing drives the
    // attribute, so changing it changes what they can compare against.
    if (drivers.empty()) {
        drivers.push_back("No drivers.");
    }
    call.result = HxlValue(drivers);
    return true;
}

// Tests the last node of each selected path. A mesh counts, and so does a transform with a mesh
// directly below it; a group whose meshes lie deeper does not.
bool selectionHasMesh()
{
    for (const HostNode::SetMember& member : session().activeSelection) {
        if (!member.path.empty() &&
            (member.path.back()->type->isA("mesh") ||
             (member.path.back()->type->isA("transform") &&
              std::any_of(member.path.back()->children.begin(), member.path.back()->children.end(),
                          [](HostNode* c) { return c->type->isA("mesh"); })))) {
            return true;
        }
    }
    return false;
}

// transformLimits -tx min max -etx minOn maxOn ... object: the limits of
// a transform, in the units scripts use; -q gives one pair.
struct LimitAxis
{
    // The first two fields are the long flag names given to transformLimits at registration and
    // must match them exactly. The other four are attribute names on the transform.
    const char* flag;
    const char* enableFlag;
    const char* min;
    const char* max;
    const char* minEnable;
    const char* maxEnable;
};

// One row per axis, used by both query and set. The attribute names are spelled out because their
// pattern shifts: the axis letter ends "minTransLimitX" but sits in the middle of
// "minTransXLimitEnable". A new row also needs its two flags in the registered spec.
const LimitAxis kLimitAxes[] = {
    {"translationX", "enableTranslationX", "minTransLimitX", "maxTransLimitX", "minTransXLimitEnable",
     "maxTransXLimitEnable"},
    {"translationY", "enableTranslationY", "minTransLimitY", "maxTransLimitY", "minTransYLimitEnable",
     "maxTransYLimitEnable"},
    {"translationZ", "enableTranslationZ", "minTransLimitZ", "maxTransLimitZ", "minTransZLimitEnable",
     "maxTransZLimitEnable"},
    {"rotationX", "enableRotationX", "minRotLimitX", "maxRotLimitX", "minRotXLimitEnable", "maxRotXLimitEnable"},
    {"rotationY", "enableRotationY", "minRotLimitY", "maxRotLimitY", "minRotYLimitEnable", "maxRotYLimitEnable"},
    {"rotationZ", "enableRotationZ", "minRotLimitZ", "maxRotLimitZ", "minRotZLimitEnable", "maxRotZLimitEnable"},
    {"scaleX", "enableScaleX", "minScaleLimitX", "maxScaleLimitX", "minScaleXLimitEnable", "maxScaleXLimitEnable"},
    {"scaleY", "enableScaleY", "minScaleLimitY", "maxScaleLimitY", "minScaleYLimitEnable", "maxScaleYLimitEnable"},
    {"scaleZ", "enableScaleZ", "minScaleLimitZ", "maxScaleLimitZ", "minScaleZLimitEnable", "maxScaleZLimitEnable"},
};

// Reads or writes limits by running getAttr and setAttr through the interpreter, so values pass
// through the same conversions as in a script that used those commands itself.
bool runTransformLimits(HxlCall& call)
{
    std::shared_ptr<HostNode> node = call.objects.empty() ? nullptr : findNode(call.object());
    // The first selected item stands in only when the call names no object. A name that matches
    // nothing fails below and does not fall back to the selection.
    if (!node && call.objects.empty() && !session().activeSelection.empty() &&
        !session().activeSelection.front().path.empty()) {
        node = session().activeSelection.front().path.back();
    }
    if (!node || !node->type->isA("transform")) {
        return call.fail("no transform \"" + call.object() + "\"");
    }
    std::string path = nodeText(node, true);
    HxlInterpreter& interpreter = call.interpreter();
    if (call.mode == HxlCall::kQuery) {
        std::string flag = call.queried();
        for (const LimitAxis& axis : kLimitAxes) {
            // One row answers for two flags: translationX reads the min and max attributes and
            // returns two floats, while enableTranslationX reads the two enable attributes and
            // returns two integers.
            bool values = flag == axis.flag;
            if (!values && flag != axis.enableFlag) {
                continue;
            }
            HxlValue a, b;
            if (!interpreter.run("getAttr \"" + path + "." + (values ? axis.min : axis.minEnable) + "\"", a) ||
                !interpreter.run("getAttr \"" + path + "." + (values ? axis.max : axis.maxEnable) + "\"", b)) {
                return call.fail("the limits of \"" + call.object() + "\" cannot be read");
            }
            if (values) {
                call.result = HxlValue(std::vector<double>{a.asFloat(), b.asFloat()});
            } else {
                call.result = HxlValue(std::vector<int>{a.asInt(), b.asInt()});
            }
            return true;
        }
        return call.fail("cannot query -" + flag);
    }
    // The commands are collected first and run after the loop, so an invalid number on a later
    // axis fails the call before any limit has been changed.
    std::vector<std::string> commands;
    for (const LimitAxis& axis : kLimitAxes) {
        if (call.has(axis.flag)) {
            double lo = call.number(axis.flag, 0);
            double hi = call.number(axis.flag, 1);
            if (!std::isfinite(lo) || !std::isfinite(hi)) {
                return call.fail("invalid limits");
            }
            // For example, -tx -1 5 queues two commands, one setting minTransLimitX to -1 and one
            // setting maxTransLimitX to 5. The enable attributes are left alone unless -etx is
            // given as well.
            commands.push_back(std::string("setAttr \"") + path + "." + axis.min + "\" " + HxlValue::formatFloat(lo));
            commands.push_back(std::string("setAttr \"") + path + "." + axis.max + "\" " + HxlValue::formatFloat(hi));
        }
        if (call.has(axis.enableFlag)) {
            commands.push_back(std::string("setAttr \"") + path + "." + axis.minEnable + "\" " +
                               (call.boolean(axis.enableFlag, 0) ? "1" : "0"));
            commands.push_back(std::string("setAttr \"") + path + "." + axis.maxEnable + "\" " +
                               (call.boolean(axis.enableFlag, 1) ? "1" : "0"));
        }
    }
    for (const std::string& text : commands) {
        HxlValue ignored;
        if (!interpreter.run(text, ignored)) {
            return call.fail("the limits of \"" + call.object() + "\" cannot be set");
        }
    }
    return true;
}

// The leaf plugs of a node's keyable attributes (or of the named ones).
std::vector<HostPlugAddress> bakePlugs(const std::shared_ptr<HostNode>& node, const std::vector<std::string>& names)
{
    std::vector<HostPlugAddress> out;
    // Descends through compound attributes until it meets one without children, so naming
    // translate yields its separate axis plugs. It is a std::function because the lambda has to
    // call itself.
    std::function<void(const HostPlugAddress&)> leaves = [&](const HostPlugAddress& plug) {
        if (plug.attribute()->children().empty()) {
            out.push_back(plug);
            return;
        }
        for (const auto& child : plug.attribute()->children()) {
            leaves(plug.child(child));
        }
    };
    if (!names.empty()) {
        for (const std::string& name : names) {
            HostPlugAddress plug;
            // A name that does not resolve on this node is skipped without an error, so one list
            // of names can serve nodes with different attributes. Plugs that still lack an array
            // index are skipped too. Named attributes need not be keyable.
            if (HostPlugAddress::parse(node, name, plug) && !plug.hasUnresolvedArray()) {
                leaves(plug);
            }
        }
        return out;
    }
    for (const auto& attribute : node->attributes()) {
        if (attribute->keyable && !attribute->array) {
            leaves(scene().plug(node, attribute));
        }
    }
    return out;
}

// Picks the type of curve node that can hold a baked channel of this attribute. Unit types other
// than 1 and 2 fall through to animCurveTU.
const char* curveTypeFor(const HostAttribute& attribute)
{
    if (attribute.unitType == 1) {
        return "animCurveTA";
    }
    if (attribute.unitType == 2) {
        return "animCurveTL";
    }
    return "animCurveTU";
}

// bakeResults -simulation b -t "start:end" [-sampleBy n] [-at name]...
// objects: every driven channel gets a curve keyed at each sample. The
// samples and keys count against the script's memory budget, and sampling
// against its steps and time; the scene changes only once all is sampled.
bool runBakeResults(HxlCall& call)
{
    std::vector<std::shared_ptr<HostNode>> nodes;
    for (size_t i = 0; i < call.objects.size(); ++i) {
        // One argument may be an array of names, so each is expanded. The first name without a
        // match fails the whole call while the scene is still untouched.
        for (const std::string& name : call.objects[i].asStringArray()) {
            std::shared_ptr<HostNode> node = findNode(name);
            if (!node) {
                return call.fail("no object matches name: " + name);
            }
            nodes.push_back(node);
        }
    }
    if (call.objects.empty()) {
        for (const HostNode::SetMember& member : session().activeSelection) {
            if (!member.path.empty()) {
                nodes.push_back(member.path.back());
            }
        }
    }
    if (nodes.empty()) {
        return call.fail("nothing to bake");
    }
    // Session times are in seconds, while the script's range and step count in frames. Dividing by
    // perFrame here and multiplying by it when the sample times are built converts between the
    // two.
    double perFrame = HTime::secondsPerUnit(static_cast<HTime::Unit>(session().timeUnit));
    double start = session().minTime / perFrame;
    double end = session().maxTime / perFrame;
    if (call.has("time")) {
        std::string range = call.str("time");
        size_t colon = range.find(':');
        // Both sides of the colon must parse as numbers: "1:24" gives start 1 and end 24, which is
        // 24 samples at the default step.
        if (colon == std::string::npos || !HxlValue::parseFloat(range.substr(0, colon), start) ||
            !HxlValue::parseFloat(range.substr(colon + 1), end)) {
            return call.fail("invalid time range \"" + range + "\"");
        }
    }
    double step = call.has("sampleBy") ? call.number("sampleBy") : 1.0;
    // The first two tests are written as negations so that a NaN fails them as well. The last one
    // refuses a range needing more than about a million steps: 0 to 10 by 0.001 makes 10000 and
    // passes.
    if (!(step > 0.0) || !(end >= start) || (end - start) / step > 1e6) {
        return call.fail("invalid bake range");
    }
    std::vector<std::string> names;
    for (const HxlCall::FlagUse* use : call.findAll("attribute")) {
        names.push_back(use->args.at(0).asString());
    }
    std::vector<HostPlugAddress> plugs;
    for (const auto& node : nodes) {
        for (const HostPlugAddress& plug : bakePlugs(node, names)) {
            // Channels that nothing drives are left out and keep their plain values.
            if (scene().hasConnectionAtOrBelow(plug) || !scene().sourcesOf(plug).empty()) {
                plugs.push_back(plug);
            }
        }
    }
    size_t frames = 0;
    // Counts by the same repeated addition as the loop that fills times, so the memory held
    // matches the samples taken; change both together. The slack keeps the last frame despite
    // rounding: from 0 to 0.3 by 0.1 the sum ends slightly above 0.3 and still counts, giving 4
    // frames.
    for (double t = start; t <= end + 1e-9; t += step) {
        ++frames;
    }
    const std::string what = "cannot bake " + std::to_string(plugs.size()) +
                             (plugs.size() == 1 ? " channel over " : " channels over ") + std::to_string(frames) +
                             " frames: ";
    // A sample, and the key made of it, for each plug at each frame.
    const size_t bytes = (frames + frames * plugs.size()) * sizeof(double) +
                         frames * plugs.size() * sizeof(HostAnimCurve::Key);
    if (!call.hold(bytes)) {
        return call.fail(what + call.error);
    }
    // Gives the budget back on every way out of the function. It is created only after hold has
    // succeeded, and before the vectors, so they are destroyed first and the bytes are released
    // last.
    struct Held
    {
        HxlCall& call;
        size_t bytes;
        ~Held() { call.release(bytes); }
    } held{call, bytes};
    std::vector<double> times;
    for (double t = start; t <= end + 1e-9; t += step) {
        times.push_back(t * perFrame);
    }
    std::vector<std::vector<double>> samples(plugs.size());
    double saved = session().currentTime;
    bool sampled = true;
    // Time is the outer loop, so the session's current time is set once per frame and all channels
    // are read at that moment.
    for (size_t k = 0; k < times.size() && sampled; ++k) {
        session().currentTime = times[k];
        for (size_t i = 0; i < plugs.size(); ++i) {
            HostValue v;
            scene().getValue(plugs[i], v);
            samples[i].push_back(v.number());
        }
        // About a statement's time for each sample and for each key.
        sampled = call.charge(2 * plugs.size() * HxlInterpreter::kBytesPerStep);
    }
    // Restored before the outcome is examined, so a bake stopped by its budget also leaves the
    // session at the time it had.
    session().currentTime = saved;
    if (!sampled) {
        return call.fail(what + call.error);
    }
    // Sampling has finished for all channels by now. Cutting connections any earlier could alter
    // values still to be read, since one baked channel may depend on another.
    for (size_t i = 0; i < plugs.size(); ++i) {
        for (const HostPlugAddress& source : scene().sourcesOf(plugs[i])) {
            scene().disconnect(source, plugs[i]);
        }
        int status = 0;
        // The curve is named after its channel: node "ball" with attribute "translateX" gives
        // "ball_translateX".
        auto curve = scene().createNode(curveTypeFor(*plugs[i].attribute()), nullptr,
                                        plugs[i].node()->name + "_" + plugs[i].attribute()->name, status);
        if (!curve) {
            return call.fail("the baked curve cannot be made");
        }
        HostAnimCurve keys;
        for (size_t k = 0; k < times.size(); ++k) {
            HostAnimCurve::Key key;
            // Key inputs are in seconds, as times already holds converted values.
            key.input = times[k];
            key.value = samples[i][k];
            keys.insert(key);
        }
        keys.store(scene(), curve);
        scene().connect(scene().plug(curve, curve->findAttribute("output")), plugs[i]);
    }
    return true;
}

} // namespace

// Adds the commands to the registry of this interpreter, so it has to run before a script can call
// them. The object limits are set through the reference that add returns.
void registerHxlRigCommands(HxlInterpreter& interpreter)
{
    HxlCommandRegistry& commands = interpreter.commands();
    for (const char* type : {"aimConstraint", "pointConstraint", "parentConstraint", "scaleConstraint",
                             "orientConstraint", "poleVectorConstraint"}) {
        addConstraintCommand(commands, type);
    }

    commands
        .add("ikHandle", "jointList|jl startJoint|sj:s endEffector|ee:s solver|sol:s name|n:s", kQueryEdit, runIkHandle)
        .maxObjects = 1;

    // Rotation interpolation of animation curves, by curve.
    std::map<std::uint64_t, std::string>* modes = &interpreter.rotationInterpolations();
    HxlCommandSpec& rotation = commands.add(
        "rotationInterpolation", "convert|c:s", HxlCommandSpec::kCreateMode | HxlCommandSpec::kQueryMode,
        [modes](HxlCall& call) {
            std::vector<std::shared_ptr<HostNode>> curves;
            for (size_t i = 0; i < call.objects.size(); ++i) {
                std::shared_ptr<HostNode> curve = findNode(call.object(i));
                HostPlugAddress plug;
                // A node of that name is tried first. Only when there is none is the text read as
                // an attribute and replaced by the first animation curve feeding it; a node of
                // another type fails below.
                if (!curve && findPlug(call.object(i), plug)) {
                    // An animated attribute stands for the curve that drives it.
                    for (const HostPlugAddress& source : scene().sourcesOf(plug)) {
                        if (source.node()->type->isA("animCurve")) {
                            curve = source.node();
                            break;
                        }
                    }
                }
                if (!curve || !curve->type->isA("animCurve")) {
                    return call.fail("no animation curve \"" + call.object(i) + "\"");
                }
                curves.push_back(curve);
            }
            if (call.mode == HxlCall::kQuery) {
                // Gives one entry per curve in argument order, with "none" for a curve that has no
                // stored mode.
                std::vector<std::string> out;
                for (const auto& curve : curves) {
                    auto it = modes->find(curve->serial);
                    out.push_back(it == modes->end() ? "none" : it->second);
                }
                call.result = HxlValue(out);
                return true;
            }
            std::string mode = call.str("convert");
            static const char* const kModes[] = {"none", "euler", "quaternion", "quaternionSlerp", "quaternionSquad"};
            if (std::none_of(std::begin(kModes), std::end(kModes), [&](const char* m) { return mode == m; })) {
                return call.fail("unknown rotation interpolation \"" + mode + "\"");
            }
            // Reached only when every object has resolved to a curve and the mode is one of the
            // five names, so a bad argument leaves all stored modes as they were.
            for (const auto& curve : curves) {
                (*modes)[curve->serial] = mode;
            }
            return true;
        });
    rotation.minObjects = 1;

    commands
        .add("setDrivenKeyframe", "currentDriver|cd driver|dr:s value|v:f driverValue|dv:f",
             HxlCommandSpec::kCreateMode | HxlCommandSpec::kQueryMode, runSetDrivenKeyframe)
        .maxObjects = 1;

    HxlCommandSpec& limits = commands.add(
        "transformLimits",
        "translationX|tx:ff translationY|ty:ff translationZ|tz:ff rotationX|rx:ff rotationY|ry:ff rotationZ|rz:ff "
        "scaleX|sx:ff scaleY|sy:ff scaleZ|sz:ff enableTranslationX|etx:bb enableTranslationY|ety:bb "
        "enableTranslationZ|etz:bb enableRotationX|erx:bb enableRotationY|ery:bb enableRotationZ|erz:bb "
        "enableScaleX|esx:bb enableScaleY|esy:bb enableScaleZ|esz:bb",
        HxlCommandSpec::kCreateMode | HxlCommandSpec::kQueryMode, runTransformLimits);
    limits.maxObjects = 1;
    // The star after -at's letter goes with repeated use: runBakeResults collects every occurrence
    // with findAll, so "-at tx -at ty" supplies two names.
    commands.add("bakeResults",
                 "simulation|sm:b time|t:s sampleBy|sb:f attribute|at:s* preserveOutsideKeys|pok:b "
                 "sparseAnimCurveBake|sac:b disableImplicitControl|dic:b hierarchy|hi:s",
                 HxlCommandSpec::kCreateMode, runBakeResults);

    // No object names are taken, hence the limit of 0: the handler looks only at the active
    // selection, and a query needs a mesh there too.
    commands
        .add("polyNormalPerVertex", "allLocked|al:b freezeNormal|fn unFreezeNormal|ufn",
             HxlCommandSpec::kCreateMode | HxlCommandSpec::kQueryMode,
             [](HxlCall& call) {
                 if (!selectionHasMesh()) {
                     return call.fail("no mesh components are selected");
                 }
                 if (call.mode == HxlCall::kQuery) {
                     // Normals of this host are never locked.
                     call.result = HxlValue(std::vector<int>{0});
                 }
                 return true;
             })
        .maxObjects = 0;

    commands
        .add("polySoftEdge", "angle|a:f constructionHistory|ch:b name|n:s", HxlCommandSpec::kCreateMode,
             [](HxlCall& call) {
                 if (!selectionHasMesh()) {
                     return call.fail("no mesh or edges are selected");
                 }
                 // Without -angle the value is 30, which lies inside the range, so only an angle
                 // given in the call can be refused. Both 0 and 180 are accepted.
                 double angle = call.has("angle") ? call.number("angle") : 30.0;
                 if (angle < 0.0 || angle > 180.0) {
                     return call.fail("the angle lies from 0 to 180");
                 }
                 return true;
             })
        .maxObjects = 0;
}

} // namespace hoxa
