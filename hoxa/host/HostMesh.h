#pragma once

#include <memory>
#include <string>
#include <vector>

namespace hoxa {

class HostNode;
class HostScene;
class HostTypeRegistry;

// The polygon data of a mesh node: points, faces, edges in the host's own
// numbering with their smoothing, and UV sets. Kept in hidden plugs of the
// node (a double array and a string array) so that it is saved and dumped
// with the node.
class HostMesh {
public:
    struct UVSet {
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

    std::vector<double> points; // x, y, z per vertex
    std::vector<int> counts;
    std::vector<int> connects;
    std::vector<int> edges; // two vertices per edge
    std::vector<int> edgeSmooth;
    std::vector<UVSet> uvSets;
    std::string currentUVSet = "map1";
};

} // namespace hoxa
