#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace hoxa {

class HostNode;
class HostScene;
class HostTypeRegistry;

// The polygon data of a mesh node: points, faces, edges in the host's own
// numbering with their smoothing, and UV sets. Kept in hidden plugs of the
// node (a double array and a string array) so that it is saved and dumped
// with the node.
class HostMesh
{
public:
    struct UVSet
    {
        std::string name;
        std::vector<float> u;
        std::vector<float> v;
        // One UV id per face-vertex (-1 when the face has no UVs).
        std::vector<int> ids;
    };

    // Bounds on what a saved mesh may declare.
    static constexpr size_t kMaxItems = 1u << 24;

    static void extend(HostTypeRegistry& registry);
    static HostMesh load(const HostScene& scene, const std::shared_ptr<HostNode>& node);
    bool store(HostScene& scene, const std::shared_ptr<HostNode>& node) const;
    // Reads the saved look data of a mesh whose topology is loaded.
    void loadLook(const HostScene& scene, const std::shared_ptr<HostNode>& node);

    // Sets the faces from counts and connects and numbers the edges: faces
    // in order, each face's sides in order, an edge taking the next number
    // when first met. False (and nothing changed) when a connect is out of
    // range, a face has fewer than three vertices or the counts do not add
    // up to the connects.
    bool setTopology(const std::vector<double>& points, const std::vector<int>& counts,
                     const std::vector<int>& connects);
    void buildEdges();
    // Index of the first connect of a face.
    size_t faceOffset(size_t face) const;
    int findEdge(int a, int b) const;
    UVSet* uvSet(const std::string& name);

    // Look data per face-vertex, kept in step with the connects.
    void resetLook();
    // Normal of a polygon (Newell's method, unit length or zero).
    void faceNormal(size_t face, double out[3]) const;
    // Normal of a face-vertex: the locked normal when there is one,
    // otherwise the polygon normals around the vertex that are reached
    // across soft edges, averaged.
    void faceVertexNormal(size_t face, size_t corner, double out[3]) const;
    // Face-vertex indices that use a vertex.
    std::vector<size_t> faceVerticesOf(int vertex) const;
    // Face of a face-vertex index.
    size_t faceOfFaceVertex(size_t faceVertex) const;

    std::vector<double> normals;   // x, y, z per face-vertex (when locked)
    std::vector<int> normalLocked; // per face-vertex
    std::vector<float> colors;     // r, g, b, a per face-vertex
    std::vector<int> colorSet;     // per face-vertex
    // Blind data values by component type, blind data id, component index
    // and attribute name, as text.
    std::map<std::tuple<int, int, int, std::string>, std::string> blindData;

    std::vector<double> points; // x, y, z per vertex
    std::vector<int> counts;
    std::vector<int> connects;
    std::vector<int> edges; // two vertices per edge
    std::vector<int> edgeSmooth;
    std::vector<UVSet> uvSets;
    std::string currentUVSet = "map1";

private:
    // Lookups of the topology (face offsets, the corners of each vertex,
    // the face of each corner, edges by their ends), built on first use
    // so that per-element questions cost no walk over the whole mesh.
    // Rebuilt when the topology's sizes change, dropped by setTopology and
    // buildEdges.
    struct Index
    {
        size_t countCount = 0;
        size_t connectCount = 0;
        size_t edgeCount = 0;
        std::vector<size_t> offsets;      // per face, then the total
        std::vector<size_t> cornerStart;  // per vertex, then the total
        std::vector<size_t> corners;      // face-vertex indices by vertex
        std::vector<size_t> faceOfCorner; // per face-vertex
        std::unordered_map<std::uint64_t, int> edgeOf;
    };
    const Index& index() const;
    mutable std::shared_ptr<const Index> mIndex;
};

} // namespace hoxa
