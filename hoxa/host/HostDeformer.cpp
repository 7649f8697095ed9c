/*
 * Reads and edits the connections, array elements and values that tie deformers to shapes. The
 * functions hold no state of their own: what they know sits in the scene's nodes and is read again
 * on each call. Walks run both ways along a deformer chain, down from an output to the shape, or
 * up from the shape to a deformer or to the place where geometry enters. createSkinCluster joins
 * the parts in a fixed order: influences, then geometry, then weights, set and pose, because the
 * weights are filed under the logical indices that addInfluence hands out.
 */
#include "host/HostDeformer.h"
#include "host/HostSession.h"

#include "api/HFn.h"
#include "host/HostAttribute.h"
#include "host/HostComponent.h"
#include "host/HostCacheNode.h"
#include "host/HostMesh.h"
#include "host/HostMeshCache.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostValue.h"
#include "host/HostSceneAccess.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace hoxa {

namespace {

using NodePtr = HostDeformer::NodePtr;

using detail::plugOf;

void identity(double m[4][4])
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[r][c] = r == c ? 1.0 : 0.0;
        }
    }
}

// Works on the node's value map directly, so it tells the scene of the change itself, before the
// first value goes. That call is made even when no value turns out to match.
void erasePlugValues(HostNode& node, const std::string& key)
{
    HostSession::instance().scene().aboutToChange(node);
    // The value of the plug and of every plug below it.
    for (auto it = node.values.begin(); it != node.values.end();) {
        const std::string& k = it->first;
        // The character after the prefix must end a name, so key "matrix" takes "matrix[2]" and
        // "matrix.x" but leaves "matrixScale" alone. Reading k[key.size()] is in range, because a
        // matching prefix of unequal size means k is longer.
        bool below = k.compare(0, key.size(), key) == 0 &&
                     (k.size() == key.size() || k[key.size()] == '.' || k[key.size()] == '[');
        it = below ? node.values.erase(it) : std::next(it);
    }
}

// Takes an array element away altogether: its values first, then its logical index. Without the
// second step the index would still stand in the node's element list. Other elements keep their
// indices.
void dropElement(HostNode& node, const HostPlugAddress& element)
{
    erasePlugValues(node, element.key());
    auto it = node.elements.find(element.arrayKey());
    if (it != node.elements.end()) {
        it->second.erase(element.index());
    }
}

} // namespace

std::shared_ptr<HostAttribute> HostDeformer::geometryInput(const HostNode& shape)
{
    if (shape.type->isA("mesh")) {
        return shape.findAttribute("inMesh");
    }
    if (shape.type->isA("nurbsSurface") || shape.type->isA("nurbsCurve")) {
        return shape.findAttribute("create");
    }
    return nullptr;
}

// Points are stored as flat x, y, z runs, so 24 numbers make 8 points. The cap at kMaxPoints also
// keeps the result within an int.
int HostDeformer::pointCount(const HostScene& scene, const NodePtr& shape)
{
    if (!shape || !shape->type->isA("mesh")) {
        return 0;
    }
    // Read where the mesh lives, without a copy.
    std::shared_ptr<const HostMesh> mesh = HostMeshCache::get(scene, shape);
    return static_cast<int>(std::min<size_t>(mesh->points.size() / 3, kMaxPoints));
}

// The result is filled in every case: identity for a null node, a node outside the DAG or one
// without a path. An instanced node is measured along its first path.
void HostDeformer::worldMatrix(const HostScene& scene, const NodePtr& node, double out[4][4])
{
    identity(out);
    if (!node || !node->isDag()) {
        return;
    }
    auto paths = scene.allPathsTo(node.get());
    if (!paths.empty()) {
        scene.inclusiveMatrix(paths.front(), out);
    }
}

