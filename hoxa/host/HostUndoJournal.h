#pragma once

#include "host/HostConnection.h"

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
class HostUndoJournal
{
public:
    HostUndoJournal();
    ~HostUndoJournal();
    HostUndoJournal(const HostUndoJournal&) = delete;
    HostUndoJournal& operator=(const HostUndoJournal&) = delete;

    bool isOpen() const { return !mFrames.empty() && !mRollingBack; }
    void open(const HostScene& scene);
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
    void noteConnected(std::uint64_t serial);
    void noteDisconnected(std::uint64_t serial, const HostConnection& connection);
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

    void restore(HostScene& scene, NodeState& state);
    // Forgets the nodes the innermost journal kept or made.
    void forgetDepth(size_t depth);

    std::vector<Entry> mEntries;
    std::vector<Frame> mFrames;
    // The journal depth at which each node was kept, or made.
    std::unordered_map<const HostNode*, size_t> mKeptAt;
    std::unordered_map<const HostNode*, size_t> mMadeAt;
    bool mRollingBack = false;
};

} // namespace hoxa
