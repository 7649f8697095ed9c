/*
 * Follows a controller through its chain of skins and morphs to the geometry at the end, and hangs
 * the mesh built from it on the node. Morph targets become shapes of that mesh at once, while a
 * skin is only checked and queued in mPendingSkins. ResolveSkins later turns the queue into
 * deformers, clusters and bind poses, and FindJoint gives it the joint nodes. It therefore has to
 * run once the scene's nodes stand in mNodesById and mSids. The queue holds plain pointers to
 * node, mesh and controller, so those must stay where they are until then.
 */
#include "vqmtio/collada/VColladaSceneBuilder.h"

#include "base/math/VQmtMatrix.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/collada/VColladaDocumentSet.h"

// True does not prove that the node got a mesh: a source in an unread document also ends with true
// and an untouched node. After false from the weight check the mesh is already on the node.
bool VColladaSceneBuilder::BuildController(const VColladaController& controller, const VColladaInstance& instance,
                                           VQmtNode& node)
{
    // A skin may deform a morph: follow the sources down to the geometry.
    const VColladaController* skin = nullptr;
    const VColladaController* morph = nullptr;
    const VColladaController* current = &controller;
    int geometryIndex = -1;
    // The hop limit ends the walk when controllers name each other in a circle. For a skin over a
    // morph, hop 0 notes the skin and moves to the morph, and hop 1 notes the morph and finds the
    // geometry.
    for (int hops = 0; hops < 8 && current != nullptr; ++hops) {
        // The first skin met is kept, so the outermost one wins over a skin further down; the
        // morph is chosen the same way.
        if (current->mHasSkin && skin == nullptr)
            skin = current;
        if (current->mHasMorph && morph == nullptr)
            morph = current;
        geometryIndex = mModel.FindGeometry(current->mSource);
        if (geometryIndex >= 0)
            break;
        const int next = mModel.FindController(current->mSource);
        current = next >= 0 ? &mModel.mControllers[static_cast<size_t>(next)] : nullptr;
    }
    if (geometryIndex < 0) {
        // A source in a document that could not be read: already reported.
        if (current != nullptr ? mModel.mUnreadLinks.count(current->mSource) != 0
                               : mModel.mUnreadLinks.count(controller.mSource) != 0)
            return true;
        Error("Library not found for controller target: #" + VColladaDocumentSet::Readable(controller.mSource));
        return false;
    }
    // The index is known to be at least 0 here, because the branch above returns in both of its
    // outcomes.
    const VColladaGeometry& geometry = mModel.mGeometries[static_cast<size_t>(geometryIndex)];
    VQmtMesh* mesh = BuildMesh(geometry, instance, node);
    if (mesh == nullptr)
        return false;
    node.SetNodeAttribute(mesh);
    node.SetShadingMode(VQmtNode::eLightTextureShading);
    if (morph != nullptr)
        AddShapes(*morph, *mesh, node);
    // The indices are compared with the position count before the skin is queued, since
    // ResolveSkins hands them to the clusters without looking again. With 8 positions, index 7
    // passes and index 8 is an error.
    if (skin != nullptr) {
        for (const auto& weights : skin->mWeights) {
            for (const auto& weight : weights) {
                if (weight.first >= static_cast<int>(geometry.mPositions.size())) {
                    Error("controller " + skin->mId + " weights vertex " + std::to_string(weight.first) +
                          " of a geometry of " + std::to_string(geometry.mPositions.size()) + " vertices");
                    return false;
                }
            }
        }
        // The joints are left as names here; they are looked up in ResolveSkins through the node
        // maps.
        mPendingSkins.push_back(PendingSkin{&node, mesh, skin, instance.mSkeletons});
    }
    return true;
}

namespace {
// A scene keeps a shape's weight in percent, still or animated; a Collada
// weight is a fraction.
const double kPercent = 100.0;
} // namespace