// Loads a mesh of its own because the cache playback writes the points of the current time into
// it. The result is empty for a null shape or one that is no mesh.
std::vector<double> HostDeformer::worldPoints(const HostScene& scene, const NodePtr& shape)
{
    std::vector<double> out;
    if (!shape || !shape->type->isA("mesh")) {
        return out;
    }
    HostMesh mesh = HostMesh::load(scene, shape);
    HostCacheNode::play(scene, shape, HostSession::instance().currentTime, mesh.points);
    double m[4][4];
    worldMatrix(scene, shape, m);
    out.reserve(mesh.points.size());
    for (size_t i = 0; i + 2 < mesh.points.size(); i += 3) {
        const double* p = &mesh.points[i];
        for (int c = 0; c < 3; ++c) {
            // Row vector times matrix, with the translation in row 3: the point (1, 0, 0) under an
            // unrotated matrix whose row 3 starts with 5 lands at x = 6.
            out.push_back(p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + m[3][c]);
        }
    }
    return out;
}

// Divides the cofactors of the upper 3x3 by its determinant, then derives the translation. The
// fourth column is not read, so projective matrices do not fit. The two arrays must be distinct,
// since out is overwritten before a is read.
void HostDeformer::inverse(const double a[4][4], double out[4][4])
{
    identity(out);
    double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                 a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    // Written as a negated comparison so that a NaN determinant is caught too; out then stays
    // identity.
    if (!(std::fabs(det) > 1e-300) || !std::isfinite(det)) {
        return;
    }
    double inv[3][3];
    inv[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
    inv[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
    inv[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
    inv[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / det;
    inv[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
    inv[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
    inv[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
    inv[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
    inv[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            out[r][c] = inv[r][c];
        }
    }
    // The inverse translation is the old one, negated and taken through the inverted 3x3. With a
    // scale of 2 and a translation of 4 in x, it becomes -(4 * 0.5) = -2.
    for (int c = 0; c < 3; ++c) {
        out[3][c] = -(a[3][0] * inv[0][c] + a[3][1] * inv[1][c] + a[3][2] * inv[2][c]);
    }
}

// An output index that leads to no shape is left out, so the indices returned can have gaps and
// must not be taken for positions in the list.
std::vector<std::pair<int, NodePtr>> HostDeformer::outputShapes(const HostScene& scene, const NodePtr& deformer)
{
    std::vector<std::pair<int, NodePtr>> out;
    HostPlugAddress outputs = plugOf(scene, deformer, "outputGeometry");
    if (outputs.isNull()) {
        return out;
    }
    for (int index : scene.logicalIndices(outputs)) {
        NodePtr shape = shapeDownstream(scene, outputs.element(index));
        if (shape) {
            out.emplace_back(index, shape);
        }
    }
    return out;
}

// Follows connections from one output until a destination is the geometry input of a living shape.
// When it meets another deformer first, it goes on from that deformer's output. Without a further
// destination next stays null and ends the walk, and kMaxChain bounds it should the connections
// form a ring.
NodePtr HostDeformer::shapeDownstream(const HostScene& scene, const HostPlugAddress& output)
{
    HostPlugAddress plug = output;
    for (int depth = 0; depth < kMaxChain && !plug.isNull(); ++depth) {
        HostPlugAddress next;
        for (const HostPlugAddress& d : scene.destinationsOf(plug)) {
            if (!d.node()->alive) {
                continue;
            }
            if (geometryInput(*d.node()) && d.attribute() == geometryInput(*d.node())) {
                return d.node();
            }
            // Into the next deformer of a chain: on from its output.
            auto outputs = d.node()->findAttribute("outputGeometry");
            if (d.node()->type->isA("geometryFilter") && d.attribute()->name == "inputGeometry" && outputs &&
                d.levels().size() >= 2) {
                // The geometry index sits one level above the last: for input[3].inputGeometry it
                // is the 3 of input, and the walk goes on at outputGeometry[3] of the same
                // deformer.
                next = scene.plug(d.node(), outputs).element(d.levels()[d.levels().size() - 2].index);
                break;
            }
        }
        plug = next;
    }
    return nullptr;
}

// Climbs from the shape's own input, at each deformer passing from outputGeometry[i] to
// input[i].inputGeometry. The plug returned may still have a source, when that source is not the
// output of a deformer.
HostPlugAddress HostDeformer::geometryEntry(const HostScene& scene, const NodePtr& shape)
{
    auto input = shape ? geometryInput(*shape) : nullptr;
    if (!input) {
        return HostPlugAddress();
    }
    HostPlugAddress plug = scene.plug(shape, input);
    for (int depth = 0; depth < kMaxChain; ++depth) {
        auto sources = scene.sourcesOf(plug);
        if (sources.empty()) {
            return plug;
        }
        const NodePtr& node = sources.front().node();
        auto in = node->findAttribute("input");
        auto geometry = node->findAttribute("inputGeometry");
        if (!node->type->isA("geometryFilter") || !in || !geometry ||
            sources.front().attribute()->name != "outputGeometry") {
            return plug;
        }
        plug = scene.plug(node, in).element(sources.front().index()).child(geometry);
    }
    return plug;
}

// Looks through the whole chain, so a deformer with others between it and the shape is found as
// well. A null shape gives -1, because outputShapes lists no null ones.
int HostDeformer::geometryIndex(const HostScene& scene, const NodePtr& deformer, const HostNode* shape)
{
    for (const auto& entry : outputShapes(scene, deformer)) {
        if (entry.second.get() == shape) {
            return entry.first;
        }
    }
    return -1;
}

// Calling this again for an attached shape changes nothing and returns the index it has. Otherwise
// the shape's present source is moved to the new deformer's input and the deformer's output takes
// its place at the shape.
int HostDeformer::attachGeometry(HostScene& scene, const NodePtr& deformer, const NodePtr& shape)
{
    int existing = geometryIndex(scene, deformer, shape.get());
    if (existing >= 0) {
        return existing;
    }
    auto input = shape ? geometryInput(*shape) : nullptr;
    HostPlugAddress outputs = plugOf(scene, deformer, "outputGeometry");
    if (!input || outputs.isNull()) {
        return -1;
    }
    HostPlugAddress destination = scene.plug(shape, input);
    std::vector<int> used = scene.logicalIndices(outputs);
    // One past the last index in use, without filling gaps: 0 and 2 in use give 3. This relies on
    // logicalIndices returning them in ascending order.
    int index = used.empty() ? 0 : used.back() + 1;
    auto sources = scene.sourcesOf(destination);
    if (!sources.empty()) {
        // The new deformer goes last in the chain that feeds the shape.
        auto in = deformer->findAttribute("input");
        // A source that is no deformer is refused here, before a connection is touched.
        auto geometry = deformer->findAttribute("inputGeometry");
        if (!sources.front().node()->type->isA("geometryFilter") || !in || !geometry) {
            return -1;
        }
        scene.disconnect(sources.front(), destination);
        // The same index is used on the input and output side; shapeDownstream, geometryEntry and
        // deformerOf depend on that pairing to cross a deformer.
        scene.connect(sources.front(), scene.plug(deformer, in).element(index).child(geometry));
    }
    if (scene.connect(outputs.element(index), destination) != 0) {
        return -1;
    }
    // Deformers that keep one geometry matrix per shape record it.
    auto geomMatrix = deformer->findAttribute("geomMatrix");
    // A type with a single geomMatrix is passed over here; createSkinCluster writes the skin's
    // matrix itself.
    if (geomMatrix && geomMatrix->array) {
        double m[4][4];
        worldMatrix(scene, shape, m);
        scene.setValue(scene.plug(deformer, geomMatrix).element(index), HostValue::ofMatrix(m));
    }
    int status = 0;
    NodePtr group = scene.createNode("groupId", nullptr, "", status);
    HostPlugAddress inputs = plugOf(scene, deformer, "input");
    auto groupAttr = deformer->findAttribute("groupId");
    if (group && !inputs.isNull() && groupAttr) {
        // The node's serial serves as the group's number, which keeps the groups of different
        // shapes apart.
        scene.setValue(plugOf(scene, group, "groupId"), HostValue::ofNumber(static_cast<double>(group->serial)));
        scene.connect(plugOf(scene, group, "groupId"), inputs.element(index).child(groupAttr));
    }
    return index;
}

// Climbs like geometryEntry but stops at the first node of the type, so of several matches the one
// nearest the shape wins. Derived types match too. A dead node or one that is no deformer ends the
// search with null.
NodePtr HostDeformer::deformerOf(const HostScene& scene, const NodePtr& shape, const std::string& typeName)
{
    auto input = shape ? geometryInput(*shape) : nullptr;
    if (!input) {
        return nullptr;
    }
    HostPlugAddress plug = scene.plug(shape, input);
    for (int depth = 0; depth < kMaxChain; ++depth) {
        auto sources = scene.sourcesOf(plug);
        if (sources.empty() || !sources.front().node()->alive) {
            return nullptr;
        }
        const NodePtr& node = sources.front().node();
        if (node->type->isA(typeName)) {
            return node;
        }
        auto in = node->findAttribute("input");
        auto geometry = node->findAttribute("inputGeometry");
        if (!node->type->isA("geometryFilter") || !in || !geometry) {
            return nullptr;
        }
        plug = scene.plug(node, in).element(sources.front().index()).child(geometry);
    }
    return nullptr;
}

// The set is recognised by its connection to the deformer's message, not by its name, so renaming
// it does no harm. With create false the scene is left untouched.
NodePtr HostDeformer::deformerSet(HostScene& scene, const NodePtr& deformer, bool create)
{
    HostPlugAddress message = plugOf(scene, deformer, "message");
    for (const HostPlugAddress& d : scene.destinationsOf(message)) {
        if (d.node()->alive && d.node()->type->isA("objectSet")) {
            return d.node();
        }
    }
    if (!create) {
        return nullptr;
    }
    int status = 0;
    NodePtr set = scene.createNode("objectSet", nullptr, deformer->name + "Set", status);
    HostPlugAddress usedBy = plugOf(scene, set, "usedBy");
    if (!set || usedBy.isNull() || scene.connect(message, usedBy.element(0)) != 0) {
        return nullptr;
    }
    return set;
}

// Lists the matrix elements that a living node feeds. An element whose source is gone is left out
// even if weights are still stored under its index.
std::vector<int> HostDeformer::influenceIndices(const HostScene& scene, const NodePtr& skin)
{
    std::vector<int> out;
    HostPlugAddress matrix = plugOf(scene, skin, "matrix");
    if (matrix.isNull()) {
        return out;
    }
    for (int index : scene.logicalIndices(matrix)) {
        for (const HostPlugAddress& s : scene.sourcesOf(matrix.element(index))) {
            if (s.node()->alive) {
                out.push_back(index);
                // One living source is enough; going on could list the index twice.
                break;
            }
        }
    }
    return out;
}

// Runs in the same order as influenceIndices, so entry k here belongs to logical index k there.
// The call to front() relies on that list holding just the elements that have a source.
std::vector<NodePtr> HostDeformer::influences(const HostScene& scene, const NodePtr& skin)
{
    std::vector<NodePtr> out;
    HostPlugAddress matrix = plugOf(scene, skin, "matrix");
    for (int index : influenceIndices(scene, skin)) {
        out.push_back(scene.sourcesOf(matrix.element(index)).front().node());
    }
    return out;
}

// Point 12 and influence 3 give weightList[12].weights[3]. A null plug stands for a negative index
// or a node without these attributes, and the callers test for it.
HostPlugAddress HostDeformer::skinWeightPlug(const HostScene& scene, const NodePtr& skin, int point, int influence)
{
    HostPlugAddress list = plugOf(scene, skin, "weightList");
    auto weights = skin ? skin->findAttribute("weights") : nullptr;
    if (list.isNull() || !weights || point < 0 || influence < 0) {
        return HostPlugAddress();
    }
    return list.element(point).child(weights).element(influence);
}

// A weight that was not stored reads as 0, the same as one stored as 0.
double HostDeformer::skinWeight(const HostScene& scene, const NodePtr& skin, int point, int influence)
{
    HostValue v;
    HostPlugAddress p = skinWeightPlug(scene, skin, point, influence);
    return !p.isNull() && scene.getValue(p, v) ? v.number() : 0.0;
}

bool HostDeformer::setSkinWeight(HostScene& scene, const NodePtr& skin, int point, int influence, double weight)
{
    HostPlugAddress p = skinWeightPlug(scene, skin, point, influence);
    return !p.isNull() && scene.setValue(p, HostValue::ofNumber(weight)) == 0;
}

std::vector<int> HostDeformer::weightedPoints(const HostScene& scene, const NodePtr& skin)
{
    return scene.logicalIndices(plugOf(scene, skin, "weightList"));
}

// Sums up the weights first, then writes, so the totals stay those of the old weights throughout.
// Influences without a living source are neither counted nor changed.
void HostDeformer::normalizePoint(HostScene& scene, const NodePtr& skin, int point, const std::vector<int>& fixed)
{
    std::vector<int> indices = influenceIndices(scene, skin);
    auto isFixed = [&](int i) { return std::find(fixed.begin(), fixed.end(), i) != fixed.end(); };
    double fixedSum = 0.0;
    double freeSum = 0.0;
    size_t freeCount = 0;
    for (int i : indices) {
        double w = skinWeight(scene, skin, point, i);
        if (isFixed(i)) {
            fixedSum += w;
        } else {
            freeSum += w;
            ++freeCount;
        }
    }
    if (fixedSum <= 1.0 && freeCount > 0) {
        // The free influences take what the fixed ones leave: in proportion
        // to what they carry, or evenly when they carry nothing.
        double rest = 1.0 - fixedSum;
        // With 0.5 fixed and two free weights of 0.2, rest is 0.5 and freeSum 0.4, so each free
        // one becomes 0.2 * 0.5 / 0.4 = 0.25. Were both free ones 0, each would get 0.5 / 2 = 0.25
        // as well.
        for (int i : indices) {
            if (!isFixed(i)) {
                double w = skinWeight(scene, skin, point, i);
                setSkinWeight(scene, skin, point, i,
                              freeSum > 0.0 ? w * rest / freeSum : rest / static_cast<double>(freeCount));
            }
        }
        return;
    }
    // Without any weight there is no proportion to keep, and the division below would be by zero;
    // the point stays as it is.
    if (fixedSum + freeSum <= 0.0) {
        return;
    }
    // Nothing else to take the rest, or the fixed ones exceed 1: scale all.
    double scale = 1.0 / (fixedSum + freeSum);
    // Fixed weights of 0.8 and 0.6 exceed 1, so both are divided by 1.4 and end near 0.571 and
    // 0.429.
    for (int i : indices) {
        setSkinWeight(scene, skin, point, i, skinWeight(scene, skin, point, i) * scale);
    }
}

// Finds the influence by the node feeding the matrix element and clears what is stored under that
// index. Remaining influences keep their indices, so their weights need no move. The weights left
// are not rescaled; normalizePoint does that. False means the node was not an influence.
bool HostDeformer::removeInfluence(HostScene& scene, const NodePtr& skin, const HostNode* influence)
{
    HostPlugAddress matrix = plugOf(scene, skin, "matrix");
    for (int index : influenceIndices(scene, skin)) {
        HostPlugAddress element = matrix.element(index);
        auto sources = scene.sourcesOf(element);
        if (sources.empty() || sources.front().node().get() != influence) {
            continue;
        }
        scene.disconnect(sources.front(), element);
        dropElement(*skin, element);
        HostPlugAddress bindPre = plugOf(scene, skin, "bindPreMatrix");
        if (!bindPre.isNull()) {
            dropElement(*skin, bindPre.element(index));
        }
        // addInfluence counts on from the last index in use, so a removed top index can be given
        // out again. Weights left behind would then fall to the new influence.
        for (int point : weightedPoints(scene, skin)) {
            HostPlugAddress w = skinWeightPlug(scene, skin, point, index);
            if (!w.isNull()) {
                dropElement(*skin, w);
            }
        }
        return true;
    }
    return false;
}

// The connection is made first, and the matrices are written only once it holds. The influence
// starts without weights.
int HostDeformer::addInfluence(HostScene& scene, const NodePtr& skin, const NodePtr& influence)
{
    HostPlugAddress matrix = plugOf(scene, skin, "matrix");
    HostPlugAddress world = plugOf(scene, influence, "worldMatrix");
    if (matrix.isNull() || world.isNull()) {
        return -1;
    }
    std::vector<int> used = scene.logicalIndices(matrix);
    int index = used.empty() ? 0 : used.back() + 1;
    if (scene.connect(world.element(0), matrix.element(index)) != 0) {
        return -1;
    }
    double m[4][4];
    double inv[4][4];
    worldMatrix(scene, influence, m);
    inverse(m, inv);
    // The inverse of the world matrix at this moment: multiplied with the influence's current
    // world matrix it gives identity until the influence moves, so the bind pose causes no
    // deformation.
    scene.setValue(plugOf(scene, skin, "bindPreMatrix").element(index), HostValue::ofMatrix(inv));
    HostPlugAddress bindPose = plugOf(scene, influence, "bindPose");
    if (!bindPose.isNull() && !bindPose.isArray()) {
        scene.setValue(bindPose, HostValue::ofMatrix(m));
    }
    return index;
}

// Checks that need no node come first and leave the scene as it was. Once the skin exists, a
// failed influence or geometry hookup deletes it again before returning null with a message in
// error.
NodePtr HostDeformer::createSkinCluster(HostScene& scene, const Binding& binding, std::string& error)
{
    if (!binding.shape || !geometryInput(*binding.shape)) {
        error = "no geometry to bind";
        return nullptr;
    }
    if (binding.influences.empty()) {
        error = "no influence to bind to";
        return nullptr;
    }
    if (binding.influences.size() > static_cast<size_t>(kMaxInfluences)) {
        error = "too many influences";
        return nullptr;
    }
    if (deformerOf(scene, binding.shape, "skinCluster")) {
        error = "\"" + binding.shape->name + "\" is already bound to a skin cluster";
        return nullptr;
    }
    int status = 0;
    NodePtr skin = scene.createNode("skinCluster", nullptr, "", status);
    if (!skin) {
        error = "the skin cluster cannot be made";
        return nullptr;
    }
    // Runs parallel to binding.influences and to centres below: entry i of each concerns the same
    // influence, while indices[i] is its logical index on the skin.
    std::vector<int> indices;
    for (const NodePtr& influence : binding.influences) {
        int index = addInfluence(scene, skin, influence);
        if (index < 0) {
            scene.deleteNode(skin);
            error = "\"" + influence->name + "\" cannot influence a skin";
            return nullptr;
        }
        indices.push_back(index);
    }
    if (attachGeometry(scene, skin, binding.shape) < 0) {
        scene.deleteNode(skin);
        error = "\"" + binding.shape->name + "\" takes its geometry from another node";
        return nullptr;
    }
    double geom[4][4];
    worldMatrix(scene, binding.shape, geom);
    scene.setValue(plugOf(scene, skin, "geomMatrix"), HostValue::ofMatrix(geom));
    scene.setValue(plugOf(scene, skin, "maxInfluences"), HostValue::ofNumber(binding.maxInfluences));

    // Each bound point goes wholly to its nearest influence.
    std::vector<double> points = worldPoints(scene, binding.shape);
    int count = static_cast<int>(points.size() / 3);
    // An empty list stands for the whole shape. For a shape that is no mesh worldPoints returns
    // nothing, so there the list has to be given to bind any point.
    std::vector<int> bound = binding.points;
    if (bound.empty()) {
        for (int p = 0; p < count; ++p) {
            bound.push_back(p);
        }
    }
    std::vector<std::array<double, 3>> centres;
    for (const NodePtr& influence : binding.influences) {
        double m[4][4];
        worldMatrix(scene, influence, m);
        // Row 3 of the world matrix is the influence's position.
        centres.push_back({m[3][0], m[3][1], m[3][2]});
    }
    for (int p : bound) {
        if (p < 0 || p >= kMaxPoints) {
            continue;
        }
        // A point without a known position stays with the first influence.
        size_t nearest = 0;
        if (p < count) {
            double best = std::numeric_limits<double>::max();
            for (size_t i = 0; i < centres.size(); ++i) {
                double d = 0.0;
                for (int c = 0; c < 3; ++c) {
                    double diff = points[static_cast<size_t>(p) * 3 + static_cast<size_t>(c)] -
                                  centres[i][static_cast<size_t>(c)];
                    d += diff * diff;
                }
                // Squared distances order the same as true ones, so no root is needed. The strict
                // comparison gives a tie to the influence listed first.
                if (d < best) {
                    best = d;
                    nearest = i;
                }
            }
        }
        for (size_t i = 0; i < indices.size(); ++i) {
            // The zeros are stored too, so each bound point has an entry for every influence of
            // the binding.
            setSkinWeight(scene, skin, p, indices[i], i == nearest ? 1.0 : 0.0);
        }
    }

    // The deformed points, and the pose the skin was bound in.
    NodePtr set = deformerSet(scene, skin, true);
    // Set and pose are extras: when one cannot be made, the skin is still returned.
    if (set) {
        HostNode::SetMember member;
        auto paths = scene.allPathsTo(binding.shape.get());
        if (!paths.empty()) {
            for (HostNode* n : paths.front()) {
                member.path.push_back(scene.shared(n));
            }
        }
        auto component = std::make_shared<HostComponent>(HFn::kMeshVertComponent);
        if (!binding.shape->type->isA("mesh")) {
            component->code = HFn::kSurfaceCVComponent;
        }
        for (int p : bound) {
            component->elements.push_back({p, 0});
        }
        member.component = component;
        // Has to come before the member is added, as the member list is edited directly and not
        // through the scene.
        scene.aboutToChange(*set);
        set->members.add(member);
    }
    NodePtr pose = createDagPose(scene, binding.influences, true, "bindPose1");
    if (pose) {
        scene.connect(plugOf(scene, pose, "message"), plugOf(scene, skin, "bindPose"));
    }
    return skin;
}

// Same attribute layout as a skin, with the geometry index in the outer place and the point in the
// inner one.
HostPlugAddress HostDeformer::clusterWeightPlug(const HostScene& scene, const NodePtr& cluster, int geometry, int point)
{
    return skinWeightPlug(scene, cluster, geometry, point);
}

NodePtr HostDeformer::createDagPose(HostScene& scene, const std::vector<NodePtr>& members, bool bindPose,
                                    const std::string& name)
{
    int status = 0;
    NodePtr pose = scene.createNode("dagPose", nullptr, name, status);
    if (!pose) {
        return nullptr;
    }
    HostPlugAddress memberPlug = plugOf(scene, pose, "members");
    HostPlugAddress worldPlug = plugOf(scene, pose, "worldMatrix");
    HostPlugAddress localPlug = plugOf(scene, pose, "xformMatrix");
    // One index ties a member's connection, world matrix and local matrix together, so it advances
    // once per member for all three arrays.
    int index = 0;
    for (const NodePtr& member : members) {
        double m[4][4];
        worldMatrix(scene, member, m);
        scene.connect(plugOf(scene, member, "message"), memberPlug.element(index));
        scene.setValue(worldPlug.element(index), HostValue::ofMatrix(m));
        double local[4][4];
        scene.localMatrix(*member, local);
        scene.setValue(localPlug.element(index), HostValue::ofMatrix(local));
        ++index;
    }
    scene.setValue(plugOf(scene, pose, "bindPose"), HostValue::ofNumber(bindPose ? 1.0 : 0.0));
    return pose;
}

} // namespace hoxa
