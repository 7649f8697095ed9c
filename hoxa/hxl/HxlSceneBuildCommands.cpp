/*
 * Implements the polyPlane, setKeyframe and file commands, which act on the running session and
 * its scene. The register function at the end ties each name and its flags to a handler. A handler
 * checks its flags, does its work, and then either fills call.result and returns true or returns
 * false after call.fail has given the reason. For setKeyframe, each object named is resolved to a
 * plug, its value is brought to internal units, and curveFor finds or makes the curve that
 * receives the key.
 */
#include "api/HTime.h"
#include "host/HostAnimCurve.h"
#include "host/HostAttribute.h"
#include "host/HostMesh.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "hxl/HxlCall.h"
#include "hxl/HxlCommandModes.h"
#include "hxl/HxlInterpreter.h"
#include "hxl/HxlSceneAccess.h"
#include "hxl/HxlSceneCommands.h"

#include <cstring>
#include <memory>

namespace hoxa {

using namespace HxlSceneAccess;

namespace {

// Subdivisions a generated plane may have along one side.
constexpr int kMaxPlaneSubdivisions = 200;

// Replaces the whole active selection with this one node, where a plain push would add to it.
void selectOnly(const std::shared_ptr<HostNode>& node)
{
    HostNode::SetMember member;
    member.path = HostMemberPath::taken(scene(), node);
    session().activeSelection.clear();
    session().activeSelection.push_back(std::move(member));
}

// polyPlane: a flat grid of quads in the XZ plane, centred on the origin,
// facing +Y, with one UV per vertex in the set "map1" spanning 0 to 1.
bool runPolyPlane(HxlCall& call)
{
    // Left-out flags give a 1 by 1 plane of 10 by 10 quads, which has 11 * 11 = 121 vertices.
    double width = call.has("width") ? call.number("width") : 1.0;
    double height = call.has("height") ? call.number("height") : 1.0;
    int columns = call.has("subdivisionsX") ? call.integer("subdivisionsX") : 10;
    int rows = call.has("subdivisionsY") ? call.integer("subdivisionsY") : 10;
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(width > 0.0) || !(height > 0.0)) {
        return call.fail("the width and the height must be greater than zero");
    }
    if (columns < 1 || rows < 1 || columns > kMaxPlaneSubdivisions || rows > kMaxPlaneSubdivisions) {
        return call.fail("the subdivisions must be from 1 to " + std::to_string(kMaxPlaneSubdivisions));
    }
    std::string name = call.has("name") ? call.str("name") : "pPlane1";
    int code = 0;
    std::shared_ptr<HostNode> transform = scene().createNode("transform", nullptr, name, code);
    // The shape is named after the name the transform really has, not the one asked for. If the
    // transform failed, shape stays null and the single test below covers both.
    std::shared_ptr<HostNode> shape =
        transform ? scene().createNode("mesh", transform.get(), transform->name + "Shape", code) : nullptr;
    if (!shape) {
        return call.fail("the plane cannot be made");
    }
    HostMesh mesh;
    HostMesh::UVSet uvs{"map1", {}, {}, {}};
    std::vector<double> points;
    // Vertices in one row, one more than its quads; this is the step from a vertex to the one in
    // the next row.
    const int across = columns + 1;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            double u = static_cast<double>(c) / columns;
            double v = static_cast<double>(r) / rows;
            points.push_back((u - 0.5) * width);
            points.push_back(0.0);
            // The first row lies at +height / 2 and later rows move toward -Z, while v grows from
            // 0 to 1. The winding of the faces depends on this direction.
            points.push_back((0.5 - v) * height);
            uvs.u.push_back(static_cast<float>(u));
            uvs.v.push_back(static_cast<float>(v));
        }
    }
    std::vector<int> counts;
    std::vector<int> connects;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int corner = r * across + c;
            // This order makes the face point to +Y. With one column and one row, across is 2 and
            // the quad is 0, 1, 3, 2; the reverse order would turn the plane over.
            for (int id : {corner, corner + 1, corner + across + 1, corner + across}) {
                connects.push_back(id);
                // Points and UVs were added in the same loop, so a vertex index is also its UV
                // index.
                uvs.ids.push_back(id);
            }
            counts.push_back(4);
        }
    }
    if (!mesh.setTopology(points, counts, connects)) {
        return call.fail("the plane cannot be made");
    }
    mesh.uvSets.push_back(std::move(uvs));
    if (!mesh.store(scene(), shape)) {
        return call.fail("the plane cannot be stored");
    }
    // Selection waits until the mesh is stored, so a failed command leaves the user's selection as
    // it was.
    selectOnly(transform);
    call.result = HxlValue(std::vector<std::string>{transform->name, shape->name});
    return true;
}

// Pairs a tangent name as scripts write it with the curve's type code.
struct TangentName
{
    const char* name;
    int type;
};

// "spline" and "smooth" give the same type, so the type alone cannot tell which name was used.
const TangentName kTangentNames[] = {
    {"global", HostAnimCurve::kGlobal},   {"fixed", HostAnimCurve::kFixed},     {"linear", HostAnimCurve::kLinear},
    {"flat", HostAnimCurve::kFlat},       {"spline", HostAnimCurve::kSmooth},   {"smooth", HostAnimCurve::kSmooth},
    {"step", HostAnimCurve::kStep},       {"slow", HostAnimCurve::kSlow},       {"fast", HostAnimCurve::kFast},
    {"clamped", HostAnimCurve::kClamped}, {"plateau", HostAnimCurve::kPlateau}, {"stepnext", HostAnimCurve::kStepNext},
};

