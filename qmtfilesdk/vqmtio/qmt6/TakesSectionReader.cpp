// The "Takes" section of scene files of versions 6 and 7.
#include "vqmtio/qmt6/TakesSectionReader.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/filters/VFCurveFilterConstantKeyReducer.h"
#include "animation/filters/VFCurveFilterTimeShiftAndScale.h"
#include "animation/filters/VFCurveRotationFilter.h"
#include "animation/filters/VFCurveUtils.h"
#include "animation/layertools/VFCurveSmartPlot.h"
#include "animation/settings/VFCurveGlobalSettings.h"
#include "animation/take/VQmtTakeNode.h"
#include "base/containers/VSet.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtTakeInfo.h"
#include "object/kQmtClassId.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
#include "vqmtio/VQmtFileSummaryInfo.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/CurrentTimeWarpSet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {
// Turns the take records of a stream into take nodes, curve keys, layers and time warps of a
// scene, and can bake or shift them once they are loaded. ReadSection picks the takes and hands
// each to a callback. ReadNodeAnimation reads one open take block, going from object records to
// channels to properties, until the curve nodes read their own keys. The methods share the stream
// as a cursor, so a record or block opened here has to be closed before the next one is sought.
// Time warps are read before the channels, because the channels refer to them.
const char* const kTakesReaderDefaultTake = "Default";
// Curve-node trees from a file are bounded in depth by the curve library;
// merging stops at the same bound.
constexpr int kTakesReaderMaxMergeDepth = 256;

// Object records of a take, in the order they are processed; then those
// named by the file type of any registered class.
const char* const kTakesReaderObjectRecords[] = {"Model",      "Shader",     "Renderer",   "Texture",
                                                 "Material",   "Constraint", "Video",      "Device",
                                                 "Instrument", "Set",        "Story Take", "GenericObject"};

// Full names of objects other than nodes carry one of these prefixes.
const char* const kTakesReaderGenericPrefixes[] = {"Constraint::", "GenericNode::", "Texture::", "Material::"};

// Tells which objects are animated through their own take node container without having to be
// nodes. The prefix may stand anywhere in the name, so "Scene::Texture::Wood" matches as well as
// "Texture::Wood".
bool TakesReaderHasGenericPrefix(const char* name)
{
    for (const char* prefix : kTakesReaderGenericPrefixes) {
        if (std::strstr(name, prefix) != nullptr)
            return true;
    }
    return false;
}

// Maps the short names used inside a "Transform" channel to property names: "R" gives "Lcl
// Rotation". Any other name comes back as the same pointer, so the result must not be used longer
// than the argument.
const char* TakesReaderTransformPropertyName(const char* shortName)
{
    if (std::strcmp(shortName, "T") == 0)
        return "Lcl Translation";
    if (std::strcmp(shortName, "R") == 0)
        return "Lcl Rotation";
    if (std::strcmp(shortName, "S") == 0)
        return "Lcl Scaling";
    return shortName;
}

void MakeTakeNodeCurrent(VQmtTakeNodeContainer* container, const std::string& take)
{
    if (container == nullptr)
        return;
    // Both calls are given a non-const pointer, so they work on a copy and not on the caller's
    // string.
    std::string name = take;
    container->CreateTakeNode(&name[0]);
    container->SetCurrentTakeNode(&name[0]);
}
// Shifts the keys of the node, of its children and of every layer of each:
// the filter's own walk passes the layers over, which would leave a
// layer's keys where they were under shifted base keys.
void TakesReaderShiftTree(VFCurveFilterTimeShiftAndScale& filter, VFCurveNode* node, int depth)
{
    if (node == nullptr || depth > kTakesReaderMaxMergeDepth)
        return;
    // The filter handles this node alone and the recursion reaches the rest; if both walked the
    // children, their keys would be shifted twice.
    filter.Apply(*node, false);
    for (int i = 0; i < node->GetCount(); ++i)
        TakesReaderShiftTree(filter, node->Get(i), depth + 1);
    // A layer leads on to the next layer, so the depth counts children and layers together: from a
    // root at depth 0, its child is at 1, that child's first layer at 2 and the layer after it at
    // 3.
    TakesReaderShiftTree(filter, node->LayerGet(), depth + 1);
}
} // namespace