// Makes one shape for each distinct target that fits the mesh, and records under the morph's
// weight source which shape stands for which target. The recorded lists run parallel to
// morph.mTargets, so a position in them is a target number, not a shape number.
void VColladaSceneBuilder::AddShapes(const VColladaController& morph, VQmtMesh& mesh, VQmtNode& node)
{
    VColladaBuiltScene::MorphTargets targets;
    // A target that yields no shape keeps -1, so the targets after it do not shift.
    targets.mShapes.assign(morph.mTargets.size(), -1);
    targets.mWeights = morph.mTargetWeights;
    // A weight list shorter than the target list is filled up with 0, and a longer one is cut.
    targets.mWeights.resize(morph.mTargets.size(), 0.0);
    // Both morph methods blend linearly in the weights, so a target listed
    // again adds its weight to the shape it made.
    std::map<std::string, int> made;
    for (size_t i = 0; i < morph.mTargets.size(); ++i) {
        const std::string target = VColladaDocumentSet::Name(morph.mTargets[i]);
        // The map is keyed by the full target reference, not by the shorter name that the shape
        // and its property carry.
        const auto again = made.find(morph.mTargets[i]);
        if (again != made.end()) {
            targets.mShapes[i] = again->second;
            VQmtProperty weight = mesh.FindProperty(target.c_str());
            if (weight.IsValid()) {
                // Targets A, B, A with weights 0.25, 0.5, 0.25: the first A sets its property to
                // 25, the second reads 25 and adds 25, so the shape stands at 50. The first and
                // third entries of mShapes hold the same index.
                double value = 0.0;
                weight.Get(&value, eQmtDouble);
                value += kPercent * targets.mWeights[i];
                weight.Set(&value, eQmtDouble);
            }
            continue;
        }
        const int index = mModel.FindGeometry(morph.mTargets[i]);
        if (index < 0)
            continue;
        const VColladaGeometry& source = mModel.mGeometries[static_cast<size_t>(index)];
        // A shape moves the mesh's points index by index, so the counts have to agree. A target of
        // 20 vertices on a mesh of 24 is left out with a warning, and the loop goes on with the
        // next target.
        if (static_cast<int>(source.mPositions.size()) != mesh.GetControlPointsCount()) {
            Warning("Could not add shape " + target + " to mesh: it has " + std::to_string(source.mPositions.size()) +
                    " vertices, the mesh " + std::to_string(mesh.GetControlPointsCount()) + ".");
            continue;
        }
        VQmtShape* shape = VQmtShape::Create(mPrivate, "");
        shape->InitControlPoints(static_cast<int>(source.mPositions.size()));
        if (VQmtVector4* points = shape->GetControlPoints()) {
            for (size_t k = 0; k < source.mPositions.size(); ++k) {
                const VQmtVector4& p = source.mPositions[k];
                points[k] = VQmtVector4(p[0], p[1], p[2], 1.0);
            }
        }
        const int shapeIndex = mesh.AddShape(shape, target.c_str());
        // Returning here skips the end of the method, so mBuilt gets no entry for this morph.
        if (shapeIndex < 0) {
            Error("could not add shape " + target + " to mesh " + node.GetName() + ";\nError code is " +
                  mesh.GetLastErrorString());
            return;
        }
        // Entered only after the shape was added, so a repeated target never points at a shape
        // that was refused.
        made.emplace(morph.mTargets[i], shapeIndex);
        targets.mShapes[i] = shapeIndex;
        // The weight is a property of the mesh, found by the name that was given to AddShape. A
        // fraction of 0.25 is stored as 25.
        VQmtProperty weight = mesh.FindProperty(target.c_str());
        if (weight.IsValid()) {
            double value = kPercent * morph.mTargetWeights[i];
            weight.Set(&value, eQmtDouble);
        }
    }
    mBuilt.mWeightSources.emplace(morph.mWeightSource, &node);
    // These weights stay fractions while the mesh's properties hold percent, so whoever reads them
    // has to scale by 100 before comparing the two.
    mBuilt.mMorphTargets.emplace(morph.mWeightSource, std::move(targets));
}