// Matches the exact, case-sensitive name. An unknown name returns false and leaves out unchanged.
bool tangentType(const std::string& name, int& out)
{
    for (const TangentName& t : kTangentNames) {
        if (name == t.name) {
            out = t.type;
            return true;
        }
    }
    return false;
}

double keyFrameSeconds(double frame)
{
    double seconds = HTime::secondsPerUnit(static_cast<HTime::Unit>(session().timeUnit));
    // A time unit without a positive length falls back to 24 frames a second, where frame 12 is
    // 0.5 seconds.
    return frame * (seconds > 0.0 ? seconds : 1.0 / 24.0);
}

// The curve that drives a plug: the animation curve connected to it, or a
// new one of the plug's kind named after the node and attribute.
std::shared_ptr<HostNode> curveFor(const HostPlugAddress& plug, HxlCall& call)
{
    // An animation curve already driving the plug is reused, so repeated calls add keys to one
    // curve.
    for (const HostPlugAddress& source : scene().sourcesOf(plug)) {
        if (source.node()->type->isA("animCurve")) {
            return source.node();
        }
    }
    // Reached only when no source is an animation curve. A plug driven by anything else is
    // refused, so its connection is kept.
    if (!scene().sourcesOf(plug).empty()) {
        call.fail(plugText(plug) + " is driven by another node");
        return nullptr;
    }
    const HostAttribute& attribute = *plug.attribute();
    // The curve's node type follows the attribute's unit: angle, length, or the general kind for
    // the rest.
    const char* kind =
        attribute.unitType == 1 ? "animCurveTA" : (attribute.unitType == 2 ? "animCurveTL" : "animCurveTU");
    int code = 0;
    std::string name = plug.node()->name + "_" + attribute.name;
    std::shared_ptr<HostNode> curve = scene().createNode(kind, nullptr, name, code);
    HostPlugAddress output;
    // The tests run in order: the output plug needs the curve, and the connection needs the output
    // plug. connect returns 0 on success.
    if (!curve || !HostPlugAddress::parse(curve, "output", output) || scene().connect(output, plug) != 0) {
        call.fail("no animation curve can drive " + plugText(plug));
        return nullptr;
    }
    return curve;
}

// setKeyframe -t frame -v value [-itt type] [-ott type] node.attribute:
// sets one key on the curve of each plug named.
bool runSetKeyframe(HxlCall& call)
{
    if (call.objects.empty()) {
        return call.fail("name the attributes to key");
    }
    // Both sides use clamped tangents unless a flag names another type.
    int inType = HostAnimCurve::kClamped;
    int outType = HostAnimCurve::kClamped;
    if (call.has("inTangentType") && !tangentType(call.str("inTangentType"), inType)) {
        return call.fail("unknown tangent type \"" + call.str("inTangentType") + "\"");
    }
    if (call.has("outTangentType") && !tangentType(call.str("outTangentType"), outType)) {
        return call.fail("unknown tangent type \"" + call.str("outTangentType") + "\"");
    }
    // The flag is in frames and is converted, while the session's current time is used as it
    // stands, in seconds.
    double seconds = call.has("time") ? keyFrameSeconds(call.number("time")) : session().currentTime;
    int keyed = 0;
    for (size_t i = 0; i < call.objects.size(); ++i) {
        HostPlugAddress plug;
        // A key holds one number, so compounds and arrays without a chosen element are refused.
        if (!findPlug(call.object(i), plug) || plug.isCompound() || plug.hasUnresolvedArray()) {
            return call.fail("no single attribute \"" + call.object(i) + "\" to key");
        }
        HostValue now;
        double value = 0.0;
        // A value given by the script is in UI units and is converted; one read from the scene is
        // already internal and must not be converted again. If the plug gives no number, the key
        // is 0.
        if (call.has("value")) {
            value = fromUi(*plug.attribute(), call.number("value"));
        } else if (scene().getValue(plug, now) && now.kind() == HostValue::Kind::Number) {
            value = now.number();
        }
        std::shared_ptr<HostNode> curveNode = curveFor(plug, call);
        // curveFor has already reported the reason, so nothing is added here.
        if (!curveNode) {
            return false;
        }
        HostAnimCurve::Key key;
        key.input = seconds;
        key.value = value;
        key.inType = inType;
        key.outType = outType;
        if (!HostAnimCurve::edit(scene(), curveNode, [&](HostAnimCurve& curve) {
                curve.insert(key);
                return true;
            })) {
            return call.fail("the key on " + plugText(plug) + " cannot be stored");
        }
        ++keyed;
    }
    // The result is the number of plugs keyed.
    call.result = HxlValue(keyed);
    return true;
}

// file -new [-force]: an empty scene with the default units and time.
// Loaded plug-ins, their commands and what the session recorded stay.
bool runFile(HxlCall& call)
{
    if (!call.has("new")) {
        return call.fail("only -new is supported");
    }
    session().newScene();
    call.result = HxlValue(std::string("untitled"));
    return true;
}

} // namespace

void registerHxlSceneBuildCommands(HxlInterpreter& interpreter)
{
    HxlCommandRegistry& commands = interpreter.commands();
    // The handlers ask for flags by the long names in these strings, so a rename must be made in
    // both places. A maxObjects of 0 means the command takes no object names, while setKeyframe
    // needs them and sets no such limit.
    commands
        .add("polyPlane",
             "width|w:f height|h:f subdivisionsX|sx:i subdivisionsY|sy:i name|n:s constructionHistory|ch:b", kCreate,
             runPolyPlane)
        .maxObjects = 0;
    commands.add("setKeyframe", "time|t:f value|v:f inTangentType|itt:s outTangentType|ott:s", kCreate, runSetKeyframe);
    commands.add("file", "new|new force|f", kCreate, runFile).maxObjects = 0;
}

} // namespace hoxa
