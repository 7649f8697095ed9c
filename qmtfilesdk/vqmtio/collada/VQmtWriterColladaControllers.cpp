// Skin and morph controllers.

#include "vqmtio/collada/VQmtWriterCollada.h"

#include <libxml/xmlsave.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "base/core/QmtSdkMemory.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/math/VPLRotationOrder.h"
#include "base/math/VQmtXMatrix.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "vqmtio/collada/VColladaReadUtilities.h"
#include "vqmtio/collada/VColladaWriteUtilities.h"
#include "vqmtio/collada/VColladaWriterHelpers.h"


using namespace colladawriter;

// Writes a mesh's shapes as a Collada morph controller and its clusters as a skin controller.
// ExportMorph writes each usable shape as a geometry through ExportGeometry and lists these as
// targets; ExportSkin gathers the clusters that have a joint node, has Influences turn their point
// lists into one list per control point, and writes joints, matrices and weights. Both return the
// controller's id, or an empty string when there is none. A skin can take a morph's id as its
// source, so the morph is written first. The order of the points comes from mPoints, shared with
// the geometry export.
int VQmtWriterCollada::ClusterCount(const VQmtMesh* mesh)
{
    int count = 0;
    for (int i = 0; i < mesh->GetDeformerCount(VQmtDeformer::eSKIN); ++i)
        if (const VQmtSkin* skin = dynamic_cast<const VQmtSkin*>(mesh->GetDeformer(i, VQmtDeformer::eSKIN)))
            count += skin->GetClusterCount();
    return count;
}

// Keeps the order of the skins and of the clusters within each, without clusters that are null or
// have no link. ExportSkin selects by the same test, so a position here equals the joint number
// there.
std::vector<VQmtCluster*> VQmtWriterCollada::LinkedClusters(VQmtMesh* mesh)
{
    std::vector<VQmtCluster*> clusters;
    for (int i = 0; i < mesh->GetDeformerCount(VQmtDeformer::eSKIN); ++i) {
        VQmtSkin* skin = dynamic_cast<VQmtSkin*>(mesh->GetDeformer(i, VQmtDeformer::eSKIN));
        for (int c = 0; skin != nullptr && c < skin->GetClusterCount(); ++c) {
            VQmtCluster* cluster = skin->GetCluster(c);
            if (cluster != nullptr && cluster->GetLink() != nullptr)
                clusters.push_back(cluster);
        }
    }
    return clusters;
}

// The result has one list per control point, empty for a point that no cluster names. An influence
// records the cluster's position in clusters, the weight, and the place in that cluster's own
// arrays, by which ExportSkin sorts later. A negative points gives an empty result.
std::vector<std::vector<VQmtWriterCollada::Influence>> VQmtWriterCollada::Influences(
    const std::vector<VQmtCluster*>& clusters, int points)
{
    std::vector<std::vector<Influence>> influences(static_cast<size_t>(points > 0 ? points : 0));
    // Remembers the last cluster that reached each point, which is enough because the clusters are
    // walked one at a time. If cluster 2 lists point 5 with 0.3 and again with 0.7, the second
    // entry finds seenBy[5] equal to 2 and is passed over.
    std::vector<int> seenBy(influences.size(), -1);
    for (size_t j = 0; j < clusters.size(); ++j) {
        const int count = clusters[j]->GetControlPointIndicesCount();
        const int* indices = clusters[j]->GetControlPointIndices();
        const double* values = clusters[j]->GetControlPointWeights();
        for (int k = 0; indices != nullptr && values != nullptr && k < count; ++k) {
            const int point = indices[k];
            if (point < 0 || point >= points || seenBy[static_cast<size_t>(point)] == static_cast<int>(j))
                continue; // a point listed twice keeps its first weight
            seenBy[static_cast<size_t>(point)] = static_cast<int>(j);
            influences[static_cast<size_t>(point)].push_back(
                Influence{static_cast<int>(j), static_cast<float>(values[k]), k});
        }
    }
    return influences;
}

