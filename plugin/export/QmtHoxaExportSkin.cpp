// Skins: rigid joint clusters, weighted clusters and smooth skin clusters
// become format skins of clusters with their weights and bind matrices, and
// the bind positions gather into bind poses.

#include "export/QmtHoxaExport.h"

#include "api/HDoubleArray.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnDoubleIndexedComponent.h"
#include "api/HFnGeometryFilter.h"
#include "api/HFnSet.h"
#include "api/HFnSingleIndexedComponent.h"
#include "api/HFnSkinCluster.h"
#include "api/HGlobal.h"
#include "api/HItDependencyNodes.h"
#include "api/HItSelectionList.h"
#include "api/HPlugArray.h"
#include "api/HSelectionList.h"
#include "base/math/VQmtXMatrix.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtRootNodeUtility.h"
#include "scene/graph/VQmtScene.h"

#include <string>
#include "ui/QmtHoxaProgressMeter.h"
#include "ui/VQmtHoxaWarning.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Both the rigid and the smooth export read this option with a default of true, so bind poses are
// gathered unless the option turns them off. The clusters and their matrices are written either
// way.
const char kBindPoseOption[] = "Export|IncludeGrp|BindPose";
// Applies to smooth skins alone, and strictly: a weight of 0.001 is dropped and 0.002 is kept. The
// weights that remain are not scaled up to make good what was dropped. Rigid and weighted clusters
// keep their weights as read, zeros included.
const double kSmallestWeight = 0.001;

// The inverse of a matrix whose rows are orthogonal (rotation and scale,
// no shear).
VQmtMatrix OrthogonalInverse(const VQmtMatrix& a)
{
    // Starting from the identity sets the last column to 0, 0, 0, 1, which the loops below leave
    // alone.
    VQmtMatrix inverse;
    inverse.SetIdentity();
    double* out = inverse;
    const double* in = a;
    for (int i = 0; i < 3; ++i) {
        // This is the squared length of row i. Dividing the transposed row by it undoes rotation
        // and scale in one step: the row (2, 0, 0) has 4 here, and 2 / 4 gives the inverse scale
        // 0.5. A row of zeros gives a column of zeros instead of a division by zero.
        const double length = in[4 * i] * in[4 * i] + in[4 * i + 1] * in[4 * i + 1] + in[4 * i + 2] * in[4 * i + 2];
        for (int j = 0; j < 3; ++j)
            out[4 * j + i] = length != 0.0 ? in[4 * i + j] / length : 0.0;
    }
    // The translation has to go through the inverted 3x3 part, so this loop must follow the one
    // above. With a scale of 2 and a translation of 6 along x, the result is -(6 * 0.5) = -3,
    // which takes the point 6 back to 0.
    for (int c = 0; c < 3; ++c)
        out[12 + c] = -(in[12] * out[c] + in[13] * out[4 + c] + in[14] * out[8 + c]);
    return inverse;
}

// The product a·b of matrices acting on row vectors: a applies first.
// (The matrix type's own product applies its right operand first.)
VQmtMatrix Product(const VQmtMatrix& a, const VQmtMatrix& b)
{
    return b * a;
}

// Adds a node's global bind matrix to a pose: the index of its entry, the
// existing one when it holds the same matrix, or -1 when the node is in the
// pose with another matrix (a bind-pose conflict).
int AddToPose(VQmtPose* pose, VQmtNode* node, const VQmtMatrix& matrix)
{
    // The first matrix entered for a node stays: a later call with another matrix changes nothing
    // in the pose and only gets -1. Callers therefore have to test for -1 where a conflict matters
    // to them.
    const int existing = pose->Find(node);
    if (existing >= 0)
        return pose->GetMatrix(existing) == matrix ? existing : -1;
    return pose->Add(node, matrix, false, true);
}

// Copies the sixteen doubles as they lie, without transposing or converting, because the cluster
// setters are given the X type while the arithmetic here is done on the plain one.
VQmtXMatrix ToX(const VQmtMatrix& m)
{
    VQmtXMatrix x;
    std::memcpy(static_cast<double*>(x), static_cast<const double*>(m), sizeof(double) * 16);
    return x;
}

// Matches the marks anywhere in the name, so "arm__Pre_" and "arm__Post_1" both count. The walk
// over ancestors in GetLinkBindMatrix passes such nodes by; the PivotToNulls step of the smooth
// export works out their pose entries itself.
bool IsHelper(const char* name)
{
    return name != nullptr && (std::strstr(name, "__Post_") != nullptr || std::strstr(name, "__Pre_") != nullptr);
}

// The rotation of a "__Post_" first child taken out of a node's matrix.
void CompensatePostChild(VQmtNode* node, VQmtMatrix& matrix)
{
    if (node == nullptr || node->GetChildCount() == 0)
        return;
    // The first child alone is looked at; a "__Post_" node further down the list has no effect.
    VQmtNode* child = node->GetChild(0);
    if (child == nullptr || std::strstr(child->GetName(), "__Post_") == nullptr)
        return;
    VQmtVector4 rotation;
    child->GetDefaultR(rotation);
    VQmtMatrix post;
    post.SetTRS(VQmtVector4(0, 0, 0, 1), rotation, VQmtVector4(1, 1, 1, 1));
    // With row vectors the inverse rotation applies first, so the node's new matrix is
    // inverse(post)·M. When the smooth export later places the child at post·inverse(post)·M, the
    // child ends up at M, the matrix the host had for the joint. The post matrix is a pure
    // rotation, which meets the condition of OrthogonalInverse.
    matrix = Product(OrthogonalInverse(post), matrix);
}

