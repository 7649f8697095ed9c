/*
 * Makes skin clusters, clusters and rigid joint bindings, and reads and sets their point weights.
 * A handler turns its objects or the active selection into set members, finds the shape behind
 * each one and expands it to point numbers; the binding commands sort the members into influences
 * and geometry instead. HostDeformer and the scene do the work on nodes and weights, and the state
 * lives there, so a handler keeps nothing between calls. Most helpers answer null, false or -1
 * when something does not fit, and the handler turns that into the call's error.
 */
#include "api/HFn.h"
#include "host/HostComponent.h"
#include "host/HostDeformer.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "hxl/HxlCall.h"
#include "hxl/HxlInterpreter.h"
#include "hxl/HxlSceneAccess.h"
#include "hxl/HxlSceneCommands.h"
#include "hxl/HxlCommandModes.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

namespace hoxa {

using namespace HxlSceneAccess;

namespace {

using NodePtr = std::shared_ptr<HostNode>;

// The shape of a node that takes geometry: the node itself or a child.
NodePtr geometryShape(const NodePtr& node)
{
    if (!node) {
        return nullptr;
    }
    // The node itself comes before its children, so a shape passes through unchanged.
    if (HostDeformer::geometryInput(*node)) {
        return node;
    }
    for (HostNode* child : node->children) {
        // Only direct children are tried and the first that fits is taken. Joints are left out, so
        // a joint parented below a transform is not taken for its geometry.
        if (child->alive && !child->type->isA("joint") && HostDeformer::geometryInput(*child)) {
            return scene().shared(child);
        }
    }
    return nullptr;
}

// The points a selection item names on its shape (all of them for a whole
// shape or a complete component).
bool memberPoints(const HostNode::SetMember& member, const NodePtr& shape, std::vector<int>& points)
{
    // The list starts over with each call. A caller that gathers several members has to read each
    // into a list of its own and append it.
    points.clear();
    // A member without a component gives null here and falls through to the whole shape.
    auto component = std::dynamic_pointer_cast<HostComponent>(member.component);
    if (component && !component->complete) {
        if (!component->hasFn(HFn::kMeshVertComponent) && !component->hasFn(HFn::kSurfaceCVComponent)) {
            return false;
        }
        for (const auto& e : component->elements) {
            // The first index of an element is the point number; addSetPoints builds its elements
            // the same way.
            points.push_back(e[0]);
        }
        return true;
    }
    int count = HostDeformer::pointCount(scene(), shape);
    // Points are numbered from 0 to count - 1. A shape without points gives an empty list and
    // still returns true.
    for (int p = 0; p < count; ++p) {
        points.push_back(p);
    }
    return true;
}

// Runs of blanks count as one separator, so a text of blanks gives no words.
std::vector<std::string> splitWords(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// Items named by the objects of a call, or the active selection.
bool membersOf(HxlCall& call, size_t first, std::vector<HostNode::SetMember>& out)
{
    out.clear();
    // first is the number of leading objects that name something else: skinPercent passes 1
    // because object 0 is the skin cluster. When nothing follows them the selection stands in, and
    // it may be empty too.
    if (call.objects.size() <= first) {
        out = session().activeSelection;
        return true;
    }
    for (size_t i = first; i < call.objects.size(); ++i) {
        // One object may hold an array of names, and each name becomes a member of its own.
        for (const std::string& text : call.objects[i].asStringArray()) {
            HostNode::SetMember member;
            std::string error;
            if (!parseMember(text, member, error)) {
                return call.fail(error);
            }
            out.push_back(member);
        }
    }
    return true;
}

// Keeps the order of first insertion, which becomes the order of the influences in a binding.
void addUnique(std::vector<NodePtr>& list, const NodePtr& node)
{
    if (std::find(list.begin(), list.end(), node) == list.end()) {
        list.push_back(node);
    }
}

// The joints of the skeletons the joints belong to, root first, depth first.
std::vector<NodePtr> wholeSkeletons(const std::vector<NodePtr>& joints)
{
    std::vector<NodePtr> out;
    std::function<void(HostNode*)> walk = [&](HostNode* node) {
        // A dead node or one that is not a joint ends its branch, so joints below a plain
        // transform are not reached. The list can grow to one above kMaxInfluences and no further,
        // so an oversized skeleton stays over the limit and is not cut down to fit it.
        if (!node->alive || !node->type->isA("joint") ||
            out.size() > static_cast<size_t>(HostDeformer::kMaxInfluences)) {
            return;
        }
        addUnique(out, scene().shared(node));
        for (HostNode* child : node->children) {
            walk(child);
        }
    };
    for (const NodePtr& joint : joints) {
        HostNode* root = joint.get();
        // Climbs through first parents for as long as they are joints. Two joints of one skeleton
        // reach the same root, and addUnique drops what the second walk finds again.
        while (!root->parents.empty() && root->parents.front()->type->isA("joint")) {
            root = root->parents.front();
        }
        walk(root);
    }
    return out;
}

// What a selection asks to bind: the influences without repeats, in selection order, and each
// shape with its points. A shape that was selected whole has an empty point list.
struct BindRequest
{
    std::vector<NodePtr> influences;
    std::vector<std::pair<NodePtr, std::vector<int>>> geometries;
};

// Sorts a selection into influences and deformed geometry: components and
// shapes are geometry; a whole transform is geometry only when it has a
// shape and no component was selected.
bool readBindSelection(HxlCall& call, const std::vector<HostNode::SetMember>& members, BindRequest& out)
{
    // Whole nodes wait here until the components have been seen, because a selected component
    // decides how a transform is read, wherever it stands in the selection.
    std::vector<NodePtr> whole;
    for (const HostNode::SetMember& member : members) {
        // Items without a path and items that name a plug are passed over without an error.
        if (member.path.empty() || !member.plug.isNull()) {
            continue;
        }
        NodePtr node = member.path.back();
        if (member.component) {
            std::vector<int> points;
            if (!memberPoints(member, node, points)) {
                return call.fail("only vertices and CVs can be bound");
            }
            // Several components of one shape share one entry, so the shape is bound once with the
            // points of them all. A point named twice stays in the list twice.
            auto it = std::find_if(out.geometries.begin(), out.geometries.end(),
                                   [&](const auto& g) { return g.first == node; });
            if (it == out.geometries.end()) {
                out.geometries.emplace_back(node, points);
            } else {
                it->second.insert(it->second.end(), points.begin(), points.end());
            }
            continue;
        }
        whole.push_back(node);
    }
    for (const NodePtr& node : whole) {
        // A joint is not asked for a shape, so it counts as an influence even with geometry below
        // it.
        NodePtr shape = node->type->isA("joint") ? nullptr : geometryShape(node);
        // A transform stands for its shape only while no geometry is recorded; after that it goes
        // to the influences. With vertices of one mesh selected, a second mesh's transform
        // therefore becomes an influence. A shape selected by itself is still added, once.
        if (shape && (out.geometries.empty() || shape == node) &&
            std::none_of(out.geometries.begin(), out.geometries.end(),
                         [&](const auto& g) { return g.first == shape; })) {
            out.geometries.emplace_back(shape, std::vector<int>());
        } else if (node->type->isA("transform")) {
            addUnique(out.influences, node);
        }
    }
    if (out.geometries.empty()) {
        return call.fail("no geometry is selected");
    }
    if (out.influences.empty()) {
        return call.fail("no joint or transform is selected to bind to");
    }
    return true;
}

// Takes the name of a skin cluster or of skinned geometry, in which case the skin cluster on its
// shape is looked up. An unknown name passes through geometryShape as null, so the result is null.
NodePtr findSkin(const std::string& text)
{
    NodePtr node = findNode(text);
    if (node && node->type->isA("skinCluster")) {
        return node;
    }
    NodePtr shape = geometryShape(node);
    return shape ? HostDeformer::deformerOf(scene(), shape, "skinCluster") : nullptr;
}

// Null when the deformer has no output shape.
NodePtr firstShape(const NodePtr& deformer)
{
    auto shapes = HostDeformer::outputShapes(scene(), deformer);
    return shapes.empty() ? nullptr : shapes.front().second;
}

// newSkinCluster "-toSelectedBones|-toSkeletonAndTransforms -mi n -dr d":
// binds the selected geometry to the selected joints and transforms.
bool runNewSkinCluster(HxlCall& call)
{
    // The options arrive as one text in a single object, so they are split here and not by the
    // flag parser.
    std::vector<std::string> words = call.objects.empty() ? std::vector<std::string>() : splitWords(call.object());
    bool wholeSkeleton = false;
    int maxInfluences = 5;
    double dropoff = 4.0;
    // A later word overrides an earlier one: "-tst -tsb" binds to the selected nodes alone.
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "-toSkeletonAndTransforms" || w == "-tst") {
            wholeSkeleton = true;
        } else if (w == "-toSelectedBones" || w == "-tsb") {
            wholeSkeleton = false;
        } else if ((w == "-mi" || w == "-maximumInfluences" || w == "-dr" || w == "-dropoffRate") &&
                   i + 1 < words.size()) {
            double v = 0.0;
            // The number is the next word, and ++i steps over it so that it is not read as an
            // option. An "-mi" at the very end has no number and is refused below as an unknown
            // option.
            if (!HxlValue::parseFloat(words[++i], v)) {
                return call.fail("invalid number \"" + words[i] + "\"");
            }
            if (w == "-mi" || w == "-maximumInfluences") {
                // The range is tested before the cast cuts the fraction: 5.7 becomes 5, while 64.5
                // is refused.
                if (v < 1 || v > 64) {
                    return call.fail("the maximum influences lie from 1 to 64");
                }
                maxInfluences = static_cast<int>(v);
            } else {
                dropoff = v;
            }
        } else if (w != "-byClosestPoint" && w != "-bcp" && w != "-obeyMaxInfluences" && w != "-omi") {
            return call.fail("unknown binding option \"" + w + "\"");
        }
    }
    BindRequest request;
    if (!readBindSelection(call, session().activeSelection, request)) {
        return false;
    }
    std::vector<NodePtr> influences = request.influences;
    if (wholeSkeleton) {
        std::vector<NodePtr> joints;
        std::vector<NodePtr> others;
        // Joints are expanded to their whole skeletons and come first in the influences; other
        // transforms follow as they were selected.
        for (const NodePtr& n : influences) {
            (n->type->isA("joint") ? joints : others).push_back(n);
        }
        influences = wholeSkeletons(joints);
        for (const NodePtr& n : others) {
            addUnique(influences, n);
        }
    } else if (std::none_of(influences.begin(), influences.end(),
                            [](const NodePtr& n) { return n->type->isA("joint"); })) {
        // Transforms alone are refused here, but are enough when whole skeletons were asked for.
        return call.fail("no joint is selected");
    }
    std::vector<std::string> names;
    // Each geometry gets a skin cluster of its own with the same influences and settings; the
    // answer lists them in the order of the geometries.
    for (const auto& geometry : request.geometries) {
        HostDeformer::Binding binding;
        binding.influences = influences;
        binding.shape = geometry.first;
        binding.points = geometry.second;
        binding.maxInfluences = maxInfluences;
        binding.dropoff = dropoff;
        std::string error;
        NodePtr skin = HostDeformer::createSkinCluster(scene(), binding, error);
        if (!skin) {
            return call.fail(error);
        }
        names.push_back(skin->name);
    }
    call.result = HxlValue(names);
    return true;
}

// Creating binds the objects or the selection. Query and edit first resolve their one object to a
// skin cluster; a query then answers one flag, while an edit works in a fixed order: removals,
// additions, then the maximum.
bool runSkinCluster(HxlCall& call)
{
    if (call.mode == HxlCall::kCreate) {
        std::vector<HostNode::SetMember> members;
        if (!membersOf(call, 0, members)) {
            return false;
        }
        BindRequest request;
        if (!readBindSelection(call, members, request)) {
            return false;
        }
        std::vector<std::string> names;
        for (const auto& geometry : request.geometries) {
            HostDeformer::Binding binding;
            // The influences go in as selected. Unlike newSkinCluster, plain transforms are enough
            // here and skeletons are not expanded.
            binding.influences = request.influences;
            binding.shape = geometry.first;
            binding.points = geometry.second;
            // Without the flag the binding keeps the default of its own type.
            if (call.has("maximumInfluences")) {
                binding.maxInfluences = call.integer("maximumInfluences");
            }
            std::string error;
            NodePtr skin = HostDeformer::createSkinCluster(scene(), binding, error);
            if (!skin) {
                return call.fail(error);
            }
            if (call.has("name")) {
                scene().rename(*skin, call.str("name"));
            }
            // Taken after the rename, so the answer carries the name that the node ended up with.
            names.push_back(skin->name);
        }
        call.result = HxlValue(names);
        return true;
    }
    if (call.objects.size() != 1) {
        return call.fail("name one skin cluster or skinned geometry");
    }
    NodePtr skin = findSkin(call.object());
    if (!skin) {
        return call.fail("no skin cluster found for \"" + call.object() + "\"");
    }
    if (call.mode == HxlCall::kQuery) {
        std::string flag = call.queried();
        std::vector<std::string> out;
        if (flag == "influence" || flag == "weightedInfluence") {
            for (const NodePtr& n : HostDeformer::influences(scene(), skin)) {
                out.push_back(nodeText(n));
            }
        } else if (flag == "geometry") {
            for (const auto& entry : HostDeformer::outputShapes(scene(), skin)) {
                out.push_back(nodeText(entry.second));
            }
        } else if (flag == "maximumInfluences") {
            // This answer is a single number, so it is set and returned here, ahead of the list of
            // names that the other flags share.
            HostValue v;
            scene().getValue(scene().plug(skin, skin->findAttribute("maximumInfluences")), v);
            call.result = HxlValue(static_cast<int>(v.number()));
            return true;
        } else {
            return call.fail("cannot query -" + flag);
        }
        call.result = HxlValue(out);
        return true;
    }
    // Removals come before additions, so a node named in both is taken out and added anew.
    for (const HxlCall::FlagUse* use : call.findAll("removeInfluence")) {
        NodePtr influence = findNode(use->args.at(0).asString());
        if (!influence || !HostDeformer::removeInfluence(scene(), skin, influence.get())) {
            return call.fail("\"" + use->args.at(0).asString() + "\" is no influence of " + skin->name);
        }
    }
    for (const HxlCall::FlagUse* use : call.findAll("addInfluence")) {
        NodePtr influence = findNode(use->args.at(0).asString());
        if (!influence || !influence->type->isA("transform")) {
            return call.fail("no transform \"" + use->args.at(0).asString() + "\"");
        }
        // Fetched again for each use, so naming the same node twice adds it once. A node that
        // already is an influence is no error.
        auto current = HostDeformer::influences(scene(), skin);
        if (std::find(current.begin(), current.end(), influence) == current.end() &&
            HostDeformer::addInfluence(scene(), skin, influence) < 0) {
            return call.fail("\"" + influence->name + "\" cannot influence " + skin->name);
        }
    }
    if (call.has("maximumInfluences")) {
        scene().setValue(scene().plug(skin, skin->findAttribute("maximumInfluences")),
                         HostValue::ofNumber(call.integer("maximumInfluences")));
    }
    return true;
}

// Finds the position of the node in the influence list and returns the index stored at that
// position in the second list, so both lists have to run in the same order. Weights are addressed
// by that index and not by the position. -1 means that the node is no influence.
int influenceIndexByName(const NodePtr& skin, const std::string& name)
{
    NodePtr node = findNode(name);
    auto nodes = HostDeformer::influences(scene(), skin);
    auto indices = HostDeformer::influenceIndices(scene(), skin);
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i] == node) {
            return indices[i];
        }
    }
    return -1;
}

