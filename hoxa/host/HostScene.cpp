#include "host/HostScene.h"
#include "base/core/VThreadScratch.h"
#include "host/HostSession.h"

#include "api/HFn.h"
#include "api/HStatus.h"
#include "host/HostAnimCurve.h"
#include "host/HostAttribute.h"
#include "host/HostMesh.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostTransformTypes.h"
#include "host/HostTypeRegistry.h"

#include <algorithm>
#include <map>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>

namespace hoxa {

// Starts at 1 so that a path's zero means "never checked".
std::atomic<std::uint64_t> HostScene::sDagChangeCount{1};

namespace {

const int kMaxEvaluationDepth = 64;

void sceneIdentity(double m[4][4])
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            m[i][j] = i == j ? 1.0 : 0.0;
        }
    }
}

void multiply(const double a[4][4], const double b[4][4], double out[4][4])
{
    double r[4][4];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) {
                s += a[i][k] * b[k][j];
            }
            r[i][j] = s;
        }
    }
    std::memcpy(out, r, sizeof r);
}

bool validChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':';
}

} // namespace

HostScene::HostScene()
{
    int status = 0;
    (void)status;
    auto* worldType = HostTypeRegistry::instance().findType("world");
    mWorld = std::make_shared<HostNode>(worldType, "", 0);
    mLocalMatrix = HostTransformTypes::localMatrix;
    noteDagChanged();
}

HostScene::~HostScene()
{
    clear();
    noteDagChanged();
}

std::shared_ptr<HostNode> HostScene::defaultNode(const std::string& name) const
{
    if (name != "defaultShaderList1") {
        return nullptr;
    }
    if (!mDefaultShaderList) {
        const HostNodeType* type = HostTypeRegistry::instance().findType("defaultShaderList");
        if (!type) {
            return nullptr;
        }
        mDefaultShaderList = std::make_shared<HostNode>(type, name, 0);
    }
    return mDefaultShaderList;
}

void HostScene::clear()
{
    settlePendingPaths();
    noteDagChanged();
    mConnections.clear();
    for (auto& n : mNodes) {
        n->alive = false;
        n->parents.clear();
        n->children.clear();
        n->members.clear();
    }
    mNodes.clear();
    mDeadNodes = 0;
    mMemberHolders.clear();
    mNamespaceNodes.clear();
    mByName.clear();
    mEmptyNameEntries = 0;
    mNextNumber.clear();
    mWorld->children.clear();
    mNamespaces.clear();
    mCurrentNamespace.clear();
    ++mChangeCount;
}

const std::vector<std::shared_ptr<HostNode>>& HostScene::nodes() const
{
    if (mDeadNodes > 0) {
        compactNodes();
    }
    return mNodes;
}

void HostScene::compactNodes() const
{
    mNodes.erase(
        std::remove_if(mNodes.begin(), mNodes.end(), [](const std::shared_ptr<HostNode>& n) { return !n->alive; }),
        mNodes.end());
    mDeadNodes = 0;
}

std::shared_ptr<HostNode> HostScene::shared(HostNode* node) const
{
    if (!node) {
        return nullptr;
    }
    if (node == mWorld.get()) {
        return mWorld;
    }
    return std::static_pointer_cast<HostNode>(node->shared_from_this());
}

std::string HostScene::validName(const std::string& requested, const std::string& typeName) const
{
    std::string name;
    for (char c : requested) {
        name += validChar(c) ? c : (c == '#' ? '#' : '_');
    }
    // Leading colons name the root namespace.
    while (!name.empty() && name[0] == ':') {
        name.erase(0, 1);
    }
    if (name.empty() || name.back() == ':') {
        name += typeName + "#";
    }
    size_t base = name.rfind(':');
    base = base == std::string::npos ? 0 : base + 1;
    if (std::isdigit(static_cast<unsigned char>(name[base]))) {
        name.insert(base, "_");
    }
    return name;
}

const std::string& HostScene::namespaceOf(const HostNode& node)
{
    // Into room kept for the longest name indexed: no allocation here.
    const size_t colon = node.name.rfind(':');
    mNamespaceText.assign(node.name, 0, colon == std::string::npos ? 0 : colon);
    return mNamespaceText;
}

void HostScene::indexName(HostNode& node)
{
    if (!node.alive || &node == mWorld.get()) {
        return;
    }
    if (mNamespaceText.capacity() < node.name.size()) {
        mNamespaceText.reserve(node.name.size());
    }
    if (mStemText.capacity() < node.name.size()) {
        mStemText.reserve(node.name.size());
    }
    // An entry the name has already (while a journal is open, also an
    // empty one) takes the node without allocating when its list has room.
    NameEntry& entry = mByName[node.name];
    (node.isDag() ? entry.dag : entry.other).push_back(&node);
    ++mNamespaceNodes[namespaceOf(node)];
    if (!mJournal.active() && mEmptyNameEntries > 64 && mEmptyNameEntries > mByName.size() / 2) {
        dropEmptyNameEntries();
    }
}

void HostScene::unindexName(HostNode& node)
{
    auto it = mByName.find(node.name);
    if (it == mByName.end()) {
        return;
    }
    bool found = false;
    for (auto* list : {&it->second.dag, &it->second.other}) {
        auto kept = std::remove(list->begin(), list->end(), &node);
        found = found || kept != list->end();
        list->erase(kept, list->end());
    }
    // While a journal is open, an emptied entry stays with its room: a
    // rollback gives the name back its nodes without allocating.
    const bool keep = mJournal.active();
    if (it->second.dag.empty() && it->second.other.empty()) {
        if (keep) {
            ++mEmptyNameEntries;
        } else {
            mByName.erase(it);
        }
    }
    if (found) {
        auto ns = mNamespaceNodes.find(namespaceOf(node));
        if (ns != mNamespaceNodes.end() && --ns->second == 0 && !keep) {
            mNamespaceNodes.erase(ns);
        }
    }
    // The name may now be free where it was not.
    noteNameFreed(node, node.parents);
}

bool HostScene::indexed(const HostNode& node) const
{
    auto it = mByName.find(node.name);
    if (it == mByName.end()) {
        return false;
    }
    const auto& list = node.isDag() ? it->second.dag : it->second.other;
    return std::find(list.begin(), list.end(), &node) != list.end();
}