// Decides whether a set member's node can carry the clusters of a rigid binding. A node without an
// attribute, or a null node, counts as one that can't.
bool HasAttributeType(VQmtNode* node)
{
    VQmtNodeAttribute* attribute = node != nullptr ? node->GetNodeAttribute() : nullptr;
    if (attribute == nullptr)
        return false;
    const int type = attribute->GetAttributeType();
    return type == VQmtNodeAttribute::eMesh || type == VQmtNodeAttribute::ePatch ||
           type == VQmtNodeAttribute::eNurbsSurface;
}

// The skin of a geometry: its first skin, else a new one.
VQmtSkin* SkinOf(VQmtGeometry* geometry, VQmtScene* scene)
{
    // Clusters of several deformers on one geometry thus gather in a single skin, and a
    // compensation cluster lands beside the cluster it belongs to. The result is null when no skin
    // could be made, which callers have to check before adding to it.
    if (VQmtDeformer* existing = geometry->GetDeformer(0, VQmtDeformer::eSKIN))
        return static_cast<VQmtSkin*>(existing);
    VQmtSkin* skin = VQmtSkin::Create(scene, "");
    if (skin != nullptr)
        geometry->AddDeformer(skin);
    return skin;
}

// The geometry that skins attach to on a node.
VQmtGeometry* SkinnedGeometry(VQmtNode* node)
{
    // A trimmed surface is only a wrapper here: the control points that the weights refer to
    // belong to the NURBS surface inside it, so the skin goes there. The result may be null.
    if (node == nullptr)
        return nullptr;
    if (VQmtTrimNurbsSurface* trim = node->GetTrimNurbsSurface())
        return trim->GetNurbsSurface();
    return node->GetGeometry();
}

// Host values of a transform kept while the skins are exported.
struct TransformRecord
{
    // Borrowed, not owned: the node and its path have to last until the values are put back at the
    // end of the smooth export.
    QmtHoxaNode* node;
    VQmtMatrix values;
    bool isJoint;
    // Filled in for joints only; for other transforms it keeps its default and is not read.
    HPoint orientation;
};

// The plain clusters (not joint clusters) whose "matrix" a node's world
// matrix drives: the clusters the node is the handle of.
std::vector<HObject> ClustersWeightedBy(const HObject& node)
{
    std::vector<HObject> clusters;
    HStatus status;
    const HPlug world = HFnDependencyNode(node).findPlug(HString("worldMatrix"), &status);
    if (!status || world.isNull())
        return clusters;
    // The world matrix is an array plug, and several of its elements may lead to the same cluster.
    // The search in the list below keeps such a cluster from being returned twice.
    for (unsigned int e = 0; e < world.numElements(); ++e) {
        HPlugArray destinations;
        world.elementByPhysicalIndex(e).connectedTo(destinations, false, true);
        for (unsigned int d = 0; d < destinations.length(); ++d) {
            const HObject deformer = destinations[d].node();
            // The type is compared exactly, so joint clusters, which report kJointCluster, are
            // left out. The attribute name is compared as well, because a world matrix can also
            // feed other inputs of a cluster.
            if (deformer.apiType() == HFn::kCluster &&
                destinations[d].partialName(false, false, false, false, false, true) == HString("matrix") &&
                std::find(clusters.begin(), clusters.end(), deformer) == clusters.end())
                clusters.push_back(deformer);
        }
    }
    return clusters;
}