// Null means that the name is neither a sid under one of the given roots nor a node id. The roots
// are tried in their listed order, so a sid that two skeletons share goes to the one named first.
VQmtNode* VColladaSceneBuilder::FindJoint(const std::string& name, const std::vector<std::string>& skeletons)
{
    // By sid within each skeleton root's subtree (the first in document
    // order), then by id. Each root's sids are indexed once.
    for (const std::string& rootId : skeletons) {
        const auto root = mNodesById.find(rootId);
        if (root == mNodesById.end())
            continue;
        // The index is kept per root node and is not rebuilt, so the subtree and its sids must be
        // complete before the first lookup.
        auto indexed = mSkeletonSids.find(root->second);
        if (indexed == mSkeletonSids.end()) {
            indexed = mSkeletonSids.emplace(root->second, std::map<std::string, VQmtNode*>()).first;
            // Children are pushed last to first so that they are popped first to last. For a root
            // with children A and B, and C under A, the visit runs root, A, C, B. emplace keeps
            // the first entry of a repeated sid, which is why this order matters.
            std::vector<VQmtNode*> todo{root->second};
            while (!todo.empty()) {
                VQmtNode* node = todo.back();
                todo.pop_back();
                const auto sid = mSids.find(node);
                if (sid != mSids.end() && !sid->second.empty())
                    indexed->second.emplace(sid->second, node);
                for (int i = node->GetChildCount() - 1; i >= 0; --i)
                    todo.push_back(node->GetChild(i));
            }
        }
        const auto found = indexed->second.find(name);
        if (found != indexed->second.end())
            return found->second;
    }
    // The fallback searches the ids of the whole map and is not limited to the given skeletons.
    const auto byId = mNodesById.find(name);
    return byId != mNodesById.end() ? byId->second : nullptr;
}

// Meant to run once: the queue is not emptied here, so a second call would add a second deformer
// and pose for the same skins.
void VColladaSceneBuilder::ResolveSkins()
{
    for (const PendingSkin& pending : mPendingSkins) {
        const VColladaController& skin = *pending.mSkin;
        VQmtSkin* deformer = VQmtSkin::Create(mPrivate, "");
        pending.mMesh->AddDeformer(deformer);
        // Named after the controller's id, wherever the document defines it.
        VQmtPose* pose = VQmtPose::Create(mPrivate, VColladaDocumentSet::Name(skin.mId).c_str());
        pose->SetIsBindPose(true);
        VQmtXMatrix bindShape = skin.mBindShapeMatrix;
        // Joint names, weights and inverse bind matrices are parallel lists, so j must be valid in
        // all three.
        for (size_t j = 0; j < skin.mJointNames.size(); ++j) {
            VQmtCluster* cluster = VQmtCluster::Create(mPrivate, "");
            // A Collada skin blends its joints by normalised weights; a new
            // cluster would add its joint's motion instead, which importers
            // bind rigidly rather than as a skin.
            cluster->SetLinkMode(VQmtCluster::eNORMALIZE);
            for (const auto& weight : skin.mWeights[j])
                cluster->AddControlPointIndex(weight.first, weight.second);
            // Collada stores the inverse of the joint's bind matrix, while the cluster takes the
            // matrix itself. A stored translation of (0, -5, 0) becomes a joint at (0, 5, 0).
            VQmtXMatrix link = skin.mInverseBindMatrices[j].Inverse();
            cluster->SetTransformMatrix(bindShape);
            cluster->SetTransformLinkMatrix(link);
            VQmtNode* joint = FindJoint(skin.mJointNames[j], pending.mSkeletons);
            // A cluster without its joint is still added with its weights and matrices; it just
            // has no link.
            if (joint == nullptr) {
                Warning("joint " + skin.mJointNames[j] + " of controller " + skin.mId + " not found in the scene");
            } else {
                cluster->SetLink(joint);
                // A joint listed twice gets two clusters but one pose entry, which keeps the
                // matrix of its first listing.
                if (pose->Find(joint) < 0)
                    pose->Add(joint, VQmtMatrix(link), false, true);
            }
            deformer->AddCluster(cluster);
        }
        // The skinned node joins the pose with the bind shape matrix, the same one its clusters
        // carry as their transform.
        pose->Add(pending.mNode, VQmtMatrix(bindShape), false, true);
        mPrivate->AddPose(pose);
    }
}