void HostScene::dropEmptyNameEntries()
{
    for (auto it = mByName.begin(); it != mByName.end();) {
        it = it->second.dag.empty() && it->second.other.empty() ? mByName.erase(it) : std::next(it);
    }
    for (auto it = mNamespaceNodes.begin(); it != mNamespaceNodes.end();) {
        it = it->second == 0 ? mNamespaceNodes.erase(it) : std::next(it);
    }
    mEmptyNameEntries = 0;
}

void HostScene::forgetNextNumbers()
{
    // A fresh table: clearing one keeps its buckets, and clearing those
    // at every deletion would cost as much as the table ever grew.
    if (!mNextNumber.empty()) {
        decltype(mNextNumber)().swap(mNextNumber);
    }
}

void HostScene::numberStem(const std::string& name, std::string& stem)
{
    // Assigned into the caller's room: no allocation when it holds the name.
    const size_t hash = name.find('#');
    stem.assign(name, 0, hash);
    if (hash != std::string::npos) {
        stem.append(name, hash + 1, std::string::npos);
    }
    size_t digits = stem.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(stem[digits - 1]))) {
        --digits;
    }
    stem.resize(digits);
}

long HostScene::numberOf(const std::string& name, size_t stemSize)
{
    // The digits of the name without its '#', from where the stem ends.
    const size_t hash = name.find('#');
    long number = 0;
    size_t digits = 0;
    size_t plainAt = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        if (i == hash) {
            continue;
        }
        if (plainAt++ < stemSize) {
            continue;
        }
        if (++digits > 8) {
            return -1;
        }
        number = number * 10 + (name[i] - '0');
    }
    return digits > 0 ? number : -1;
}

std::uint64_t HostScene::numberParentKey(const HostNode* parent)
{
    return parent != nullptr ? parent->serial + 2 : kNumberTopKey;
}

void HostScene::noteNameFreed(const HostNode& node, const std::vector<HostNode*>& parents)
{
    if (mNextNumber.empty()) {
        return;
    }
    numberStem(node.name, mStemText);
    auto counts = mNextNumber.find(mStemText);
    if (counts == mNextNumber.end()) {
        return;
    }
    // Below the freed number every other number is still taken: a count
    // past it goes back to it. A count from above it stays; one that a
    // name of no short number may fall in goes back to its start.
    const long number = numberOf(node.name, mStemText.size());
    auto lower = [number](std::map<long, long>& starts) {
        for (auto& entry : starts) {
            if (number >= 0 && number < entry.first) {
                continue;
            }
            const long freed = number >= 0 ? number : entry.first;
            if (entry.second > freed) {
                entry.second = freed;
            }
        }
    };
    auto lowerFor = [&](std::uint64_t key) {
        auto found = counts->second.find(key);
        if (found != counts->second.end()) {
            lower(found->second);
        }
    };
    if (node.isDag()) {
        // Free for the siblings it had and for nodes outside the DAG.
        if (parents.empty()) {
            lowerFor(numberParentKey(nullptr));
        }
        for (const HostNode* parent : parents) {
            lowerFor(numberParentKey(parent));
        }
        lowerFor(kNumberOutsideDagKey);
    } else {
        // A name outside the DAG is free for every node again.
        for (auto& byParent : counts->second) {
            lower(byParent.second);
        }
    }
}

void HostScene::setName(HostNode& node, const std::string& name)
{
    aboutToChange(node);
    unindexName(node);
    node.name = name;
    if (node.alive && &node != mWorld.get()) {
        indexName(node);
    }
    ++mChangeCount;
}

std::vector<HostNode*> HostScene::named(const std::string& name) const
{
    std::vector<HostNode*> nodes;
    auto it = mByName.find(name);
    if (it == mByName.end()) {
        return nodes;
    }
    for (const auto* list : {&it->second.dag, &it->second.other}) {
        for (HostNode* n : *list) {
            if (n->alive && n->name == name) {
                nodes.push_back(n);
            }
        }
    }
    std::sort(nodes.begin(), nodes.end(), [](const HostNode* a, const HostNode* b) { return a->serial < b->serial; });
    return nodes;
}

bool HostScene::nameClashes(const HostNode& node, const std::string& name) const
{
    auto it = mByName.find(name);
    if (it == mByName.end()) {
        return false;
    }
    const NameEntry& entry = it->second;
    auto isOther = [&](const HostNode* other) { return other != &node && other->alive && other->name == name; };
    if (std::any_of(entry.other.begin(), entry.other.end(), isOther)) {
        return true;
    }
    if (!node.isDag()) {
        return std::any_of(entry.dag.begin(), entry.dag.end(), isOther);
    }
    // DAG nodes may share a name unless they share a parent: look through
    // the parents' children or through the nodes of that name, whichever
    // are fewer.
    size_t siblings = 0;
    for (const HostNode* p : node.parents) {
        siblings += p->children.size();
    }
    if (!node.parents.empty() && siblings <= entry.dag.size()) {
        for (const HostNode* p : node.parents) {
            if (std::any_of(p->children.begin(), p->children.end(), isOther)) {
                return true;
            }
        }
        return false;
    }
    for (const HostNode* other : entry.dag) {
        if (!isOther(other)) {
            continue;
        }
        for (HostNode* p : other->parents) {
            if (std::find(node.parents.begin(), node.parents.end(), p) != node.parents.end()) {
                return true;
            }
        }
        if (node.parents.empty() && other->parents.empty()) {
            return true;
        }
    }
    return false;
}

std::string HostScene::uniqueName(const HostNode& node, const std::string& requested) const
{
    std::string name = requested;
    size_t hash = name.find('#');
    if (hash == std::string::npos && !nameClashes(node, name)) {
        return name;
    }
    std::string stem;
    numberStem(name, stem);
    const long number = numberOf(name, stem.size());
    const long start = number >= 0 ? number + 1 : 1;
    // Numbers taken stay taken until a name of the stem comes free, so a
    // count for a node of this kind under this parent carries on where the
    // last ended.
    std::map<long, long>* counts = nullptr;
    if (node.parents.size() <= 1) {
        const std::uint64_t parentKey =
            node.isDag() ? numberParentKey(node.parents.empty() ? nullptr : node.parents[0]) : kNumberOutsideDagKey;
        counts = &mNextNumber[stem][parentKey];
    }
    long first = start;
    if (counts != nullptr) {
        auto known = counts->find(start);
        if (known != counts->end() && known->second > first) {
            first = known->second;
        }
    }
    for (long n = first; n < start + 1000000; ++n) {
        std::string candidate = stem + std::to_string(n);
        if (!nameClashes(node, candidate)) {
            if (counts != nullptr) {
                (*counts)[start] = n;
            }
            return candidate;
        }
    }
    return stem + std::to_string(mNextSerial);
}