// skinPercent [-tv influence value]... [-normalize b] [-pruneWeights t]
// skin [components]; the components default to the selection.
bool runSkinPercent(HxlCall& call)
{
    if (call.objects.empty()) {
        return call.fail("name a skin cluster");
    }
    NodePtr skin = findSkin(call.object());
    if (!skin || !skin->type->isA("skinCluster")) {
        return call.fail("no skin cluster \"" + call.object() + "\"");
    }
    std::vector<HostNode::SetMember> members;
    if (!membersOf(call, 1, members)) {
        return false;
    }
    std::vector<int> points;
    for (const HostNode::SetMember& member : members) {
        if (member.path.empty()) {
            continue;
        }
        NodePtr shape = geometryShape(member.path.back());
        // Items that this skin cluster does not deform are skipped, so the selection may hold
        // joints or other meshes as well.
        if (!shape || HostDeformer::geometryIndex(scene(), skin, shape.get()) < 0) {
            continue;
        }
        std::vector<int> some;
        if (!memberPoints(member, shape, some)) {
            return call.fail("only vertices and CVs carry skin weights");
        }
        points.insert(points.end(), some.begin(), some.end());
    }
    // Nothing named and nothing selected means the whole first shape. The test is on the members
    // and not on the points: a selection without skinned points does not widen to the whole shape.
    if (members.empty()) {
        NodePtr shape = firstShape(skin);
        // A member without a component makes memberPoints list the points of the whole shape.
        HostNode::SetMember whole;
        memberPoints(whole, shape, points);
    }
    if (call.mode == HxlCall::kQuery) {
        // The averages below divide by the number of points, so there has to be at least one.
        if (points.empty()) {
            return call.fail("no points of " + skin->name + " are named");
        }
        std::vector<int> indices = HostDeformer::influenceIndices(scene(), skin);
        bool one = call.has("transform");
        if (one) {
            int index = influenceIndexByName(skin, call.str("transform"));
            if (index < 0) {
                return call.fail("\"" + call.str("transform") + "\" is no influence of " + skin->name);
            }
            // With -transform the list shrinks to one influence, and the loop below serves both
            // forms.
            indices = {index};
        } else if (!call.has("value")) {
            return call.fail("cannot query -" + call.queried());
        }
        std::vector<double> values;
        for (int index : indices) {
            // The value is the mean weight over the named points: weights of 0.2 and 0.6 give 0.4.
            double sum = 0.0;
            for (int p : points) {
                sum += HostDeformer::skinWeight(scene(), skin, p, index);
            }
            values.push_back(sum / static_cast<double>(points.size()));
        }
        // A single number for -transform, otherwise one value per influence in the order of the
        // indices.
        call.result = one ? HxlValue(values.front()) : HxlValue(values);
        return true;
    }
    HostValue mode;
    scene().getValue(scene().plug(skin, skin->findAttribute("normalizeWeights")), mode);
    // The flag takes precedence over the cluster's own setting for this call and is not written
    // back to it.
    bool normalize = call.has("normalize") ? call.boolean("normalize") : mode.number() != 0.0;
    std::vector<std::pair<int, double>> values;
    // The pairs are checked before a weight is changed, so a wrong name or value fails with the
    // points untouched.
    for (const HxlCall::FlagUse* use : call.findAll("transformValue")) {
        int index = influenceIndexByName(skin, use->args.at(0).asString());
        if (index < 0) {
            return call.fail("\"" + use->args.at(0).asString() + "\" is no influence of " + skin->name);
        }
        double v = use->args.at(1).asFloat();
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // too.
        if (!(v >= 0.0 && v <= 1.0)) {
            return call.fail("weights lie from 0 to 1");
        }
        values.emplace_back(index, v);
    }
    // The influences that got a value in this call, for normalizePoint; empty when the call only
    // prunes or normalizes.
    std::vector<int> fixed;
    for (const auto& v : values) {
        fixed.push_back(v.first);
    }
    // A negative number stands for no pruning, so a threshold of 0 still counts as given.
    double prune = call.has("pruneWeights") ? call.number("pruneWeights") : -1.0;
    for (int p : points) {
        // The order for a point matters: set the values, clear the small ones, then normalize what
        // remains. With a threshold of 0.1, weights of 0.05 and 0.95 are 0 and 0.95 when
        // normalizePoint sees them.
        for (const auto& v : values) {
            HostDeformer::setSkinWeight(scene(), skin, p, v.first, v.second);
        }
        if (prune >= 0.0) {
            for (int index : HostDeformer::influenceIndices(scene(), skin)) {
                // A weight equal to the threshold is kept.
                if (HostDeformer::skinWeight(scene(), skin, p, index) < prune) {
                    HostDeformer::setSkinWeight(scene(), skin, p, index, 0.0);
                }
            }
        }
        // A call that neither sets, prunes nor asks for normalizing leaves the points as they are,
        // even when the cluster's own setting is on.
        if (normalize && (!values.empty() || call.has("normalize") || prune >= 0.0)) {
            HostDeformer::normalizePoint(scene(), skin, p, fixed);
        }
    }
    return true;
}

