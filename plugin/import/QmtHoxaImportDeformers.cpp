// Cluster deformers with per-component weights, and rigid binding.
#include "import/QmtHoxaImport.h"

#include "convert/QmtHoxaDagHelpers.h"
#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "ui/QmtHoxaProgressMeter.h"

#include "api/HCommandResult.h"
#include "api/HFnDagNode.h"
#include "api/HFnSet.h"
#include "api/HFnSingleIndexedComponent.h"
#include "api/HGlobal.h"
#include "api/HPlugArray.h"
#include "api/HSelectionList.h"
#include "api/HStringArray.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "base/math/VQmtXMatrix.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtGeometryConverter.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/graph/VQmtNodeAttribute.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kMissingLinkCategory = 20;

// The result array is filled only when the command succeeds. After a failure it stays as the
// caller passed it, so callers judge the outcome by its length.
HStatus RunDeformerCommand(const HString& text, HStringArray* result = nullptr)
{
    HCommandResult answer;
    const HStatus status = HGlobal::executeCommand(text, answer, false, false);
    if (result && status)
        answer.getResult(*result);
    return status;
}

// The node is looked up only once the name resolves in a selection list; otherwise the method
// returns false and the caller's node stays untouched.
bool FindNodeNamed(const HString& name, HObject& node)
{
    HSelectionList list;
    return list.add(name) && list.getDependNode(0, node);
}

// The cluster deformer whose handle the host node is.
bool ClusterOfHandle(const HObject& handle, HObject& cluster)
{
    // Follows the connections that leave the handle's "message" plug and takes the first cluster
    // deformer among their targets. When there is none, the cluster object is left as it was, so a
    // null object passed in stays null.
    HFnDependencyNode node(handle);
    HStatus found;
    const HPlug message = node.findPlug("message", false, &found);
    HPlugArray targets;
    if (!found || !message.connectedTo(targets, false, true))
        return false;
    for (unsigned int i = 0; i < targets.length(); ++i) {
        const HObject target = targets[i].node();
        if (target.hasFn(HFn::kCluster)) {
            cluster = target;
            return true;
        }
    }
    return false;
}

// The trailing space lets the caller append the deformer's name directly. A weight of 0.25 gives
// "percent -v 0.250000 ".
std::string Percent(double weight)
{
    char text[64];
    std::snprintf(text, sizeof text, "percent -v %lf ", weight);
    return text;
}

// Both binding methods ask this before they dereference a link's path. A null link is allowed: it
// is reported with an empty name, like a link without a valid path, and the caller then leaves it
// out.
bool LinkHasHostPath(QmtHoxaNode* link, QmtHoxaSdkManager* manager, QmtHoxaNode* node)
{
    if (link && link->GetDagPath() && link->GetDagPath()->isValid())
        return true;
    VQmtUserNotification* notification = manager ? manager->GetUserNotification() : nullptr;
    if (notification)
        notification->AddDetail(kMissingLinkCategory, VString(node->GetName()) + ": no host node for the link " +
                                                          (link ? link->GetName() : ""));
    return false;
}

} // namespace

