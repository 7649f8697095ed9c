/*
 * Gives API callers access to one host node through a handle: its name, type, lock, attributes,
 * plugs and connections. Most methods first call hostNode, which yields null unless the handle
 * refers to a live node; they then report kInvalidParameter and return an empty, zero or false
 * result. Work on the graph goes through the session's scene, which makes nodes, renames them and
 * builds plug addresses. Static attributes belong to the node's type and dynamic ones to the node
 * itself, so lookups by index or identity try the type first. Edits to the lock or the dynamic
 * attributes call aboutToChange before touching the node.
 */
#include "api/HFnDependencyNode.h"
#include "base/core/VThreadScratch.h"

#include "api/HPlugArray.h"
#include "host/HostSessionScene.h"
#include "host/HostAttribute.h"
#include "host/HostMesh.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSession.h"

#include <algorithm>

namespace {

using hoxa::detail::scene;

// Lists a parent before its children, depth first. addAttribute uses the list to check each name
// of a compound, not just the top one.
void flatten(const std::shared_ptr<hoxa::HostAttribute>& a, std::vector<std::shared_ptr<hoxa::HostAttribute>>& out)
{
    out.push_back(a);
    for (const auto& c : a->children()) {
        flatten(c, out);
    }
}

// Counts the root too, so a lone attribute gives 1 and a compound with three plain children gives
// 4.
size_t treeSize(const hoxa::HostAttribute& root)
{
    size_t size = 1;
    for (const auto& c : root.children()) {
        size += treeSize(*c);
    }
    return size;
}

// A node's dynamic attributes come after its type's static ones in index
// order, each top-level one followed by its nested ones. The attribute at
// index within root's tree in that order, found without making a list; null
// when the tree is shorter, index then less the tree's size.
std::shared_ptr<hoxa::HostAttribute> nthDynamic(const std::shared_ptr<hoxa::HostAttribute>& root, size_t& index)
{
    if (index == 0) {
        return root;
    }
    --index;
    // The index is passed by reference, so each subtree that fails has taken its own size off it.
    // With a root holding x and y, index 2 drops to 1 at the root and to 0 in x, and y is then
    // returned.
    for (const auto& c : root->children()) {
        if (auto found = nthDynamic(c, index)) {
            return found;
        }
    }
    return nullptr;
}

// Compares by address, not by name: an attribute of the same name made for another node does not
// match.
bool treeHolds(const hoxa::HostAttribute& root, const hoxa::HostAttribute* attr)
{
    if (&root == attr) {
        return true;
    }
    for (const auto& c : root.children()) {
        if (treeHolds(*c, attr)) {
            return true;
        }
    }
    return false;
}

// The attribute is one of the node's, static or dynamic (nested too); asked
// for every attribute a plug-in reaches, so nothing is copied.
bool belongsTo(const hoxa::HostNode& node, const hoxa::HostAttribute* attr)
{
    // A null attribute belongs to no node, so callers may pass on the result of a failed cast
    // without a check of their own.
    if (attr == nullptr) {
        return false;
    }
    if (node.type->holdsAttribute(attr)) {
        return true;
    }
    for (const auto& a : node.dynamicAttributes) {
        if (treeHolds(*a, attr)) {
            return true;
        }
    }
    return false;
}

bool belongsTo(const hoxa::HostNode& node, const std::shared_ptr<hoxa::HostAttribute>& attr)
{
    return belongsTo(node, attr.get());
}

} // namespace

