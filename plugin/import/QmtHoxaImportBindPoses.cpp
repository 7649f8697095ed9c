// The bind poses around skin binding: every node of a valid bind pose is put
// in its bind position, the skins are bound, and every node goes back.
#include "import/QmtHoxaImport.h"

#include "convert/QmtHoxaDagHelpers.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "ui/QmtHoxaProgressMeter.h"

#include "base/diagnostics/VQmtUserNotification.h"
#include "base/math/VQmtMatrix.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtRootNodeUtility.h"
#include "scene/graph/VQmtScene.h"
#include "scene/processing/VQmtRenamingStrategy.h"
#include "vqmtio/VQmtIOSettings.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Passed to AddDetail as the category under which the bind pose note of ImportBindPosesAndSkins is
// filed.
constexpr int kSkinDefinitionCategory = 56;
constexpr const char* kPreMarker = "__Pre_";
constexpr const char* kPostMarker = "__Post_";

// Falls back to the given value when there is no settings object, so callers need no null test of
// their own.
int PoseIntOption(const char* path, int fallback)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    return settings ? settings->GetIntProp(path, fallback) : fallback;
}

// Looks for either marker anywhere in the name, not just at its end.
bool HasPivotMarker(const std::string& name)
{
    return name.find(kPreMarker) != std::string::npos || name.find(kPostMarker) != std::string::npos;
}

// An entry's node name as compared here: its initial name without prefix.
std::string PoseEntryName(const VQmtPose& pose, int index)
{
    const VName name = pose.GetNodeName(index);
    return VQmtRenamingStrategy::NoPrefixName(name.GetInitialName()).Buffer();
}

// One node of one pose. The node is only pointed to, not owned. mSaved is the transform read
// before the pose is applied, and mBind is the pose's world matrix.
struct SavedEntry
{
    QmtHoxaNode* mNode;
    VQmtMatrix mSaved;
    VQmtMatrix mBind;
};

// A null scene gives an empty list, because the loop condition tests it before asking for the pose
// count.
std::vector<VQmtPose*> BindPosesOf(VQmtScene* scene)
{
    std::vector<VQmtPose*> poses;
    for (int i = 0; scene && i < scene->GetPoseCount(); ++i)
        if (VQmtPose* pose = scene->GetPose(i); pose && pose->GetIsBindPose())
            poses.push_back(pose);
    return poses;
}

// Old files keep pre- and post-rotations as nodes of their own: each real
// node of a bind pose takes the matrix of its post-rotation node.
void RebindPivotNodes(QmtHoxaSdkManager* manager, const std::vector<VQmtPose*>& poses)
{
    struct FixUp
    {
        VQmtNode* mNode;
        VQmtMatrix mMatrix;
    };
    for (VQmtPose* pose : poses) {
        // The matrices are collected first and the poses edited in a second pass. Removing and
        // adding entries inside the index loop would shift the entries still to be read.
        std::vector<FixUp> fixUps;
        for (int i = 0; i < pose->GetEntryCount(); ++i) {
            const VName name = pose->GetNodeName(i);
            const std::string initial = name.GetInitialName() ? name.GetInitialName() : "";
            if (HasPivotMarker(initial))
                continue;
            const std::string post = initial + kPostMarker;
            VName postName(post.c_str());
            postName.SetInitialName(post.c_str());
            const int postIndex = pose->Find(postName, 1);
            // A node "arm" takes the matrix of the entry "arm__Post_". If the pose has no such
            // entry, Find gives a negative index and the node keeps its own matrix.
            fixUps.push_back({pose->GetNode(i), pose->GetMatrix(postIndex >= 0 ? postIndex : i)});
        }
        for (const FixUp& fixUp : fixUps) {
            VArrayTemplate<VQmtPose*> holders;
            VArrayTemplate<int> indices;
            // The holders can include bind poses other than the one being walked, so the new
            // matrix reaches each bind pose found to contain the node.
            if (!VQmtPose::GetBindPoseContaining(*manager, fixUp.mNode, holders, indices))
                continue;
            for (int k = 0; k < holders.GetCount(); ++k)
                holders[k]->Remove(holders[k]->Find(fixUp.mNode));
            for (int k = 0; k < holders.GetCount(); ++k)
                holders[k]->Add(fixUp.mNode, fixUp.mMatrix, false, true);
        }
    }
}

} // namespace

