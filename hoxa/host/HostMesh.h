#pragma once

#include "host/HostFreshArray.h"
#include "host/HostValue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace hoxa {

class HostNode;
class HostPlugAddress;
class HostScene;
class HostTypeRegistry;

// The polygon data of a mesh node: points, faces, edges in the host's own
// numbering with their smoothing, and UV sets. A mesh node keeps its mesh
// where it lives (HostNode::liveMesh): the API reads and changes that
// object in place, and hidden plugs of the node (a double array and a
// string array) are written from it only when something reads them as
// values (a save, a dump, getAttr, an undo snapshot, a connection carrying
// the mesh on). A plug value set from outside (a file read, setAttr, an
// undo putting back a value) replaces the object.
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
    // A copy of the mesh of the node as it reads now: its live mesh, or
    // the mesh its plugs give (through their connections when they have
    // any).
    static HostMesh load(const HostScene& scene, const std::shared_ptr<HostNode>& node);
    // Makes this mesh the node's own (a copy): it replaces the live mesh,
    // whose plugs are written when next read. False when the node has no
    // mesh plugs or they are locked.
    bool store(HostScene& scene, const std::shared_ptr<HostNode>& node) const;
    // The same, taking the mesh over without a copy.
    static bool install(HostScene& scene, const std::shared_ptr<HostNode>& node, HostMesh&& mesh);
    // Reads the saved look data of a mesh whose topology is loaded.
    void loadLook(const HostScene& scene, const std::shared_ptr<HostNode>& node);

    // The node's own mesh where it lives, made from its plugs on first
    // use; null for a node without mesh plugs. Callers that change it
    // report the change with HostScene::noteLiveMeshChanged.
    static std::shared_ptr<HostMesh> live(const HostScene& scene, const std::shared_ptr<HostNode>& node);
    // Some mesh plug of the node takes part in a connection: what the
    // node's mesh reads is what comes through it, not the live mesh.
    static bool throughConnections(const HostScene& scene, const std::shared_ptr<HostNode>& node);
    // One of the node's mesh plugs (or a plug below one).
    static bool isMeshPlug(const HostPlugAddress& plug);
    // One of the node's mesh plugs is locked: writes are refused.
    static bool plugsLocked(const HostScene& scene, const std::shared_ptr<HostNode>& node);
    // Writes the plugs of a node whose live mesh is ahead of them.
    static void settle(HostNode& node);

    // Sets the faces from counts and connects and numbers the edges: faces
    // in order, each face's sides in order, an edge taking the next number
    // when first met. False (and nothing changed) when a connect is out of
    // range, a face has fewer than three vertices or the counts do not add
    // up to the connects.
    bool setTopology(std::vector<double> points, std::vector<int> counts, std::vector<int> connects);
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
    // The normal of every face-vertex (faceVertexNormal of each, x, y and z
    // as float, polygon by polygon), evaluated on first use and then kept,
    // as a host keeps the normals it draws with, until the mesh changes.
    // The methods here that change the mesh and HostScene::noteLiveMeshChanged
    // drop them; a copy of a mesh starts without them (a copy is made to be
    // changed). Valid until the mesh is next changed.
    const std::vector<float>& evaluatedNormals() const;
    // Every face-vertex has a locked normal (normals set on every corner).
    bool everyNormalLocked() const;
    // Forgets the evaluated normals; the next read evaluates them anew.
    void dropEvaluatedNormals();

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
    // Reads the mesh out of the node's plugs (an empty mesh with the
    // default UV set when they hold none or it cannot be read).
    static HostMesh parse(const HostScene& scene, const std::shared_ptr<HostNode>& node);
    // The plug values of the mesh, in the order of kPlugNames.
    std::vector<HostValue> plugValues() const;

    // Lookups of the topology (face offsets, the corners of each vertex,
    // the face of each corner, edges by their ends), built on first use
    // so that per-element questions cost no walk over the whole mesh.
    // Rebuilt when the topology's sizes change, dropped by setTopology and
    // buildEdges. Writes in place (points, UVs, normals, colours,
    // smoothing, blind data) leave the topology as it is and keep it.
    struct Index
    {
        size_t countCount = 0;
        size_t connectCount = 0;
        size_t edgeCount = 0;
        std::vector<size_t> offsets;      // per face, then the total
        std::vector<size_t> cornerStart;  // per vertex, then the total
        std::vector<size_t> corners;      // face-vertex indices by vertex
        std::vector<size_t> faceOfCorner; // per face-vertex
        // Edges by their lower vertex: edgeStart per vertex (then the
        // total), and for each edge there its higher vertex and number.
        std::vector<size_t> edgeStart;
        std::vector<int> edgeHigh;
        std::vector<int> edgeNumber;
    };
    const Index& index() const;
    mutable std::shared_ptr<const Index> mIndex;

    // The evaluated normals and whether they are current. A copy or a copy
    // assignment of the mesh leaves them out; a move takes them along with
    // the mesh they were evaluated from.
    struct EvaluatedNormals
    {
        EvaluatedNormals() = default;
        EvaluatedNormals(const EvaluatedNormals&) {}
        EvaluatedNormals(EvaluatedNormals&& other) noexcept : current(other.current), values(std::move(other.values))
        {
            other.current = false;
        }
        EvaluatedNormals& operator=(const EvaluatedNormals&)
        {
            current = false;
            return *this;
        }
        EvaluatedNormals& operator=(EvaluatedNormals&& other) noexcept
        {
            current = other.current;
            values = std::move(other.values);
            other.current = false;
            return *this;
        }
        // The values' memory serves the next mesh's evaluation.
        ~EvaluatedNormals() { HostFreshArray::giveBack(values); }

        bool current = false;
        std::vector<float> values;
    };
    mutable EvaluatedNormals mEvaluatedNormals;
};

} // namespace hoxa
