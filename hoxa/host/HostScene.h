#pragma once

#include "host/HostConnections.h"
#include "host/HostLazy.h"
#include "host/HostUndoJournal.h"
#include "values/HostMemberPath.h"
#include "values/HostPlugAddress.h"
#include "values/HostSetMember.h"
#include "host/HostValue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace hoxa {

class HostNode;
class HostAttribute;

// The host's scene: nodes, the DAG under the world root, connections,
// plug values and namespaces. API handles refer into it.
class HostScene
{
public:
    using Connection = HostConnections::Connection;
    using DagPath = std::vector<HostNode*>;
    // Local matrix of a DAG node (row vectors, translation in row 3).
    using LocalMatrixFunction = std::function<void(const HostScene&, const HostNode&, double out[4][4])>;
    // The most nodes a DAG path holds: a node deeper than that has no path.
    static constexpr int kMaxDagDepth = 10000;

    HostScene();
    ~HostScene();
    HostScene(const HostScene&) = delete;
    HostScene& operator=(const HostScene&) = delete;

    // Removes every node, connection and namespace.
    void clear();

    // The changes made while a command runs, kept so that a failed command
    // gives the scene back as it was (see HostUndoJournal).
    HostUndoJournal& journal() { return mJournal; }
    const HostUndoJournal& journal() const { return mJournal; }
    // Called before a node's own state is changed other than through the
    // scene's calls (a value, lock, attribute or set member written in
    // place, its live mesh or curve edited): an open journal keeps what it
    // was.
    void aboutToChange(HostNode& node)
    {
        if (mJournal.isOpen()) {
            mJournal.keepNode(*this, node);
        }
    }

    const std::shared_ptr<HostNode>& world() const { return mWorld; }
    // Live nodes, oldest first.
    const std::vector<std::shared_ptr<HostNode>>& nodes() const;
    std::shared_ptr<HostNode> shared(HostNode* node) const;

    // Creates a node of a registered, non-abstract type. DAG nodes go under
    // parent (the world when null); a shape without a parent gets a new
    // transform. Name "" takes the type name followed by a number. On
    // failure returns null and sets statusCode (an HStatus code).
    std::shared_ptr<HostNode> createNode(const std::string& typeName, HostNode* parent, const std::string& name,
                                         int& statusCode);
    // Deletes a node, its connections and set memberships; DAG children
    // left without a parent go too.
    bool deleteNode(const std::shared_ptr<HostNode>& node);
    // Gives the node a valid name that does not clash; returns the name
    // taken, empty when the requested text has no usable character.
    std::string rename(HostNode& node, const std::string& requested);
    // Moves child under newParent (the world when null). With oldParent
    // set only that parent relation is replaced (the other instances stay).
    bool reparent(HostNode& child, HostNode* newParent, HostNode* oldParent);
    // Adds parent as one more parent of child (an instance).
    bool addInstance(HostNode& child, HostNode& parent);
    bool isAncestor(const HostNode& ancestor, const HostNode& node) const;
    // The nodes from the one below the world down to node on its first
    // path (the first parent of each), at most kMaxDagDepth + 1; 0 for the
    // world. createNode, reparent and addInstance refuse to put a node
    // deeper than kMaxDagDepth this way, where it would have no path.
    int dagDepth(const HostNode& node) const;
    // Whether child and the levels below it stay within kMaxDagDepth under
    // parent.
    bool fitsUnder(const HostNode& child, const HostNode& parent) const;

    // By name, by full path ("|a|b") or by partial path ("a|b").
    std::shared_ptr<HostNode> findByName(const std::string& nameOrPath) const;
    // The live nodes of exactly this name (no path), oldest first.
    std::vector<HostNode*> named(const std::string& name) const;
    // The nodes every scene of a real host has and no scene file holds
    // ("defaultShaderList1", the list of the scene's shaders): found by
    // their exact name, made with the scene, never listed with its nodes,
    // written or deleted. Null for any other name.
    std::shared_ptr<HostNode> defaultNode(const std::string& name) const;
    // The node's paths from the top down, in the walk's order; at most
    // `most` of them (the first ones).
    std::vector<DagPath> allPathsTo(HostNode* node, size_t most = SIZE_MAX) const;
    // How many paths allPathsTo gives, counted up to `most` without
    // building them (2 answers whether a node is instanced).
    size_t pathCount(HostNode* node, size_t most = SIZE_MAX) const;
    // The node's first DAG path as shared nodes, top to leaf; the node
    // alone for a DG node or one whose paths are too deep to follow.
    std::vector<std::shared_ptr<HostNode>> firstPath(const std::shared_ptr<HostNode>& node) const;
    // Paths taken of nodes and worked out when read (HostMemberPath::taken):
    // the scene works out those still held before its DAG changes. Code
    // that relinks nodes itself settles them first.
    void holdPendingPath(const std::shared_ptr<HostMemberPath::Pending>& pending);
    void settlePendingPaths();
    std::string fullPathName(const DagPath& path) const;
    std::string partialPathName(const DagPath& path) const;
    bool isNameUnique(const HostNode& node) const;
    // Sets a node's name as given, without the checks of rename (used when
    // a saved scene is read). Names change only through the scene, which
    // keeps them indexed.
    void setName(HostNode& node, const std::string& name);