// The handle shape under a transform that drives a rigid cluster.
NodePtr clusterHandleUnder(const NodePtr& node, const std::string& name)
{
    int status = 0;
    NodePtr handle = scene().createNode("locator", node.get(), name, status);
    // A handle that could not be made is returned as null, which the caller has to test.
    if (handle) {
        scene().setValue(scene().plug(handle, handle->findAttribute("intermediateObject")), HostValue::ofNumber(1.0));
    }
    return handle;
}

// Lets the driver's world matrix feed the deformer, and stores the inverse of where placed stands
// now as the bind matrix. The inverse times that matrix is the identity: a node moved by (0, 5, 0)
// stores a move by (0, -5, 0). Driver and placed are separate because a joint cluster is driven by
// its handle shape but bound at its joint.
void setMatrixFrom(const NodePtr& deformer, const NodePtr& driver, const NodePtr& placed)
{
    auto world = driver->findAttribute("worldMatrix");
    auto matrix = deformer->findAttribute("matrix");
    if (world && matrix) {
        scene().connect(scene().plug(driver, world).element(0), scene().plug(deformer, matrix));
    }
    double m[4][4];
    double inv[4][4];
    HostDeformer::worldMatrix(scene(), placed, m);
    HostDeformer::inverse(m, inv);
    scene().setValue(scene().plug(deformer, deformer->findAttribute("bindPreMatrix")), HostValue::ofMatrix(inv));
}