// The manager is kept by reference and has to outlive the reader; the two callbacks are moved in
// and belong to it.
TakesSectionReader::TakesSectionReader(VQmtSdkManager& manager, ObjectLookup lookup, ThumbnailReader thumbnail,
                                       bool merge)
    : mManager(manager), mLookup(std::move(lookup)), mThumbnail(std::move(thumbnail)), mMerge(merge)
{
}

bool TakesSectionReader::ReadSection(VQmt& file, VQmtScene& scene, VQmtFileSummaryInfo& summary, const VString& current,
                                     const TakeReader& readTake)
{
    VQmt* stream = &file;
    // A file without the record counts as read, and the scene's current take is then left as it
    // was.
    if (!stream->FieldReadBegin("Takes"))
        return true;
    bool result = true;
    if (stream->FieldReadBlockBegin()) {
        const int count = stream->FieldGetInstanceCount("Take");
        for (int i = 0; i < count; ++i) {
            if (!stream->FieldReadBegin("Take", i))
                break;
            // A null text becomes the empty name, which the search below never matches, so such a
            // take is passed over.
            const char* text = stream->FieldReadC();
            const VString name(text != nullptr ? text : "");
            VQmtTakeInfo* info = nullptr;
            // The first description with the name decides, even if a later one has the same name.
            // The comparison uses mName, the name in the file, while the scene is filled under
            // mImportName.
            for (int t = 0; !name.IsEmpty() && info == nullptr && t < summary.GetTakeInfoCount(); ++t) {
                VQmtTakeInfo* candidate = summary.GetTakeInfo(t);
                if (candidate != nullptr && candidate->mName == name)
                    info = candidate;
            }
            // The block is opened last in this chain of tests, so the block end below is reached
            // only when a block was opened. A take that is not selected goes straight to
            // FieldReadEnd.
            if (info != nullptr && info->mSelect && stream->FieldReadBlockBegin()) {
                // The options stay as the caller set them, so that a read
                // can be repeated with them.
                VQmtTakeInfo read(*info);
                if (readTake(scene, read))
                    StoreTakeInfo(scene, read);
                else
                    result = false;
                stream->FieldReadBlockEnd();
            }
            stream->FieldReadEnd();
        }
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();

    // This has to follow the loop, because the descriptions that GetTakeInfo looks for are stored
    // there. A current name without a description in the scene changes nothing.
    if (!current.IsEmpty() && scene.GetTakeInfo(current) != nullptr) {
        std::string name(current.Buffer());
        scene.SetCurrentTake(&name[0]);
    }
    return result;
}

void TakesSectionReader::StoreTakeInfo(VQmtScene& scene, const VQmtTakeInfo& info)
{
    // A take that animates nothing still becomes a take of the scene, under
    // the name its take nodes are made with.
    if (!scene.FindTakeName(info.mImportName) && scene.GetRootNode() != nullptr) {
        std::string name(info.mImportName.Buffer());
        scene.GetRootNode()->CreateTakeNode(&name[0]);
    }
    scene.SetTakeInfo(info);
}

bool TakesSectionReader::ReadNodeAnimation(VQmt& file, VQmtScene& scene, VQmtTakeInfo& info)
{
    VQmt* stream = &file;
    // Take nodes, curves and warps are all filed under the import name, so a take can enter the
    // scene under a name other than the one in the file.
    const std::string take(info.mImportName.Buffer());
    ReadLayers(file, info);
    // A set the scene already has for this take is reused along with the warps in it;
    // ReadTimeWarps then drops a new warp whose id is taken.
    VSet* warps = scene.GetTakeTimeWarpSet(take.c_str());
    if (warps == nullptr)
        warps = scene.AddTakeTimeWarpSet(take.c_str());
    if (warps != nullptr)
        ReadTimeWarps(file, *warps);
    // This object has to live as long as channels are being read, since its scope decides how long
    // the take's warps can be found. It therefore stays a named local of the whole method.
    const CurrentTimeWarpSet currentWarps(warps);
    // The callback is tested before the call, because calling an empty std::function throws.
    if (VQmtThumbnail* thumbnail = mThumbnail ? mThumbnail() : nullptr)
        info.SetTakeThumbnail(thumbnail);

    // The camera switcher's channels stand in the take's block itself.
    VQmtGlobalCameraSettings* cameras = scene.GetGlobalCameraSettings();
    VQmtCameraSwitcher* switcher = cameras != nullptr ? cameras->GetCameraSwitcher() : nullptr;
    if (VQmtNode* switcherNode = switcher != nullptr ? switcher->GetNode() : nullptr) {
        // The test comes before the take node is made, so a take without switcher channels adds no
        // take node to the switcher.
        if (stream->FieldGetInstanceCount("Channel") > 0) {
            MakeTakeNodeCurrent(switcherNode, take);
            ReadObjectAnimation(file, switcherNode, take.c_str(), false);
            // Take node 0 is made current again, so the object does not stay on the take just
            // read; the object records below end the same way.
            switcherNode->SetCurrentTakeNode(0);
        }
    }

    // The fixed kinds keep their order at the front, and a class's type name is added only when it
    // is not in the list yet. A name held twice would have all its records read a second time.
    std::vector<std::string> records(std::begin(kTakesReaderObjectRecords), std::end(kTakesReaderObjectRecords));
    // A default-made id asks for the first class, and an id that is not valid ends the walk.
    for (kQmtClassId id = mManager.GetNextQmtClass(kQmtClassId()); id.IsValid(); id = mManager.GetNextQmtClass(id)) {
        const char* type = id.GetQmtFileTypeName();
        if (type != nullptr && type[0] != 0 && std::find(records.begin(), records.end(), type) == records.end())
            records.push_back(type);
    }
    for (const std::string& name : records) {
        const char* record = name.c_str();
        const int count = stream->FieldGetInstanceCount(record);
        for (int i = 0; i < count; ++i) {
            if (!stream->FieldReadBegin(record, i))
                break;
            VString objectName;
            // The lookup consumes the values that stand before the block, so it has to run before
            // FieldReadBlockBegin. It also fills in the prefixed name that the next test uses.
            VQmtObject* object = mLookup(file, objectName);
            VQmtTakeNodeContainer* container = nullptr;
            VQmtNode* node = nullptr;
            // The name is tested before the class: a prefixed object supplies its own container,
            // and only an object without a prefix has to be a node. In all other cases the
            // container stays null and the record is closed without being read.
            if (object != nullptr && TakesReaderHasGenericPrefix(objectName.Buffer()))
                container = object->GetTakeNodeContainer();
            else if (object != nullptr && object->Is(VQmtNode::ClassId)) {
                node = static_cast<VQmtNode*>(object);
                container = node;
            }
            if (container != nullptr) {
                MakeTakeNodeCurrent(container, take);
                // The attribute needs the take as well, because channels the node has no property
                // for are read into the attribute's properties.
                VQmtNodeAttribute* attribute = node != nullptr ? node->GetNodeAttribute() : nullptr;
                if (attribute != nullptr)
                    MakeTakeNodeCurrent(attribute, take);
                if (stream->FieldReadBlockBegin()) {
                    ReadObjectAnimation(file, container, take.c_str(), false);
                    // Merging waits until all channels of the object are read, since layers and
                    // warps arrive with them. The take node made above is still current here, so
                    // just this take's curves are baked, starting from the root with no inherited
                    // warp.
                    if (mMerge) {
                        VQmtTakeNode* current = container->GetCurrentTakeNode();
                        MergeLayerAndTimeWarp(current != nullptr ? current->GetVFCurveNode() : nullptr, nullptr);
                    }
                    stream->FieldReadBlockEnd();
                }
                container->SetCurrentTakeNode(0);
                if (attribute != nullptr)
                    attribute->SetCurrentTakeNode(0);
            }
            stream->FieldReadEnd();
        }
    }
    return true;
}

// Reads the channels of the block now open into the properties of the object. inTransform is true
// only for the block of a "Transform" channel, and the short names are translated only there.
void TakesSectionReader::ReadObjectAnimation(VQmt& file, VQmtObject* object, const char* take, bool inTransform)
{
    VQmt* stream = &file;
    const int count = stream->FieldGetInstanceCount("Channel");
    for (int i = 0; i < count; ++i) {
        if (!stream->FieldReadBegin("Channel", i))
            break;
        const char* text = stream->FieldReadC();
        const char* channel = text != nullptr ? text : "";
        if (std::strcmp(channel, "Transform") == 0) {
            // A "Transform" inside another one is passed over, so the recursion stays at one level
            // however deep the file nests them.
            if (!inTransform && stream->FieldReadBlockBegin()) {
                ReadObjectAnimation(file, object, take, true);
                stream->FieldReadBlockEnd();
            }
        } else {
            const char* name = inTransform ? TakesReaderTransformPropertyName(channel) : channel;
            // The object's own property comes first; the attribute is asked only when the object
            // is a node without a property of that name.
            VQmtProperty property = object->FindProperty(name);
            if (!property.IsValid() && object->Is(VQmtNode::ClassId)) {
                if (VQmtNodeAttribute* attribute = static_cast<VQmtNode*>(object)->GetNodeAttribute())
                    property = attribute->FindProperty(name);
            }
            ReadPropertyAnimation(file, property, take);
        }
        stream->FieldReadEnd();
    }
}

void TakesSectionReader::ReadPropertyAnimation(VQmt& file, VQmtProperty& property, const char* take)
{
    VQmt* stream = &file;
    // A channel that matches no property ends up here and is skipped; the caller still closes its
    // record.
    if (!property.IsValid())
        return;
    // With true the curve node is made if the take has none yet, so that there is a node to read
    // the keys into.
    VFCurveNode* node = property.GetVFCurveNode(true, take);
    if (node == nullptr)
        return;
    // A node with children finds one record per child in a block, between the name of its warp and
    // its layers. A node without children reads the channel's content itself, so no block is
    // opened for it here.
    if (node->GetCount() > 0) {
        if (stream->FieldReadBlockBegin()) {
            node->QmtTimeWarpNameRetrieve(stream);
            for (int i = 0; i < node->GetCount(); ++i) {
                if (VFCurveNode* child = node->Get(i))
                    child->QmtRetrieve(stream, false, false, false);
            }
            node->QmtLayerAndTimeWarpRetrieve(stream);
            stream->FieldReadBlockEnd();
        }
    } else {
        node->QmtInternalRetrieve(stream, false, false, false);
    }
}

void TakesSectionReader::ReadLayers(VQmt& file, VQmtTakeInfo& info)
{
    VQmt* stream = &file;
    if (!stream->FieldReadBegin("LayerNames"))
        return;
    if (stream->FieldReadBlockBegin()) {
        // The value read is not used, so records of any version are read alike.
        stream->FieldReadI("Version", 100);
        const int count = stream->FieldGetInstanceCount("LN");
        for (int i = 0; i < count; ++i) {
            if (!stream->FieldReadBegin("LN", i))
                break;
            // The id stands before the name in the record, and the values have to be taken in the
            // order they were written.
            const int id = stream->FieldReadI();
            const char* name = stream->FieldReadC();
            info.AddLayer(name != nullptr ? name : "", id);
            stream->FieldReadEnd();
        }
        // A record without this field leaves -1 as the current layer.
        info.mCurrentLayer = stream->FieldReadI("CurrentLayer", -1);
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
}

void TakesSectionReader::ReadTimeWarps(VQmt& file, VSet& warps)
{
    VQmt* stream = &file;
    if (!stream->FieldReadBegin("TimeWarps"))
        return;
    if (stream->FieldReadBlockBegin()) {
        stream->FieldReadI("Version", 100);
        const int count = stream->FieldGetInstanceCount("TW");
        for (int i = 0; i < count; ++i) {
            if (!stream->FieldReadBegin("TW", i))
                break;
            const int id = stream->FieldReadI();
            if (stream->FieldReadBlockBegin()) {
                VFCurveNode* warp = VFCurveNodeCreate(stream, false, false);
                if (warp != nullptr) {
                    warp->ReferenceAdd(); // the set's hold
                    // The step through unsigned int keeps a negative id from being sign-extended
                    // into a wider key: -1 becomes 4294967295. Asking Get first keeps the earlier
                    // warp under an id, and a warp that the set does not take gives back the
                    // reference added above.
                    if (warps.Get(static_cast<VSet::KeyType>(static_cast<unsigned int>(id))) != 0 ||
                        !warps.Add(static_cast<VSet::KeyType>(static_cast<unsigned int>(id)),
                                   reinterpret_cast<VSet::ValueType>(warp)))
                        warp->ReferenceRelease();
                }
                stream->FieldReadBlockEnd();
            }
            stream->FieldReadEnd();
        }
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
}

bool TakesSectionReader::TimeShiftNodeAnimation(VQmtScene& scene, VQmtTakeInfo& info)
{
    std::string take(info.mImportName.Buffer());
    // The containers report and hand out the nodes of their current take, so the take has to be
    // current before anything is measured or shifted.
    scene.SetCurrentTake(&take[0]);
    std::vector<VQmtTakeNodeContainer*> containers;
    VQmtProperty& root = scene.GetRootProperty();
    // Null objects and objects without a container drop out here, so the loops below need no null
    // test for containers.
    for (int i = 0; i < root.GetSrcObjectCount(); ++i) {
        VQmtObject* object = root.GetSrcObject(i);
        if (VQmtTakeNodeContainer* container = object != nullptr ? object->GetTakeNodeContainer() : nullptr)
            containers.push_back(container);
    }
    // With type 1 the offset is the shift itself: an offset of 100 moves a first key from 30 to
    // 130. With any other type the offset is the new time of the first key: the shift is 100 - 30
    // = 70, and the key lands on 100.
    VTime shift = info.mImportOffset;
    if (info.mImportOffsetType != 1) {
        // The interval starts out reversed, so if no container reports any keys, start is still
        // above stop and the plain offset remains the shift.
        VTime start(VTime::kPlusInfinity);
        VTime stop(VTime::kMinusInfinity);
        for (VQmtTakeNodeContainer* container : containers)
            container->GetAnimationInterval(start, stop);
        if (start.Get() <= stop.Get())
            shift = info.mImportOffset - start;
    }
    if (shift.Get() != 0) {
        VFCurveFilterTimeShiftAndScale filter;
        // The filter's range covers all time, as keys outside it would stay behind while the
        // others move.
        filter.SetStartTime(VTime(VTime::kMinusInfinity));
        filter.SetStopTime(VTime(VTime::kPlusInfinity));
        filter.SetShift(shift);
        for (VQmtTakeNodeContainer* container : containers) {
            VQmtTakeNode* current = container->GetCurrentTakeNode();
            TakesReaderShiftTree(filter, current != nullptr ? current->GetVFCurveNode() : nullptr, 0);
        }
        // Times from a file may lie anywhere: the time arithmetic wraps
        // where plain integers would overflow.
        info.mLocalTimeSpan = VTimeSpan(info.mLocalTimeSpan.GetStart() + shift, info.mLocalTimeSpan.GetStop() + shift);
    }
    std::string fallback(kTakesReaderDefaultTake);
    scene.SetCurrentTake(&fallback[0]);
    return true;
}

void TakesSectionReader::MergeLayerAndTimeWarp(VFCurveNode* node, VFCurveNode* inherited, int depth)
{
    if (node == nullptr || depth > kTakesReaderMaxMergeDepth)
        return;
    // A node's own warp replaces the inherited one for the node and its children; the two are
    // never combined.
    VFCurveNode* warp = node->TimeWarpGet() != nullptr ? node->TimeWarpGet() : inherited;
    bool merged = false;
    // A node with layers is plotted in one go and its children are not visited; the recursion
    // continues only below nodes without layers.
    if (node->LayerGet() != nullptr) {
        MergeTimeWarpWithLayer(node, warp);
        merged = true;
    } else {
        // A node's own warp is baked like an inherited one: left attached
        // over curves sampled through it, it would warp them a second time.
        if (warp != nullptr) {
            MergeTimeWarpWithoutLayer(node, warp);
            merged = true;
        }
        // The warp is handed down as an argument, because the merge above has already detached it
        // from the node. The children are finished before the filters below run on this node.
        for (int i = 0; i < node->GetCount(); ++i)
            MergeLayerAndTimeWarp(node->Get(i), warp, depth + 1);
    }
    // Only a node that was resampled is filtered; one with neither layers nor a warp keeps its
    // keys as they are.
    if (merged) {
        VFCURVE_ApplyRotationFilter(node, VTime(VTime::kMinusInfinity), VTime(VTime::kPlusInfinity));
        if (VFCURVE_GetUseConstantKeyReducer()) {
            VFCurveFilterConstantKeyReducer reducer;
            reducer.Apply(*node, true);
        }
    }
}

void TakesSectionReader::MergeTimeWarpWithLayer(VFCurveNode* node, VFCurveNode* warp)
{
    // The plot samples through the node's own warp: an inherited one is
    // attached for the plot.
    VFCurveNode* const held = warp;
    // The node's hold on the warp ends when the warp is detached below, so this method keeps a
    // reference of its own until it is done.
    if (held != nullptr)
        held->ReferenceAdd();
    node->TimeWarpSet(warp);
    // With a warp the plot covers the warp's range, because the warp's keys lie at the resulting
    // times while its values name the times to sample. Without one the node's own keys give the
    // range.
    VTime start(VTime::kPlusInfinity);
    VTime stop(VTime::kMinusInfinity);
    (warp != nullptr ? warp : node)->GetAnimationInterval(start, stop);
    VFCurve_PlotInLayers(node, nullptr, 0, kVFCURVE_PLOT_REPLACE_TARGET, start, stop, VFCURVE_GetPlotPeriod(), nullptr,
                         nullptr, true, nullptr);
    // The base layer now holds the combined value at the warped times: the
    // layers above it and the warp would add to it a second time.
    std::vector<int> layers;
    // The ids are collected first, because removing a layer alters the chain this loop follows.
    for (VFCurveNode* layer = node->LayerGet(); layer != nullptr; layer = layer->LayerGet())
        layers.push_back(layer->GetLayerID());
    for (int id : layers) {
        // Id 0 is passed over, because the base layer holds the result of the plot.
        if (id != 0)
            node->RemoveLayer(id, true);
    }
    node->TimeWarpSet(nullptr);
    if (held != nullptr)
        held->ReferenceRelease();
}

void TakesSectionReader::MergeTimeWarpWithoutLayer(VFCurveNode* node, VFCurveNode* warp)
{
    // The node is sampled without its own warp (the warp's value is the
    // time sampled), and the warp kept alive while it is read.
    if (warp != nullptr)
        warp->ReferenceAdd();
    node->TimeWarpSet(nullptr);
    VFCurve* curve = node->FCurveGet();
    VFCurve* warpCurve = warp != nullptr ? warp->FCurveGet() : nullptr;
    // A node without a curve of its own just loses its warp here; its children are baked by their
    // own calls from MergeLayerAndTimeWarp.
    if (curve != nullptr) {
        // The samples go into a separate curve, because the node's curve is still being evaluated:
        // keys written into it during the loop would change the samples that follow.
        VFCurve* plotted = VFCurveCreate();
        plotted->SetColor(curve->GetColor());
        const VTime period = VFCURVE_GetPlotPeriod();
        VTime start(VTime::kPlusInfinity);
        VTime stop(VTime::kMinusInfinity);
        if (warp != nullptr)
            warp->GetAnimationInterval(start, stop);
        // A warp from a file may span more samples than a curve can hold:
        // the library's bound on samples leaves such a curve as it was.
        int64_t samples = 0;
        bool offGrid = false;
        // Both curves need at least two keys, and the period has to be positive or the loop would
        // never advance. CountSamples is asked only when start lies before stop.
        if (warpCurve != nullptr && curve->KeyGetCount() > 1 && warpCurve->KeyGetCount() > 1 && period.Get() > 0 &&
            (start.Get() >= stop.Get() || VFCurveUtils::CountSamples(start, stop, period, samples, offGrid))) {
            // Nodes from a file may hold children besides their curve: the
            // buffers hold every value their evaluation writes.
            std::vector<double> warped(static_cast<size_t>(std::max(1, warp->GetEvaluateValueCount())));
            std::vector<double> values(static_cast<size_t>(std::max(1, node->GetEvaluateValueCount())));
            // Sampling begins at start and stays below stop: from 0 to 10 with a period of 4, the
            // keys fall on 0, 4 and 8.
            for (long long t = start.Get(); start.Get() < stop.Get() && t < stop.Get(); t += period.Get()) {
                // The warp's value at t is a time in seconds. Where it is 2.0 at t = 1 s, the new
                // key at 1 s gets the value the node has at 2 s.
                warp->CandidateEvaluate(warped.data(), VTime(t));
                VTime at;
                at.SetSecondDouble(warped[0]);
                node->CandidateEvaluate(values.data(), at);
                const int index = plotted->KeyAdd(VTime(t));
                plotted->KeySet(index, VTime(t), static_cast<float>(values[0]), kVFCURVE_INTERPOLATION_CUBIC,
                                kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f, kVFCURVE_WEIGHTED_NONE,
                                kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
                // Leaves before adding the period could carry t past the largest time and overflow
                // the signed integer, which the loop condition could not catch.
                if (t > VTime::kPlusInfinity - period.Get())
                    break;
            }
        }
        curve->CopyFrom(*plotted, true);
        plotted->Destroy();
    }
    if (warp != nullptr)
        warp->ReferenceRelease();
}
