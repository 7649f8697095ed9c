#include "convert/QmtHoxaExportSelection.h"

#include "api/HDagPath.h"
#include "api/HFnDagNode.h"
#include "api/HFnDependencyNode.h"
#include "api/HItDag.h"
#include "api/HPlugArray.h"
#include "convert/QmtHoxaDagHelpers.h"

#include <cstring>
#include <vector>

namespace {

// The DAG root: the node of the world type, or named "world", without a
// parent.
bool IsWorld(const HObject& object)
{
    if (object.apiType() == HFn::kWorld)
        return true;
    HStatus status;
    HFnDagNode node(object, &status);
    if (!status)
        return false;
    return node.parentCount() == 0 && std::strcmp(node.name().asChar(), "world") == 0;
}

void AddOnce(const HObject& object, HSelectionList& exportList)
{
    if (!exportList.hasItem(object))
        DebugCheckStatus(exportList.add(object), nullptr);
}

} // namespace

void AddParentToSelection(const HObject& object, HSelectionList& exportList, HSelectionList& parentsList)
{
    if (object.isNull())
        return;
    // Depth first along each parent chain, without recursion: a chain is
    // as deep as the scene makes it.
    struct Step
    {
        HObject child;
        unsigned int next;
    };
    std::vector<Step> chain{{object, 0}};
    while (!chain.empty()) {
        Step& step = chain.back();
        HStatus status;
        HFnDagNode node(step.child, &status);
        if (!status || step.next >= node.parentCount()) {
            chain.pop_back();
            continue;
        }
        const HObject parent = node.parent(step.next++, &status);
        DebugCheckStatus(status, nullptr);
        if (!status || parent.isNull() || IsWorld(parent) || exportList.hasItem(parent))
            continue;
        if (step.child.apiType() == HFn::kTransform)
            DebugCheckStatus(parentsList.add(parent), nullptr);
        DebugCheckStatus(exportList.add(parent), nullptr);
        chain.push_back({parent, 0});
    }
}

void collectSelectedNodes(const HObject& object, HSelectionList& exportList, HSelectionList& parentsList)
{
    if (object.isNull() || IsWorld(object))
        return;
    AddParentToSelection(object, exportList, parentsList);
    AddOnce(object, exportList);

    // Only a DAG node has children to walk; the history nodes that reach
    // here (deformers, shaders) have none.
    if (!object.hasFn(HFn::kDagNode))
        return;
    HStatus status;
    HItDag walk;
    status = walk.reset(object, HItDag::kDepthFirst, HFn::kInvalid);
    DebugCheckStatus(status, nullptr);
    if (!status)
        return;
    bool first = true;
    for (; !walk.isDone(); walk.next()) {
        const HObject node = walk.item();
        if (first && node == object) {
            first = false;
            continue;
        }
        first = false;
        AddOnce(node, exportList);
        // Shapes of any kind bring their other parents (instances).
        if (node.hasFn(HFn::kShape))
            AddParentToSelection(node, exportList, parentsList);
    }
}

unsigned int collectHistoryNodes(HSelectionList& exportList, HSelectionList& parentsList, unsigned int first)
{
    // Each frame examines the list from its first position to the length
    // the list had when the frame began; a node found upstream adds its
    // closure and a frame over what it added, examined at once. Kept on an
    // explicit stack: upstream chains are as long as the scene makes them.
    struct Frame
    {
        unsigned int position;
        unsigned int end;
        bool loaded;
        HPlugArray plugs;
        unsigned int plug;
        bool sourcesLoaded;
        HPlugArray sources;
        unsigned int source;
    };
    const unsigned int start = exportList.length();
    std::vector<Frame> frames;
    frames.push_back(Frame{first, start, false, {}, 0, false, {}, 0});
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (!frame.loaded) {
            if (frame.position >= frame.end) {
                frames.pop_back();
                continue;
            }
            HObject node;
            HStatus status = exportList.getDependNode(frame.position, node);
            DebugCheckStatus(status, nullptr);
            frame.plugs.clear();
            if (status) {
                // A node without connections answers a failure: it adds
                // nothing upstream.
                HFnDependencyNode dependNode(node, &status);
                if (status && !dependNode.getConnections(frame.plugs))
                    frame.plugs.clear();
            }
            frame.loaded = true;
            frame.plug = 0;
            frame.sourcesLoaded = false;
            continue;
        }
        if (frame.plug >= frame.plugs.length()) {
            ++frame.position;
            frame.loaded = false;
            continue;
        }
        if (!frame.sourcesLoaded) {
            frame.sources.clear();
            frame.plugs[frame.plug].connectedTo(frame.sources, true, false);
            frame.sourcesLoaded = true;
            frame.source = 0;
            continue;
        }
        if (frame.source >= frame.sources.length()) {
            ++frame.plug;
            frame.sourcesLoaded = false;
            continue;
        }
        const HObject upstream = frame.sources[frame.source++].node();
        if (exportList.hasItem(upstream))
            continue;
        const unsigned int added = exportList.length();
        collectSelectedNodes(upstream, exportList, parentsList);
        frames.push_back(Frame{added, exportList.length(), false, {}, 0, false, {}, 0});
    }
    return start > first ? start : first;
}

bool AddRequiredNodesToSelection(const HObject& object, HSelectionList& exportList, HSelectionList& parentsList)
{
    collectSelectedNodes(object, exportList, parentsList);
    collectHistoryNodes(exportList, parentsList, 0);
    return true;
}