std::shared_ptr<HostNode> HostScene::createNode(const std::string& typeName, HostNode* parent, const std::string& name,
                                                int& statusCode)
{
    HostSession::instance().noteAllocation();
    HostNodeType* type = HostTypeRegistry::instance().findType(typeName);
    if (!type || type->isAbstract() || type->code() == HFn::kWorld) {
        statusCode = HStatus::kInvalidParameter;
        return nullptr;
    }
    if (parent && (!parent->alive && parent != mWorld.get())) {
        statusCode = HStatus::kInvalidParameter;
        return nullptr;
    }
    if (parent && parent != mWorld.get() && (!type->isDag() || !parent->isDag())) {
        statusCode = HStatus::kInvalidParameter;
        return nullptr;
    }
    if (parent && parent != mWorld.get() && dagDepth(*parent) >= kMaxDagDepth) {
        // Below the deepest level a path holds: the node would have no path.
        statusCode = HStatus::kInvalidParameter;
        return nullptr;
    }
    std::shared_ptr<HostNode> shapeParent;
    if (type->isDag() && type->isA("shape") && (!parent || parent == mWorld.get())) {
        int code = 0;
        shapeParent = createNode("transform", nullptr, "", code);
        if (!shapeParent) {
            statusCode = code;
            return nullptr;
        }
        parent = shapeParent.get();
    }
    std::shared_ptr<HostNode> node;
    try {
        node = std::make_shared<HostNode>(type, "", mNextSerial++);
        // Noted before it is linked anywhere: a rollback takes it out of
        // wherever it got to if making it fails part-way.
        mJournal.noteMade(node);
        if (type->isDag()) {
            HostNode* p = parent ? parent : mWorld.get();
            node->parents.push_back(p);
            p->children.push_back(node.get());
            noteDagChanged();
        }
        mNodes.push_back(node);
        std::string requested = name.empty() ? typeName + (shapeParent ? "Shape#" : "#") : name;
        std::string ns = mCurrentNamespace;
        std::string full = validName(requested, typeName);
        if (!ns.empty() && full.find(':') == std::string::npos) {
            full = ns + ":" + full;
        }
        node->name = uniqueName(*node, full);
        indexName(*node);
        if (type->isA("objectSet")) {
            mMemberHolders.insert(node.get());
        }
    } catch (...) {
        // Out of memory half-way: a node is made whole or not at all, its
        // transform with it.
        if (node) {
            unmakeNode(node);
        }
        if (shapeParent) {
            unmakeNode(shapeParent);
        }
        throw;
    }
    ++mChangeCount;
    statusCode = HStatus::kSuccess;
    return node;
}

void HostScene::unmakeNode(const std::shared_ptr<HostNode>& node) noexcept
{
    try {
        unindexName(*node);
    } catch (...) {
        // Not indexed yet: nothing names it.
    }
    mMemberHolders.erase(node.get());
    unlinkFromParents(*node);
    for (HostNode* child : node->children) {
        auto& parents = child->parents;
        parents.erase(std::remove(parents.begin(), parents.end(), node.get()), parents.end());
    }
    node->children.clear();
    if (!mNodes.empty() && mNodes.back() == node) {
        mNodes.pop_back();
    }
    node->alive = false;
}

void HostScene::unlinkFromParents(HostNode& node)
{
    for (HostNode* p : node.parents) {
        // A child appears once under a parent: look from both ends, so
        // that the oldest and the newest child are found straight away.
        auto& list = p->children;
        for (size_t front = 0, back = list.size(); front < back; ++front) {
            if (list[front] == &node) {
                list.erase(list.begin() + static_cast<long>(front));
                break;
            }
            if (list[--back] == &node) {
                list.erase(list.begin() + static_cast<long>(back));
                break;
            }
        }
    }
    node.parents.clear();
    noteDagChanged();
}

void HostScene::eraseNode(const std::shared_ptr<HostNode>& root)
{
    settlePendingPaths();
    // Children whose only parent goes, go too; iterative, so that a deep
    // hierarchy cannot exhaust the stack. The list is made only for them: a
    // node without children goes without allocating (a temporary node taken
    // out when memory has run out).
    std::vector<std::shared_ptr<HostNode>> doomed;
    for (size_t i = 0; i == 0 || i <= doomed.size(); ++i) {
        const std::shared_ptr<HostNode> node = i == 0 ? root : doomed[i - 1];
        if (!node->alive) {
            continue;
        }
        std::vector<HostNode*> children(node->children.begin(), node->children.end());
        if (mJournal.isOpen() && !mJournal.made(*node)) {
            // What the node was, where it hung and what it was connected
            // to, so that it can come back.
            mJournal.keepNode(*this, *node);
            for (HostNode* p : node->parents) {
                mJournal.keepNode(*this, *p);
            }
            for (HostNode* c : children) {
                mJournal.keepNode(*this, *c);
            }
            // Each connection is taken out as the scene kept it, so that
            // it goes back without allocating.
            for (std::uint64_t serial : mConnections.serialsOf(*node)) {
                mJournal.prepareEntry();
                mJournal.noteDisconnected(mConnections.take(serial));
            }
        }
        node->alive = false;
        noteDagChanged();
        for (HostNode* c : children) {
            auto& ps = c->parents;
            ps.erase(std::remove(ps.begin(), ps.end(), node.get()), ps.end());
            if (ps.empty()) {
                doomed.push_back(shared(c));
            }
        }
        node->children.clear();
        // Unindexed while it has its parents: its name comes free under them.
        unindexName(*node);
        unlinkFromParents(*node);
        node->members.clear();
        mMemberHolders.erase(node.get());
        mConnections.removeNode(*node);
        ++mDeadNodes;
    }
    // The nodes leave the list when it is next read, or once the dead are
    // as many as the living.
    if (mDeadNodes * 2 > mNodes.size()) {
        compactNodes();
    }
    // Every set and selection lets go of what names a deleted node: a
    // path through it, a component of it or a plug on it. The sets are
    // those that each deleted node lists as its holders (no other set can
    // hold it); each holder drops all its dead members at once, and with
    // them its entry in the node's list.
    auto gone = [](const std::shared_ptr<HostNode>& n) { return !n->alive; };
    auto dead = [&](const HostNode::SetMember& m) {
        return std::any_of(m.path.begin(), m.path.end(), gone) || (!m.plug.isNull() && gone(m.plug.node()));
    };
    for (size_t d = 0; d <= doomed.size(); ++d) {
        HostNode& erased = d == 0 ? *root : *doomed[d - 1];
        for (size_t h = 0; h < erased.holders.size();) {
            HostNode* holder = erased.holders[h].first;
            if (mMemberHolders.count(holder) == 0) {
                ++h;
                continue;
            }
            if (mJournal.isOpen()) {
                mJournal.keepNode(*this, *holder);
            }
            const size_t before = erased.holders.size();
            holder->members.removeIf(dead);
            if (erased.holders.size() == before) {
                ++h;
            }
        }
    }
    for (std::vector<HostNode::SetMember>* list : mMemberLists) {
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    }
}

