// What a motion writer gets: the skeleton it writes and the frames it
// samples.

#include "export/QmtHoxaExport.h"

#include "api/HDagPath.h"
#include "api/HGlobal.h"
#include "api/HItSelectionList.h"
#include "api/HSelectionList.h"
#include "commands/QmtHoxaImportedFiles.h"
#include "core/QmtHoxaNode.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/acclaim/VQmtReaderAcclaimAsf.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The writers that write a skeleton from the one selected node on a chain
// of only children below the scene's root (the marker writers write every
// node instead).
bool IsSkeletonWriter(const VString& description)
{
    static const char* const kExtensions[] = {"(*.bvh)", "(*.htr)", "(*.asf)", "(*.amc)"};
    for (const char* extension : kExtensions) {
        if (std::strstr(description.Buffer(), extension) != nullptr)
            return true;
    }
    return false;
}

// The nodes below start, depth first, start first.
void CollectNodes(VQmtNode* start, std::vector<VQmtNode*>& nodes)
{
    if (start == nullptr)
        return;
    nodes.push_back(start);
    for (int i = 0; i < start->GetChildCount(); ++i)
        CollectNodes(start->GetChild(i), nodes);
}

// Leaves node the only child of each of its ancestors, and the only
// selected node of that chain; the other nodes stay in the scene, out of
// the hierarchy that the writer walks.
void KeepOnlyChainTo(VQmtNode* node)
{
    for (VQmtNode* child = node; child->GetParent() != nullptr; child = child->GetParent()) {
        VQmtNode* parent = child->GetParent();
        for (int i = parent->GetChildCount() - 1; i >= 0; --i) {
            if (parent->GetChild(i) != child)
                parent->RemoveChild(parent->GetChild(i));
        }
        parent->SetSelected(false);
    }
    node->SetSelected(true);
}

// Gives each node of the chain written whose host node an import made from
// a skeleton file that file, as the read gave it, so that the ASF skeleton
// written keeps the DOFs, their order and the limits of the bones it read.
// Only the export's own scene changes: the host keeps no such mark.
void KeepImportedSkeletonFile(VQmtNode* skeleton)
{
    std::vector<VQmtNode*> chain;
    for (VQmtNode* node = skeleton; node != nullptr; node = node->GetParent())
        chain.push_back(node);
    CollectNodes(skeleton, chain);
    for (VQmtNode* node : chain) {
        const HDagPath* path = static_cast<QmtHoxaNode*>(node)->GetDagPath();
        const std::string file = path != nullptr ? QmtHoxaImportedFiles::SkeletonFileOf(path->node()) : "";
        if (file.empty() || node->FindProperty(VQmtReaderAcclaimAsf::kAsfFileProperty).IsValid())
            continue;
        VQmtProperty kept = VQmtProperty::Create(node, VQmtReaderAcclaimAsf::kAsfFileProperty, DTString, "", true);
        const VString value(file.c_str());
        if (kept.IsValid())
            kept.Set(&value, eQmtString);
    }
}

} // namespace

VQmtNode* QmtHoxaExport::ChooseSkeleton()
{
    std::vector<VQmtNode*> nodes;
    CollectNodes(mScene->GetRootNode(), nodes);

    HSelectionList active;
    HGlobal::getActiveSelectionList(active);
    for (HItSelectionList it(active); !it.isDone(); it.next()) {
        HDagPath selected;
        if (!it.getDagPath(selected))
            continue;
        for (VQmtNode* node : nodes) {
            const QmtHoxaNode* exported = dynamic_cast<QmtHoxaNode*>(node);
            const HDagPath* path = exported != nullptr ? exported->GetDagPath() : nullptr;
            if (path != nullptr && *path == selected && node != mScene->GetRootNode())
                return node;
        }
    }
    for (VQmtNode* node : nodes) {
        VQmtNode* parent = node->GetParent();
        if (node->GetSkeleton() != nullptr && (parent == nullptr || parent->GetSkeleton() == nullptr))
            return node;
    }
    return nullptr;
}

bool QmtHoxaExport::PrepareMotionExport(const VString& description, VQmtStreamOptionsMotionWriter& options,
                                        const char* fileName)
{
    if (IsSkeletonWriter(description)) {
        VQmtNode* skeleton = ChooseSkeleton();
        if (skeleton == nullptr) {
            mFailureReason = VString("\"") + VString(fileName) + VString("\" was not written: ") + description +
                             VString(" writes a skeleton, and the scene holds no joint and nothing is selected.");
            return false;
        }
        KeepOnlyChainTo(skeleton);
        KeepImportedSkeletonFile(skeleton);
    }

    // The frames of the current take (which spans the playback range), at
    // the scene's frame rate.
    options.SetFramesOf(*mScene);
    return true;
}