// source names what the skin deforms: the mesh's geometry or its morph controller. On an empty
// return the caller's instance refers to that source instead.
std::string VQmtWriterCollada::ExportSkin(VQmtNode* node, VQmtMesh* mesh, const std::string& source)
{
    // A skin none of whose clusters has a joint node would be a controller
    // without joints, which readers refuse: the mesh stays plain geometry.
    bool anyJoint = false;
    for (int i = 0; !anyJoint && i < mesh->GetDeformerCount(VQmtDeformer::eSKIN); ++i) {
        const VQmtSkin* skin = dynamic_cast<const VQmtSkin*>(mesh->GetDeformer(i, VQmtDeformer::eSKIN));
        for (int c = 0; !anyJoint && skin != nullptr && c < skin->GetClusterCount(); ++c)
            anyJoint = skin->GetCluster(c) != nullptr && skin->GetCluster(c)->GetLink() != nullptr;
    }
    if (!anyJoint) {
        AddNotificationWarning("The skin of mesh " + std::string(node->GetName()) +
                               " has no joint in the scene: the mesh is written without it.");
        return std::string();
    }
    const std::string id = MakeId(mNodeIds[node] + "Controller");
    xmlNode* controller = Child(Library(mControllers, "library_controllers"), "controller");
    xmlNode* skinElement = Child(controller, "skin");
    Attribute(controller, "id", id);
    Attribute(skinElement, "source", "#" + source);

    std::vector<VQmtCluster*> clusters;
    bool warned = false;
    // Clusters without a link are left out with a single warning per mesh; additive ones are
    // written like the rest, after a warning each. The place a cluster gets in this list is its
    // joint number from here on.
    for (int i = 0; i < mesh->GetDeformerCount(VQmtDeformer::eSKIN); ++i) {
        VQmtSkin* skin = dynamic_cast<VQmtSkin*>(mesh->GetDeformer(i, VQmtDeformer::eSKIN));
        for (int c = 0; skin != nullptr && c < skin->GetClusterCount(); ++c) {
            VQmtCluster* cluster = skin->GetCluster(c);
            if (cluster != nullptr && cluster->GetLink() != nullptr) {
                if (cluster->GetLinkMode() == VQmtCluster::eADDITIVE)
                    AddNotificationWarning("link " + NodeId(cluster->GetLink()) +
                         "'s mode is not supported. It will be treated as mode eTOTAL1.");
                clusters.push_back(cluster);
            } else if (!warned) {
                AddNotificationWarning("Not able to export all links for mesh " + std::string(node->GetName()));
                warned = true;
            }
        }
    }
    VQmtXMatrix bindShape;
    if (!clusters.empty())
        clusters.front()->GetTransformMatrix(bindShape);
    Child(skinElement, "bind_shape_matrix", matrixToString(bindShape));
    std::vector<std::string> joints;
    std::vector<VQmtXMatrix> inverseBinds;
    for (VQmtCluster* cluster : clusters) {
        // The joints are the node ids the visual scene gives the links.
        joints.push_back(NodeId(cluster->GetLink()));
        VQmtXMatrix link;
        cluster->GetTransformLinkMatrix(link);
        // joints and inverseBinds grow together, so entry n of both belongs to cluster n. Collada
        // wants the inverse of the joint's bind matrix, hence Inverse.
        inverseBinds.push_back(link.Inverse());
    }
    DAE_ExportSource14(skinElement, (id + "-Joints").c_str(), joints, "name", true);
    DAE_ExportSource14(skinElement, (id + "-Matrices").c_str(), inverseBinds);

    // The weights of the written points, in the order of their clusters
    // and of the points within each.
    const int points = mesh->GetControlPointsCount();
    const std::vector<std::vector<Influence>> influences = Influences(clusters, points);
    // influences is indexed by the point numbers that mPoints hands out, so mPoints has to cover
    // as many points as this mesh has.
    if (mPoints.ItemCount() != points)
        mPoints.Identity(points);
    struct Entry
    {
        int mJoint;
        int mAt;
        size_t mSlot;
    };
    // The influences of the written points one after another; each one's
    // place in the weight array.
    std::vector<const Influence*> slots;
    std::vector<Entry> entries;
    for (int point : mPoints.Written())
        for (const Influence& influence : influences[static_cast<size_t>(point)]) {
            entries.push_back(Entry{influence.mJoint, influence.mAt, slots.size()});
            slots.push_back(&influence);
        }
    // No two entries share both joint and place, so the order has no ties and does not depend on
    // how the sort treats equals.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.mJoint != b.mJoint ? a.mJoint < b.mJoint : a.mAt < b.mAt;
    });
    // Place 0 is a fixed 1.0, so the influences' weights start at 1. Example: point 0 has joint 0
    // with 0.25 and joint 1 with 0.75, point 1 has joint 0 with 1.0. Slots 0, 1, 2 sort by joint
    // to 0, 2, 1; the array becomes 1, 0.25, 1, 0.75 and weightIndex 1, 3, 2.
    std::vector<double> weights{1.0};
    std::vector<int> weightIndex(slots.size(), 0);
    for (const Entry& entry : entries) {
        weightIndex[entry.mSlot] = static_cast<int>(weights.size());
        weights.push_back(static_cast<double>(slots[entry.mSlot]->mWeight));
    }
    DAE_ExportSource14(skinElement, (id + "-Weights").c_str(), "", weights, 1, "float", true);
    xmlNode* jointsElement = Child(skinElement, "joints");
    DAE_AddInput14(jointsElement, "JOINT", (id + "-Joints").c_str(), -1, -1);
    DAE_AddInput14(jointsElement, "INV_BIND_MATRIX", (id + "-Matrices").c_str(), -1, -1);
    xmlNode* vertexWeights = Child(skinElement, "vertex_weights");
    Attribute(vertexWeights, "count", std::to_string(mPoints.WrittenCount()));
    DAE_AddInput14(vertexWeights, "JOINT", (id + "-Joints").c_str(), 0, -1);
    DAE_AddInput14(vertexWeights, "WEIGHT", (id + "-Weights").c_str(), 1, -1);
    std::string vcount, v;
    // slot must follow the order in which slots was filled, or joints would be paired with the
    // wrong weights. The example above gives vcount 2 1 and v 0 1 1 3 0 2. A point without
    // influences adds 0 to vcount and nothing to v.
    size_t slot = 0;
    for (int written : mPoints.Written()) {
        const std::vector<Influence>& point = influences[static_cast<size_t>(written)];
        vcount += (vcount.empty() ? "" : " ") + std::to_string(point.size());
        for (const Influence& influence : point)
            v += (v.empty() ? "" : " ") + std::to_string(influence.mJoint) + " " + std::to_string(weightIndex[slot++]);
    }
    Child(vertexWeights, "vcount", vcount);
    Child(vertexWeights, "v", v);
    return id;
}