void QmtHoxaImport::ImportBindPosesAndSkins()
{
    if (!mManager || !mScene || !mRootNode)
        return;
    // Counted before missing poses are created, so that the comparison below can tell whether
    // poses were added.
    const int before = mManager->GetBindPoseCount(mScene);
    mManager->CreateMissingBindPoses(mScene);
    int clusters = 0;
    CountQmtClusterWithBindPose(static_cast<QmtHoxaNode*>(mRootNode), clusters);
    // Gathered after CreateMissingBindPoses, otherwise the poses it has just made would be neither
    // applied nor restored.
    const std::vector<VQmtPose*> poses = BindPosesOf(mScene);
    VQmtUserNotification* notification = mManager->GetUserNotification();
    // The note needs all four conditions. With 0 poses before, 1 after, 3 clusters and a merge
    // mode of 0 it is added; with a merge mode of 1 it is not.
    if (before < static_cast<int>(poses.size()) && clusters != 0 &&
        PoseIntOption("Import|IncludeGrp|MergeMode", 0) != 1 && notification)
        notification->AddDetail(kSkinDefinitionCategory, VString(" "));

    const bool pivotNodes = GeometryImportOption("Import|IncludeGrp|Animation|NullsToPivot", false) && mIsOldFile;
    if (pivotNodes)
        RebindPivotNodes(mManager, poses);

    // The tree the poses are validated against.
    VQmtNode* tree = mRootNode;
    // The first child that is a format root node wins. Without one, the poses are checked against
    // the importer's own root.
    for (int i = 0; i < mRootNode->GetChildCount(); ++i)
        if (VQmtRootNodeUtility::IsQmtRootNode(mRootNode->GetChild(i))) {
            tree = mRootNode->GetChild(i);
            break;
        }

    // Runs parallel to poses. A pose that fails validation leaves its list empty, so the restoring
    // loop at the end has nothing to do for it.
    std::vector<std::vector<SavedEntry>> saved(poses.size());
    VArrayTemplate<VQmtNode*> order;
    ExtractQmtNodes(mRootNode, order);
    for (size_t b = 0; b < poses.size(); ++b) {
        VQmtPose* pose = poses[b];
        if (!pose->IsValidBindPoseVerbose(tree, notification, 0.0001))
            continue;
        // The entry is removed from the scene's pose itself, before indices are used to build the
        // list. The loop ends at the first match, since the removal shifts the later entries.
        for (int i = 0; i < pose->GetEntryCount(); ++i)
            if (PoseEntryName(*pose, i).find("RootNode") != std::string::npos) {
                pose->Remove(i);
                break;
            }
        std::vector<SavedEntry>& list = saved[b];
        for (int i = 0; i < pose->GetEntryCount(); ++i) {
            // Marker entries are passed over only when RebindPivotNodes has already given their
            // matrices to the real nodes; otherwise they are treated like any other entry.
            if (pivotNodes && HasPivotMarker(PoseEntryName(*pose, i)))
                continue;
            QmtHoxaNode* node = static_cast<QmtHoxaNode*>(pose->GetNode(i));
            if (!node || !node->GetDagPath())
                continue;
            SavedEntry entry{node, VQmtMatrix(), pose->GetMatrix(i)};
            HStatus status;
            HFnTransform transform(*node->GetDagPath(), &status);
            DebugCheckStatus(status, nullptr);
            // Every transform of this pose is read before the first one is changed, so no saved
            // value is influenced by a parent already moved for the same pose.
            QmtHoxaUtility::GetHFnTransformNode(transform, entry.mSaved, false);
            list.push_back(entry);
        }
        // Parents before children, so that each world matrix is made local
        // against the parent's bind position.
        if (list.size() != 1) {
            std::vector<SavedEntry> pending = list;
            list.clear();
            // Follows the node order of the whole tree and moves matching entries over one at a
            // time. An entry whose node is not in that order drops out of the list, and so is
            // neither posed nor restored.
            for (int n = 0; n < order.GetCount(); ++n)
                for (size_t k = pending.size(); k-- > 0;)
                    if (pending[k].mNode == order[n]) {
                        list.push_back(pending[k]);
                        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(k));
                        break;
                    }
        }
        for (SavedEntry& entry : list) {
            // Merged nodes keep their transform. The restoring loop makes the same test, so both
            // loops touch the same nodes.
            if (entry.mNode->mIsMerged)
                continue;
            HStatus status;
            HFnTransform transform(*entry.mNode->GetDagPath(), &status);
            DebugCheckStatus(status, nullptr);
            QmtHoxaUtility::SetHFnTransformNode(transform, entry.mBind, true);
        }
    }

    // Binding has to happen here, while the nodes stand in their bind positions. The poses are
    // applied and undone even when these options turn skins off.
    if (GeometryImportOption("Import|IncludeGrp|Animation|Deformation|Skins", true) &&
        GeometryImportOption("Import|IncludeGrp|Animation|Deformation", true)) {
        QmtHoxaProgressMeter::Section("Importing deformations...");
        for (int i = 0; i < mRootNode->GetChildCount(); ++i)
            BuildClusterInformation(static_cast<QmtHoxaNode*>(mRootNode->GetChild(i)), true);
    }

    // Poses are undone last to first. If poses 0 and 1 share a node, pose 1 saved the position
    // that pose 0 had set, so only undoing pose 0 last brings back the original. Testing before
    // the decrement lets the unsigned index stop cleanly after 0.
    for (size_t b = saved.size(); b-- > 0;)
        for (SavedEntry& entry : saved[b]) {
            if (entry.mNode->mIsMerged)
                continue;
            HStatus status;
            HFnTransform transform(*entry.mNode->GetDagPath(), &status);
            DebugCheckStatus(status, nullptr);
            QmtHoxaUtility::SetHFnTransformNode(transform, entry.mSaved, false);
        }
}
