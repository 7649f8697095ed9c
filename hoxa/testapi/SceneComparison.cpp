/*
 * Reduces the session's scene to lines of text, called facts, grouped by part, and compares two
 * scene texts by the set difference of those lines. The functions that take a scene text save the
 * live scene, read the given text into the session in its place, collect what they need and read
 * the saved scene back, so they share and temporarily replace one global scene. Collecting goes
 * through the blend shape targets first, then the nodes, then the connections, and hands each kind
 * of node to a helper that appends its lines. Naming and formatting helpers underneath keep names
 * chosen by the host and small numeric noise out of the text. The lines are sorted and freed of
 * duplicates at the end, which the comparison relies on.
 */
#include "testapi/SceneComparison.h"

#include "host/HostAnimCurve.h"
#include "host/HostAttribute.h"
#include "host/HostComponent.h"
#include "host/HostDeformer.h"
#include "host/HostMesh.h"
#include "host/HostNode.h"
#include "host/HostNurbs.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "testapi/SceneDump.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <set>
#include <sstream>
#include <unistd.h>

namespace hoxa {

namespace {

using NodePtr = std::shared_ptr<HostNode>;
using Facts = std::map<std::string, std::vector<std::string>>;

// The order here is the order in which compare lists differences, so firstDifference names a
// hierarchy difference before a mesh one. facts() spells the same names as literals: lines stored
// under a name that is not in this table would be collected and seen by heldParts, but compare
// would pass over them.
const char* const kComparedParts[] = {"hierarchy", "transforms",  "meshes", "nurbs",          "materials",   "textures",
                                      "skins",     "clusters",    "bindPoses", "animation",   "cameras",     "lights",
                                      "blendShapes", "time",      "pivots", "userAttributes", "constraints", "ikHandles"};

// Looks up the session's scene at each call, so the helpers describe whatever scene was read in
// last, including a text that compare has just loaded.
HostScene& comparedScene()
{
    return HostSession::instance().scene();
}

// Six significant digits decide whether two numbers count as equal: 0.33333331 and 0.33333334 both
// become "0.333333", and 1234567 becomes "1.23457e+06", so differences in the last digit of large
// values are not seen.
std::string factNumber(double v)
{
    // The longest text "%.6g" gives for a finite double is of the form "-1.23457e-308", 13
    // characters, so 32 bytes leave room to spare.
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    std::string out = text;
    // Rounding leaves tiny values where a zero was meant.
    return out == "-0" || std::abs(v) < 1e-12 ? "0" : out;
}

// The text form of a value, made so that different contents stay apart: brackets tell an empty
// array "[]" from no value "none", and quoting each text tells one text with a space in it from
// two texts. A matrix and a plain number array with the same numbers read alike.
std::string factValue(const HostValue& value)
{
    switch (value.kind()) {
    case HostValue::Kind::Number:
        return factNumber(value.number());
    case HostValue::Kind::Text:
        return quoteText(value.text());
    case HostValue::Kind::TextArray:
    {
        std::string out;
        for (const std::string& t : value.texts()) {
            out += (out.empty() ? "" : " ") + quoteText(t);
        }
        return "[" + out + "]";
    }
    case HostValue::Kind::Numbers:
    case HostValue::Kind::Matrix:
    {
        std::string out;
        for (double d : value.numbers()) {
            out += (out.empty() ? "" : " ") + factNumber(d);
        }
        return "[" + out + "]";
    }
    case HostValue::Kind::None:
        break;
    }
    return "none";
}

// A DAG node's name as a file carries it: a shape or a constraint is known
// by its type under its transform ("<mesh>"), since its own name is the
// host's choice.
bool isConstraint(const HostNode* node)
{
    // Decides by the end of the type name: "pointConstraint" passes, a type called just
    // "Constraint" does not. The length test also has to come first, because for a shorter name
    // size() - 10 would wrap round and compare would throw.
    const std::string& type = node->type->name();
    return type.size() > 10 && type.compare(type.size() - 10, 10, "Constraint") == 0;
}

// A mesh shape named "armShape" thus reads "<mesh>". Siblings of the same type under one transform
// get the same name, and their facts then stand under the same path.
std::string factName(const HostNode* node)
{
    if (node->isDag() && (node->type->isA("shape") || isConstraint(node))) {
        return "<" + node->type->name() + ">";
    }
    return node->name;
}

// Declared ahead because factBlendShape and factPath call each other: a blend shape is named by
// the path of a shape, and factPath hands blend shapes over to factBlendShape.
std::string factPath(HostNode* node);

// A blend shape is known by the shape it deforms, its name being the
// host's choice.
std::string factBlendShape(HostNode* node)
{
    // The search finds the shared pointer that belongs to the raw one, which outputShapes is
    // called with. When several shapes are deformed the first one gives the name; when there is
    // none, the node's own name has to do.
    for (const NodePtr& candidate : comparedScene().nodes()) {
        if (candidate.get() != node) {
            continue;
        }
        auto shapes = HostDeformer::outputShapes(comparedScene(), candidate);
        return shapes.empty() ? node->name : "<blendShape of " + factPath(shapes.front().second.get()) + ">";
    }
    return node->name;
}

// The node's first DAG path, or its name for a DG node.
std::string factPath(HostNode* node)
{
    if (!node->isDag()) {
        return node->type->isA("blendShape") ? factBlendShape(node) : node->name;
    }
    // A mesh under the transform "arm" gives "|arm|<mesh>", and a node marked underworld is joined
    // by "->" instead of "|". An instanced node has several paths, of which the first is used, so
    // its facts appear once and not per instance. Without a path the bare name is returned, with
    // no leading bar.
    std::vector<HostScene::DagPath> paths = comparedScene().allPathsTo(node);
    if (paths.empty()) {
        return factName(node);
    }
    std::string result;
    for (HostNode* n : paths.front()) {
        result += (n->underworld ? "->" : "|") + factName(n);
    }
    return result;
}

// The value of a plug, or "animated" when an animation curve drives it
// (its keys are facts of their own, and the current time is not carried).
std::string factPlugValue(const HostPlugAddress& plug)
{
    // Looks at the sources of exactly this plug. A source that is not an animation curve changes
    // nothing here: the value read from the plug is the fact.
    for (const HostPlugAddress& source : comparedScene().sourcesOf(plug)) {
        if (source.node()->type->isA("animCurve")) {
            return "animated";
        }
    }
    HostValue v;
    comparedScene().getValue(plug, v);
    return factValue(v);
}

// A plug's value with compound plugs read child by child; empty when the
// node has no such attribute.
std::string factPlug(const NodePtr& node, const std::string& key)
{
    HostPlugAddress plug;
    if (!HostPlugAddress::parse(node, key, plug)) {
        return "";
    }
    // Asking child by child lets a curve on one child show: a translate whose X alone is animated,
    // with zeros elsewhere, reads "animated 0 0". This goes down one level; a child that is a
    // compound itself is read as one value.
    if (plug.isCompound()) {
        std::string out;
        for (const auto& child : plug.attribute()->children()) {
            out += (out.empty() ? "" : " ") + factPlugValue(plug.child(child));
        }
        return out;
    }
    return factPlugValue(plug);
}

// A file name as the file it names: the host takes a relative name from the
// current folder, so "textures/a.bmp" and its full path are the same file.
std::string factFileName(const std::string& quoted)
{
    // The name arrives in the quotes that factValue put round it, so index 1 is its first
    // character. Returned unchanged are an empty name (two quotes, size 2), a name that starts
    // with "/" and unquoted results such as "animated" or "none".
    if (quoted.size() < 3 || quoted.front() != '"' || quoted[1] == '/') {
        return quoted;
    }
    char folder[4096];
    if (getcwd(folder, sizeof(folder)) == nullptr) {
        return quoted;
    }
    // In the folder /work, "textures/a.bmp" becomes "/work/textures/a.bmp": the opening quote is
    // written anew and substr(1) drops the old one, while the closing quote stays. The path is
    // joined but not normalised, so "./a.bmp" and "a.bmp" remain different texts.
    return "\"" + std::string(folder) + "/" + quoted.substr(1);
}

// One fact per attribute of the list that the node has: "<who> <attr> <value>".
void addFactValues(std::vector<std::string>& out, const std::string& who, const NodePtr& node,
                   std::initializer_list<const char*> attributes)
{
    // Attributes the node lacks are passed over silently, which lets one list serve related node
    // types, such as plain transforms and joints with their jointOrient.
    for (const char* attribute : attributes) {
        if (node->findAttribute(attribute)) {
            out.push_back(who + " " + attribute + " " + factPlug(node, attribute));
        }
    }
}

bool isKind(const NodePtr& node, const char* type)
{
    return node->type->isA(type);
}

// Writes a line per point, a line per face with its vertex numbers, and a line per face and UV
// set. Point and face numbers are part of the text, so the same shape with its points in another
// order counts as different.
void addMeshFacts(std::vector<std::string>& out, const NodePtr& node)
{
    const std::string who = factPath(node.get());
    HostMesh mesh = HostMesh::load(comparedScene(), node);
    // Points lie flat as x, y, z. Testing p + 2 leaves out an incomplete last triple and, unlike
    // size() - 2, cannot wrap round for an empty mesh.
    for (size_t p = 0; p + 2 < mesh.points.size(); p += 3) {
        out.push_back(who + " point " + std::to_string(p / 3) + " " + factNumber(mesh.points[p]) + " " +
                      factNumber(mesh.points[p + 1]) + " " + factNumber(mesh.points[p + 2]));
    }
    // Runs on over all faces and must not start again per face, since connects holds the corners
    // of the faces one after another: with counts 4 and 3, face 1 takes the entries 4, 5 and 6.
    // The UV ids of a set are indexed by the same position.
    size_t at = 0;
    for (size_t f = 0; f < mesh.counts.size(); ++f) {
        std::string face = who + " face " + std::to_string(f);
        std::vector<std::string> corners(mesh.uvSets.size());
        for (int c = 0; c < mesh.counts[f] && at < mesh.connects.size(); ++c, ++at) {
            face += " " + std::to_string(mesh.connects[at]);
            for (size_t s = 0; s < mesh.uvSets.size(); ++s) {
                const HostMesh::UVSet& set = mesh.uvSets[s];
                // UVs are written by coordinates and not by id, so two meshes that number their
                // UVs differently but place them alike give the same facts. A corner with no id,
                // or with one outside the set's coordinates, reads "-".
                int id = at < set.ids.size() ? set.ids[at] : -1;
                bool valid =
                    id >= 0 && static_cast<size_t>(id) < set.u.size() && static_cast<size_t>(id) < set.v.size();
                corners[s] += valid ? " (" + factNumber(set.u[static_cast<size_t>(id)]) + " " +
                                          factNumber(set.v[static_cast<size_t>(id)]) + ")"
                                    : " -";
            }
        }
        out.push_back(face);
        for (size_t s = 0; s < mesh.uvSets.size(); ++s) {
            out.push_back(who + " uv " + quoteText(mesh.uvSets[s].name) + " face " + std::to_string(f) + corners[s]);
        }
    }
}

// The shapes that the members of a set stand for (a member's leaf, or the
// only shape below a transform), each with the components it holds; empty
// for a whole shape. Faces may be members one by one or in ranges.
std::map<std::string, std::set<int>> factAssignedShapes(const std::vector<HostNode::SetMember>& members,
                                                        std::set<std::string>& whole)
{
    std::map<std::string, std::set<int>> out;
    for (const HostNode::SetMember& member : members) {
        if (member.path.empty()) {
            continue;
        }
        HostNode* leaf = member.path.back().get();
        // A transform in the set stands for its shape when it has exactly one child; with more
        // children it is not clear which is meant, and the transform's own path is kept.
        if (leaf->type->isA("transform") && leaf->children.size() == 1) {
            leaf = *leaf->children.begin();
        }
        const std::string shape = factPath(leaf);
        auto component = std::dynamic_pointer_cast<HostComponent>(member.component);
        // No component, or a complete one, means the whole shape. These go into the caller's
        // second set, so a shape that is a member both ways appears in both results.
        if (!component || component->complete) {
            whole.insert(shape);
            continue;
        }
        for (const auto& element : component->elements) {
            // The set sorts the indices and drops repeats, so members holding faces 0 1 and 1 2
            // give the same 0 1 2 as one member holding all three.
            out[shape].insert(element[0]);
        }
    }
    return out;
}

// Names the skin by the first shape it deforms, since a skin cluster's own name is not compared,
// and falls back to that name when it deforms nothing.
void addSkinFacts(std::vector<std::string>& out, const NodePtr& skin)
{
    auto shapes = HostDeformer::outputShapes(comparedScene(), skin);
    const std::string who = shapes.empty() ? skin->name : factPath(shapes.front().second.get());
    std::vector<NodePtr> influences = HostDeformer::influences(comparedScene(), skin);
    std::map<int, std::vector<std::string>> weights;
    for (const auto& entry : skin->values) {
        int point = -1;
        int influence = -1;
        // The weights are picked out of the node's stored values by key:
        // "weightList[12].weights[3]" means point 12 and influence 3. Keys that do not give both
        // numbers belong to other attributes. Zero weights are dropped so that a stored zero and
        // an absent entry compare as equal.
        if (std::sscanf(entry.first.c_str(), "weightList[%d].weights[%d]", &point, &influence) != 2 ||
            entry.second.kind() != HostValue::Kind::Number || entry.second.number() == 0.0) {
            continue;
        }
        // The influence number is used as a position in the influences list. One beyond the list
        // is written as "#7" for number 7, which keeps the weight in the facts even though no node
        // can be named.
        std::string name = influence >= 0 && static_cast<size_t>(influence) < influences.size()
                               ? factPath(influences[static_cast<size_t>(influence)].get())
                               : "#" + std::to_string(influence);
        weights[point].push_back(name + "=" + factNumber(entry.second.number()));
    }
    for (auto& entry : weights) {
        // Sorted by influence name, so the same weights compare as equal when two skins list their
        // influences in a different order.
        std::sort(entry.second.begin(), entry.second.end());
        std::string line = who + " point " + std::to_string(entry.first);
        for (const std::string& w : entry.second) {
            line += " " + w;
        }
        out.push_back(line);
    }
    // Influences get lines of their own, because one without a non-zero weight would otherwise
    // leave no trace.
    for (const NodePtr& influence : influences) {
        out.push_back(who + " influence " + factPath(influence.get()));
    }
}

// Poses whose bindPose flag is missing or zero are left out here.
void addBindPoseFacts(std::vector<std::string>& out, const NodePtr& pose)
{
    HostValue isBindPose;
    if (!comparedScene().getValue(comparedScene().plug(pose, pose->findAttribute("bindPose")), isBindPose) ||
        isBindPose.number() == 0.0) {
        return;
    }
    for (const auto& c : comparedScene().connections()) {
        int index = -1;
        // The index in the destination key ties a member to its matrix: the node connected to
        // members[2] is paired with worldMatrix[2]. The index is not written out, so the order of
        // the members does not count.
        if (c.destination.node() != pose || std::sscanf(c.destination.key().c_str(), "members[%d]", &index) != 1) {
            continue;
        }
        out.push_back("member " + factPath(c.source.node().get()) + " world " +
                      factPlug(pose, "worldMatrix[" + std::to_string(index) + "]"));
    }
}

// What a curve is keyed over: time, or the plug that feeds its input (a
// driven key's keys lie at the driver's values).
std::string factCurveInput(const NodePtr& curveNode)
{
    const auto input = curveNode->findAttribute("input");
    if (input) {
        for (const HostPlugAddress& source : comparedScene().sourcesOf(comparedScene().plug(curveNode, input))) {
            return factPath(source.node().get()) + "." + source.key();
        }
    }
    // Reached when nothing feeds the input. The first ten letters of the type decide:
    // "animCurveUL" has no time to fall back on and reads "(nothing)", while "animCurveTL" reads
    // "time".
    return curveNode->type->name().compare(0, 10, "animCurveU") == 0 ? "(nothing)" : "time";
}

// Writes what a curve does under the name of the plug it drives, never its own name, which is not
// compared.
void addCurveFacts(std::vector<std::string>& out, const NodePtr& curveNode, const std::string& driven)
{
    out.push_back(driven + " keyed over " + factCurveInput(curveNode));
    HostAnimCurve curve = HostAnimCurve::load(comparedScene(), curveNode);
    // Keys by time and value, and the curve's shape between them sampled at
    // quarters: the tangent kinds a file keeps differ from the host's own.
    for (size_t k = 0; k < curve.keys.size(); ++k) {
        const HostAnimCurve::Key& key = curve.keys[k];
        out.push_back(driven + " key " + factNumber(key.input) + " " + factNumber(key.value));
        if (k + 1 < curve.keys.size()) {
            // With keys at 0 and 8 the samples lie at 2, 4 and 6. The last key has no span after
            // it and gets no samples.
            const double span = curve.keys[k + 1].input - key.input;
            std::string samples;
            for (int q = 1; q < 4; ++q) {
                samples += " " + factNumber(curve.evaluate(key.input + span * q / 4.0));
            }
            out.push_back(driven + " after key " + std::to_string(k) + samples);
        }
    }
    // The count is needed beside the key lines: facts() removes equal lines, so two keys with the
    // same input and value would otherwise look like one.
    out.push_back(driven + " keys " + std::to_string(curve.keys.size()));
    // The curve past its keys, where the infinities shape it.
    if (curve.keys.size() > 1) {
        // A single key has no span to measure by. With keys from 0 to 10 the curve is read at
        // -17.5, -5, 12.5 and 26: on each side one point less than a span away and one more than a
        // span away, so a curve that repeats is also looked at beyond its first repetition.
        const double first = curve.keys.front().input;
        const double last = curve.keys.back().input;
        const double span = last - first;
        std::string samples;
        for (double at : {first - 1.75 * span, first - 0.5 * span, last + 0.25 * span, last + 1.6 * span}) {
            samples += " " + factNumber(curve.evaluate(at));
        }
        out.push_back(driven + " outside keys" + samples);
    }
}

// The dynamic attributes of a node: kind and value.
void addUserAttributeFacts(std::vector<std::string>& out, const std::string& who, const NodePtr& node)
{
    for (const auto& attribute : node->dynamicAttributes) {
        // Hidden attributes and message attributes give no facts.
        if (attribute->hidden || attribute->kind == HostAttribute::Kind::Message) {
            continue;
        }
        // A file knows whole and real numbers, not their widths.
        const int numeric = attribute->numericType;
        // The codes 2, 3, 4 and 7 share one family, so an attribute that comes back with another
        // of these widths still compares as equal. A code outside the listed ones is written as
        // its number.
        const std::string family = numeric == 1                                                   ? "bool"
                                   : numeric == 2 || numeric == 3 || numeric == 4 || numeric == 7 ? "whole"
                                   : numeric == 10 || numeric == 13                               ? "real"
                                                                    : std::to_string(numeric);
        // The description joins kind, number family, unit type, data type and number of children
        // with slashes. Enum fields follow as name=value in the order the attribute holds them, so
        // a reordered enum counts as a difference.
        std::string kind = std::to_string(static_cast<int>(attribute->kind)) + "/" + family + "/" +
                           std::to_string(attribute->unitType) + "/" + std::to_string(attribute->dataType) + "/" +
                           std::to_string(attribute->children().size());
        for (const auto& field : attribute->enumFields) {
            kind += " " + field.first + "=" + std::to_string(field.second);
        }
        out.push_back(who + " " + attribute->name + " " + kind + " " + factPlug(node, attribute->name));
    }
}

// The enabled rotation and translation limits of a transform.
void addLimitFacts(std::vector<std::string>& out, const std::string& who, const NodePtr& node)
{
    for (const char* bound : {"min", "max"}) {
        for (const char* kind : {"Rot", "Trans"}) {
            for (const char* axis : {"X", "Y", "Z"}) {
                // The two names are built differently: "minRotXLimitEnable" switches the limit
                // whose value is in "minRotLimitX". The switch is compared as text with "1", the
                // form factNumber gives it. A limit that is off gives no fact, whatever value it
                // stores.
                const std::string enable = std::string(bound) + kind + axis + "LimitEnable";
                const std::string limit = std::string(bound) + kind + "Limit" + axis;
                if (node->findAttribute(enable) && factPlug(node, enable) == "1") {
                    out.push_back(who + " " + limit + " " + factPlug(node, limit));
                }
            }
        }
    }
}

// A constraint: what it drives, its targets with their weights, and the
// world-up object of an aim.
void addConstraintFacts(std::vector<std::string>& out, const NodePtr& constraint)
{
    HostScene& scene = comparedScene();
    const std::string who = constraint->type->name();
    for (const auto& c : scene.connections()) {
        if (c.source.node() == constraint && c.source.key().rfind("constraint", 0) == 0) {
            // A compound output drives the same whether whole or child by child.
            const std::string to = c.destination.key().substr(0, c.destination.key().find('.'));
            out.push_back(who + " drives " + factPath(c.destination.node().get()) + "." + to + " from " +
                          c.source.key().substr(0, c.source.key().find('.')));
        }
    }
    // The constraint's own name is not written, so the target lines below need the driven node to
    // tell two constraints of one type apart. The first matching connection supplies it.
    std::string driven = "(nothing)";
    for (const auto& c : scene.connections()) {
        if (c.source.node() == constraint && c.source.key().rfind("constraint", 0) == 0) {
            driven = factPath(c.destination.node().get());
            break;
        }
    }
    const auto target = constraint->findAttribute("target");
    const auto matrix = constraint->findAttribute("targetParentMatrix");
    if (target && matrix) {
        HostPlugAddress targets = scene.plug(constraint, target);
        for (int index : scene.logicalIndices(targets)) {
            HostPlugAddress element = targets.element(index);
            // A target is known by the node that feeds its parent matrix; an element without such
            // a source gives no line. The element's index is not written, so the order of the
            // targets does not count.
            for (const HostPlugAddress& s : scene.sourcesOf(element.child(matrix))) {
                std::string weight = factPlug(constraint, "target[" + std::to_string(index) + "].targetWeight");
                std::string curve;
                // factPlug says just "animated" for a weight with a curve, and facts() skips
                // curves that lead into a constraint, so the keys are added here. Keys of 1 at
                // input 0 and 0 at input 10 give "weight animated 0:1 10:0".
                for (const HostPlugAddress& w :
                     scene.sourcesOf(element.child(constraint->findAttribute("targetWeight")))) {
                    if (w.node()->type->isA("animCurve")) {
                        HostAnimCurve keys = HostAnimCurve::load(scene, w.node());
                        for (const HostAnimCurve::Key& key : keys.keys) {
                            curve += " " + factNumber(key.input) + ":" + factNumber(key.value);
                        }
                    }
                }
                out.push_back(who + " on " + driven + " target " + factPath(s.node().get()) + " weight " + weight +
                              curve);
            }
        }
    }
    // Constraint types without this attribute are done at this point; the vectors and the up type
    // are read for those that have it.
    if (const auto up = constraint->findAttribute("worldUpMatrix")) {
        for (const HostPlugAddress& s : scene.sourcesOf(scene.plug(constraint, up))) {
            out.push_back(who + " on " + driven + " up object " + factPath(s.node().get()));
        }
        addFactValues(out, who + " on " + driven, constraint,
                      {"worldUpType", "aimVector", "upVector", "worldUpVector"});
    }
}

// An IK handle: its start joint and its effector's joint.
void addIkHandleFacts(std::vector<std::string>& out, const std::string& who, const NodePtr& handle)
{
    HostScene& scene = comparedScene();
    for (const char* plug : {"startJoint", "endEffector"}) {
        const auto attribute = handle->findAttribute(plug);
        if (!attribute) {
            continue;
        }
        for (const HostPlugAddress& s : scene.sourcesOf(scene.plug(handle, attribute))) {
            HostNode* node = s.node().get();
            // An effector is replaced by its first parent, so its own name does not enter the
            // facts. One without a parent is named itself.
            if (node->type->isA("ikEffector") && !node->parents.empty()) {
                node = node->parents.front();
            }
            out.push_back(who + " " + plug + " " + factPath(node));
        }
    }
}

// The targets of blend shapes: a fact per full-weight target with its
// points, and the target objects (shapes and their transforms), which are
// compared as these facts only.
std::set<const HostNode*> addBlendShapeFacts(std::vector<std::string>& out)
{
    // Has to be filled before facts() walks the nodes, because that walk leaves out the nodes in
    // this set.
    std::set<const HostNode*> targets;
    for (const auto& c : comparedScene().connections()) {
        int base = -1;
        int group = -1;
        int item = -1;
        // The three indices alone are not enough, since other children of the same item have keys
        // that begin alike; the search for inputGeomTarget keeps the connections that bring in
        // geometry.
        if (!isKind(c.destination.node(), "blendShape") ||
            std::sscanf(c.destination.key().c_str(), "inputTarget[%d].inputTargetGroup[%d].inputTargetItem[%d]", &base,
                        &group, &item) != 3 ||
            c.destination.key().find("inputGeomTarget") == std::string::npos) {
            continue;
        }
        const std::string weight = "weight[" + std::to_string(group) + "]";
        out.push_back(factPath(c.destination.node().get()) + " " + weight + " " +
                      factPlug(c.destination.node(), weight));
        const NodePtr& target = c.source.node();
        targets.insert(target.get());
        for (HostNode* parent : target->parents) {
            // The parent counts as part of the target when the target is its only child. A
            // transform that holds something else as well stays in the hierarchy and transform
            // facts.
            if (parent->children.size() == 1) {
                targets.insert(parent);
            }
        }
        // Items other than the full-weight one, and targets that are not meshes, still join the
        // set and have their weight written above, but get no line of points.
        if (item != 6000 || !isKind(target, "mesh")) {
            continue;
        }
        HostMesh mesh = HostMesh::load(comparedScene(), target);
        std::string points;
        for (double p : mesh.points) {
            points += " " + factNumber(p);
        }
        out.push_back(factPath(c.destination.node().get()) + " weight " + std::to_string(group) + " target" + points);
    }
    return targets;
}

// A cluster deformer, known by the node that moves it (its handle): what
// kind it is, whether it is relative, its bind pre-matrix, and per shape it
// deforms the points of its set with their weights.
void addClusterFacts(std::vector<std::string>& out, const NodePtr& cluster)
{
    HostScene& scene = comparedScene();
    std::string who = "(no handle)";
    // The cluster's name is replaced by the path of the node feeding its matrix. Clusters with
    // nothing connected there share the name "(no handle)".
    if (const auto matrix = cluster->findAttribute("matrix")) {
        for (const HostPlugAddress& source : scene.sourcesOf(scene.plug(cluster, matrix))) {
            who = factPath(source.node().get());
        }
    }
    who += " " + cluster->type->name();
    addFactValues(out, who, cluster, {"relative", "bindPreMatrix"});
    const NodePtr set = HostDeformer::deformerSet(scene, cluster, false);
    if (!set) {
        return;
    }
    for (const HostNode::SetMember& member : set->members) {
        // Members that stand for a plug, or have no path, hold no points to list.
        if (member.path.empty() || !member.plug.isNull()) {
            continue;
        }
        NodePtr shape = member.path.back();
        // A transform with one child stands for that child, as in factAssignedShapes. A shape that
        // this cluster does not deform has no geometry index and is skipped, since weights are
        // stored per geometry.
        if (shape->type->isA("transform") && shape->children.size() == 1) {
            shape = scene.shared(*shape->children.begin());
        }
        const int geometry = shape ? HostDeformer::geometryIndex(scene, cluster, shape.get()) : -1;
        if (geometry < 0) {
            continue;
        }
        std::vector<int> points;
        auto component = std::dynamic_pointer_cast<HostComponent>(member.component);
        if (component && !component->complete) {
            for (const auto& element : component->elements) {
                points.push_back(element[0]);
            }
        } else {
            // A member without a component, or with a complete one, means the whole shape, so its
            // points from 0 up to the count are listed and it compares as equal to a member naming
            // each point.
            for (int p = 0; p < HostDeformer::pointCount(scene, shape); ++p) {
                points.push_back(p);
            }
        }
        for (int p : points) {
            // Unlike in skins, a weight of zero is written too: being in the set with no weight
            // differs from not being in it.
            HostValue weight;
            scene.getValue(HostDeformer::clusterWeightPlug(scene, cluster, geometry, p), weight);
            out.push_back(who + " on " + factPath(shape.get()) + " point " + std::to_string(p) + " weight " +
                          factValue(weight));
        }
    }
}

// Puts a space before each number, so the result can follow a label directly: 1 and 2.5 give " 1
// 2.5", and an empty list adds nothing.
std::string factNumbers(const std::vector<double>& values)
{
    std::string out;
    for (double v : values) {
        out += " " + factNumber(v);
    }
    return out;
}

// Used for curve nodes and for the trim curves of surfaces, where the caller puts the trim
// position into the name. Each control vertex takes four numbers, so cvs must hold at least 4 *
// numCVs() of them; vertex 2 is read from the entries 8 to 11.
void addNurbsCurveFacts(std::vector<std::string>& out, const std::string& who, const HostNurbsCurve& curve)
{
    out.push_back(who + " degree " + std::to_string(curve.degree) + " form " + std::to_string(curve.form) +
                  (curve.twoD ? " 2d" : " 3d"));
    out.push_back(who + " knots" + factNumbers(curve.knots));
    for (size_t i = 0; i < curve.numCVs(); ++i) {
        out.push_back(who + " cv " + std::to_string(i) +
                      factNumbers(std::vector<double>(curve.cvs.begin() + static_cast<std::ptrdiff_t>(4 * i),
                                                      curve.cvs.begin() + static_cast<std::ptrdiff_t>(4 * i + 4))));
    }
}

// NURBS curves and surfaces: degrees, forms, knots, control vertices with
// their weights, trim regions and the flipped normal.
void addNurbsFacts(std::vector<std::string>& out, const NodePtr& node)
{
    const std::string who = factPath(node.get());
    // A curve node ends here; what follows takes the node to be a surface. A curve or surface that
    // cannot be loaded gives no facts.
    if (isKind(node, "nurbsCurve")) {
        HostNurbsCurve curve;
        if (HostNurbs::loadCurve(comparedScene(), node, curve)) {
            addNurbsCurveFacts(out, who, curve);
        }
        return;
    }
    HostNurbsSurface surface;
    if (!HostNurbs::loadSurface(comparedScene(), node, surface)) {
        return;
    }
    out.push_back(who + " degrees " + std::to_string(surface.degreeU) + " " + std::to_string(surface.degreeV) +
                  " forms " + std::to_string(surface.formU) + " " + std::to_string(surface.formV) + " cvs " +
                  std::to_string(surface.numU) + " " + std::to_string(surface.numV) +
                  (surface.flipNormal ? " flipped" : ""));
    out.push_back(who + " knotsU" + factNumbers(surface.knotsU));
    out.push_back(who + " knotsV" + factNumbers(surface.knotsV));
    // Testing i + 3 leaves out an incomplete last group of four. The number written is i / 4, so
    // the group starting at 8 is cv 2.
    for (size_t i = 0; i + 3 < surface.cvs.size(); i += 4) {
        out.push_back(who + " cv " + std::to_string(i / 4) +
                      factNumbers(std::vector<double>(surface.cvs.begin() + static_cast<std::ptrdiff_t>(i),
                                                      surface.cvs.begin() + static_cast<std::ptrdiff_t>(i + 4))));
    }
    // The three indices follow the nesting of the regions: "trim 0 1 2" is the third curve in the
    // second list of the first region.
    for (size_t r = 0; r < surface.regions.size(); ++r) {
        for (size_t b = 0; b < surface.regions[r].size(); ++b) {
            for (size_t c = 0; c < surface.regions[r][b].size(); ++c) {
                addNurbsCurveFacts(out,
                                   who + " trim " + std::to_string(r) + " " + std::to_string(b) + " " +
                                       std::to_string(c),
                                   surface.regions[r][b][c]);
            }
        }
    }
}

} // namespace

const std::vector<std::string>& SceneComparison::parts()
{
    static const std::vector<std::string> parts(std::begin(kComparedParts), std::end(kComparedParts));
    return parts;
}

// Descriptive text that facts() does not consult: a change to what is collected must be matched
// here by hand.
const std::vector<std::string>& SceneComparison::notCarried()
{
    static const std::vector<std::string> parts = {
        "selection",
        "view camera",
        "undo",
        "current time",
        "linear and angle units (the file is converted into the scene's units)",
        "node ids and creation order",
        "names of shapes (a shape is compared by its type under its transform)",
        "tangent kinds of keys (the curve's values between keys are compared)",
        "names of animation curves, skin clusters, bind poses, shading groups, deformer sets and group ids",
        "look data of meshes (colours, blind data, normals that are not locked)",
        "names of blend shapes and their target objects (a target is compared by its points)",
        "in-between targets of blend shapes",
        "plug locks and keyable overrides",
    };
    return parts;
}

// Describes the scene the session holds now, without changing it. The result has an entry for each
// compared part, and each list is sorted and free of repeats.
std::map<std::string, std::vector<std::string>> SceneComparison::facts()
{
    Facts facts;
    for (const char* part : kComparedParts) {
        // Indexing creates an empty list, so a part without facts is still present as a key.
        facts[part];
    }
    HostScene& scene = comparedScene();
    HostSession& session = HostSession::instance();
    facts["time"].push_back("unit " + std::to_string(session.timeUnit));
    facts["time"].push_back("range " + factNumber(session.animationStart) + " " + factNumber(session.animationEnd));
    const std::set<const HostNode*> targets = addBlendShapeFacts(facts["blendShapes"]);
    for (const NodePtr& node : scene.nodes()) {
        // Dead nodes and the world are passed over, and so are blend shape targets, which a file
        // need not keep as objects of their own and which have their facts already.
        if (!node->alive || node == scene.world() || targets.count(node.get()) != 0) {
            continue;
        }
        const std::string who = factPath(node.get());
        if (node->isDag()) {
            facts["hierarchy"].push_back(who + " " + node->type->name());
            std::string children;
            // The children are written on one line in the order the node holds them, so a change
            // among siblings shows even when their own lines are unchanged.
            for (HostNode* child : node->children) {
                children += " " + factName(child);
            }
            if (!children.empty()) {
                facts["hierarchy"].push_back(who + " children" + children);
            }
        }
        if (isKind(node, "transform")) {
            addFactValues(facts["transforms"], who, node,
                          {"translate", "rotate", "scale", "rotateOrder", "jointOrient", "visibility"});
        }
        // Constraints are kept out of pivots, limits and user attributes; addConstraintFacts
        // describes them instead.
        if (isKind(node, "transform") && !isConstraint(node.get())) {
            addFactValues(facts["pivots"], who, node,
                          {"rotatePivot", "rotatePivotTranslate", "scalePivot", "scalePivotTranslate", "rotateAxis"});
            addLimitFacts(facts["pivots"], who, node);
            addUserAttributeFacts(facts["userAttributes"], who, node);
        }
        if (isConstraint(node.get())) {
            addConstraintFacts(facts["constraints"], node);
        }
        if (isKind(node, "ikHandle")) {
            addIkHandleFacts(facts["ikHandles"], who, node);
        }
        if (isKind(node, "mesh")) {
            addMeshFacts(facts["meshes"], node);
        }
        if (isKind(node, "nurbsSurface") || isKind(node, "nurbsCurve")) {
            addNurbsFacts(facts["nurbs"], node);
        }
        if (isKind(node, "cluster")) {
            addClusterFacts(facts["clusters"], node);
        }
        if (isKind(node, "lambert")) {
            facts["materials"].push_back(who + " " + node->type->name());
            addFactValues(facts["materials"], who, node,
                          {"color", "transparency", "ambientColor", "incandescence", "diffuse", "specularColor",
                           "reflectivity", "cosinePower", "eccentricity", "specularRollOff"});
        }
        if (isKind(node, "shadingEngine")) {
            // The shading group's name is not compared, so assignments are written under the name
            // of its surface shader, or "(no shader)" when nothing is connected.
            std::vector<HostPlugAddress> shaders =
                scene.sourcesOf(scene.plug(node, node->findAttribute("surfaceShader")));
            std::string shader = shaders.empty() ? "(no shader)" : shaders.front().node()->name;
            std::set<std::string> whole;
            // This call also fills the set of whole shapes, so the loop over that set has to come
            // after it.
            for (const auto& entry : factAssignedShapes(node->members.items(), whole)) {
                std::string faces;
                for (int index : entry.second) {
                    faces += " " + std::to_string(index);
                }
                facts["materials"].push_back(shader + " assigned " + entry.first + " (components" + faces + ")");
            }
            for (const std::string& shape : whole) {
                facts["materials"].push_back(shader + " assigned " + shape);
            }
        }
        if (isKind(node, "file")) {
            facts["textures"].push_back(who + " file " + factFileName(factPlug(node, "fileTextureName")));
        }
        if (isKind(node, "skinCluster")) {
            addSkinFacts(facts["skins"], node);
        }
        if (isKind(node, "dagPose")) {
            addBindPoseFacts(facts["bindPoses"], node);
        }
        // Joints put their own matrix under bind poses, so a scene with a joint holds that part
        // even when it has no dagPose node.
        if (isKind(node, "joint")) {
            facts["bindPoses"].push_back(who + " bindPose " + factPlug(node, "bindPose"));
        }
        if (isKind(node, "camera")) {
            addFactValues(facts["cameras"], who, node,
                          {"focalLength", "nearClipPlane", "farClipPlane", "orthographic", "orthographicWidth",
                           "horizontalFilmAperture", "verticalFilmAperture", "filmFit", "lensSqueezeRatio"});
        }
        if (isKind(node, "light")) {
            facts["lights"].push_back(who + " " + node->type->name());
            addFactValues(facts["lights"], who, node,
                          {"color", "intensity", "decayRate", "coneAngle", "penumbraAngle"});
        }
    }
    for (const auto& c : scene.connections()) {
        const NodePtr& source = c.source.node();
        const NodePtr& destination = c.destination.node();
        // This test must stand before the general one for curves, or the weight curves would be
        // listed twice, once under animation.
        if (isKind(source, "animCurve") && c.source.key() == "output" && isConstraint(destination.get())) {
            // Weights of constraint targets are facts of their constraint.
            continue;
        }
        if (isKind(source, "animCurve") && c.source.key() == "output") {
            addCurveFacts(facts["animation"], source, factPath(destination.get()) + "." + c.destination.key());
        } else if (isKind(destination, "lambert")) {
            facts["materials"].push_back(factPath(source.get()) + "." + c.source.key() + " drives " +
                                         destination->name + "." + c.destination.key());
        }
    }
    // Sorting serves two steps: unique removes equal lines when they are neighbours, and
    // set_difference in compare needs sorted input. Since repeats go, how often a line occurred is
    // not compared.
    for (auto& part : facts) {
        std::sort(part.second.begin(), part.second.end());
        part.second.erase(std::unique(part.second.begin(), part.second.end()), part.second.end());
    }
    return facts;
}

// A text that cannot be read counts as a scene without facts, so the facts of the other one are
// all listed as differences.
std::vector<SceneComparison::Difference> SceneComparison::compare(const std::string& first, const std::string& second)
{
    // Must be saved before the first read, which replaces the scene, and read back once both sets
    // of facts are taken. Pointers to nodes of the live scene should not be kept across this call.
    const std::string live = SceneDump::write();
    Facts a;
    Facts b;
    if (SceneDump::read(first)) {
        a = facts();
    }
    if (SceneDump::read(second)) {
        b = facts();
    }
    SceneDump::read(live);
    std::vector<Difference> out;
    for (const char* part : kComparedParts) {
        const std::vector<std::string>& x = a[part];
        const std::vector<std::string>& y = b[part];
        std::vector<std::string> onlyFirst;
        std::vector<std::string> onlySecond;
        // A changed value shows up twice: "|a scale 1 1 1" against "|a scale 2 1 1" gives one line
        // found only in the first and one found only in the second.
        std::set_difference(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(onlyFirst));
        std::set_difference(y.begin(), y.end(), x.begin(), x.end(), std::back_inserter(onlySecond));
        for (const std::string& f : onlyFirst) {
            out.push_back({part, "only in first: " + f});
        }
        for (const std::string& f : onlySecond) {
            out.push_back({part, "only in second: " + f});
        }
    }
    return out;
}

// An empty result means no difference. Otherwise it reads like "transforms: only in first: |arm
// translate 1 0 0", from the first part in table order that differs.
std::string SceneComparison::firstDifference(const std::string& first, const std::string& second)
{
    std::vector<Difference> differences = compare(first, second);
    return differences.empty() ? "" : differences.front().part + ": " + differences.front().text;
}

// The parts with at least one fact. "time" is among them whenever the text can be read, since
// facts() writes the unit and range without a condition; a text that cannot be read gives an empty
// set.
std::set<std::string> SceneComparison::heldParts(const std::string& dump)
{
    std::set<std::string> held;
    const std::string live = SceneDump::write();
    if (SceneDump::read(dump)) {
        for (const auto& part : facts()) {
            if (!part.second.empty())
                held.insert(part.first);
        }
    }
    SceneDump::read(live);
    return held;
}

std::map<std::string, int> SceneComparison::counts(const std::string& dump)
{
    // Taken from the live scene for its keys and then set to zero, so a text that cannot be read
    // gives a zero under each name and not an empty map.
    std::map<std::string, int> out = counts();
    for (auto& entry : out) {
        entry.second = 0;
    }
    const std::string live = SceneDump::write();
    if (SceneDump::read(dump)) {
        out = counts();
    }
    SceneDump::read(live);
    return out;
}

std::map<std::string, int> SceneComparison::counts()
{
    // Read from the scene itself, in one walk over its nodes and one over
    // its connections.
    std::map<std::string, int> out{{"nodes", 0}, {"meshes", 0}, {"materials", 0}, {"textures", 0}, {"curves", 0},
                                   {"keys", 0},  {"skins", 0},  {"cameras", 0},   {"lights", 0}};
    HostScene& scene = comparedScene();
    // References into a std::map stay valid while other entries are added or looked up, so the
    // loop can count without a search per node.
    int& nodes = out["nodes"];
    int& meshes = out["meshes"];
    int& materials = out["materials"];
    int& textures = out["textures"];
    int& skins = out["skins"];
    int& cameras = out["cameras"];
    int& lights = out["lights"];
    for (const NodePtr& node : scene.nodes()) {
        if (!node->alive || node == scene.world()) {
            continue;
        }
        // "nodes" counts transforms and the types derived from them, not shapes or DG nodes. Blend
        // shape targets are included in these counts, although facts() leaves them out.
        nodes += isKind(node, "transform") ? 1 : 0;
        meshes += isKind(node, "mesh") ? 1 : 0;
        materials += isKind(node, "lambert") ? 1 : 0;
        textures += isKind(node, "file") ? 1 : 0;
        skins += isKind(node, "skinCluster") ? 1 : 0;
        cameras += isKind(node, "camera") ? 1 : 0;
        lights += isKind(node, "light") ? 1 : 0;
    }
    for (const auto& c : scene.connections()) {
        // Counted per connection and not per curve: a curve with 3 keys that drives two plugs adds
        // 2 to "curves" and 6 to "keys", and a curve that drives nothing adds none.
        if (isKind(c.source.node(), "animCurve") && c.source.key() == "output") {
            out["curves"] += 1;
            out["keys"] += static_cast<int>(HostAnimCurve::load(scene, c.source.node()).keys.size());
        }
    }
    return out;
}

} // namespace hoxa