void addSetPoints(const NodePtr& set, const NodePtr& shape, const std::vector<int>& points)
{
    // A null set is accepted, and the points are then not recorded.
    if (!set) {
        return;
    }
    HostNode::SetMember member;
    member.path = pathOf(shape);
    // The kind has to suit the shape: vertices for a mesh, CVs for other geometry.
    auto component =
        std::make_shared<HostComponent>(shape->type->isA("mesh") ? HFn::kMeshVertComponent : HFn::kSurfaceCVComponent);
    for (int p : points) {
        component->elements.push_back({p, 0});
    }
    member.component = component;
    // Called while the set still holds its old members, ahead of the change it announces.
    HostSession::instance().scene().aboutToChange(*set);
    set->members.add(member);
}

// Hooks the shape to the deformer and gives the points a weight.
bool weighPoints(const NodePtr& deformer, const NodePtr& shape, const std::vector<int>& points, double weight,
                 bool addToSet)
{
    // Asked before attachGeometry, because the shape would be known in either case afterwards.
    bool known = HostDeformer::geometryIndex(scene(), deformer, shape.get()) >= 0;
    int geometry = HostDeformer::attachGeometry(scene(), deformer, shape);
    if (geometry < 0) {
        return false;
    }
    // percent passes false for addToSet, so weighting a shape that the deformer already knows
    // leaves its set alone. A shape hooked up just now has its points recorded either way.
    if (addToSet || !known) {
        addSetPoints(HostDeformer::deformerSet(scene(), deformer, true), shape, points);
    }
    for (int p : points) {
        // Point numbers have to lie from 0 to kMaxPoints - 1 before they are used to address a
        // weight.
        if (p < 0 || p >= HostDeformer::kMaxPoints) {
            return false;
        }
        scene().setValue(HostDeformer::clusterWeightPlug(scene(), deformer, geometry, p), HostValue::ofNumber(weight));
    }
    return true;
}