    // Namespaces (":"-separated, without the leading ":"); "" is the root.
    bool addNamespace(const std::string& name);
    bool namespaceExists(const std::string& name) const;
    bool removeNamespace(const std::string& name);
    bool setCurrentNamespace(const std::string& name);
    const std::string& currentNamespace() const { return mCurrentNamespace; }
    std::vector<std::string> namespaces() const;

    // Plugs.
    HostPlugAddress plug(const std::shared_ptr<HostNode>& node, const std::shared_ptr<HostAttribute>& attribute) const;
    // Value at the current time: through an incoming connection, then the
    // node type's compute, then the stored value, then the default.
    bool getValue(const HostPlugAddress& plug, HostValue& out) const;
    // Stores a value (status code: 0, or the failure code).
    int setValue(const HostPlugAddress& plug, const HostValue& value);
    // Registers the array elements a plug address lies under.
    void touchElements(const HostPlugAddress& plug);
    // Puts back what a node stored for a plug, as taken before a change:
    // the value, or nothing at all (the plug is at its default again), and
    // the node's array elements.
    void restoreStoredValue(const HostPlugAddress& plug, const HostValue* value,
                            const HostLazy<std::map<std::string, std::set<int>>>& elements);
    std::vector<int> logicalIndices(const HostPlugAddress& arrayPlug) const;
    bool isLocked(const HostPlugAddress& plug) const;

    // Connections: one source per destination.
    int connect(const HostPlugAddress& source, const HostPlugAddress& destination);
    int disconnect(const HostPlugAddress& source, const HostPlugAddress& destination);
    const std::vector<Connection>& connections() const;
    // The connections with an end on the node, oldest first.
    std::vector<Connection> connectionsOf(const HostNode& node) const;
    // Puts back a connection as it was saved, without the checks of
    // connect (used when a saved scene is read).
    void restoreConnection(const Connection& connection);
    std::vector<HostPlugAddress> sourcesOf(const HostPlugAddress& destination) const;
    std::vector<HostPlugAddress> destinationsOf(const HostPlugAddress& source) const;
    // The plug or a plug below it takes part in a connection.
    bool hasConnectionAtOrBelow(const HostPlugAddress& plug) const;

    // Matrices of the DAG.
    void setLocalMatrixFunction(LocalMatrixFunction f) { mLocalMatrix = std::move(f); }
    void localMatrix(const HostNode& node, double out[4][4]) const;
    void inclusiveMatrix(const DagPath& path, double out[4][4]) const;

    std::uint64_t changeCount() const { return mChangeCount; }
    // Counts every change, in any scene, that can make a DAG path invalid
    // or valid again: a node deleted, a parent added, removed or replaced, a
    // scene made, cleared or destroyed. A path checked at one count is
    // still what it was while the count is unchanged.
    static std::uint64_t dagChangeCount() { return sDagChangeCount.load(std::memory_order_relaxed); }
    static void noteDagChanged() { sDagChangeCount.fetch_add(1, std::memory_order_relaxed); }
    // Counts a change made to the stored values of a node without setValue
    // (an undo putting back what was saved), so that what was read from
    // them is read anew; a live mesh of the node is dropped for the one
    // they hold (callers that change part of the values settle it first).
    void noteStoredValuesChanged(HostNode& node);
    // Counts a change made to the node's live mesh in place: its plugs are
    // written from it when next read as values.
    void noteLiveMeshChanged(HostNode& node);
    // The same for a node's live animation curve.
    void noteLiveCurveChanged(HostNode& node);
    // Writes what a node's live mesh and live curve hold and their plugs
    // lack to the plugs (before the node's stored values are copied or
    // changed as a whole); the second form does it for every node.
    static void settleLiveValues(HostNode& node);
    void settleLiveValues() const;

    // Set nodes have their members cleared of deleted nodes; other nodes
    // given members (as a saved scene may) are named here to have theirs.
    void watchMembers(HostNode& node);
    // A list of members kept outside the nodes (the active selection):
    // cleared of deleted nodes as set members are, for as long as the
    // scene lives (the list must live as long).
    void watchMemberList(std::vector<HostSetMember>& list);

private:
    friend class HostUndoJournal;

