/*
 * Keeps a way through the DAG as a list of nodes from just below the world to a leaf, and answers
 * questions about that leaf and the way to it. Paths come from the scene's search, or grow and
 * shrink by push, pop and the shape methods. Queries that need a live path call isValid, which
 * walks the list only when the DAG has changed since the last good walk, so methods that change
 * the nodes reset mValidAt. A path that is set but empty stands for the world; an unset path
 * stands for nothing.
 */
#include "api/HDagPath.h"

#include "api/HDagPathArray.h"
#include "host/HostSessionScene.h"
#include "host/HostAttribute.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostSession.h"

namespace {

using hoxa::detail::scene;

// The scene's search returns raw pointers; a stored path holds shared ones, so its nodes are not
// freed while the path exists, though they can stop being alive.
std::vector<std::shared_ptr<hoxa::HostNode>> toShared(const hoxa::HostScene::DagPath& path)
{
    std::vector<std::shared_ptr<hoxa::HostNode>> result;
    for (auto* n : path) {
        result.push_back(scene().shared(n));
    }
    return result;
}

// The raw pointers are good only while something else, here the source vector, holds the nodes.
hoxa::HostScene::DagPath toRaw(const std::vector<std::shared_ptr<hoxa::HostNode>>& path)
{
    hoxa::HostScene::DagPath result;
    for (const auto& n : path) {
        result.push_back(n.get());
    }
    return result;
}

// A missing attribute, a failed read or a value that is not a number counts as not intermediate.
bool isIntermediate(const std::shared_ptr<hoxa::HostNode>& node)
{
    auto attr = node->findAttribute("intermediateObject");
    if (!attr) {
        return false;
    }
    hoxa::HostValue v;
    return scene().getValue(scene().plug(node, attr), v) && v.kind() == hoxa::HostValue::Kind::Number && v.number() != 0;
}

const std::string& shapeTypeName()
{
    // Built once, so the type tests in loops over children make no new string.
    static const std::string name("shape");
    return name;
}

const std::string& transformTypeName()
{
    static const std::string name("transform");
    return name;
}

bool isShapeBelow(hoxa::HostNode* child)
{
    return child->type->isA(shapeTypeName()) && !isIntermediate(scene().shared(child));
}

// Non-intermediate shapes directly below a node.
std::vector<hoxa::HostNode*> shapesBelow(const hoxa::HostNode& node)
{
    std::vector<hoxa::HostNode*> result;
    for (auto* c : node.children) {
        if (isShapeBelow(c)) {
            result.push_back(c);
        }
    }
    return result;
}

// The first of shapesBelow, without listing the others.
hoxa::HostNode* firstShapeBelow(const hoxa::HostNode& node)
{
    for (auto* c : node.children) {
        if (isShapeBelow(c)) {
            return c;
        }
    }
    return nullptr;
}

} // namespace

HDagPath HDagPath::fromNodes(const std::vector<std::shared_ptr<hoxa::HostNode>>& nodes)
{
    HDagPath p;
    p.mNodes = nodes;
    p.mSet = true;
    return p;
}

HDagPath HDagPath::fromNodes(std::vector<std::shared_ptr<hoxa::HostNode>>&& nodes)
{
    HDagPath p;
    p.mNodes = std::move(nodes);
    p.mSet = true;
    return p;
}

// Null for an unset path, the world for an empty one. Callers that passed isValid may use the
// result without a null check; push makes its own.
std::shared_ptr<hoxa::HostNode> HDagPath::leaf() const
{
    if (!mSet) {
        return nullptr;
    }
    return mNodes.empty() ? scene().world() : mNodes.back();
}

// path is written only on success. The world is let through by identity, whatever its alive flag
// says.
HStatus HDagPath::getAPathTo(const HObject& node, HDagPath& path)
{
    auto n = std::dynamic_pointer_cast<hoxa::HostNode>(node.impl());
    if (!n || !n->isDag() || (!n->alive && n != scene().world())) {
        return HStatus::kInvalidParameter;
    }
    auto paths = scene().allPathsTo(n.get(), 1);
    if (paths.empty()) {
        return HStatus::kFailure;
    }
    path = fromNodes(toShared(paths.front()));
    return HStatus::kSuccess;
}