// cluster [-n name] [-rel] [-bf] [-bs 1] [-wn handle transform] [objects]:
// a weighted cluster over the objects (or the selection), answering the
// cluster's and the handle's names.
bool runCluster(HxlCall& call)
{
    // The command is declared for edit and query as well, so those calls arrive here and get this
    // message.
    if (call.mode != HxlCall::kCreate) {
        return call.fail("only making clusters is available in this host");
    }
    std::vector<HostNode::SetMember> members;
    if (!membersOf(call, 0, members)) {
        return false;
    }
    NodePtr handle;
    // Looked up before the cluster is made, so a wrong name fails without a new node in the scene.
    if (call.has("weightedNode")) {
        handle = findNode(call.str("weightedNode"));
        if (!handle || !handle->type->isA("transform")) {
            return call.fail("no transform \"" + call.str("weightedNode") + "\"");
        }
    }
    int status = 0;
    std::string name = call.has("name") ? call.str("name") : std::string();
    NodePtr cluster = scene().createNode("cluster", nullptr, name.empty() ? "cluster1" : name, status);
    if (!cluster) {
        return call.fail("the cluster cannot be made");
    }
    if (!handle) {
        // Named after the node as it was made and not after the request: a cluster called
        // "cluster2" gets "cluster2Handle".
        handle = scene().createNode("transform", nullptr, cluster->name + "Handle", status);
        if (!handle) {
            scene().deleteNode(cluster);
            return call.fail("the cluster handle cannot be made");
        }
    }
    // The handle is both driver and placement, so the cluster is bound to where the handle stands
    // now.
    setMatrixFrom(cluster, handle, handle);
    scene().connect(scene().plug(handle, handle->findAttribute("message")),
                    scene().plug(cluster, cluster->findAttribute("weightedNode")));
    scene().setValue(scene().plug(cluster, cluster->findAttribute("relative")),
                     HostValue::ofNumber(call.has("relative") ? 1.0 : 0.0));
    if (call.has("bindState")) {
        scene().setValue(scene().plug(cluster, cluster->findAttribute("bindState")),
                         HostValue::ofNumber(call.integer("bindState")));
    }
    if (call.has("envelope")) {
        scene().setValue(scene().plug(cluster, cluster->findAttribute("envelope")),
                         HostValue::ofNumber(call.number("envelope")));
    }
    HostDeformer::deformerSet(scene(), cluster, true);
    for (const HostNode::SetMember& member : members) {
        if (member.path.empty() || !member.plug.isNull()) {
            continue;
        }
        NodePtr shape = geometryShape(member.path.back());
        std::vector<int> points;
        // The tests build on each other from left to right: a shape, its points, then their
        // weights. The points start at full weight, and true records them in the cluster's set.
        if (!shape || !memberPoints(member, shape, points) || !weighPoints(cluster, shape, points, 1.0, true)) {
            scene().deleteNode(cluster);
            return call.fail("\"" + memberText(member) + "\" cannot be deformed");
        }
    }
    call.result = HxlValue(std::vector<std::string>{cluster->name, handle->name});
    return true;
}

