/*
 * Edits a blend shape through plugs on its node, so the deformer's state lives in the scene and
 * not in the function set. Callers pass shapes or transforms, which are first resolved to a shape
 * that takes geometry; the shape's geometry index then selects the branch of "inputTarget" that
 * holds its targets. Adding a target connects the target shape's output into that branch and makes
 * sure a weight element exists for it. The weight calls work on the "weight" array by logical
 * index. create attaches the set to the new node; the other calls need a set that is already
 * attached.
 */
#include "api/HFnBlendShapeDeformer.h"

#include "host/HostSessionScene.h"
#include "host/HostAttribute.h"
#include "host/HostDeformer.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "host/HostSceneAccess.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using NodePtr = std::shared_ptr<hoxa::HostNode>;

using hoxa::detail::scene;

// The shape an object stands for: itself, or a transform's first shape
// that takes geometry.
NodePtr shapeOf(const HObject& object)
{
    auto node = std::dynamic_pointer_cast<hoxa::HostNode>(object.impl());
    if (!node || !node->alive) {
        return nullptr;
    }
    // The object itself is tried before its children, so a shape passed directly is never swapped
    // for another one.
    if (hoxa::HostDeformer::geometryInput(*node)) {
        return node;
    }
    for (hoxa::HostNode* child : node->children) {
        if (child->alive && hoxa::HostDeformer::geometryInput(*child)) {
            return scene().shared(child);
        }
    }
    return nullptr;
}

// Builds inputTarget[base].inputTargetGroup[weightIndex], the part of the path that addTarget and
// getTargets share. Base 0 with weight 2 gives inputTarget[0].inputTargetGroup[2]. Both callers
// ask for it before they test the geometry index, so base can be negative here; they then drop the
// address.
hoxa::HostPlugAddress groupPlug(const NodePtr& deformer, int base, int weightIndex)
{
    auto target = deformer->findAttribute("inputTarget");
    auto group = deformer->findAttribute("inputTargetGroup");
    if (!target || !group) {
        return hoxa::HostPlugAddress();
    }
    return scene().plug(deformer, target).element(base).child(group).element(weightIndex);
}

using hoxa::detail::plugOf;

} // namespace

HFnBlendShapeDeformer::HFnBlendShapeDeformer(const HObject& object, HStatus* status)
{
    // Attaching happens in this constructor body because type() is virtual: it resolves to
    // kBlendShape only once the base constructors are done.
    hSetStatus(status, setObject(object));
}

HFn::Type HFnBlendShapeDeformer::type() const
{
    return HFn::kBlendShape;
}