// The array is emptied first, so after a failure it holds no old paths. The order is that of
// allPathsTo, the same list instanceNumber counts through.
HStatus HDagPath::getAllPathsTo(const HObject& node, HDagPathArray& paths)
{
    paths.clear();
    auto n = std::dynamic_pointer_cast<hoxa::HostNode>(node.impl());
    if (!n || !n->isDag() || (!n->alive && n != scene().world())) {
        return HStatus::kInvalidParameter;
    }
    for (const auto& p : scene().allPathsTo(n.get())) {
        paths.append(fromNodes(toShared(p)));
    }
    return paths.length() ? HStatus::kSuccess : HStatus::kFailure;
}

HString HDagPath::fullPathName(HStatus* status) const
{
    if (!isValid()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HString();
    }
    hSetStatus(status, HStatus::kSuccess);
    return HString(scene().fullPathName(toRaw(mNodes)));
}

HString HDagPath::partialPathName(HStatus* status) const
{
    if (!isValid()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HString();
    }
    hSetStatus(status, HStatus::kSuccess);
    return HString(scene().partialPathName(toRaw(mNodes)));
}

HObject HDagPath::node(HStatus* status) const
{
    if (!isValid()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    hSetStatus(status, HStatus::kSuccess);
    return HObject(leaf());
}

HObject HDagPath::transform(HStatus* status) const
{
    if (!isValid() || mNodes.empty()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    // Searched from the leaf upwards: for |a|b|s, with s a shape under transform b, the first hit
    // is b. The test compares before it decrements, so index 0 is still visited and the loop then
    // ends.
    for (size_t i = mNodes.size(); i-- > 0;) {
        if (mNodes[i]->type->isA(transformTypeName())) {
            hSetStatus(status, HStatus::kSuccess);
            return HObject(mNodes[i]);
        }
    }
    hSetStatus(status, HStatus::kInvalidParameter);
    return HObject();
}

// Counts the stored nodes without asking isValid, so a path whose nodes have moved still has its
// length.
unsigned int HDagPath::length(HStatus* status) const
{
    hSetStatus(status, mSet ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return static_cast<unsigned int>(mNodes.size());
}

// Popping all the nodes leaves an empty but still set path, the world. From |a|b|c, pop(2) leaves
// |a and pop(4) is refused.
HStatus HDagPath::pop(unsigned int count)
{
    if (!mSet || count > mNodes.size()) {
        return HStatus::kInvalidParameter;
    }
    mNodes.resize(mNodes.size() - count);
    mValidAt = 0;
    return HStatus::kSuccess;
}

HStatus HDagPath::push(const HObject& child)
{
    auto c = std::dynamic_pointer_cast<hoxa::HostNode>(child.impl());
    auto l = leaf();
    if (!c || !l) {
        return HStatus::kInvalidParameter;
    }
    // The child must already have the leaf as one of its parents: push extends the path and does
    // not link nodes. Only this last link is checked here.
    for (auto* p : c->parents) {
        if (p == l.get()) {
            mNodes.push_back(c);
            mValidAt = 0;
            return HStatus::kSuccess;
        }
    }
    return HStatus::kInvalidParameter;
}

HStatus HDagPath::extendToShape()
{
    if (!isValid()) {
        return HStatus::kInvalidParameter;
    }
    // A path already at a shape is a success and stays as it is, so the call can be repeated.
    auto l = leaf();
    if (l->type->isA(shapeTypeName())) {
        return HStatus::kSuccess;
    }
    auto shapes = shapesBelow(*l);
    if (shapes.size() != 1) {
        return HStatus::kFailure;
    }
    mNodes.push_back(scene().shared(shapes.front()));
    mValidAt = 0;
    return HStatus::kSuccess;
}

// index counts only the non-intermediate shapes, in child order, unlike child(), which counts all
// children.
HStatus HDagPath::extendToShapeDirectlyBelow(unsigned int index)
{
    if (!isValid()) {
        return HStatus::kInvalidParameter;
    }
    auto shapes = shapesBelow(*leaf());
    if (index >= shapes.size()) {
        return HStatus::kInvalidParameter;
    }
    mNodes.push_back(scene().shared(shapes[index]));
    mValidAt = 0;
    return HStatus::kSuccess;
}

HStatus HDagPath::numberOfShapesDirectlyBelow(unsigned int& count) const
{
    if (!isValid()) {
        return HStatus::kInvalidParameter;
    }
    count = static_cast<unsigned int>(shapesBelow(*leaf()).size());
    return HStatus::kSuccess;
}

unsigned int HDagPath::childCount(HStatus* status) const
{
    if (!isValid()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return 0;
    }
    hSetStatus(status, HStatus::kSuccess);
    return static_cast<unsigned int>(leaf()->children.size());
}

HObject HDagPath::child(unsigned int index, HStatus* status) const
{
    if (!isValid() || index >= leaf()->children.size()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    hSetStatus(status, HStatus::kSuccess);
    return HObject(scene().shared(leaf()->children[index]));
}

// Finds this path's place among all ways to the leaf by comparing node pointers. With the ways
// |a|s and |b|s, in that order, |b|s gives 1. 0 is also returned on failure, so status tells the
// two apart.
unsigned int HDagPath::instanceNumber(HStatus* status) const
{
    if (!isValid()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return 0;
    }
    auto raw = toRaw(mNodes);
    auto all = scene().allPathsTo(leaf().get());
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == raw) {
            hSetStatus(status, HStatus::kSuccess);
            return static_cast<unsigned int>(i);
        }
    }
    hSetStatus(status, HStatus::kFailure);
    return 0;
}

bool HDagPath::isInstanced(HStatus* status) const
{
    if (!isValid()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return false;
    }
    hSetStatus(status, HStatus::kSuccess);
    // Telling one path from several needs a count of no more than two.
    return scene().pathCount(leaf().get(), 2) > 1;
}

// The status is kSuccess even for a path that is not valid; only the returned value tells. A set,
// empty path is valid, since the world has no link above it to check.
bool HDagPath::isValid(HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    if (!mSet) {
        return false;
    }
    // Re-walking the path costs its length; while no DAG change happened
    // since it was last found valid, it still is.
    const std::uint64_t now = hoxa::HostScene::dagChangeCount();
    if (mValidAt == now) {
        return true;
    }
    // Each node must be alive and have the one before it among its parents, beginning with the
    // world. In |a|b, moving b under c breaks the link from a to b, and the answer is false.
    hoxa::HostNode* parent = scene().world().get();
    for (const auto& n : mNodes) {
        if (!n->alive) {
            return false;
        }
        bool linked = false;
        for (auto* p : n->parents) {
            linked = linked || p == parent;
        }
        if (!linked) {
            return false;
        }
        parent = n.get();
    }
    // Noted only after a full good walk, so a broken path is walked again on the next call.
    mValidAt = now;
    return true;
}

bool HDagPath::hasFn(HFn::Type type, HStatus* status) const
{
    if (!isValid()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return false;
    }
    hSetStatus(status, HStatus::kSuccess);
    const hoxa::HostNode* l = mNodes.empty() ? scene().world().get() : mNodes.back().get();
    if (l->hasFn(type)) {
        return true;
    }
    // A transform answers for its shape too.
    if (l->type->isA(transformTypeName())) {
        // Only the first non-intermediate shape is asked, so a transform with two shapes can
        // answer here although extendToShape fails for it.
        const hoxa::HostNode* shape = firstShapeBelow(*l);
        if (shape != nullptr && shape->hasFn(type)) {
            return true;
        }
    }
    return false;
}

HFn::Type HDagPath::apiType(HStatus* status) const
{
    if (!isValid()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HFn::kInvalid;
    }
    hSetStatus(status, HStatus::kSuccess);
    return static_cast<HFn::Type>(leaf()->apiType());
}

HMatrix HDagPath::inclusiveMatrix(HStatus* status) const
{
    if (!isValid()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HMatrix();
    }
    hSetStatus(status, HStatus::kSuccess);
    double m[4][4];
    scene().inclusiveMatrix(toRaw(mNodes), m);
    return HMatrix(m);
}

HMatrix HDagPath::exclusiveMatrix(HStatus* status) const
{
    if (!isValid()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HMatrix();
    }
    hSetStatus(status, HStatus::kSuccess);
    auto raw = toRaw(mNodes);
    // Leaving out the leaf gives the matrix of what lies above it. The world's path is empty
    // already and must not be popped.
    if (!raw.empty()) {
        raw.pop_back();
    }
    double m[4][4];
    scene().inclusiveMatrix(raw, m);
    return HMatrix(m);
}

// On an invalid path, status carries the failure and the result is the inverse of a default
// matrix.
HMatrix HDagPath::inclusiveMatrixInverse(HStatus* status) const
{
    return inclusiveMatrix(status).inverse();
}

HMatrix HDagPath::exclusiveMatrixInverse(HStatus* status) const
{
    return exclusiveMatrix(status).inverse();
}

HStatus HDagPath::set(const HDagPath& other)
{
    *this = other;
    return HStatus::kSuccess;
}

// Compares the nodes by pointer, in order, and leaves mValidAt out: equal paths may have been
// checked at different times.
bool HDagPath::operator==(const HDagPath& other) const
{
    return mSet == other.mSet && mNodes == other.mNodes;
}