bool HostScene::deleteNode(const std::shared_ptr<HostNode>& node)
{
    if (!node || !node->alive || node == mWorld || node->locked) {
        return false;
    }
    eraseNode(node);
    ++mChangeCount;
    return true;
}

std::string HostScene::rename(HostNode& node, const std::string& requested)
{
    bool usable = false;
    for (char c : requested) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            usable = true;
        }
    }
    if (!usable || &node == mWorld.get()) {
        return std::string();
    }
    std::string full = validName(requested, node.type->name());
    if (!mCurrentNamespace.empty() && full.find(':') == std::string::npos) {
        full = mCurrentNamespace + ":" + full;
    }
    aboutToChange(node);
    unindexName(node);
    node.name = uniqueName(node, full);
    indexName(node);
    ++mChangeCount;
    return node.name;
}

int HostScene::dagDepth(const HostNode& node) const
{
    int depth = 0;
    for (const HostNode* n = &node; n != mWorld.get() && depth <= kMaxDagDepth && !n->parents.empty();
         n = n->parents.front()) {
        ++depth;
    }
    return depth;
}

namespace {

// The levels of the DAG below node, node counted (1 for a node without
// children), walked without recursion and each node once (an instance
// under several parents is not walked again); once past most, most + 1.
int levelsFrom(const HostNode& node, int most)
{
    struct Level
    {
        const HostNode* node;
        size_t next;
        int levels;
    };
    std::unordered_map<const HostNode*, int> known;
    std::vector<Level> path{Level{&node, 0, 1}};
    while (true) {
        Level& top = path.back();
        if (top.next < top.node->children.size()) {
            const HostNode* child = top.node->children[top.next++];
            const auto found = known.find(child);
            if (found != known.end()) {
                top.levels = std::max(top.levels, found->second + 1);
            } else if (static_cast<int>(path.size()) >= most) {
                return most + 1;
            } else {
                path.push_back(Level{child, 0, 1});
            }
            continue;
        }
        const Level done = top;
        path.pop_back();
        if (path.empty()) {
            return done.levels;
        }
        known.emplace(done.node, done.levels);
        path.back().levels = std::max(path.back().levels, done.levels + 1);
    }
}

} // namespace

bool HostScene::fitsUnder(const HostNode& child, const HostNode& parent) const
{
    const int above = dagDepth(parent);
    return above + levelsFrom(child, kMaxDagDepth - above) <= kMaxDagDepth;
}

bool HostScene::isAncestor(const HostNode& ancestor, const HostNode& node) const
{
    std::vector<const HostNode*> pending{&node};
    int steps = 0;
    while (!pending.empty() && steps++ < kMaxDagDepth * 10) {
        const HostNode* n = pending.back();
        pending.pop_back();
        for (const HostNode* p : n->parents) {
            if (p == &ancestor) {
                return true;
            }
            pending.push_back(p);
        }
    }
    return false;
}

bool HostScene::reparent(HostNode& child, HostNode* newParent, HostNode* oldParent)
{
    HostNode* target = newParent ? newParent : mWorld.get();
    if (!child.alive || !child.isDag() || &child == mWorld.get() || !target->isDag()) {
        return false;
    }
    if (target != mWorld.get() && (!target->alive || target == &child || isAncestor(child, *target))) {
        return false;
    }
    if (target == mWorld.get() && child.type->isA("shape")) {
        return false;
    }
    if (!fitsUnder(child, *target)) {
        return false;
    }
    if (mJournal.isOpen()) {
        mJournal.keepNode(*this, child);
        mJournal.keepNode(*this, *target);
        for (HostNode* p : child.parents) {
            mJournal.keepNode(*this, *p);
        }
    }
    settlePendingPaths();
    noteDagChanged();
    const std::vector<HostNode*> parentsBefore = child.parents;
    if (oldParent) {
        auto it = std::find(child.parents.begin(), child.parents.end(), oldParent);
        if (it == child.parents.end()) {
            return false;
        }
        auto& list = oldParent->children;
        list.erase(std::remove(list.begin(), list.end(), &child), list.end());
        if (std::find(child.parents.begin(), child.parents.end(), target) != child.parents.end()) {
            child.parents.erase(it);
        } else {
            *it = target;
            target->children.push_back(&child);
        }
    } else {
        unlinkFromParents(child);
        child.parents.push_back(target);
        target->children.push_back(&child);
    }
    // Moving may free the name under the old parents.
    noteNameFreed(child, parentsBefore);
    std::string name = uniqueName(child, child.name);
    if (name != child.name) {
        unindexName(child);
        child.name = name;
        indexName(child);
    }
    ++mChangeCount;
    return true;
}

bool HostScene::addInstance(HostNode& child, HostNode& parent)
{
    if (!child.alive || !parent.alive || !child.isDag() || !parent.isDag() || &child == &parent ||
        isAncestor(child, parent)) {
        return false;
    }
    if (!fitsUnder(child, parent)) {
        return false;
    }
    if (std::find(child.parents.begin(), child.parents.end(), &parent) != child.parents.end()) {
        return false;
    }
    aboutToChange(child);
    aboutToChange(parent);
    settlePendingPaths();
    noteDagChanged();
    child.parents.push_back(&parent);
    parent.children.push_back(&child);
    ++mChangeCount;
    return true;
}

