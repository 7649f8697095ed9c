#pragma once

#include <cstdint>
#include <memory>

namespace hoxa {

class HostMesh;
class HostNode;
class HostScene;

// The meshes of nodes as the API reads them: a node's own mesh is its
// live mesh (HostMesh::live), the same object for every reader and
// changed in place by writes; a mesh whose data come through a connection
// is read out of the plugs and the last few of those are kept while
// nothing in the scene changes (a host keeps a shape's mesh where it lives
// instead of rebuilding it from its attributes on every call).
class HostMeshCache
{
public:
    // The mesh of the node as HostMesh::load reads it, shared: the live
    // mesh of a node whose mesh plugs have no connection (writes change it
    // in place, without changing its topology), otherwise a mesh read
    // through the connections, never changed once handed out.
    static std::shared_ptr<const HostMesh> get(const HostScene& scene, const std::shared_ptr<HostNode>& node);

    // What the mesh of the node is read from, as one number pair: equal
    // pairs read the same mesh.
    struct Stamp
    {
        bool throughConnections = false;
        std::uint64_t count = 0;
        bool operator==(const Stamp& other) const
        {
            return throughConnections == other.throughConnections && count == other.count;
        }
        bool operator!=(const Stamp& other) const { return !(*this == other); }
    };
    static Stamp stamp(const HostScene& scene, const std::shared_ptr<HostNode>& node);

    // Forgets every mesh kept (their memory goes once no caller holds them).
    static void clear();
};

} // namespace hoxa
