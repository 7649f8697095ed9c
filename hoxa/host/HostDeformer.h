#pragma once

#include "host/HostNode.h"
#include "values/HostPlugAddress.h"

#include <memory>
#include <string>
#include <vector>

namespace hoxa {

class HostScene;

// The working of deformers in the host scene. A deformer feeds the shapes
// it deforms from the elements of its "outputGeometry" (logical index =
// geometry index), a group id marks each element of "input", and the
// deformer's message feeds the set of its deformed components ("usedBy").
// Weights: a skin cluster keeps "weightList[point].weights[influence]"
// with influences by logical index of its "matrix" array; a cluster keeps
// "weightList[geometry].weights[point]".
class HostDeformer
{
public:
    using NodePtr = std::shared_ptr<HostNode>;

    // Bounds on what one binding may name.
    static constexpr int kMaxPoints = 1 << 24;
    static constexpr int kMaxInfluences = 1 << 16;
    // Deformers one chain may hold.
    static constexpr int kMaxChain = 1000;

    // The attribute through which a shape takes its geometry ("inMesh" or
    // "create"); null for other nodes.
    static std::shared_ptr<HostAttribute> geometryInput(const HostNode& shape);
    // Number of control points of a shape (vertices of a mesh); 0 when the
    // host keeps none for it.
    static int pointCount(const HostScene& scene, const NodePtr& shape);
    // World position of a mesh's points (x, y, z each).
    static std::vector<double> worldPoints(const HostScene& scene, const NodePtr& shape);
    static void worldMatrix(const HostScene& scene, const NodePtr& node, double out[4][4]);
    // Inverse of an affine matrix (row vectors); identity when singular.
    static void inverse(const double in[4][4], double out[4][4]);

    // Shapes fed by the deformer, with their geometry indices, in index order.
    static std::vector<std::pair<int, NodePtr>> outputShapes(const HostScene& scene, const NodePtr& deformer);
    // The shape an output feeds, through the deformers chained after it.
    static NodePtr shapeDownstream(const HostScene& scene, const HostPlugAddress& output);
    // Where geometry enters the deformer chain of a shape: the first
    // deformer's free input, or the shape's own input.
    static HostPlugAddress geometryEntry(const HostScene& scene, const NodePtr& shape);
    // Geometry index of a shape on the deformer, -1 when it does not feed it.
    static int geometryIndex(const HostScene& scene, const NodePtr& deformer, const HostNode* shape);
    // Hooks a shape to the deformer (its next geometry index) with a group
    // id, last in the shape's deformer chain; returns the index, or -1 when
    // the shape takes no geometry or is fed by a node that is no deformer.
    static int attachGeometry(HostScene& scene, const NodePtr& deformer, const NodePtr& shape);
    // The deformer of a type (by type name) that feeds the shape, or null.
    static NodePtr deformerOf(const HostScene& scene, const NodePtr& shape, const std::string& typeName);
    // The set fed by the deformer's message, made when missing and wanted.
    static NodePtr deformerSet(HostScene& scene, const NodePtr& deformer, bool create);

    // Skin clusters.
    static std::vector<int> influenceIndices(const HostScene& scene, const NodePtr& skin);
    static std::vector<NodePtr> influences(const HostScene& scene, const NodePtr& skin);
    static HostPlugAddress skinWeightPlug(const HostScene& scene, const NodePtr& skin, int point, int influence);
    static double skinWeight(const HostScene& scene, const NodePtr& skin, int point, int influence);
    static bool setSkinWeight(HostScene& scene, const NodePtr& skin, int point, int influence, double weight);
    // Points that carry a weight list entry.
    static std::vector<int> weightedPoints(const HostScene& scene, const NodePtr& skin);
    // Makes the weights of a point add up to 1 (those of fixed influences,
    // given by logical index, stay as they are when they can).
    static void normalizePoint(HostScene& scene, const NodePtr& skin, int point, const std::vector<int>& fixed);
    // Removes an influence: its matrix connection, bind pre-matrix and weights.
    static bool removeInfluence(HostScene& scene, const NodePtr& skin, const HostNode* influence);
    // Adds an influence at the next logical index with its bind matrices;
    // returns that index (-1 on failure).
    static int addInfluence(HostScene& scene, const NodePtr& skin, const NodePtr& influence);

    struct Binding
    {
        std::vector<NodePtr> influences;
        NodePtr shape;
        // Points bound (all of the shape when empty).
        std::vector<int> points;
        int maxInfluences = 5;
        double dropoff = 4.0;
    };
    // Makes a skin cluster over the shape with its bind pose and set; each
    // bound point starts fully weighted to its nearest influence.
    static NodePtr createSkinCluster(HostScene& scene, const Binding& binding, std::string& error);

    // Cluster weights.
    static HostPlugAddress clusterWeightPlug(const HostScene& scene, const NodePtr& cluster, int geometry, int point);

    // Dag pose over the nodes (members, world and local matrices); the
    // node's "bindPose" flag set as asked.
    static NodePtr createDagPose(HostScene& scene, const std::vector<NodePtr>& members, bool bindPose,
                                 const std::string& name);
};

} // namespace hoxa