void HostScene::walkPathsTo(HostNode* node, const std::function<bool(const DagPath&)>& onPath) const
{
    if (!node || node == mWorld.get()) {
        onPath(DagPath());
        return;
    }
    if (!node->alive || !node->isDag()) {
        return;
    }
    // Depth first over the parents, taking at each node the paths that
    // reach the world there before those that go on up; the stack holds
    // the nodes from `node` up to the one being looked at (chain the same
    // nodes, leaf first). Bounded depth and a bounded count of nodes
    // looked at guard the walk.
    struct Level
    {
        HostNode* node;
        size_t nextParent;
    };
    std::vector<Level> stack;
    DagPath chain;
    size_t guard = 0;
    auto enter = [&](HostNode* n) {
        if (guard++ >= 100000) {
            return false;
        }
        stack.push_back(Level{n, 0});
        chain.push_back(n);
        if (stack.size() > static_cast<size_t>(kMaxDagDepth)) {
            stack.back().nextParent = n->parents.size();
            return true;
        }
        for (HostNode* p : n->parents) {
            if (p == mWorld.get() && !onPath(chain)) {
                return false;
            }
        }
        return true;
    };
    if (!enter(node)) {
        return;
    }
    while (!stack.empty()) {
        Level& level = stack.back();
        const auto& parents = level.node->parents;
        while (level.nextParent < parents.size() && parents[level.nextParent] == mWorld.get()) {
            ++level.nextParent;
        }
        if (level.nextParent >= parents.size()) {
            stack.pop_back();
            chain.pop_back();
            continue;
        }
        HostNode* parent = parents[level.nextParent++];
        if (!enter(parent)) {
            break;
        }
    }
}

std::vector<HostScene::DagPath> HostScene::allPathsTo(HostNode* node, size_t most) const
{
    std::vector<DagPath> result;
    if (most == 0) {
        return result;
    }
    walkPathsTo(node, [&](const DagPath& chain) {
        result.emplace_back(chain.rbegin(), chain.rend());
        return result.size() < most;
    });
    return result;
}

size_t HostScene::pathCount(HostNode* node, size_t most) const
{
    size_t count = 0;
    if (most == 0) {
        return count;
    }
    // Most nodes have one parent all the way up: one path, found without
    // the walk.
    if (node && node != mWorld.get() && node->alive && node->isDag()) {
        const HostNode* n = node;
        for (int depth = 1; n->parents.size() == 1 && depth < kMaxDagDepth; ++depth) {
            if (n->parents.front() == mWorld.get()) {
                return 1;
            }
            n = n->parents.front();
        }
    }
    walkPathsTo(node, [&](const DagPath&) { return ++count < most; });
    return count;
}

std::vector<std::shared_ptr<HostNode>> HostScene::firstPath(const std::shared_ptr<HostNode>& node) const
{
    if (!node->isDag()) {
        return {node};
    }
    std::vector<std::shared_ptr<HostNode>> out;
    auto paths = allPathsTo(node.get(), 1);
    if (!paths.empty()) {
        out.reserve(paths.front().size());
        for (HostNode* n : paths.front()) {
            out.push_back(shared(n));
        }
    }
    if (out.empty()) {
        out.push_back(node);
    }
    return out;
}

void HostScene::holdPendingPath(const std::shared_ptr<HostMemberPath::Pending>& pending)
{
    // Paths no longer held are let go of as the list doubles.
    if (mPendingPaths.size() >= mPendingPathsPrune) {
        mPendingPaths.erase(std::remove_if(mPendingPaths.begin(), mPendingPaths.end(),
                                           [](const std::weak_ptr<HostMemberPath::Pending>& p) { return p.expired(); }),
                            mPendingPaths.end());
        mPendingPathsPrune = std::max<size_t>(64, mPendingPaths.size() * 2);
    }
    mPendingPaths.push_back(pending);
}

void HostScene::settlePendingPaths()
{
    for (const auto& weak : mPendingPaths) {
        if (auto pending = weak.lock()) {
            pending->settle();
        }
    }
    mPendingPaths.clear();
    mPendingPathsPrune = 64;
}

void HostScene::settleOrForgetPendingPaths()
{
    try {
        settlePendingPaths();
        return;
    } catch (const std::bad_alloc&) {
    }
    // Out of memory: the paths not yet worked out name nothing (their DAG
    // is about to go) rather than a path of a DAG they were not taken in.
    for (const auto& weak : mPendingPaths) {
        if (auto pending = weak.lock()) {
            if (!pending->settled) {
                pending->nodes.clear();
                pending->settled = true;
            }
        }
    }
    mPendingPaths.clear();
    mPendingPathsPrune = 64;
}

void HostScene::dropMadeNode(HostNode& node)
{
    // Its children made with it go with their own entries; a node of before
    // put under it has its own parents back already.
    for (HostNode* child : node.children) {
        auto& ps = child->parents;
        ps.erase(std::remove(ps.begin(), ps.end(), &node), ps.end());
    }
    node.children.clear();
    unindexName(node);
    unlinkFromParents(node);
    node.members.clear();
    node.alive = false;
    mMemberHolders.erase(&node);
    mConnections.removeNode(node);
    ++mDeadNodes;
    noteDagChanged();
}

void HostScene::forgetDeadMembers()
{
    auto gone = [](const std::shared_ptr<HostNode>& n) { return !n->alive; };
    auto dead = [&](const HostNode::SetMember& m) {
        return std::any_of(m.path.begin(), m.path.end(), gone) || (!m.plug.isNull() && gone(m.plug.node()));
    };
    for (HostNode* holder : mMemberHolders) {
        holder->members.removeIf(dead);
    }
    for (std::vector<HostNode::SetMember>* list : mMemberLists) {
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    }
}

void HostScene::watchMemberList(std::vector<HostSetMember>& list)
{
    if (std::find(mMemberLists.begin(), mMemberLists.end(), &list) == mMemberLists.end()) {
        mMemberLists.push_back(&list);
    }
}

void HostScene::watchMembers(HostNode& node)
{
    if (node.alive && &node != mWorld.get()) {
        mMemberHolders.insert(&node);
    }
}

std::string HostScene::fullPathName(const DagPath& path) const
{
    std::string result;
    for (HostNode* n : path) {
        result += n->underworld ? "->" : "|";
        result += n->name;
    }
    return result;
}