// Handles one cluster at a time: finds or makes the deformer on the link's host node, finds the
// set that holds its members, stores the bind matrix, then adds the points and gives each its
// weight. The manager parameter serves only the patch conversion, where mManager stands in when it
// is null.
void QmtHoxaImport::BuildWeightedDeformers(QmtHoxaNode* node, VQmtHoxaWarning*, VQmtSdkManager* manager,
                                           VArrayTemplate<VQmtCluster*>* clusters)
{
    if (!node || !clusters || clusters->GetCount() == 0 || !node->GetDagPath())
        return;
    QmtHoxaProgressMeter::Activate(node->GetNameWithoutNameSpacePrefix().Buffer());
    VQmtGeometry* geometry = node->GetGeometry();
    if (!geometry)
        return;
    const HString geometryName = HFnDependencyNode(node->GetDagPath()->node()).name();
    const int count = clusters->GetCount();
    for (int i = 0; i < count; ++i) {
        VQmtCluster* cluster = (*clusters)[i];
        QmtHoxaNode* link = static_cast<QmtHoxaNode*>(cluster->GetLink());
        if (!LinkHasHostPath(link, mManager, node))
            continue;
        RunDeformerCommand("select -cl");

        HObject deformer;
        // A link that is already a cluster handle keeps its deformer, and the points are added to
        // that one. A new cluster is made only when the search finds none.
        if (!ClusterOfHandle(link->GetDagPath()->node(), deformer)) {
            RunDeformerCommand("select -cl");
            const HString handleName = HFnDependencyNode(link->GetDagPath()->node()).name();
            HString command =
                HString("cluster -n ") + QmtHoxaHxl::Quote(link->GetNameWithoutNameSpacePrefix().Buffer());
            // The relative flag is given only to clusters whose user data names it, compared
            // without regard to case.
            if (cluster->GetUserData().CompareNoCase("WeightedRelativeCluster") == 0)
                command += " -rel ";
            command +=
                HString(" -bf -bs 1.0  -wn ") + QmtHoxaHxl::Quote(handleName) + "  " + QmtHoxaHxl::Quote(handleName);
            HStringArray made;
            RunDeformerCommand(command, &made);
            // The command's first result is taken as the deformer and the second as its handle. If
            // the deformer cannot be found it stays null, and the null test after this block skips
            // the cluster.
            if (made.length() < 2 || !FindNodeNamed(made[0], deformer))
                HStatus(HStatus::kFailure).perror("Cannot create the cluster.");
            HObject handle;
            HDagPath handlePath;
            // The link now stands for the new handle, so a later cluster with the same link finds
            // this deformer through its path instead of making a second one.
            if (made.length() >= 2 && FindNodeNamed(made[1], handle) && HDagPath::getAPathTo(handle, handlePath))
                link->SetDagPath(&handlePath);
            if (made.length() >= 1)
                link->mHoxaName = made[0];
        }
        if (deformer.isNull())
            continue;

        // The deformer's set: what its "message" feeds.
        HFnDependencyNode deformerNode(deformer);
        HPlugArray fed;
        deformerNode.findPlug("message", false).connectedTo(fed, false, true);
        HObject set;
        for (unsigned int k = 0; k < fed.length() && set.isNull(); ++k)
            if (fed[k].node().hasFn(HFn::kSet))
                set = fed[k].node();
        if (set.isNull())
            return;
        HFnSet deformerSet(set);
        const HString deformerName = deformerNode.name();
        RunDeformerCommand("select -cl");

        VQmtXMatrix linkMatrix;
        cluster->GetTransformLinkMatrix(linkMatrix);
        HPlug bindPreMatrix;
        // The inverse of the link's matrix at bind time cancels the link's own transform while it
        // stands in the bind pose, so the points do not move there. A link bound at a translation
        // of 5 in X stores -5.
        if (QmtHoxaUtility::GetPlug(deformerNode, "bindPreMatrix", bindPreMatrix))
            QmtHoxaUtility::SetPlugMatrix(bindPreMatrix, linkMatrix.Inverse().Raw(), true);

        char pass[64];
        // Skipped clusters count too, so the pass numbers shown can jump.
        std::snprintf(pass, sizeof pass, "Pass %d of %d", i + 1, count);
        QmtHoxaProgressMeter::Activate(pass);

        const int points = geometry->GetControlPointsCount();
        const int size = cluster->GetControlPointIndicesCount();
        const int* indices = cluster->GetControlPointIndices();
        const double* weights = cluster->GetControlPointWeights();
        const int type = geometry->GetAttributeType();
        const HString quotedDeformer = QmtHoxaHxl::Quote(deformerName);
        if (type == VQmtNodeAttribute::eMesh) {
            // Only the cluster's points that the geometry has are added,
            // as one vertex component of the mesh.
            HDagPath meshPath(*node->GetDagPath());
            meshPath.extendToShape();
            HFnSingleIndexedComponent vertices;
            const HObject component = vertices.create(HFn::kMeshVertComponent);
            // Holds positions in the cluster's arrays, not point indices, because both the index
            // and the weight of a point are read through the same position.
            std::vector<int> kept;
            for (int k = 0; k < size; ++k) {
                if (indices[k] < 0 || indices[k] >= points)
                    continue;
                vertices.addElement(indices[k]);
                kept.push_back(k);
                QmtHoxaProgressMeter::Activate("");
            }
            HSelectionList members;
            members.add(meshPath, component);
            DebugCheckStatus(deformerSet.addMembers(members),
                             "Cannot add deformed vertex in Cluster deformation list.");
            // Runs of consecutive points of one weight take one command.
            for (size_t r = 0; r < kept.size();) {
                size_t end = r;
                while (end + 1 < kept.size() && indices[kept[end + 1]] == indices[kept[end]] + 1 &&
                       std::fabs(weights[kept[end + 1]] - weights[kept[end]]) <= 1e-5)
                    ++end;
                std::string range = "[" + std::to_string(indices[kept[r]]);
                if (end != r)
                    range += ":" + std::to_string(indices[kept[end]]);
                range += "]";
                const std::string component = std::string(geometryName.asChar()) + ".vtx" + range;
                if (!RunDeformerCommand(HString(Percent(weights[kept[r]]).c_str()) + quotedDeformer + "  " +
                                        QmtHoxaHxl::Quote(component.c_str())))
                    break;
                for (size_t k = r; k <= end; ++k)
                    QmtHoxaProgressMeter::Activate("");
                r = end + 1;
            }
        } else if (type == VQmtNodeAttribute::ePatch || type == VQmtNodeAttribute::eNurbsSurface) {
            // Set only for a patch, whose converted surface belongs to this method and is
            // destroyed after the loop. A NURBS surface belongs to the node and must not be
            // destroyed here.
            VQmtNurbsSurface* converted = nullptr;
            VQmtNurbsSurface* surface = node->GetNurbsSurface();
            if (type == VQmtNodeAttribute::ePatch) {
                VQmtGeometryConverter converter(manager ? manager : mManager);
                converted = converter.ConvertPatchToNurbsSurface(node->GetPatch());
                surface = converted;
            }
            // Stays 0 without a surface, which keeps the loop below from dividing by zero.
            const int uCount = surface ? surface->GetUCount() : 0;
            HStatus status;
            HFnNurbsSurface hostSurface(node->GetDagPath()->child(0), &status);
            if (!status)
                status.perror("Cannot find NURBS.");
            for (int k = 0; uCount > 0 && k < size; ++k) {
                if (indices[k] < 0 || indices[k] >= points)
                    continue;
                // Control points are stored with U running fastest. With a U count of 4, index 6
                // gives u = 2 and v = 1, so ".cv[2][1]".
                const int u = indices[k] % uCount;
                const int v = indices[k] / uCount;
                const std::string cv =
                    std::string(geometryName.asChar()) + ".cv[" + std::to_string(u) + "][" + std::to_string(v) + "]";
                HSelectionList single;
                single.add(HString(cv.c_str()));
                if (!deformerSet.addMembers(single))
                    HStatus(HStatus::kFailure).perror("Cannot create the CV cluster weight.");
                RunDeformerCommand(HString(Percent(weights[k]).c_str()) + " " + quotedDeformer + "  " +
                                   QmtHoxaHxl::Quote(cv.c_str()));
                QmtHoxaProgressMeter::Activate("");
            }
            if (converted)
                converted->Destroy();
        }
    }
}