std::string VQmtWriterCollada::ExportMorph(VQmtNode* node, VQmtMesh* mesh, const std::string& geometryId)
{
    std::vector<std::string> targets;
    std::vector<double> weights;
    std::vector<int> written;
    for (int i = 0; i < mesh->GetShapeCount(); ++i) {
        VQmtShape* shape = mesh->GetShape(i);
        const char* name = mesh->GetShapeName(i);
        // A target is written with the mesh's polygons, so its points must match the mesh's points
        // in number.
        if (shape == nullptr || shape->GetControlPointsCount() != mesh->GetControlPointsCount()) {
            AddNotificationWarning("Shape " + std::to_string(i) + " of node " + node->GetName() +
                 " does not hold one point per point of its mesh and is left out.");
            continue;
        }
        // The target's id names the shape when it is read back.
        const std::string target = MakeId(name != nullptr && *name != '\0' ? name : "shape");
        if (ExportGeometry(node, mesh, target, shape->GetControlPoints()) == nullptr)
            continue;
        targets.push_back(target);
        // The scene's weight is in percent, Collada's a fraction.
        weights.push_back(mesh->GetDefaultShape(i) / 100.0);
        // Shapes can be left out, so target and shape numbers may differ: if shape 1 of three is
        // dropped, written holds 0 and 2, and target 1 is shape 2.
        written.push_back(i);
    }
    // Without a usable shape nothing is recorded for the node, and the caller goes on with the
    // plain geometry.
    if (targets.empty())
        return std::string();
    const std::string id = MakeId(mNodeIds[node] + "-lib-morph");
    mMorphIds[node] = id;
    mMorphShapes[node] = written;
    xmlNode* controller = Child(Library(mControllers, "library_controllers"), "controller");
    xmlNode* morph = Child(controller, "morph");
    Attribute(controller, "id", id);
    Attribute(morph, "source", "#" + geometryId);
    Attribute(morph, "method", "RELATIVE");
    DAE_ExportSource14(morph, (id + "-targets").c_str(), targets, "IDREF", true);
    DAE_ExportSource14(morph, (id + "-weights").c_str(), std::vector<std::string>{"WEIGHT"}, weights, true);
    xmlNode* targetsElement = Child(morph, "targets");
    DAE_AddInput14(targetsElement, "MORPH_TARGET", (id + "-targets").c_str(), -1, -1);
    DAE_AddInput14(targetsElement, "MORPH_WEIGHT", (id + "-weights").c_str(), -1, -1);
    return id;
}