std::string HostScene::partialPathName(const DagPath& path) const
{
    if (path.empty()) {
        return std::string();
    }
    // Only paths ending in a node of the same name can clash; the shortest
    // unique tail names the node.
    std::vector<DagPath> everything;
    for (HostNode* n : named(path.back()->name)) {
        if (n->isDag()) {
            auto paths = allPathsTo(n);
            everything.insert(everything.end(), paths.begin(), paths.end());
        }
    }
    for (size_t k = 1; k <= path.size(); ++k) {
        int matches = 0;
        for (const auto& other : everything) {
            if (other.size() < k) {
                continue;
            }
            bool same = true;
            for (size_t i = 0; i < k && same; ++i) {
                same = other[other.size() - 1 - i]->name == path[path.size() - 1 - i]->name;
            }
            matches += same ? 1 : 0;
        }
        if (matches <= 1) {
            DagPath tail(path.end() - static_cast<long>(k), path.end());
            std::string text = fullPathName(tail);
            return text.substr(text[0] == '|' ? 1 : 0);
        }
    }
    return fullPathName(path);
}

bool HostScene::isNameUnique(const HostNode& node) const
{
    for (const HostNode* other : named(node.name)) {
        if (other != &node) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<HostNode> HostScene::findByName(const std::string& text) const
{
    if (text.empty()) {
        return nullptr;
    }
    std::string name = text;
    while (!name.empty() && name[0] == ':') {
        name.erase(0, 1);
    }
    if (name.find('|') == std::string::npos) {
        std::vector<HostNode*> nodes = named(name);
        return nodes.empty() ? nullptr : shared(nodes.front());
    }
    bool absolute = name[0] == '|';
    // Only nodes named as the path ends can match it.
    size_t bar = name.rfind('|');
    size_t arrow = name.rfind("->");
    size_t cut = arrow != std::string::npos && arrow + 1 > bar ? arrow + 2 : bar + 1;
    for (HostNode* n : named(name.substr(cut))) {
        if (!n->isDag()) {
            continue;
        }
        for (const auto& p : allPathsTo(n)) {
            std::string full = fullPathName(p);
            if (absolute
                    ? full == name
                    : (full.size() > name.size() && full.compare(full.size() - name.size(), name.size(), name) == 0 &&
                       full[full.size() - name.size() - 1] == '|')) {
                return shared(n);
            }
        }
    }
    return nullptr;
}

bool HostScene::addNamespace(const std::string& name)
{
    std::string ns = name;
    while (!ns.empty() && ns[0] == ':') {
        ns.erase(0, 1);
    }
    if (ns.empty() || ns.back() == ':') {
        return false;
    }
    for (char c : ns) {
        if (!validChar(c)) {
            return false;
        }
    }
    if (!mCurrentNamespace.empty() && name[0] != ':') {
        ns = mCurrentNamespace + ":" + ns;
    }
    if (mNamespaces.count(ns)) {
        return false;
    }
    // Parents come into being with their children.
    size_t p = 0;
    while ((p = ns.find(':', p)) != std::string::npos) {
        mNamespaces.insert(ns.substr(0, p));
        ++p;
    }
    mNamespaces.insert(ns);
    return true;
}

bool HostScene::namespaceExists(const std::string& name) const
{
    std::string ns = name;
    while (!ns.empty() && ns[0] == ':') {
        ns.erase(0, 1);
    }
    return ns.empty() || mNamespaces.count(ns) > 0;
}

bool HostScene::removeNamespace(const std::string& name)
{
    std::string ns = name;
    while (!ns.empty() && ns[0] == ':') {
        ns.erase(0, 1);
    }
    if (ns.empty() || !mNamespaces.count(ns)) {
        return false;
    }
    auto held = mNamespaceNodes.find(ns);
    if (held != mNamespaceNodes.end() && held->second > 0) {
        return false;
    }
    // Namespaces below it sort right after "ns:".
    std::string prefix = ns + ":";
    auto below = mNamespaces.lower_bound(prefix);
    if (below != mNamespaces.end() && below->compare(0, prefix.size(), prefix) == 0) {
        return false;
    }
    mNamespaces.erase(ns);
    if (mCurrentNamespace == ns) {
        mCurrentNamespace.clear();
    }
    return true;
}

bool HostScene::setCurrentNamespace(const std::string& name)
{
    std::string ns = name;
    bool absolute = !ns.empty() && ns[0] == ':';
    while (!ns.empty() && ns[0] == ':') {
        ns.erase(0, 1);
    }
    if (!absolute && !ns.empty() && !mCurrentNamespace.empty() && !mNamespaces.count(ns)) {
        ns = mCurrentNamespace + ":" + ns;
    }
    if (!namespaceExists(ns)) {
        return false;
    }
    mCurrentNamespace = ns;
    return true;
}

std::vector<std::string> HostScene::namespaces() const
{
    return std::vector<std::string>(mNamespaces.begin(), mNamespaces.end());
}

HostPlugAddress HostScene::plug(const std::shared_ptr<HostNode>& node,
                                const std::shared_ptr<HostAttribute>& attribute) const
{
    if (!node || !attribute) {
        return HostPlugAddress();
    }
    std::vector<HostPlugAddress::Level> levels;
    if (!HostPlugAddress::levelsTo(attribute, levels)) {
        return HostPlugAddress();
    }
    return HostPlugAddress(node, std::move(levels));
}

bool HostScene::getValue(const HostPlugAddress& plug, HostValue& out) const
{
    return getValueDepth(plug, out, 0);
}

bool HostScene::computedValue(const HostPlugAddress& plug, HostValue& out) const
{
    const auto* compute = plug.node()->type->findCompute();
    if (compute && (*compute)(*plug.node(), plug, out)) {
        return true;
    }
    // Matrices of DAG nodes follow the hierarchy.
    if (!plug.node()->isDag() || plug.levels().size() != 1) {
        return false;
    }
    // Most plugs read are of no matrix: names of another length are
    // passed over without comparing their text.
    static const std::string kMatrix("matrix");
    static const std::string kWorldMatrix("worldMatrix");
    static const std::string kParentMatrix("parentMatrix");
    const std::string& name = plug.attribute()->name;
    double m[4][4];
    if (name == kMatrix) {
        localMatrix(*plug.node(), m);
    } else if (name == kWorldMatrix || name == kParentMatrix) {
        if (plug.index() < 0) {
            return false;
        }
        auto paths = allPathsTo(plug.node().get());
        if (static_cast<size_t>(plug.index()) >= paths.size()) {
            return false;
        }
        DagPath path = paths[static_cast<size_t>(plug.index())];
        if (name == kParentMatrix) {
            path.pop_back();
        }
        inclusiveMatrix(path, m);
    } else {
        return false;
    }
    out = HostValue::ofMatrix(m);
    return true;
}

bool HostScene::getValueDepth(const HostPlugAddress& plug, HostValue& out, int depth) const
{
    if (plug.isNull() || !plug.node()->alive || depth > kMaxEvaluationDepth) {
        return false;
    }
    // Driven by a connection to this plug or to a compound above it; most
    // plugs have no connection on their top attribute at all.
    const bool driven = mConnections.hasDestinationUnder(*plug.node(), *plug.levels().front().attribute);
    for (size_t cut = plug.levels().size(); driven && cut >= 1; --cut) {
        std::vector<HostPlugAddress> sources;
        if (cut == plug.levels().size()) {
            sources = sourcesOf(plug);
        } else {
            std::vector<HostPlugAddress::Level> head(plug.levels().begin(),
                                                     plug.levels().begin() + static_cast<long>(cut));
            sources = sourcesOf(HostPlugAddress(plug.node(), head));
        }
        if (sources.empty()) {
            continue;
        }
        HostPlugAddress source = sources.front();
        // Map the remaining levels onto the source by child position.
        bool mapped = true;
        for (size_t i = cut; i < plug.levels().size() && mapped; ++i) {
            const auto& level = plug.levels()[i];
            auto parentAttr = level.attribute->parent();
            const auto& srcChildren = source.attribute()->children();
            mapped = false;
            if (parentAttr) {
                const auto& mine = parentAttr->children();
                for (size_t c = 0; c < mine.size() && c < srcChildren.size(); ++c) {
                    if (mine[c] == level.attribute) {
                        source = source.child(srcChildren[c]);
                        source.levels().back().index = level.index;
                        mapped = true;
                    }
                }
            }
        }
        if (mapped) {
            return getValueDepth(source, out, depth + 1);
        }
        break;
    }
    if (computedValue(plug, out)) {
        return true;
    }
    // A mesh kept where it lives is written to its plugs when they are read.
    if (plug.node()->liveMeshAhead && HostMesh::isMeshPlug(plug)) {
        HostMesh::settle(*plug.node());
    }
    if (plug.node()->liveCurveAhead && HostAnimCurve::isCurvePlug(plug)) {
        HostAnimCurve::settle(*plug.node());
    }
    // Stored values are found by the plug's key, built into one reused
    // buffer: a key of two levels is longer than a short string holds.
    // A node that stores no value at all (most nodes for most plugs) needs
    // no key.
    const auto& stored = plug.node()->values;
    if (!stored.empty()) {
        struct PlugKey;
        std::string& key = VThreadScratch<std::string, PlugKey>::Get();
        plug.key(key);
        auto it = stored.find(key);
        if (it != stored.end()) {
            out = it->second;
            return true;
        }
    }
    return fallbackValue(*plug.attribute(), out);
}

bool HostScene::fallbackValue(const HostAttribute& attr, HostValue& out)
{
    if (!attr.defaultValue.isNone()) {
        out = attr.defaultValue;
        return true;
    }
    switch (attr.kind) {
    case HostAttribute::Kind::Numeric:
    case HostAttribute::Kind::Enum:
    case HostAttribute::Kind::Unit:
        if (!attr.children().empty()) {
            return false;
        }
        // Read for most plugs of most nodes: set in place.
        out.setNumber(0);
        return true;
    case HostAttribute::Kind::Matrix:
        out = HostValue::identityMatrix();
        return true;
    case HostAttribute::Kind::Typed:
        if (attr.dataType == 4) {
            out = HostValue::ofText("");
            return true;
        }
        if (attr.dataType == 6) {
            out = HostValue::ofTexts({});
            return true;
        }
        return false;
    default:
        return false;
    }
}

void HostScene::touchElements(const HostPlugAddress& plug)
{
    if (plug.isNull()) {
        return;
    }
    // Most plugs set have no element level: they mark nothing and make no
    // prefix.
    const auto& levels = plug.levels();
    if (std::none_of(levels.begin(), levels.end(),
                     [](const HostPlugAddress::Level& l) { return l.attribute->array && l.index >= 0; })) {
        return;
    }
    aboutToChange(*plug.node());
    std::vector<HostPlugAddress::Level> head;
    for (const auto& level : levels) {
        head.push_back(level);
        if (level.attribute->array && level.index >= 0) {
            HostPlugAddress prefix(plug.node(), head);
            plug.node()->elements[prefix.arrayKey()].insert(level.index);
        }
    }
}

std::vector<int> HostScene::logicalIndices(const HostPlugAddress& arrayPlug) const
{
    if (arrayPlug.isNull()) {
        return {};
    }
    auto it = arrayPlug.node()->elements.find(arrayPlug.arrayKey());
    if (it == arrayPlug.node()->elements.end()) {
        return {};
    }
    return std::vector<int>(it->second.begin(), it->second.end());
}

bool HostScene::isLocked(const HostPlugAddress& plug) const
{
    // A node without a locked plug makes no key of the plug or its parents
    // (nearly every node: each set of a plug asks this).
    if (plug.isNull() || plug.node()->lockedPlugs.empty()) {
        return false;
    }
    for (HostPlugAddress p = plug; !p.isNull(); p = p.parent()) {
        if (plug.node()->lockedPlugs.count(p.key())) {
            return true;
        }
    }
    return false;
}

int HostScene::setValue(const HostPlugAddress& plug, const HostValue& value)
{
    HostSession::instance().noteAllocation();
    if (plug.isNull() || !plug.node()->alive) {
        return HStatus::kInvalidParameter;
    }
    if (plug.hasUnresolvedArray() || !plug.attribute()->writable) {
        return HStatus::kInvalidParameter;
    }
    if (isLocked(plug)) {
        return HStatus::kFailure;
    }
    HostNode& node = *plug.node();
    aboutToChange(node);
    // The other plugs of a live mesh or curve keep what it holds; the value
    // set replaces it. An infinity or weighting set on a live curve goes
    // into it as well, and its keys stay where they live (an import sets
    // both infinities of every curve it makes).
    const int live = HostAnimCurve::takeSetting(node, plug, value) ? 0 : settleLiveOf(node, plug);
    // A number equal to what the plug reads as without one is not stored
    // (an entry costs more than a hundred bytes, and an import sets many
    // plugs to their defaults); one stored before is dropped.
    HostValue fallback;
    if (value.kind() == HostValue::Kind::Number && fallbackValue(*plug.attribute(), fallback) &&
        fallback.kind() == HostValue::Kind::Number && fallback.number() == value.number() &&
        std::signbit(fallback.number()) == std::signbit(value.number())) {
        node.values.erase(plug.key());
    } else {
        node.values[plug.key()] = value;
    }
    touchElements(plug);
    dropLive(node, live);
    countValueChange(node);
    return HStatus::kSuccess;
}

namespace {
// Which live values of a node a plug belongs to (settleLiveOf, dropLive).
const int kLiveMesh = 1;
const int kLiveCurve = 2;
} // namespace

void HostScene::noteStoredValuesChanged(HostNode& node)
{
    dropLive(node, kLiveMesh | kLiveCurve);
    countValueChange(node);
}

void HostScene::noteLiveCurveChanged(HostNode& node)
{
    node.liveCurveAhead = true;
    countValueChange(node);
}

void HostScene::settleLiveValues(HostNode& node)
{
    HostMesh::settle(node);
    HostAnimCurve::settle(node);
}

void HostScene::settleLiveValues() const
{
    for (const std::shared_ptr<HostNode>& node : nodes()) {
        if (node->liveMeshAhead || node->liveCurveAhead) {
            settleLiveValues(*node);
        }
    }
}

int HostScene::settleLiveOf(HostNode& node, const HostPlugAddress& plug)
{
    if (node.liveMesh && HostMesh::isMeshPlug(plug)) {
        HostMesh::settle(node);
        return kLiveMesh;
    }
    if (node.liveCurve && HostAnimCurve::isCurvePlug(plug)) {
        HostAnimCurve::settle(node);
        return kLiveCurve;
    }
    return 0;
}

void HostScene::dropLive(HostNode& node, int which)
{
    if (which & kLiveMesh) {
        node.liveMesh.reset();
        node.liveMeshAhead = false;
    }
    if (which & kLiveCurve) {
        node.liveCurve.reset();
        node.liveCurveAhead = false;
    }
}

void HostScene::noteLiveMeshChanged(HostNode& node)
{
    if (node.liveMesh) {
        node.liveMesh->dropEvaluatedNormals();
    }
    node.liveMeshAhead = true;
    countValueChange(node);
}

void HostScene::countValueChange(HostNode& node)
{
    ++mChangeCount;
    node.valueStamp = mChangeCount;
}

void HostScene::restoreStoredValue(const HostPlugAddress& plug, const HostValue* value,
                                   const HostNode::ElementMap& elements)
{
    if (plug.isNull()) {
        return;
    }
    HostNode& node = *plug.node();
    aboutToChange(node);
    const int live = settleLiveOf(node, plug);
    if (value != nullptr) {
        node.values[plug.key()] = *value;
    } else {
        node.values.erase(plug.key());
    }
    node.elements = elements;
    dropLive(node, live);
    countValueChange(node);
}

int HostScene::connect(const HostPlugAddress& source, const HostPlugAddress& destination)
{
    if (source.isNull() || destination.isNull() || !source.node()->alive || !destination.node()->alive) {
        return HStatus::kInvalidParameter;
    }
    if (!source.attribute()->connectable || !destination.attribute()->connectable ||
        !destination.attribute()->writable) {
        return HStatus::kInvalidParameter;
    }
    if (source.hasUnresolvedArray() && !source.isArray()) {
        return HStatus::kInvalidParameter;
    }
    if (destination.hasUnresolvedArray() && !destination.isArray()) {
        return HStatus::kInvalidParameter;
    }
    if (source == destination || isLocked(destination)) {
        return HStatus::kFailure;
    }
    if (mConnections.hasSource(destination)) {
        return HStatus::kFailure;
    }
    mJournal.prepareEntry();
    mJournal.noteConnected(mConnections.add(Connection{source, destination}));
    touchElements(source);
    touchElements(destination);
    ++mChangeCount;
    return HStatus::kSuccess;
}

int HostScene::disconnect(const HostPlugAddress& source, const HostPlugAddress& destination)
{
    const std::uint64_t serial = mConnections.serialOf(source, destination);
    if (serial == 0) {
        return HStatus::kNotFound;
    }
    if (mJournal.isOpen()) {
        mJournal.prepareEntry();
        mJournal.noteDisconnected(mConnections.take(serial));
    } else {
        mConnections.removeSerial(serial);
    }
    ++mChangeCount;
    return HStatus::kSuccess;
}

void HostScene::restoreConnection(const Connection& connection)
{
    // A connection to a deleted node is left out, as deleting the node
    // would have taken it.
    if (connection.source.isNull() || connection.destination.isNull() || !connection.source.node()->alive ||
        !connection.destination.node()->alive) {
        return;
    }
    mJournal.prepareEntry();
    mJournal.noteConnected(mConnections.add(connection));
    touchElements(connection.source);
    touchElements(connection.destination);
    ++mChangeCount;
}

const std::vector<HostScene::Connection>& HostScene::connections() const
{
    return mConnections.all();
}

std::vector<HostScene::Connection> HostScene::connectionsOf(const HostNode& node) const
{
    return mConnections.of(node);
}

std::vector<HostPlugAddress> HostScene::sourcesOf(const HostPlugAddress& destination) const
{
    return mConnections.sourcesOf(destination);
}

std::vector<HostPlugAddress> HostScene::destinationsOf(const HostPlugAddress& source) const
{
    return mConnections.destinationsOf(source);
}

bool HostScene::hasConnectionAtOrBelow(const HostPlugAddress& plug) const
{
    return mConnections.atOrBelow(plug);
}

void HostScene::localMatrix(const HostNode& node, double out[4][4]) const
{
    mLocalMatrix(*this, node, out);
}

void HostScene::inclusiveMatrix(const DagPath& path, double out[4][4]) const
{
    sceneIdentity(out);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        double local[4][4];
        localMatrix(**it, local);
        multiply(out, local, out);
    }
}

} // namespace hoxa
