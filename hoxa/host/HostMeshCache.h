#pragma once

#include <cstdint>
#include <memory>

namespace hoxa {

class HostMesh;
class HostNode;
class HostScene;

// The meshes last read out of their nodes, kept while what they were read
// from stays as it was: a mesh node's data are read once for a run of
// questions, also when other nodes of the scene change in between (as a
// host keeps a shape's mesh where it lives instead of rebuilding it from
// its attributes on every call). A mesh whose data come through a
// connection is kept only while nothing in the scene changes.
class HostMeshCache
{
public:
    // The mesh of the node as HostMesh::load reads it; shared, never
    // changed once handed out.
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