// Exact on purpose of the restore step: there is no tolerance, so even a change in the last digit
// counts as a difference and gets the stored values written back.
bool SameMatrix(const VQmtMatrix& a, const VQmtMatrix& b)
{
    for (int i = 0; i < 16; ++i) {
        if (static_cast<const double*>(a)[i] != static_cast<const double*>(b)[i])
            return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Bind matrices

void QmtHoxaExport::PromptForFallbackMatrix(HDagPath* path, bool& refused, VQmtHoxaWarning*)
{
    // The node's path as the user reads it, without the separator that
    // stands for the scene's root in front.
    std::string name = QmtHoxaUtility::MakeReadablePath(path).Buffer() != nullptr
                           ? QmtHoxaUtility::MakeReadablePath(path).Buffer()
                           : "";
    // Strips the leading blanks and separators, so " /root/arm" reads "root/arm". A path made of
    // nothing else has no such position and becomes an empty name, where substr would otherwise
    // throw.
    const size_t start = name.find_first_not_of(" /");
    name = start == std::string::npos ? std::string() : name.substr(start);
    // What is said is what the export does: with the stand-in taken the
    // bind pose is exported all the same.
    VString text = VString("Unable to find the bind pose for \"") + VString(name.c_str()) + VString("\". ");
    // The decision has been made by the caller: refused is read here to choose the wording and is
    // not changed, so the message and the export agree.
    if (!refused)
        text += "Its current transform is exported in its place.";
    else
        text += "No bind poses in the hierarchy containing the object will be exported.";
    AddDetail(34, text);
}

// Reads the link's bind matrix into matrix and, given a pose, enters the link and its ancestors
// there. mBindPoseRefused is the second result: it turns true when a missing bind pose may not be
// replaced, or when AddToPose finds a conflict, and callers then stop adding to the pose or
// discard it. addedNodes, when given, gathers the nodes entered, for the PivotToNulls step of the
// smooth export. A null link leaves everything as it was.
void QmtHoxaExport::GetLinkBindMatrix(QmtHoxaNode* link, VQmtMatrix& matrix, VQmtPose* pose, VSet* addedNodes, HObject*)
{
    if (link == nullptr)
        return;
    // The host's bind matrix of the link; without one the user is asked
    // once per link whether its current transform may stand in.
    if (!QmtHoxaUtility::GetBindPoseMatrix(*link, matrix, nullptr)) {
        mBindPoseRefused = !mUseCurrentTransformForBindPose;
        const auto key = reinterpret_cast<uintptr_t>(link);
        if (mReportedBindPoseNodes.Get(key) != 0) {
            mBindPoseRefused = false;
        } else {
            // Marked by address, so that a joint which drives many clusters is reported once. The
            // smooth export empties this set before each skin cluster when it gathers bind poses,
            // and a joint can then be reported again for the next one.
            mReportedBindPoseNodes.Add(key, key);
            HDagPath path;
            if (link->GetDagPath() != nullptr)
                path = *link->GetDagPath();
            PromptForFallbackMatrix(&path, mBindPoseRefused, nullptr);
        }
        if (mUseCurrentTransformForBindPose)
            mBindPoseRefused = false;
    }
    // Without a pose, or with the stand-in refused, the matrix is all the
    // caller gets.
    if (pose == nullptr || mBindPoseRefused)
        return;
    // The link enters the pose at its bind matrix (less the post-rotation
    // its child compensates); a link already there at another matrix is a
    // conflict.
    VQmtMatrix linkMatrix(matrix);
    // Works on the copy because ExportRigidBinding writes the caller's matrix as the cluster's
    // link matrix, and that one must keep the full rotation.
    CompensatePostChild(link, linkMatrix);
    // A conflict does two things: the name goes to the list that ReportConflicts prints, and the
    // refusal makes the smooth export destroy the pose instead of adding it to the scene.
    if (AddToPose(pose, link, linkMatrix) == -1) {
        mBindPoseConflicts.Add(link->GetName(), reinterpret_cast<uintptr_t>(link));
        mBindPoseRefused = true;
    } else if (addedNodes != nullptr && addedNodes->Get(reinterpret_cast<uintptr_t>(link)) == 0) {
        addedNodes->Add(reinterpret_cast<uintptr_t>(link), reinterpret_cast<uintptr_t>(link));
    }
    // Its ancestors up to the scene's root, so that the link's hierarchy is
    // written with it.
    for (VQmtNode* parent = link->GetParent();
         parent != nullptr && !VQmtRootNodeUtility::IsQmtRootNode(parent) && parent != mRootNode;
         parent = parent->GetParent()) {
        // The loop ends at the format's root and at mRootNode before this cast is reached, so it
        // is applied to nodes below the root, which are taken to be host nodes with a DAG path of
        // their own.
        auto* hoxaParent = static_cast<QmtHoxaNode*>(parent);
        const auto key = reinterpret_cast<uintptr_t>(parent);
        // Ancestors already reported are passed over too, so a group above many joints gives one
        // message and not one for each joint below it.
        if (IsHelper(parent->GetName()) || mReportedBindPoseNodes.Get(key) != 0)
            continue;
        VQmtMatrix m;
        if (!QmtHoxaUtility::GetBindPoseMatrix(*hoxaParent, m, nullptr)) {
            mBindPoseRefused = !mUseCurrentTransformForBindPose;
            mReportedBindPoseNodes.Add(key, key);
            HDagPath path;
            if (hoxaParent->GetDagPath() != nullptr)
                path = *hoxaParent->GetDagPath();
            PromptForFallbackMatrix(&path, mBindPoseRefused, nullptr);
            if (!mBindPoseRefused)
                m = VQmtMatrix(parent->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet, false));
        }
        // Uses continue rather than break: a refusal keeps this ancestor out of the pose, but the
        // walk still goes up, so that further ancestors without a bind pose are reported as well.
        if (mBindPoseRefused)
            continue;
        CompensatePostChild(parent, m);
        if (AddToPose(pose, parent, m) == -1) {
            mBindPoseRefused = true;
            mBindPoseConflicts.Add(parent->GetName(), reinterpret_cast<uintptr_t>(link));
        } else if (addedNodes != nullptr && addedNodes->Get(key) == 0) {
            addedNodes->Add(key, key);
        }
    }
}

namespace {

// The conflict report of a skin, once, then the conflicts are forgotten.
void ReportConflicts(QmtHoxaExport& exporter)
{
    if (exporter.mBindPoseConflicts.GetCount() == 0)
        return;
    VString text("The following node(s) have their skin defined at different positions (i.e. different Bind "
                 "Pose). Some 3D software may not re-create skin deformations correctly : \\n\\n");
    for (int i = 0; i < exporter.mBindPoseConflicts.GetCount(); ++i) {
        // The set holds node addresses as numbers, so the nodes have to be alive when the report
        // is made. Both exports call it right after the work on a node or a skin, while the scene
        // still has them.
        auto* node = reinterpret_cast<QmtHoxaNode*>(exporter.mBindPoseConflicts.GetFromIndex(i));
        text += "    ";
        text += node != nullptr ? QmtHoxaUtility::MakeReadablePath(node->GetDagPath()) : VString("");
        text += "\\n";
    }
    exporter.AddDetail(41, text);
    exporter.mBindPoseConflicts.Clear();
}

} // namespace

// ---------------------------------------------------------------------------
// Rigid binding and weighted clusters

namespace {

// The rigid bindings of the node alone (see RigidBindingsBelow).
void OwnRigidBindings(QmtHoxaExport& exporter, QmtHoxaNode* node, bool clusters)
{
    QmtHoxaProgressMeter::Activate(node->GetName());
    if (const HDagPath* stored = node->GetDagPath()) {
        // Cleared for each node, so that a refusal or a conflict at one handle does not keep the
        // pose of the next from being filled.
        exporter.mBindPoseRefused = false;
        if (clusters) {
            HDagPath path(*stored);
            // The bind pose is made when the node's first deformer is
            // exported: most nodes have none, and a pose made for nothing is
            // destroyed again.
            VQmtPose* pose = nullptr;
            bool poseMade = false;
            // A cluster can be reached twice, through the locator below the transform and through
            // the transform's world matrix. This list lets the second route find it done, where it
            // would otherwise add its weights to the skin again.
            std::vector<HObject> exported;
            auto exportDeformer = [&](HObject& handle, HObject& deformer) {
                if (std::find(exported.begin(), exported.end(), deformer) != exported.end())
                    return;
                exported.push_back(deformer);
                if (!poseMade) {
                    // Set before the option is read, so the option is asked once for a node even
                    // if it is off or the pose can't be made. The pose then stays null, and the
                    // clusters are exported without pose entries.
                    poseMade = true;
                    if (exporter.OptionBool(kBindPoseOption, true)) {
                        pose = VQmtPose::Create(exporter.mScene, node->GetName());
                        if (pose != nullptr)
                            pose->SetIsBindPose(true);
                    }
                }
                HString command;
                HStatus status;
                // May hand back a host command, which is run only after the deformer has been
                // exported. The lambda has no way out between the two, and a new one would have to
                // run the command first.
                CheckForSubdiv(nullptr, &handle, command, status);
                exporter.ExportRigidBinding(&path, node, deformer, pose);
                if (command.length() > 0)
                    HGlobal::executeCommand(command, false, false);
            };
            for (unsigned int i = 0; i < path.childCount(); ++i) {
                HObject child = path.child(i);
                if (child.apiType() != HFn::kLocator)
                    continue;
                // A joint cluster is looked for first and a plain cluster only when there is none;
                // a locator with neither is no handle and is passed by.
                HObject deformer;
                if (!QmtHoxaUtility::GetDependencyOfThisType(child, HFn::kJointCluster, deformer, 0,
                                                             HFn::kInvalid) &&
                    !QmtHoxaUtility::GetDependencyOfThisType(child, HFn::kCluster, deformer, 0, HFn::kInvalid))
                    continue;
                exportDeformer(child, deformer);
            }
            // Clusters whose handle is the transform itself (a cluster made
            // on a transform that has no handle shape): its world matrix
            // drives them.
            HObject transform = path.node();
            for (HObject& deformer : ClustersWeightedBy(transform))
                exportDeformer(transform, deformer);
            // The pose of a rigid binding is not added to the scene. It serves while the node is
            // exported, as the place where AddToPose notices that a node is bound at two
            // positions; the conflicts found outlive it and are reported next.
            if (pose != nullptr)
                pose->Destroy();
        }
        ReportConflicts(exporter);
    }
}

// The rigid bindings of node and of the nodes below it, parents first, the
// children of each from the last one, without recursion. Without clusters
// in the scene (joint clusters are clusters too) no node has one, and the
// nodes are not asked for their deformers.
void RigidBindingsBelow(QmtHoxaExport& exporter, QmtHoxaNode* node, bool clusters)
{
    VQmtNodeWalk::PreOrderFromLastChild(node, [&](VQmtNode* each) {
        OwnRigidBindings(exporter, static_cast<QmtHoxaNode*>(each), clusters);
    });
}

} // namespace

void QmtHoxaExport::ExportRigidBinding(QmtHoxaNode* node)
{
    HStatus status;
    // When the iterator itself fails, the scene is taken to have clusters: searching the nodes in
    // vain costs time, whereas skipping them would lose bindings.
    const HItDependencyNodes clusters(HFn::kCluster, &status);
    RigidBindingsBelow(*this, node, !status || !clusters.isDone());
}

// Turns one deformer into additive clusters, one for each set member with points in an exported
// geometry. The locals are fresh for each member, so a continue gives up that member and goes on
// with the others. link is the handle's node and pose may be null; bind matrices still reach the
// clusters then, but nothing is entered in a pose.
void QmtHoxaExport::ExportRigidBinding(HDagPath* path, QmtHoxaNode* link, HObject& deformer, VQmtPose* pose)
{
    if (path == nullptr || (link != nullptr && link->mMeshRejected))
        return;
    HFnDependencyNode fnDeformer(deformer);
    HPlug weightList = fnDeformer.findPlug(HString("wl"));
    HPlug outputGeometry = fnDeformer.findPlug(HString("outputGeometry"));
    HPlug inputs = fnDeformer.findPlug(HString("input"));
    if (weightList.isNull() || outputGeometry.isNull() || inputs.isNull())
        return;
    const bool jointCluster = deformer.apiType() == HFn::kJointCluster;

    // The set of the deformer's points.
    HPlugArray destinations;
    // The message plug leads to the set that lists the deformed points. Anything but exactly one
    // destination, or a destination that is no set, ends the export of this deformer, as its
    // points can't be told.
    fnDeformer.findPlug(HString("message")).connectedTo(destinations, false, true);
    if (destinations.length() != 1)
        return;
    HObject setNode = destinations[0].node();
    if (setNode.apiType() != HFn::kSet)
        return;
    HSelectionList members;
    HFnSet(setNode).getMembers(members, true);

    for (HItSelectionList it(members, HFn::kComponent); !it.isDone(); it.next()) {
        HDagPath memberPath;
        HObject component;
        // Members that are whole objects carry no component and are skipped, as there are no point
        // indices to read from them.
        if (!it.getDagPath(memberPath, component) || component.isNull())
            continue;
        const HFn::Type componentType = component.apiType();
        VQmtMatrix geometryMatrix;
        geometryMatrix.SetIdentity();

        // The geometry index of the member among the deformer's outputs.
        HPlug weights;
        bool found = false;
        if (componentType == HFn::kSurfaceCVComponent || componentType == HFn::kMeshVertComponent) {
            const HFn::Type shapeType = componentType == HFn::kSurfaceCVComponent ? HFn::kNurbsSurface : HFn::kMesh;
            HDagPath memberShape(memberPath);
            memberShape.extendToShape();
            for (unsigned int e = 0; e < outputGeometry.numElements() && !found; ++e) {
                HPlug element = outputGeometry.elementByPhysicalIndex(e);
                // The deformer's arrays are matched by logical index, which differs from the
                // physical one when the array has gaps. With outputs at logical 0 and 2, the
                // second pass has e = 1 but must read input, geomMatrix and weightList at 2.
                const unsigned int logical = element.logicalIndex();
                HPlugArray fed;
                element.connectedTo(fed, false, true);
                bool isShape = false;
                for (unsigned int f = 0; f < fed.length() && !isShape; ++f) {
                    HObject target = fed[f].node();
                    isShape = target.apiType() == shapeType && target == memberShape.node();
                }
                if (!isShape)
                    continue;
                HDoubleArray values;
                const HPlug geomMatrix = fnDeformer.findPlug(HString("geomMatrix"));
                if (!geomMatrix.isNull()) {
                    double m[16];
                    QmtHoxaUtility::GetPlugMatrix(
                        geomMatrix.isArray() ? geomMatrix.elementByLogicalIndex(logical) : geomMatrix, m, true);
                    std::memcpy(static_cast<double*>(geometryMatrix), m, sizeof(m));
                }
                HPlug input = inputs.elementByLogicalIndex(logical);
                HPlug groupId = input.numChildren() > 1 ? input.child(1) : HPlug();
                // The search stops at an output whose input has a connected group id. If there is
                // none, weights stays a null plug and weightOf answers 0 for each point.
                if (!groupId.isNull() && groupId.isConnected()) {
                    found = true;
                    HPlug list = weightList.elementByLogicalIndex(logical);
                    weights = list.numChildren() > 0 ? list.child(0) : HPlug();
                }
            }
        }

        // The exported node of the member.
        QmtHoxaNode* geometryNode = GetNodeWithThisChildren(mRootNode, &memberPath);
        if (geometryNode == nullptr || !HasAttributeType(geometryNode) || IsInVertexCacheSet(memberPath))
            continue;
        VQmtGeometry* geometry = SkinnedGeometry(geometryNode);
        if (geometry == nullptr)
            continue;
        const int pointCount = geometry->GetControlPointsCount();

        // Weights of the member's points.
        std::vector<int> indices;
        std::vector<double> values;
        // Reads one weight at a time by logical index, since the weight array may be sparse. A
        // null plug or a negative index gives 0.
        auto weightOf = [&](int index) {
            double w = 0.0;
            if (!weights.isNull() && index >= 0)
                weights.elementByLogicalIndex(static_cast<unsigned int>(index)).getValue(w);
            return w;
        };
        if (componentType == HFn::kSurfaceCVComponent) {
            const VQmtNurbsSurface* surface = static_cast<VQmtNurbsSurface*>(geometry);
            const int uCount = surface->GetUCount();
            const int vCount = surface->GetVCount();
            HFnDoubleIndexedComponent cvs(component);
            HIntArray us;
            HIntArray vs;
            cvs.getElements(us, vs);
            for (unsigned int k = 0; k < us.length() && k < vs.length(); ++k) {
                const int u = us[k];
                const int v = vs[k];
                // Points outside the exported surface are dropped, and the count is capped at the
                // number of control points, so a component can't add more entries than the surface
                // has.
                if (static_cast<int>(indices.size()) < uCount * vCount && u >= 0 && u < uCount && v >= 0 &&
                    v < vCount) {
                    // Control points run along u first: with uCount = 4, the point u = 1, v = 2
                    // has index 4 * 2 + 1 = 9. The smooth export turns this around with 9 % 4 = 1
                    // and 9 / 4 = 2, so the two must change together.
                    indices.push_back(uCount * v + u);
                    values.push_back(weightOf(uCount * v + u));
                }
            }
        } else if (componentType == HFn::kMeshVertComponent) {
            HFnSingleIndexedComponent vertices(component);
            HIntArray elements;
            vertices.getElements(elements);
            for (unsigned int k = 0; k < elements.length(); ++k) {
                const int index = elements[k];
                if (static_cast<int>(indices.size()) < pointCount && index >= 0 && index < pointCount) {
                    indices.push_back(index);
                    values.push_back(weightOf(index));
                }
            }
        }
        // Tested before the cluster is created, so a member with no usable points leaves nothing
        // behind that would have to be destroyed.
        if (indices.empty())
            continue;

        VQmtCluster* cluster = VQmtCluster::Create(mScene, "");
        if (cluster == nullptr)
            continue;
        // Additive, unlike the normalized clusters of smooth skins: a point can have a weight here
        // and another 1.0 in the compensation cluster below, so its weights need not add up to
        // one.
        cluster->SetLinkMode(VQmtCluster::eADDITIVE);
        cluster->SetLink(link);
        for (size_t k = 0; k < indices.size(); ++k)
            cluster->AddControlPointIndex(indices[k], values[k]);
        bool relative = false;
        HPlug relativePlug = fnDeformer.findPlug(HString("relative"));
        if (relativePlug.isNull() || !relativePlug.getValue(relative))
            relative = false;
        // The geometry enters the pose at the matrix it had when bound. If another deformer of the
        // same handle bound it elsewhere, the clusters are still written and only the pose is
        // given up.
        if (pose != nullptr && !mBindPoseRefused && AddToPose(pose, geometryNode, geometryMatrix) == -1) {
            mBindPoseRefused = true;
            mBindPoseConflicts.Add(geometryNode->GetName(), reinterpret_cast<uintptr_t>(geometryNode));
        }
        VQmtSkin* skin = SkinOf(geometry, mScene);
        if (skin == nullptr) {
            // No skin has taken the cluster yet, so it is destroyed here; once added to a skin it
            // is left to that skin.
            cluster->Destroy();
            continue;
        }
        skin->AddCluster(cluster);
        if (jointCluster && link != nullptr) {
            VQmtMatrix linkMatrix;
            linkMatrix.SetIdentity();
            // Besides the matrix, this call enters the joint and its ancestors in the pose, and
            // may refuse the pose for the members that follow.
            GetLinkBindMatrix(link, linkMatrix, pose, nullptr, nullptr);
            VQmtXMatrix x = ToX(linkMatrix);
            cluster->SetTransformLinkMatrix(x);
        } else if (!jointCluster) {
            // The handle's matrix when the cluster was made (the inverse of
            // its bind pre-matrix), which an import makes the bind
            // pre-matrix again: the points stay where the cluster put them.
            const HPlug bindPreMatrix = fnDeformer.findPlug(HString("bindPreMatrix"));
            if (!bindPreMatrix.isNull()) {
                VQmtMatrix preMatrix;
                preMatrix.SetIdentity();
                QmtHoxaUtility::GetPlugMatrix(bindPreMatrix, static_cast<double*>(preMatrix), true);
                VQmtXMatrix x = ToX(OrthogonalInverse(preMatrix));
                cluster->SetTransformLinkMatrix(x);
            }
        }
        VQmtXMatrix g = ToX(geometryMatrix);
        cluster->SetTransformMatrix(g);
        // Rigid and weighted clusters look alike in the format, so the hint keeps what kind of
        // deformer each came from. The relative flag makes a difference for plain clusters only.
        cluster->SetUserData("Hoxa_ClusterHint",
                             jointCluster ? "RigidBind" : (relative ? "WeightedRelativeCluster" : "WeightedCluster"));

        // An associate model when the handle has a parent under the world.
        HDagPath hostParent(*path);
        // The path is shortened by the handle itself: a handle below one group leaves a length of
        // 1 and has a parent, while a handle directly under the world leaves 0 and gets no
        // associate model.
        const bool parented = hostParent.pop() && hostParent.length() > 0;
        VQmtNode* model = parented && link != nullptr ? link->GetParent() : nullptr;
        if (model != nullptr && model != mRootNode) {
            cluster->SetAssociateModel(model);
            VQmtMatrix modelMatrix;
            modelMatrix.SetIdentity();
            GetLinkBindMatrix(static_cast<QmtHoxaNode*>(model), modelMatrix, pose, nullptr, nullptr);
            VQmtXMatrix a = ToX(modelMatrix);
            cluster->SetTransformAssociateModelMatrix(a);
            // A cluster that is not relative gets a second one, linked to the parent, with the
            // same points at full weight and the same parent and geometry matrices. A relative
            // cluster goes without it.
            if (!relative) {
                VQmtCluster* compensation = VQmtCluster::Create(mScene, "");
                if (compensation != nullptr) {
                    compensation->SetLinkMode(VQmtCluster::eADDITIVE);
                    compensation->SetLink(model);
                    for (int index : indices)
                        compensation->AddControlPointIndex(index, 1.0);
                    compensation->SetTransformLinkMatrix(a);
                    compensation->SetTransformMatrix(g);
                    compensation->SetUserData("Hoxa_ClusterHint", "CompensationCluster");
                    skin->AddCluster(compensation);
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Smooth skin clusters

void QmtHoxaExport::ExportSmoothBinding()
{
    QmtHoxaProgressMeter::Section("Exporting skin clusters...");
    // Gathered before any work starts: the progress text needs the total, and the host commands
    // run during the export then can't disturb an iterator that is still in use.
    std::vector<HObject> skinClusters;
    for (HItDependencyNodes it(HFn::kSkinClusterFilter); !it.isDone(); it.next())
        skinClusters.push_back(it.thisNode());
    if (skinClusters.empty())
        return;
    QmtHoxaProgressMeter::Section("Exporting skin clusters...");
    mBindPoseRefused = false;
    const bool bindPose = OptionBool(kBindPoseOption, true);

    // The host transforms as they are; put back at the end when anything
    // moved them.
    std::vector<TransformRecord> snapshot;
    if (bindPose) {
        for (int i = 0; i < mSdkManager->GetNodeCount(); ++i) {
            auto* node = static_cast<QmtHoxaNode*>(mSdkManager->GetNode(i));
            if (node == nullptr || node->GetDagPath() == nullptr)
                continue;
            HStatus status;
            HFnTransform transform(*node->GetDagPath(), &status);
            if (!status)
                continue;
            // The joint orientation is kept apart from the matrix, because putting back the matrix
            // alone would not tell how a joint divides its rotation.
            TransformRecord record{node, VQmtMatrix(), node->GetDagPath()->apiType() == HFn::kJoint, HPoint()};
            QmtHoxaUtility::GetHFnTransformNode(transform, record.values, false);
            if (record.isJoint)
                QmtHoxaUtility::GetJointOrient(transform, record.orientation);
            snapshot.push_back(record);
        }
    }

    const int total = static_cast<int>(skinClusters.size());
    for (int i = 0; i < total; ++i) {
        VQmtPose* pose = nullptr;
        if (bindPose) {
            const HString name = HFnDependencyNode(skinClusters[static_cast<size_t>(i)]).name();
            pose = VQmtPose::Create(mScene, name.asChar());
            if (pose != nullptr)
                pose->SetIsBindPose(true);
            // Emptied for each skin cluster, so that a joint without a bind pose is handled and
            // reported anew for the pose that is now being built.
            mReportedBindPoseNodes.Clear();
        }
        ExportSmoothBinding(skinClusters[static_cast<size_t>(i)], i + 1, total, pose);
        if (pose != nullptr) {
            // A pose with no entries, or one that was refused, is destroyed, so the scene receives
            // only poses that were gathered without a conflict or a missing matrix left open.
            if (pose->GetEntryCount() > 0 && !mBindPoseRefused)
                mScene->AddPose(pose);
            else
                pose->Destroy();
        }
        ReportConflicts(*this);
    }

    for (const TransformRecord& record : snapshot) {
        HStatus status;
        HFnTransform transform(*record.node->GetDagPath(), &status);
        if (!status)
            continue;
        VQmtMatrix now;
        QmtHoxaUtility::GetHFnTransformNode(transform, now, false);
        // Transforms that did not move are not written to. With the bind pose option off the
        // snapshot is empty, and this loop does nothing.
        if (!SameMatrix(now, record.values))
            QmtHoxaUtility::SetHFnTransformNode(transform, record.values, false);
        if (record.isJoint) {
            // Read after the matrix has been put back, so that a change which that write makes to
            // the orientation is corrected too.
            HPoint orientation;
            QmtHoxaUtility::GetJointOrient(transform, orientation);
            if (!(orientation == record.orientation))
                QmtHoxaUtility::SetJointOrient(transform, record.orientation);
        }
    }
}

void QmtHoxaExport::ExportSmoothBinding(HObject& skinCluster, int index, int total, VQmtPose* pose)
{
    HStatus status;
    HFnSkinCluster skin(skinCluster, &status);
    if (!status)
        return;
    HObjectArray outputs;
    skin.getOutputGeometry(outputs);
    // Counts down with a signed index, since g >= 0 would hold forever for an unsigned one. An
    // empty list starts at -1 and makes no pass.
    for (int g = static_cast<int>(outputs.length()) - 1; g >= 0; --g) {
        HDagPath geometryPath;
        if (!HDagPath::getAPathTo(outputs[static_cast<unsigned int>(g)], geometryPath))
            continue;
        QmtHoxaNode* node = GetNodeWithThisChildren(mRootNode, &geometryPath);
        if (node == nullptr || node->mMeshRejected || IsInVertexCacheSet(geometryPath))
            continue;
        VQmtGeometry* geometry = SkinnedGeometry(node);
        if (geometry == nullptr)
            continue;
        HString command;
        HStatus subdivStatus;
        // The command is run at the end of this pass. There is no continue of the outer loop and
        // no return from here to there, and none should be added without running the command
        // first.
        CheckForSubdiv(nullptr, &skinCluster, command, subdivStatus);

        VQmtMatrix geometryMatrix;
        geometryMatrix.SetIdentity();
        HPlug geomMatrixPlug = skin.findPlug(HString("geomMatrix"));
        if (!geomMatrixPlug.isNull()) {
            double m[16];
            QmtHoxaUtility::GetPlugMatrix(geomMatrixPlug, m, true);
            std::memcpy(static_cast<double*>(geometryMatrix), m, sizeof(m));
        }
        if (pose != nullptr && !mBindPoseRefused && AddToPose(pose, node, geometryMatrix) == -1) {
            mBindPoseRefused = true;
            mBindPoseConflicts.Add(node->GetName(), reinterpret_cast<uintptr_t>(node));
        }

        // A component over the whole geometry; element j is control point j.
        HObject component;
        // Stays 0 when a NURBS surface was exported as another kind of geometry: its control
        // points then don't match the exported ones, and no clusters are made.
        int elementCount = 0;
        const HFn::Type shapeType = outputs[static_cast<unsigned int>(g)].apiType();
        if (shapeType == HFn::kNurbsSurface && geometry->GetAttributeType() == VQmtNodeAttribute::eNurbsSurface) {
            auto* surface = static_cast<VQmtNurbsSurface*>(geometry);
            const int uCount = surface->GetUCount();
            HFnDoubleIndexedComponent cvs;
            component = cvs.create(HFn::kSurfaceCVComponent);
            HIntArray us;
            HIntArray vs;
            // The test of uCount guards the division and the remainder below against zero.
            for (int i = 0; uCount > 0 && i < surface->GetControlPointsCount(); ++i) {
                us.append(i % uCount);
                vs.append(i / uCount);
            }
            cvs.addElements(us, vs);
            elementCount = static_cast<int>(us.length());
        } else if (shapeType == HFn::kMesh) {
            HFnSingleIndexedComponent vertices;
            component = vertices.create(HFn::kMeshVertComponent);
            elementCount = geometry->GetControlPointsCount();
            vertices.setCompleteData(elementCount);
        }

        if (elementCount > 0) {
            HDagPathArray influences;
            const unsigned int influenceCount = skin.influenceObjects(influences);
            VSet added(20);
            // The clusters made for this geometry, in case the PivotToNulls step has to replace
            // their link matrix. The list doesn't own them.
            std::vector<VQmtCluster*> pending;
            HPlug bindPreMatrix;
            QmtHoxaUtility::GetPlug(skin, "bindPreMatrix", bindPreMatrix);
            VQmtSkin* formatSkin = nullptr;
            for (unsigned int i = 0; i < influenceCount; ++i) {
                char progress[128];
                std::snprintf(progress, sizeof(progress), "%d of %d. Processing %d of %d", index, total,
                              static_cast<int>(i) + 1, static_cast<int>(influenceCount));
                QmtHoxaProgressMeter::Activate(progress);
                QmtHoxaNode* influence = GetQmtNodeFromDagPath(mRootNode, influences[i]);
                if (influence == nullptr)
                    continue;
                // The position i in the influence list and the logical index are two numberings.
                // With influences at logical 0 and 2, the second has i = 1 for getWeights but
                // reads bindPreMatrix at 2.
                const unsigned int logical = skin.indexForInfluenceObject(influences[i]);
                HDoubleArray weights;
                if (!skin.getWeights(geometryPath, component, i, weights) || weights.length() == 0)
                    continue;
                VQmtCluster* cluster = VQmtCluster::Create(mScene, "");
                if (cluster == nullptr)
                    continue;
                cluster->SetLinkMode(VQmtCluster::eNORMALIZE);
                cluster->SetLink(influence);
                pending.push_back(cluster);
                // The skin is fetched at the first influence that has weights, so a geometry
                // without one does not get an empty skin.
                if (formatSkin == nullptr)
                    formatSkin = SkinOf(geometry, mScene);
                if (formatSkin != nullptr)
                    formatSkin->AddCluster(cluster);
                // Weight j belongs to control point j, and the second bound keeps the index within
                // the geometry. A cluster whose weights all fall below the limit is still kept,
                // with its link and matrices.
                for (unsigned int j = 0; j < weights.length() && static_cast<int>(j) < elementCount; ++j) {
                    if (weights[j] > kSmallestWeight)
                        cluster->AddControlPointIndex(static_cast<int>(j), weights[j]);
                }
                VQmtMatrix bind;
                bind.SetIdentity();
                if (!bindPreMatrix.isNull()) {
                    double m[16];
                    QmtHoxaUtility::GetPlugMatrix(bindPreMatrix.elementByLogicalIndex(logical), m, true);
                    std::memcpy(static_cast<double*>(bind), m, sizeof(m));
                }
                // The bind pre-matrix is the inverse of the influence's world matrix at binding,
                // so inverting it gives that position back: a pre-matrix that moves by -3 along x
                // puts the joint at 3.
                VQmtMatrix inverse = OrthogonalInverse(bind);
                VQmtXMatrix linkMatrix = ToX(inverse);
                cluster->SetTransformLinkMatrix(linkMatrix);
                VQmtXMatrix g2 = ToX(geometryMatrix);
                cluster->SetTransformMatrix(g2);
                // Called for the pose entries it makes, not for the matrix. It may overwrite
                // inverse, so it has to stay after the link matrix has been set from it.
                GetLinkBindMatrix(influence, inverse, pose, &added, nullptr);
            }

            if (OptionBool("Export|IncludeGrp|PivotToNulls", false) && pose != nullptr) {
                for (int k = 0; k < added.GetCount(); ++k) {
                    auto* n = reinterpret_cast<VQmtNode*>(added.GetFromIndex(k));
                    const int at = pose->Find(n);
                    if (n == nullptr || at < 0)
                        continue;
                    // Taken as a copy, because the calls to AddToPose below add entries to the
                    // same pose.
                    const VQmtMatrix nodeMatrix = pose->GetMatrix(at);
                    VQmtNode* parent = n->GetParent();
                    if (parent != nullptr && VString(parent->GetName()) == VString(n->GetName()) + "__Pre_") {
                        VQmtVector4 r;
                        parent->GetDefaultR(r);
                        VQmtMatrix gp;
                        gp.SetIdentity();
                        VQmtNode* grand = parent->GetParent();
                        const int grandAt = grand != nullptr ? pose->Find(grand) : -1;
                        if (grandAt >= 0)
                            gp = pose->GetMatrix(grandAt);
                        // The node's position relative to the node above the "__Pre_" helper;
                        // without an entry for that one the identity stands in. With the
                        // grandparent at x = 10 and the node at x = 13, unrotated, the offset is
                        // 3, and the helper is placed at 3 + 10 = 13 with its own default
                        // rotation.
                        const VQmtMatrix relative = Product(nodeMatrix, OrthogonalInverse(gp));
                        VQmtMatrix trs;
                        trs.SetTRS(relative.GetRow(3), r, VQmtVector4(1, 1, 1, 1));
                        AddToPose(pose, parent, Product(trs, gp));
                    }
                    VQmtNode* first = n->GetChildCount() > 0 ? n->GetChild(0) : nullptr;
                    if (first != nullptr && VString(first->GetName()) == VString(n->GetName()) + "__Post_") {
                        VQmtVector4 r;
                        first->GetDefaultR(r);
                        VQmtMatrix trs;
                        trs.SetTRS(VQmtVector4(0, 0, 0, 1), r, VQmtVector4(1, 1, 1, 1));
                        AddToPose(pose, first, Product(trs, nodeMatrix));
                        for (size_t c = 0; c < pending.size(); ++c) {
                            const VQmtNode* clusterLink = pending[c]->GetLink();
                            if (clusterLink != nullptr && VString(clusterLink->GetName()) == VString(n->GetName())) {
                                // The node's pose entry has the post-rotation taken out, so the
                                // cluster linked to it gets that same matrix and the skin agrees
                                // with the pose.
                                VQmtXMatrix x = ToX(nodeMatrix);
                                pending[c]->SetTransformLinkMatrix(x);
                                // Taken off the list so that it is not matched again. The break
                                // has to follow, as the erase shifts the later clusters down by
                                // one and c would pass one over.
                                pending.erase(pending.begin() + static_cast<long>(c));
                                break;
                            }
                        }
                    }
                }
            }
        }
        QmtHoxaProgressMeter::Activate(node->GetName());
        if (command.length() > 0)
            HGlobal::executeCommand(command, false, false);
    }
}
