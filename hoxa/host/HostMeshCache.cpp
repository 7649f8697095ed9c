/*
 * Serves a node's mesh to readers, preferring the live mesh and otherwise reading one from the
 * plugs. A read mesh goes into a two-slot ring behind one lock and is found again by scene, node
 * and stamp together. Outdated entries are not removed: their stamp stops matching, and a later
 * load overwrites the slot.
 */
#include "host/HostMeshCache.h"

#include "host/HostMesh.h"
#include "host/HostNode.h"
#include "host/HostScene.h"

#include <array>
#include <mutex>

namespace hoxa {

namespace {

// A few meshes: the plug-in reads a shape and the shape it is evaluated
// from side by side; more would keep large meshes alive for nothing.
constexpr size_t kKept = 2;

struct Entry
{
    const HostScene* scene = nullptr;
    // Weak, so that a kept mesh does not keep its node alive; once the node is gone, lock() gives
    // null and the entry no longer matches it.
    std::weak_ptr<HostNode> node;
    HostMeshCache::Stamp stamp;
    std::shared_ptr<const HostMesh> mesh;
};

struct Kept
{
    std::mutex lock;
    std::array<Entry, kKept> entries;
    size_t next = 0;
};

Kept& kept()
{
    static Kept instance;
    return instance;
}

} // namespace

HostMeshCache::Stamp HostMeshCache::stamp(const HostScene& scene, const std::shared_ptr<HostNode>& node)
{
    Stamp result;
    if (!node) {
        return result;
    }
    if (HostMesh::throughConnections(scene, node)) {
        result.throughConnections = true;
        result.count = scene.changeCount();
        return result;
    }
    result.count = node->valueStamp;
    return result;
}

std::shared_ptr<const HostMesh> HostMeshCache::get(const HostScene& scene, const std::shared_ptr<HostNode>& node)
{
    const Stamp now = stamp(scene, node);
    if (!now.throughConnections) {
        // The node's own mesh, where it lives.
        if (std::shared_ptr<HostMesh> own = HostMesh::live(scene, node)) {
            return own;
        }
    }
    Kept& k = kept();
    {
        std::lock_guard<std::mutex> guard(k.lock);
        for (const Entry& entry : k.entries) {
            if (entry.mesh && entry.scene == &scene && entry.stamp == now && entry.node.lock() == node) {
                return entry.mesh;
            }
        }
    }
    // Loaded with the lock released, so a slow read does not hold up other readers. Two threads
    // missing together may both load the mesh and fill both slots with equal copies.
    auto mesh = std::make_shared<const HostMesh>(HostMesh::load(scene, node));
    std::lock_guard<std::mutex> guard(k.lock);
    Entry& slot = k.entries[k.next];
    k.next = (k.next + 1) % kKept;
    slot.scene = &scene;
    slot.node = node;
    slot.stamp = now;
    slot.mesh = mesh;
    return mesh;
}

void HostMeshCache::clear()
{
    Kept& k = kept();
    std::lock_guard<std::mutex> guard(k.lock);
    for (Entry& entry : k.entries) {
        entry = Entry();
    }
}

} // namespace hoxa