// percent -v weight deformer components: sets the weights of the points.
bool runPercent(HxlCall& call)
{
    if (call.objects.size() < 1) {
        return call.fail("name a deformer");
    }
    NodePtr deformer = findNode(call.object());
    if (!deformer || !deformer->type->isA("cluster")) {
        return call.fail("no cluster \"" + call.object() + "\"");
    }
    std::vector<HostNode::SetMember> members;
    if (!membersOf(call, 1, members)) {
        return false;
    }
    if (call.mode == HxlCall::kQuery) {
        std::vector<double> values;
        for (const HostNode::SetMember& member : members) {
            NodePtr shape = member.path.empty() ? nullptr : geometryShape(member.path.back());
            int geometry = shape ? HostDeformer::geometryIndex(scene(), deformer, shape.get()) : -1;
            std::vector<int> points;
            // Unlike skinPercent, an item that this cluster does not deform is an error here and
            // is not skipped.
            if (geometry < 0 || !memberPoints(member, shape, points)) {
                return call.fail("\"" + memberText(member) + "\" is not deformed by " + deformer->name);
            }
            for (int p : points) {
                HostValue v;
                scene().getValue(HostDeformer::clusterWeightPlug(scene(), deformer, geometry, p), v);
                // One weight for each point, in the order of the items and their points, with no
                // averaging.
                values.push_back(v.number());
            }
        }
        call.result = HxlValue(values);
        return true;
    }
    // Without -value the points get full weight.
    double weight = call.has("value") ? call.number("value") : 1.0;
    for (const HostNode::SetMember& member : members) {
        NodePtr shape = member.path.empty() ? nullptr : geometryShape(member.path.back());
        std::vector<int> points;
        // weighPoints also hooks up a shape that the cluster does not deform yet, so setting
        // weights can extend the cluster to new geometry, while a query of the same shape would
        // fail.
        if (!shape || !memberPoints(member, shape, points) || !weighPoints(deformer, shape, points, weight, false)) {
            return call.fail("\"" + memberText(member) + "\" cannot be weighted by " + deformer->name);
        }
    }
    return true;
}

