// What a motion writer gets: the skeleton it writes and the frames it
// samples.

#include "export/QmtHoxaExport.h"

#include "api/HDagPath.h"
#include "api/HGlobal.h"
#include "api/HItSelectionList.h"
#include "api/HSelectionList.h"
#include "animation/fcurve/VFCurve.h"
#include "commands/QmtHoxaImportedFiles.h"
#include "core/QmtHoxaNode.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/acclaim/VQmtReaderAcclaimAsf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The report's category of frames that an export samples otherwise than the
// motion it holds.
constexpr int kFramesNotKeptCategory = 86;

// The writer's description names one of the file extensions.
template <size_t N>
bool WritesExtension(const VString& description, const char* const (&extensions)[N])
{
    for (const char* extension : extensions) {
        if (std::strstr(description.Buffer(), extension) != nullptr)
            return true;
    }
    return false;
}

// The writers that write a skeleton from the one selected node on a chain
// of only children below the scene's root (the marker writers write every
// node instead).
bool IsSkeletonWriter(const VString& description)
{
    static const char* const kExtensions[] = {"(*.bvh)", "(*.htr)", "(*.asf)", "(*.amc)"};
    return WritesExtension(description, kExtensions);
}

// The writers that write the markers of the scene.
bool IsMarkerWriter(const VString& description)
{
    static const char* const kExtensions[] = {"(*.trc)", "(*.c3d)", "(*.aoa)", "(*.mcd)"};
    return WritesExtension(description, kExtensions);
}

// The nodes below start, depth first, start first, without recursion.
void CollectNodes(VQmtNode* start, std::vector<VQmtNode*>& nodes)
{
    VQmtNodeWalk::PreOrder(start, [&nodes](VQmtNode* node) { nodes.push_back(node); });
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
    } else if (IsMarkerWriter(description)) {
        // The host has no node kind of markers: the scene it gives holds
        // none, the markers an import brought among its locators.
        bool markers = false;
        VQmtNodeWalk::PreOrder(mScene->GetRootNode(),
                               [&markers](VQmtNode* node) { markers = markers || node->GetMarker() != nullptr; });
        if (!markers) {
            mFailureReason = VString("Cannot write \"") + VString(fileName) +
                             VString("\": File not created: the scene holds no markers: markers imported into the "
                                     "host are locators; the host does not write them as markers");
            return false;
        }
    }

    // The frames of the current take (which spans the playback range), at
    // the scene's frame rate.
    options.SetFramesOf(*mScene);
    const double period = options.GetFramePeriod().GetSecondDouble();
    const double rate = period > 0.0 ? 1.0 / period : 0.0;
    VTime start;
    int count = 0;
    options.GetOption("START").Get(&start, eQmtTime);
    options.GetOption("FRAME COUNT").Get(&count, eQmtInteger);
    if (rate > 0.0 && count > 0) {
        VTime stop;
        stop.SetSecondDouble(start.GetSecondDouble() + (count - 1) / rate);
        ReportSampledFrames(fileName, rate, start, stop);
    }
    return true;
}

void QmtHoxaExport::ReportSampledFrames(const char* fileName, double rate, VTime start, VTime stop, bool keysSpan)
{
    // The keys of the transforms' channels: their span, the shortest step
    // between two keys of a channel, and whether one lies between the
    // frames written.
    const double period = 1.0 / rate;
    double first = 0.0;
    double last = 0.0;
    double step = 0.0;
    bool keyed = false;
    bool between = false;
    VQmtNodeWalk::PreOrder(mScene->GetRootNode(), [&](VQmtNode* node) {
        for (VQmtProperty* property : {&node->LclTranslation, &node->LclRotation, &node->LclScaling}) {
            for (const char* channel : {"X", "Y", "Z"}) {
                VFCurve* curve = property->IsValid() ? property->GetVFCurve(channel) : nullptr;
                const int keys = curve != nullptr ? curve->KeyGetCount() : 0;
                for (int k = 0; k < keys; ++k) {
                    const double time = curve->KeyGetTime(k).GetSecondDouble();
                    if (k > 0) {
                        const double gap = time - curve->KeyGetTime(k - 1).GetSecondDouble();
                        if (gap > 0.0 && (step == 0.0 || gap < step))
                            step = gap;
                    }
                    first = keyed ? std::min(first, time) : time;
                    last = keyed ? std::max(last, time) : time;
                    keyed = true;
                    const double frames = (time - start.GetSecondDouble()) * rate;
                    between = between || std::fabs(frames - std::round(frames)) > 1e-3;
                }
            }
        }
    });
    if (!keyed)
        return;
    if (keysSpan) {
        start.SetSecondDouble(std::min(first, start.GetSecondDouble()));
        stop.SetSecondDouble(start.GetSecondDouble() + std::floor((last - start.GetSecondDouble()) * rate) * period);
    }
    const double half = 0.5 * period;
    const bool otherSpan = !keysSpan && (std::fabs(first - start.GetSecondDouble()) > half ||
                                         std::fabs(last - stop.GetSecondDouble()) > half);
    if (!otherSpan && !between)
        return;
    const long frames = std::lround((stop.GetSecondDouble() - start.GetSecondDouble()) * rate) + 1;
    char text[400];
    int length = std::snprintf(text, sizeof(text),
                               "\"%s\" holds %ld frame%s from %g s to %g s at %g frames a second; the motion in "
                               "the scene runs from %g s to %g s",
                               fileName, frames, frames == 1 ? "" : "s", start.GetSecondDouble(),
                               stop.GetSecondDouble(), rate, first, last);
    if (step > 0.0 && length > 0 && static_cast<size_t>(length) < sizeof(text))
        std::snprintf(text + length, sizeof(text) - static_cast<size_t>(length), ", keyed at %g frames a second",
                      1.0 / step);
    AddDetail(kFramesNotKeptCategory, VString(text));
}