HObject HFnBlendShapeDeformer::create(const HObject& baseObject, Origin origin, HStatus* status)
{
    // The base is resolved before the node is made, so an unsuitable object fails without changing
    // the scene.
    NodePtr base = shapeOf(baseObject);
    if (!base) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    int code = 0;
    NodePtr node = scene().createNode("blendShape", nullptr, "", code);
    if (!node) {
        hSetStatus(status, HStatus::kFailure);
        return HObject();
    }
    // A negative index means the geometry was not attached. The new node is deleted again so that
    // a failed create does not leave a blend shape without a base.
    if (hoxa::HostDeformer::attachGeometry(scene(), node, base) < 0) {
        scene().deleteNode(node);
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    // The plug holds 0 for world and 1 for local, the reverse of the Origin enum values, so a
    // plain cast would swap the two.
    scene().setValue(plugOf(node, "origin"), hoxa::HostValue::ofNumber(origin == kWorldOrigin ? 0.0 : 1.0));
    setObject(HObject(node));
    hSetStatus(status, HStatus::kSuccess);
    return HObject(node);
}

HStatus HFnBlendShapeDeformer::addBaseObject(const HObject& object)
{
    auto node = hostNode();
    NodePtr base = shapeOf(object);
    if (!node || !base) {
        return HStatus::kInvalidParameter;
    }
    return hoxa::HostDeformer::attachGeometry(scene(), node, base) >= 0 ? HStatus::kSuccess : HStatus::kFailure;
}

HStatus HFnBlendShapeDeformer::getBaseObjects(HObjectArray& objects) const
{
    return getOutputGeometry(objects);
}

// Checks its input, finds the group of this base and weight, connects the target's geometry, and
// last of all sees to the weight element. The base must already be a geometry of this deformer.
HStatus HFnBlendShapeDeformer::addTarget(const HObject& baseObject, int weightIndex, const HObject& newTarget,
                                         double fullWeight)
{
    auto node = hostNode();
    NodePtr base = shapeOf(baseObject);
    NodePtr target = shapeOf(newTarget);
    // The weight test is written as a negated range so that NaN is refused along with 0 and values
    // above 1. The index bound is inclusive.
    if (!node || !base || !target || weightIndex < 0 || weightIndex > hoxa::HostDeformer::kMaxInfluences ||
        !(fullWeight > 0.0 && fullWeight <= 1.0)) {
        return HStatus::kInvalidParameter;
    }
    int geometry = hoxa::HostDeformer::geometryIndex(scene(), node, base.get());
    hoxa::HostPlugAddress group = groupPlug(node, geometry, weightIndex);
    auto item = node->findAttribute("inputTargetItem");
    auto geom = node->findAttribute("inputGeomTarget");
    // Meshes give their geometry on a different plug from the other shapes.
    hoxa::HostPlugAddress source = plugOf(target, target->type->isA("mesh") ? "worldMesh" : "worldSpace");
    if (geometry < 0 || group.isNull() || !item || !geom || source.isNull()) {
        return HStatus::kInvalidParameter;
    }
    // The full weight is coded in the item index to a thousandth: 0.5 gives 5500 and 1.0 gives
    // 6000. Weights that round to the same thousandth share one item.
    int itemIndex = 5000 + static_cast<int>(std::lround(fullWeight * 1000.0));
    hoxa::HostPlugAddress destination = group.child(item).element(itemIndex).child(geom);
    int s = scene().connect(source.element(0), destination);
    // A refused connection returns the scene's code at once, before a weight element is made.
    if (s != 0) {
        return static_cast<HStatus::HStatusCode>(s);
    }
    hoxa::HostPlugAddress weights = plugOf(node, "weight");
    if (!weights.isNull()) {
        auto used = scene().logicalIndices(weights);
        // Only an unused weight is set to 0. Adding an in-between target to a weight already in
        // use keeps its current value.
        if (std::find(used.begin(), used.end(), weightIndex) == used.end()) {
            scene().setValue(weights.element(weightIndex), hoxa::HostValue::ofNumber(0.0));
        }
    }
    return HStatus::kSuccess;
}

HStatus HFnBlendShapeDeformer::getTargets(const HObject& baseObject, int weightIndex, HObjectArray& targets) const
{
    auto node = hostNode();
    NodePtr base = shapeOf(baseObject);
    if (!node || !base || weightIndex < 0) {
        return HStatus::kInvalidParameter;
    }
    int geometry = hoxa::HostDeformer::geometryIndex(scene(), node, base.get());
    hoxa::HostPlugAddress group = groupPlug(node, geometry, weightIndex);
    auto item = node->findAttribute("inputTargetItem");
    auto geom = node->findAttribute("inputGeomTarget");
    if (geometry < 0 || group.isNull() || !item || !geom) {
        return HStatus::kInvalidParameter;
    }
    // Cleared only after the checks, so a refused call leaves the caller's array as it was.
    targets.clear();
    hoxa::HostPlugAddress items = group.child(item);
    for (int index : scene().logicalIndices(items)) {
        for (const auto& source : scene().sourcesOf(items.element(index).child(geom))) {
            // What comes back is the node at the source of the connection, so a target that was
            // added through its transform is listed as its shape.
            targets.append(HObject(source.node()));
        }
    }
    return HStatus::kSuccess;
}

HStatus HFnBlendShapeDeformer::weightIndexList(HIntArray& indices) const
{
    auto node = hostNode();
    if (!node) {
        return HStatus::kInvalidParameter;
    }
    // The set merges both sources without duplicates and in rising order. Weight elements 0 and 2
    // with target groups 2 and 3 give 0, 2, 3.
    std::set<int> all;
    for (int i : scene().logicalIndices(plugOf(node, "weight"))) {
        all.insert(i);
    }
    hoxa::HostPlugAddress targets = plugOf(node, "inputTarget");
    auto group = node->findAttribute("inputTargetGroup");
    for (int base : scene().logicalIndices(targets)) {
        for (int i : scene().logicalIndices(targets.element(base).child(group))) {
            all.insert(i);
        }
    }
    indices.clear();
    for (int i : all) {
        indices.append(i);
    }
    return HStatus::kSuccess;
}

// Counts the indices in use, not the highest one plus one: indices 0 and 5 give 2. To visit the
// weights, go through weightIndexList instead of counting up to this number.
unsigned int HFnBlendShapeDeformer::numWeights(HStatus* status) const
{
    HIntArray indices;
    HStatus s = weightIndexList(indices);
    hSetStatus(status, s);
    return indices.length();
}

float HFnBlendShapeDeformer::weight(unsigned int index, HStatus* status) const
{
    auto node = hostNode();
    hoxa::HostPlugAddress weights = plugOf(node, "weight");
    hoxa::HostValue v;
    // The bound is tested while the index is still unsigned, so a huge value cannot become
    // negative in the cast to int.
    if (weights.isNull() || index > static_cast<unsigned>(hoxa::HostDeformer::kMaxInfluences) ||
        !scene().getValue(weights.element(static_cast<int>(index)), v)) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return 0.0f;
    }
    hSetStatus(status, HStatus::kSuccess);
    return static_cast<float>(v.number());
}

HStatus HFnBlendShapeDeformer::setWeight(unsigned int index, float weight)
{
    auto node = hostNode();
    hoxa::HostPlugAddress weights = plugOf(node, "weight");
    if (weights.isNull() || index > static_cast<unsigned>(hoxa::HostDeformer::kMaxInfluences)) {
        return HStatus::kInvalidParameter;
    }
    return static_cast<HStatus::HStatusCode>(
        scene().setValue(weights.element(static_cast<int>(index)), hoxa::HostValue::ofNumber(weight)));
}

HFnBlendShapeDeformer::Origin HFnBlendShapeDeformer::origin(HStatus* status) const
{
    hoxa::HostValue v;
    hoxa::HostPlugAddress plug = plugOf(hostNode(), "origin");
    bool ok = !plug.isNull() && scene().getValue(plug, v);
    hSetStatus(status, ok ? HStatus::kSuccess : HStatus::kInvalidParameter);
    // Nonzero values read as local, and so does a failure; only the status tells these apart.
    return ok && v.number() == 0.0 ? kWorldOrigin : kLocalOrigin;
}