// newBindSkin "-byClosestPoint -toSelectedBones": a rigid binding, one
// joint cluster per selected joint holding the points nearest to it.
bool runNewBindSkin(HxlCall& call)
{
    BindRequest request;
    if (!readBindSelection(call, session().activeSelection, request)) {
        return false;
    }
    std::vector<std::string> names;
    for (const auto& geometry : request.geometries) {
        const NodePtr& shape = geometry.first;
        // Three numbers for each point, so point p has its x, y and z from 3 * p on, and size / 3
        // is the number of points.
        std::vector<double> world = HostDeformer::worldPoints(scene(), shape);
        std::vector<int> points = geometry.second;
        // An empty list stands for the whole shape, so it is filled with the number of each point.
        if (points.empty()) {
            for (size_t p = 0; p < world.size() / 3; ++p) {
                points.push_back(static_cast<int>(p));
            }
        }
        // One list for each influence, under the same index. A point goes into a single list,
        // which is what makes the binding rigid.
        std::vector<std::vector<int>> owned(request.influences.size());
        for (int p : points) {
            size_t best = 0;
            // -1 means that nothing is measured yet; a squared distance cannot be negative.
            double bestDistance = -1.0;
            // The bound on p keeps the reads below inside the array. A point beyond it is not
            // measured and stays with influence 0.
            for (size_t i = 0; i < request.influences.size() && static_cast<size_t>(p) * 3 + 2 < world.size(); ++i) {
                double m[4][4];
                HostDeformer::worldMatrix(scene(), request.influences[i], m);
                double d = 0.0;
                for (int c = 0; c < 3; ++c) {
                    // Row 3 of the matrix holds the position of the influence. Squared distances
                    // order the same way as true ones: for a point at x = 1, joints at x = 0 and x
                    // = 4 give 1 and 9, so the first joint owns it. A tie stays with the earlier
                    // influence.
                    double diff = world[static_cast<size_t>(p) * 3 + static_cast<size_t>(c)] - m[3][c];
                    d += diff * diff;
                }
                if (bestDistance < 0.0 || d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
            owned[best].push_back(p);
        }
        // An influence that is nearest to no point gets its cluster as well, with an empty list.
        for (size_t i = 0; i < request.influences.size(); ++i) {
            const NodePtr& joint = request.influences[i];
            int status = 0;
            NodePtr cluster = scene().createNode("jointCluster", nullptr, "jointCluster1", status);
            // The handle is tried only when the cluster exists, so a null handle covers both
            // failures.
            NodePtr handle = cluster ? clusterHandleUnder(joint, joint->name + "ClusterHandle") : nullptr;
            if (!handle) {
                return call.fail("the joint cluster of \"" + joint->name + "\" cannot be made");
            }
            // The handle shape drives the cluster, while the bind matrix comes from the joint
            // above it.
            setMatrixFrom(cluster, handle, joint);
            HostPlugAddress bindPose;
            // An influence on which bindPose cannot be found is bound without a stored pose.
            if (HostPlugAddress::parse(joint, "bindPose", bindPose)) {
                double m[4][4];
                HostDeformer::worldMatrix(scene(), joint, m);
                scene().setValue(bindPose, HostValue::ofMatrix(m));
            }
            HostDeformer::deformerSet(scene(), cluster, true);
            if (!weighPoints(cluster, shape, owned[i], 1.0, true)) {
                return call.fail("\"" + shape->name + "\" cannot be bound");
            }
            names.push_back(cluster->name);
        }
    }
    // Made once after the loop, since the geometries share the same influences.
    HostDeformer::createDagPose(scene(), request.influences, true, "bindPose1");
    call.result = HxlValue(names);
    return true;
}

} // namespace

void registerHxlDeformerCommands(HxlInterpreter& interpreter)
{
    HxlCommandRegistry& commands = interpreter.commands();
    // No flags are declared for this command or newBindSkin, and one object is allowed: the text
    // that holds the options.
    commands.add("newSkinCluster", "", kCreate, runNewSkinCluster).maxObjects = 1;
    commands.add("skinCluster",
                 "influence|inf removeInfluence|ri:s* addInfluence|ai:s* weightedInfluence|wi geometry|g "
                 "maximumInfluences|mi:i toSelectedBones|tsb name|n:s",
                 kAllModes, runSkinCluster);
    // The '*' lets -transformValue repeat, and runSkinPercent gathers its uses with findAll. The
    // '!' gives -transform its argument in a query, where it narrows -value to one influence.
    commands.add("skinPercent",
                 "transformValue|tv:sf* normalize|nrm:b value|v transform|t:s! pruneWeights|prw:f "
                 "zeroRemainingInfluences|zri:b relative|r:b",
                 kCreateQuery, runSkinPercent);
    commands.add("cluster",
                 "name|n:s relative|rel before|bf after|af bindState|bs:i weightedNode|wn:ss envelope|en:f "
                 "split|sp parallel|par frontOfChain|foc",
                 kAllModes, runCluster);
    commands.add("percent", "value|v:f dropoffDistance|dds:f multiplyPercent|mp:b", kCreateQuery, runPercent);
    commands.add("newBindSkin", "", kCreate, runNewBindSkin).maxObjects = 1;
}

} // namespace hoxa
