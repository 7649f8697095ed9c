#pragma once

#include "host/HostConnection.h"
#include "host/HostConnections.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace hoxa {

class HostNode;
class HostScene;

// The changes made to a scene while a command runs, each kept with what
// it replaced: the nodes made, the first change to each other node (its
// whole state as it was: name, parents and children, values, attributes,
// locks, set members, whether it lived), the connections made and removed,
// and the namespaces. Rolled back, the scene is as it was when the journal
// was opened. Journals nest: an inner one rolled back gives back its own
// changes only, one kept hands its changes to the one around it.
//
// A rollback cannot fail: it runs right after a command ran out of memory,
// and a scene half given back would be worse than either. What it needs is
// made while the changes are noted (the connections taken out stay whole,
// a set node keeps its place among the member holders, and the scene keeps
// the room of its name index, its node list and its nodes' connection ends
// while a journal is open), so that it allocates nothing.
class HostUndoJournal
{
public:
    HostUndoJournal();
    ~HostUndoJournal();
    HostUndoJournal(const HostUndoJournal&) = delete;
    HostUndoJournal& operator=(const HostUndoJournal&) = delete;

    bool isOpen() const { return !mFrames.empty() && !mRollingBack; }
    // Whether a journal is open or rolling back.
    bool active() const { return !mFrames.empty(); }
    void open(HostScene& scene);
    // Keeps the changes of the innermost journal.
    void keep();
    // Undoes the changes of the innermost journal, newest first, and
    // closes it; the number of nodes it had made that were still there.
    size_t rollBack(HostScene& scene);

    // Whether the innermost journal kept a change.
    bool hasChanges() const;
    // The node is about to change: its state is kept the first time.
    void keepNode(const HostScene& scene, HostNode& node);
    void noteMade(const std::shared_ptr<HostNode>& node);
    // Makes room for one more change to be noted, before the change is made:
    // noteConnected and noteDisconnected then cannot fail.
    void prepareEntry();
    void noteConnected(std::uint64_t serial);
    void noteDisconnected(HostConnections::Taken taken);
    // Whether the innermost journal made the node (its changes need no
    // keeping: a rollback deletes it).
    bool made(const HostNode& node) const;

private:
    struct NodeState;
    struct Entry;
    struct Frame
    {
        size_t firstEntry = 0;
        std::set<std::string> namespaces;
        std::string currentNamespace;
    };

    // Gives the node its kept state back but for its place in the name
    // index, the node list and the member holders (see rollBack).
    void restore(HostScene& scene, NodeState& state);
    // Puts the nodes given back into the name index, the member holders and
    // the node list.
    void relist(HostScene& scene, size_t firstEntry);
    // Forgets the nodes the innermost journal kept or made.
    void forgetDepth(size_t depth);
    // The last journal closed: the scene may give back its kept room.
    void closed();

    std::vector<Entry> mEntries;
    std::vector<Frame> mFrames;
    // The journal depth at which each node was kept, or made.
    std::unordered_map<const HostNode*, size_t> mKeptAt;
    std::unordered_map<const HostNode*, size_t> mMadeAt;
    bool mRollingBack = false;
    HostScene* mScene = nullptr;
};

} // namespace hoxa