    // Calls onPath with each path to the node (leaf first, top last) in
    // allPathsTo's order until it answers false.
    void walkPathsTo(HostNode* node, const std::function<bool(const DagPath&)>& onPath) const;
    bool getValueDepth(const HostPlugAddress& plug, HostValue& out, int depth) const;
    // What a plug of the attribute reads as when its node stores nothing
    // for it; false when it reads as nothing.
    static bool fallbackValue(const HostAttribute& attribute, HostValue& out);
    void countValueChange(HostNode& node);
    // Settles the node's live mesh or curve when the plug is one of theirs,
    // and answers which of them the plug belongs to (for dropLive).
    static int settleLiveOf(HostNode& node, const HostPlugAddress& plug);
    // Drops the live values named in which (a mask of settleLiveOf's
    // answers).
    static void dropLive(HostNode& node, int which);
    bool computedValue(const HostPlugAddress& plug, HostValue& out) const;
    std::string validName(const std::string& requested, const std::string& typeName) const;
    bool nameClashes(const HostNode& node, const std::string& name) const;
    std::string uniqueName(const HostNode& node, const std::string& name) const;
    // Takes a node that is being made, and that nothing else names yet,
    // out of the scene again without allocating.
    void unmakeNode(const std::shared_ptr<HostNode>& node) noexcept;
    void unlinkFromParents(HostNode& node);
    void eraseNode(const std::shared_ptr<HostNode>& node);
    // For a rollback, which must not fail: settles the paths still pending,
    // or, out of memory, leaves them naming nothing.
    void settleOrForgetPendingPaths();
    // Takes a node the rolled-back command made out of the scene without
    // allocating (its connections, names and links); the list of nodes
    // drops it when next compacted.
    void dropMadeNode(HostNode& node);
    // Clears sets and member lists of what names a dead node.
    void forgetDeadMembers();
    void indexName(HostNode& node);
    void unindexName(HostNode& node);
    bool indexed(const HostNode& node) const;
    // The namespace part of the node's name, in room of the scene's own.
    const std::string& namespaceOf(const HostNode& node);
    void dropEmptyNameEntries();

    void compactNodes() const;
    void forgetNextNumbers();
    // The node's name is free again under those parents (and, for a node
    // outside the DAG, everywhere): the counts it may be below go back to
    // its number.
    void noteNameFreed(const HostNode& node, const std::vector<HostNode*>& parents);
    // A name without its '#' and the digits it ends in ("pCube12" and
    // "pCube#" give "pCube"), into stem; the number of those digits when
    // there are 1 to 8 of them, else -1; the key of the counts under a
    // parent (none: kNumberTopKey; outside the DAG: kNumberOutsideDagKey).
    // None of them allocates when stem has room for the name, so that a
    // deletion can free a name without allocating.
    static void numberStem(const std::string& name, std::string& stem);
    static long numberOf(const std::string& name, size_t stemSize);
    static std::uint64_t numberParentKey(const HostNode* parent);
    static constexpr std::uint64_t kNumberTopKey = 0;
    static constexpr std::uint64_t kNumberOutsideDagKey = 1;

    std::shared_ptr<HostNode> mWorld;
    // Made when first asked for (defaultNode).
    mutable std::shared_ptr<HostNode> mDefaultShaderList;
    // Deleted nodes leave this list when it is next read, so that deleting
    // many nodes one after another does not move the rest each time.
    mutable std::vector<std::shared_ptr<HostNode>> mNodes;
    mutable size_t mDeadNodes = 0;
    HostConnections mConnections;
    // Nodes whose members are cleared of deleted nodes.
    std::unordered_set<HostNode*> mMemberHolders;
    std::vector<std::vector<HostSetMember>*> mMemberLists;
    // Live nodes per namespace ("" for the root).
    std::unordered_map<std::string, size_t> mNamespaceNodes;
    std::vector<std::weak_ptr<HostMemberPath::Pending>> mPendingPaths;
    size_t mPendingPathsPrune = 64;
    std::set<std::string> mNamespaces;
    std::string mCurrentNamespace;
    std::uint64_t mNextSerial = 1;
    std::uint64_t mChangeCount = 0;
    static std::atomic<std::uint64_t> sDagChangeCount;
    LocalMatrixFunction mLocalMatrix;
    HostUndoJournal mJournal;

    // Live nodes by name, DAG nodes apart from the others.
    struct NameEntry
    {
        std::vector<HostNode*> dag;
        std::vector<HostNode*> other;
    };
    std::unordered_map<std::string, NameEntry> mByName;
    // Entries of mByName left empty while a journal was open (kept for its
    // rollback), dropped once they are many and no journal is open.
    size_t mEmptyNameEntries = 0;
    // Room for the namespace of the longest name indexed (namespaceOf).
    std::string mNamespaceText;
    // Room for the stem of the longest name indexed (noteNameFreed).
    std::string mStemText;
    // Where uniqueName starts counting for a numbered name: below it every
    // number was taken for a new node of the same kind under the same
    // parent. By the names' stem, then by the parent's key
    // (numberParentKey, or kNumberOutsideDagKey for nodes outside the DAG),
    // then by the number counted from. A name that comes free (a
    // rename, a deletion, a move to another parent) lowers the counts it
    // was below to its number; a rollback forgets them all.
    mutable std::unordered_map<std::string, std::unordered_map<std::uint64_t, std::map<long, long>>> mNextNumber;
};

} // namespace hoxa