// The clusters supply only their links here; their indices and weights are not read, since the
// bind command assigns points by closest distance.
void QmtHoxaImport::BuildRigidBinding(QmtHoxaNode* node, VQmtHoxaWarning*, VQmtSdkManager*,
                                      VArrayTemplate<VQmtCluster*>* clusters)
{
    if (!node || !clusters || clusters->GetCount() == 0 || !node->GetDagPath())
        return;
    QmtHoxaProgressMeter::Activate(node->GetNameWithoutNameSpacePrefix().Buffer());
    HString links;
    for (int i = 0; i < clusters->GetCount(); ++i) {
        QmtHoxaNode* link = static_cast<QmtHoxaNode*>((*clusters)[i]->GetLink());
        if (LinkHasHostPath(link, mManager, node))
            links += QmtHoxaHxl::Quote(link->GetDagPath()->fullPathName()) + " ";
    }
    // Without a usable link nothing is bound and the host's selection is left alone.
    if (links.length() == 0)
        return;
    // The selection must be empty first, because the toggling selects that follow would drop a
    // node that was already selected. The bind command then works on the links and the geometry
    // selected here.
    RunDeformerCommand("select -cl");
    RunDeformerCommand(HString("select -tgl ") + links);
    RunDeformerCommand(HString("select -tgl ") + QmtHoxaHxl::Quote(node->GetDagPath()->fullPathName()));
    RunDeformerCommand("newBindSkin \"-byClosestPoint -toSelectedBones\"");
    RunDeformerCommand("select -cl");
}