HFnDependencyNode::HFnDependencyNode(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnDependencyNode::type() const
{
    return HFn::kDependencyNode;
}

// The gate for nearly all methods here. A handle can outlast its node's place in the scene, so the
// alive flag is tested as well as the object's kind; null covers an empty handle, an object that
// is not a node and a node no longer alive.
std::shared_ptr<hoxa::HostNode> HFnDependencyNode::hostNode() const
{
    const auto& object = mObject.impl();
    const hoxa::HostNode* n = object ? object->asNode() : nullptr;
    if (n == nullptr || !n->alive) {
        return nullptr;
    }
    // Shares the handle's ownership of the object.
    return std::shared_ptr<hoxa::HostNode>(object, const_cast<hoxa::HostNode*>(n));
}

HObject HFnDependencyNode::create(const HString& typeName, HStatus* status)
{
    return create(typeName, HString(), status);
}

HObject HFnDependencyNode::create(const HString& typeName, const HString& name, HStatus* status)
{
    auto& session = hoxa::HostSession::instance();
    if (session.shouldFail("HFnDependencyNode::create")) {
        hSetStatus(status, HStatus::kFailure);
        return HObject();
    }
    int code = 0;
    // A null node means failure, and code then holds the status value to hand back. The set stays
    // attached to its earlier object in that case; it moves to the new node only on success.
    auto node = session.scene().createNode(typeName.str(), nullptr, name.str(), code);
    if (!node) {
        hSetStatus(status, static_cast<HStatus::HStatusCode>(code));
        return HObject();
    }
    HObject object(node);
    setObject(object);
    hSetStatus(status, HStatus::kSuccess);
    return object;
}

HString HFnDependencyNode::name(HStatus* status) const
{
    auto n = hostNode();
    hSetStatus(status, n ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return n ? HString(n->name) : HString();
}

HString HFnDependencyNode::setName(const HString& newName, bool createNamespace, HStatus* status)
{
    auto n = hostNode();
    auto& session = hoxa::HostSession::instance();
    if (!n || session.shouldFail("HFnDependencyNode::setName")) {
        // A missing node takes precedence: kInvalidParameter without one, kFailure when the
        // session makes the call fail.
        hSetStatus(status, n ? HStatus::kFailure : HStatus::kInvalidParameter);
        return HString();
    }
    std::string requested = newName.str();
    size_t colon = requested.rfind(':');
    // Only the part before the last colon is a namespace: "a:b:c" gives "a:b". A name such as ":c"
    // has its colon at position 0, so it skips the namespace check.
    if (colon != std::string::npos && colon > 0) {
        std::string ns = requested.substr(0, colon);
        if (!session.scene().namespaceExists(ns)) {
            if (!createNamespace) {
                hSetStatus(status, HStatus::kInvalidParameter);
                return HString();
            }
            // The namespace is passed on with one leading colon whether or not the caller wrote
            // it: both "a:b" and ":a:b" become ":a:b".
            session.scene().addNamespace(":" + (ns[0] == ':' ? ns.substr(1) : ns));
        }
    }
    // An empty result means the scene refused the name. Otherwise the caller must use the returned
    // name, as it can differ from the requested one.
    std::string taken = session.scene().rename(*n, requested);
    if (taken.empty()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HString();
    }
    hSetStatus(status, HStatus::kSuccess);
    return HString(taken);
}

HTypeId HFnDependencyNode::typeId(HStatus* status) const
{
    auto n = hostNode();
    hSetStatus(status, n ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return n ? HTypeId(n->type->typeId()) : HTypeId();
}

HString HFnDependencyNode::typeName(HStatus* status) const
{
    auto n = hostNode();
    hSetStatus(status, n ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return n ? HString(n->type->name()) : HString();
}

bool HFnDependencyNode::hasUniqueName(HStatus* status) const
{
    auto n = hostNode();
    hSetStatus(status, n ? HStatus::kSuccess : HStatus::kInvalidParameter);
    // False also stands for a missing node; the status tells the two cases apart.
    return n && scene().isNameUnique(*n);
}

HString HFnDependencyNode::parentNamespace(HStatus* status) const
{
    auto n = hostNode();
    hSetStatus(status, n ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return n ? HString(n->namespaceName()) : HString();
}

bool HFnDependencyNode::isShared(HStatus* status) const
{
    // The answer is the same for any node; the handle is looked up only to set the status.
    hSetStatus(status, hostNode() ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return false;
}

bool HFnDependencyNode::canBeWritten(HStatus* status) const
{
    auto n = hostNode();
    hSetStatus(status, n ? HStatus::kSuccess : HStatus::kInvalidParameter);
    // True for any live node, locked or not: the lock flag plays no part here.
    return n != nullptr;
}

bool HFnDependencyNode::isLocked(HStatus* status) const
{
    auto n = hostNode();
    hSetStatus(status, n ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return n && n->locked;
}

HStatus HFnDependencyNode::setLocked(bool locked)
{
    auto n = hostNode();
    if (!n) {
        return HStatus::kInvalidParameter;
    }
    // The scene is told before the flag is written, so it still sees the node in its old state.
    scene().aboutToChange(*n);
    n->locked = locked;
    return HStatus::kSuccess;
}

bool HFnDependencyNode::isFromReferencedFile(HStatus* status) const
{
    hSetStatus(status, hostNode() ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return false;
}

unsigned int HFnDependencyNode::attributeCount(HStatus* status) const
{
    auto n = hostNode();
    if (!n) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return 0;
    }
    hSetStatus(status, HStatus::kSuccess);
    // Dynamic attributes are stored as trees, so each tree is counted in full to match the flat
    // static list. Ten static attributes and one dynamic compound with three plain children give
    // 14.
    size_t dynamics = 0;
    for (const auto& a : n->dynamicAttributes) {
        dynamics += treeSize(*a);
    }
    return static_cast<unsigned int>(n->type->flatAttributes().size() + dynamics);
}

unsigned int HFnDependencyNode::staticAttributeCount(HStatus* status) const
{
    // Reads the node through a plain pointer and so repeats hostNode's tests for a null handle, a
    // wrong kind and a node that is not alive.
    const hoxa::HostNode* n = mObject.impl() ? mObject.impl()->asNode() : nullptr;
    if (n == nullptr || !n->alive) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return 0;
    }
    hSetStatus(status, HStatus::kSuccess);
    return static_cast<unsigned int>(n->type->flatAttributes().size());
}

HObject HFnDependencyNode::attribute(unsigned int index, HStatus* status) const
{
    auto n = hostNode();
    if (!n) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    const auto& statics = n->type->flatAttributes();
    if (index < statics.size()) {
        hSetStatus(status, HStatus::kSuccess);
        return HObject(statics[index]);
    }
    // The subtraction cannot wrap, as smaller indices returned above. rest then carries over from
    // tree to tree: with 10 static attributes, index 12 gives 2, a first dynamic attribute without
    // children lowers it to 1, and the next tree yields its first child.
    size_t rest = index - statics.size();
    for (const auto& a : n->dynamicAttributes) {
        if (auto found = nthDynamic(a, rest)) {
            hSetStatus(status, HStatus::kSuccess);
            return HObject(found);
        }
    }
    hSetStatus(status, HStatus::kInvalidParameter);
    return HObject();
}

HObject HFnDependencyNode::attribute(const HString& attributeName, HStatus* status) const
{
    auto n = hostNode();
    if (!n) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    auto a = n->findAttribute(attributeName.str());
    hSetStatus(status, a ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return a ? HObject(a) : HObject();
}

bool HFnDependencyNode::hasAttribute(const HString& attributeName, HStatus* status) const
{
    auto n = hostNode();
    hSetStatus(status, n ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return n && n->findAttribute(attributeName.str());
}

HFnDependencyNode::HAttrClass HFnDependencyNode::attributeClass(const HObject& attribute, HStatus* status) const
{
    // Asked for every attribute of a node in turn: the node and the
    // attribute are looked at through plain pointers, without taking a
    // reference on either.
    const hoxa::HostNode* n = mObject.impl() ? mObject.impl()->asNode() : nullptr;
    const hoxa::HostAttribute* a = attribute.impl() ? attribute.impl()->asAttribute() : nullptr;
    if (n == nullptr || !n->alive || !belongsTo(*n, a)) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return kInvalidAttr;
    }
    hSetStatus(status, HStatus::kSuccess);
    // addAttribute sets the dynamic flag and the class on the top attribute only, so a nested one
    // takes its answer from the root of its tree. The plain pointer stays valid because the node
    // or its type holds the tree.
    const hoxa::HostAttribute* root = a;
    for (auto p = root->parent(); p; p = p->parent()) {
        root = p.get();
    }
    return static_cast<HAttrClass>(root->dynamic ? root->attributeClass : kNormalAttr);
}

HStatus HFnDependencyNode::addAttribute(const HObject& attribute, HAttrClass type)
{
    auto n = hostNode();
    auto a = std::dynamic_pointer_cast<hoxa::HostAttribute>(attribute.impl());
    // Only a top-level attribute can be added, since its children come along with it, and the
    // class must be one of the two dynamic ones; kNormalAttr is refused.
    if (!n || !a || a->parent() || (type != kLocalDynamicAttr && type != kGlobalDynamicAttr)) {
        return HStatus::kInvalidParameter;
    }
    if (hoxa::HostSession::instance().shouldFail("HFnDependencyNode::addAttribute")) {
        return HStatus::kFailure;
    }
    // Every name of the new tree must be free on the node.
    std::vector<std::shared_ptr<hoxa::HostAttribute>> tree;
    flatten(a, tree);
    for (const auto& t : tree) {
        // A short name may be empty, a long name may not. The whole tree is checked before
        // anything changes, so a refused attribute leaves the node as it was.
        if (t->name.empty() || n->findAttribute(t->name) || (!t->shortName.empty() && n->findAttribute(t->shortName))) {
            return HStatus(HStatus::kInvalidParameter, "attribute name is already in use");
        }
    }
    scene().aboutToChange(*n);
    a->dynamic = true;
    a->attributeClass = type;
    // The node shares the attribute object with the caller's handle; no copy is made.
    n->dynamicAttributes.push_back(a);
    return HStatus::kSuccess;
}

HStatus HFnDependencyNode::removeAttribute(const HObject& attribute, HAttrClass)
{
    auto n = hostNode();
    auto a = std::dynamic_pointer_cast<hoxa::HostAttribute>(attribute.impl());
    if (!n || !a) {
        return HStatus::kInvalidParameter;
    }
    // Searches top-level dynamic attributes only, so a static attribute or a child of a compound
    // is refused.
    auto it = std::find(n->dynamicAttributes.begin(), n->dynamicAttributes.end(), a);
    if (it == n->dynamicAttributes.end()) {
        return HStatus::kInvalidParameter;
    }
    // Drop the values, elements and connections of the attribute.
    hoxa::HostPlugAddress top = scene().plug(n, a);
    std::string key = top.key();
    // Matches the attribute's own key and those beneath it. For the key "foo" that takes in
    // "foo.x" and "foo[2]" but not "foobar", which is why the character after the prefix is
    // tested.
    auto under = [&](const std::string& k) {
        return k == key || (k.size() > key.size() && k.compare(0, key.size(), key) == 0 &&
                            (k[key.size()] == '.' || k[key.size()] == '['));
    };
    scene().aboutToChange(*n);
    // The other values stay as they are, a live mesh's or curve's written
    // out first (the scene drops them below).
    hoxa::HostScene::settleLiveValues(*n);
    for (auto v = n->values.begin(); v != n->values.end();) {
        // erase returns the next entry, which keeps the walk valid while entries are removed.
        v = under(v->first) ? n->values.erase(v) : std::next(v);
    }
    for (auto e = n->elements.begin(); e != n->elements.end();) {
        e = under(e->first) ? n->elements.erase(e) : std::next(e);
    }
    scene().noteStoredValuesChanged(*n);
    // Connections are gathered first and cut afterwards, so none is removed during the walk. A
    // link counts when either end lies on the attribute or below it.
    std::vector<hoxa::HostScene::Connection> doomed;
    for (const auto& c : scene().connectionsOf(*n)) {
        if (top.contains(c.source) || top.contains(c.destination)) {
            doomed.push_back(c);
        }
    }
    for (const auto& c : doomed) {
        scene().disconnect(c.source, c.destination);
    }
    // Comes last: the iterator found at the start is still valid because nothing above changes
    // this list.
    n->dynamicAttributes.erase(it);
    return HStatus::kSuccess;
}

HPlug HFnDependencyNode::findPlug(const HString& attributeName, HStatus* status) const
{
    return findPlug(attributeName, false, status);
}

HPlug HFnDependencyNode::findPlug(const HString& attributeName, bool, HStatus* status) const
{
    return plugNamed(attributeName.str(), status);
}

HPlug HFnDependencyNode::plugNamed(const char* attributeName, HStatus* status) const
{
    struct PlugName;
    // Reuses one string per thread, with PlugName as the tag that picks the buffer, so repeated
    // lookups need not allocate each time. The text must not be null, as assign reads up to its
    // terminator.
    std::string& name = VThreadScratch<std::string, PlugName>::Get();
    name.assign(attributeName);
    return plugNamed(name, status);
}

HPlug HFnDependencyNode::plugNamed(const std::string& attributeName, HStatus* status) const
{
    auto n = hostNode();
    if (!n) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HPlug();
    }
    auto a = n->findAttribute(attributeName);
    if (!a) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HPlug();
    }
    hSetStatus(status, HStatus::kSuccess);
    return HPlug(scene().plug(n, a));
}

HPlug HFnDependencyNode::findPlug(const HObject& attribute, HStatus* status) const
{
    return findPlug(attribute, false, status);
}

// The flag has no effect on the result. An attribute of another node is refused, so a plug never
// pairs a node with an attribute it does not have.
HPlug HFnDependencyNode::findPlug(const HObject& attribute, bool, HStatus* status) const
{
    auto n = hostNode();
    auto a = std::dynamic_pointer_cast<hoxa::HostAttribute>(attribute.impl());
    if (!n || !belongsTo(*n, a)) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HPlug();
    }
    hSetStatus(status, HStatus::kSuccess);
    return HPlug(scene().plug(n, a));
}

HStatus HFnDependencyNode::getConnections(HPlugArray& plugs) const
{
    plugs.clear();
    auto n = hostNode();
    if (!n) {
        return HStatus::kInvalidParameter;
    }
    std::vector<hoxa::HostPlugAddress> seen;
    for (const auto& c : scene().connectionsOf(*n)) {
        // Both ends are tested because a connection may join two plugs of this node, and then both
        // are listed. A source that feeds three destinations is listed once.
        for (const auto* p : {&c.source, &c.destination}) {
            if (p->node() == n && std::find(seen.begin(), seen.end(), *p) == seen.end()) {
                seen.push_back(*p);
                plugs.append(HPlug(*p));
            }
        }
    }
    // A live node without connections gives kFailure with an empty array; kInvalidParameter is
    // kept for a missing node.
    return plugs.length() ? HStatus::kSuccess : HStatus::kFailure;
}
