// Reading the "Takes" section: the take descriptions for the reader's
// options, then per selected take its named layers, its time warps and the
// curve nodes of every animated object. Names from the file are only ever
// looked up or stored as text; a take's "FileName" is never opened, so the
// animation always comes from the file being read.
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/filters/VFCurveFilterConstantKeyReducer.h"
#include "animation/filters/VFCurveFilterTimeShiftAndScale.h"
#include "animation/filters/VFCurveRotationFilter.h"
#include "animation/layertools/VFCurveSmartPlot.h"
#include "animation/settings/VFCurveGlobalSettings.h"
#include "animation/take/VQmtTakeNode.h"
#include "object/VQmtTakeInfo.h"
#include "base/containers/VSet.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "object/kQmtClassId.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
#include "vqmtio/VQmtFileSummaryInfo.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/fieldstream/VQmt.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {
const char* const kDefaultTake = "Default";
// Curve-node trees from a file are bounded in depth by the curve library;
// merging stops at the same bound.
constexpr int kMaxMergeDepth = 256;

// Object records of a take, in the order they are processed; then those
// named by the file type of any registered class.
const char* const kObjectRecords[] = {"Model", "Shader", "Renderer",   "Texture", "Material",   "Constraint",
                                      "Video", "Device", "Instrument", "Set",     "Story Take", "GenericObject"};

// Full names of objects other than nodes carry one of these prefixes.
const char* const kGenericPrefixes[] = {"Constraint::", "GenericNode::", "Texture::", "Material::"};

bool HasGenericPrefix(const char* name)
{
    for (const char* prefix : kGenericPrefixes) {
        if (std::strstr(name, prefix) != nullptr)
            return true;
    }
    return false;
}

const char* TransformPropertyName(const char* shortName)
{
    if (std::strcmp(shortName, "T") == 0)
        return "Lcl Translation";
    if (std::strcmp(shortName, "R") == 0)
        return "Lcl Rotation";
    if (std::strcmp(shortName, "S") == 0)
        return "Lcl Scaling";
    return shortName;
}

// Restores the previous process-wide time-warp set when a take is done.
class CurrentTimeWarps
{
public:
    explicit CurrentTimeWarps(VSet* set) : mPrevious(VFCurve_GetTWSet()) { VFCurve_SetTWSet(set); }
    ~CurrentTimeWarps() { VFCurve_SetTWSet(mPrevious); }
    CurrentTimeWarps(const CurrentTimeWarps&) = delete;
    CurrentTimeWarps& operator=(const CurrentTimeWarps&) = delete;

private:
    VSet* mPrevious;
};

void SetCurrentTakeNode(VQmtTakeNodeContainer* container, const std::string& take)
{
    if (container == nullptr)
        return;
    std::string name = take;
    container->CreateTakeNode(&name[0]);
    container->SetCurrentTakeNode(&name[0]);
}
} // namespace

// ---- Take descriptions ---------------------------------------------------------------------

void VQmtReaderQmt6::ReadTakeOptions(VQmtStreamOptionsQmtReader& options)
{
    VQmtFileSummaryInfo& summary = options.GetSummaryInfo();
    summary.ClearTakeInfo();
    VString current;
    VQmtProperty currentOption = options.GetOption("CURRENT TAKE NAME");
    VQmt* stream = Stream();
    bool found = false;
    if (stream->FieldReadBegin("Takes")) {
        if (stream->FieldReadBlockBegin()) {
            current = stream->FieldReadC("Current", "");
            const int count = stream->FieldGetInstanceCount("Take");
            for (int i = 0; i < count; ++i) {
                if (!stream->FieldReadBegin("Take", i))
                    break;
                const char* name = stream->FieldReadC();
                VQmtTakeInfo* info = new VQmtTakeInfo();
                info->mName = name != nullptr ? name : "";
                if (stream->FieldReadBlockBegin()) {
                    info->mDescription = stream->FieldReadC("Comments", "");
                    if (stream->FieldReadBegin("LocalTime")) {
                        info->mLocalTimeSpan = stream->FieldReadTS();
                        stream->FieldReadEnd();
                    }
                    if (stream->FieldReadBegin("ReferenceTime")) {
                        info->mReferenceTimeSpan = stream->FieldReadTS();
                        stream->FieldReadEnd();
                    }
                    stream->FieldReadBlockEnd();
                }
                stream->FieldReadEnd();
                info->mImportName = info->mName;
                found = found || info->mName == current;
                summary.AddTakeInfo(info);
            }
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    if (!found)
        current = summary.GetTakeInfoCount() > 0 ? summary.GetTakeInfo(0)->mName : VString("");
    if (currentOption.IsValid())
        currentOption.Set(&current, eQmtString);
}

// ---- Animation -------------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadDocumentAnimation(VQmtDocument* document)
{
    if (document == nullptr || !document->Is(VQmtScene::ClassId))
        return true;
    VQmtScene& scene = *static_cast<VQmtScene*>(document);
    VQmt* stream = Stream();
    stream->FieldReadResetPosition();
    if (!stream->FieldReadBegin("Takes"))
        return true;
    bool result = true;
    if (stream->FieldReadBlockBegin()) {
        VQmtFileSummaryInfo& summary = mOptions->GetSummaryInfo();
        const int count = stream->FieldGetInstanceCount("Take");
        for (int i = 0; i < count; ++i) {
            if (!stream->FieldReadBegin("Take", i))
                break;
            const char* text = stream->FieldReadC();
            const VString name(text != nullptr ? text : "");
            VQmtTakeInfo* info = nullptr;
            for (int t = 0; !name.IsEmpty() && info == nullptr && t < summary.GetTakeInfoCount(); ++t) {
                VQmtTakeInfo* candidate = summary.GetTakeInfo(t);
                if (candidate != nullptr && candidate->mName == name)
                    info = candidate;
            }
            if (info != nullptr && info->mSelect && stream->FieldReadBlockBegin()) {
                // The options stay as the caller set them, so that a read
                // can be repeated with them.
                VQmtTakeInfo read(*info);
                if (ReadTakeAnimation(scene, read))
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

    VString current = GetOptionString("CURRENT TAKE NAME");
    if (!current.IsEmpty() && document->GetTakeInfo(current) != nullptr) {
        std::string name(current.Buffer());
        document->SetCurrentTake(&name[0]);
    }
    return result;
}

void VQmtReaderQmt6::StoreTakeInfo(VQmtScene& scene, const VQmtTakeInfo& info)
{
    // A take that animates nothing still becomes a take of the scene.
    if (!scene.FindTakeName(info.mName) && scene.GetRootNode() != nullptr) {
        std::string name(info.mName.Buffer());
        scene.GetRootNode()->CreateTakeNode(&name[0]);
    }
    scene.SetTakeInfo(info);
}

bool VQmtReaderQmt6::ReadTakeAnimation(VQmtScene& scene, VQmtTakeInfo& info)
{
    if (!ReadNodeAnimation(Stream(), scene, info))
        return false;
    return TimeShiftNodeAnimation(scene, info);
}

bool VQmtReaderQmt6::ReadNodeAnimation(VQmt* stream, VQmtScene& scene, VQmtTakeInfo& info)
{
    const std::string take(info.mImportName.Buffer());
    ReadLayers(stream, info);
    VSet* warps = scene.GetTakeTimeWarpSet(take.c_str());
    if (warps == nullptr)
        warps = scene.AddTakeTimeWarpSet(take.c_str());
    if (warps != nullptr)
        ReadTimeWarps(stream, *warps);
    CurrentTimeWarps currentWarps(warps);
    if (VQmtThumbnail* thumbnail = ReadThumbnail())
        info.SetTakeThumbnail(thumbnail);
    const bool merge = GetOptionBool("MERGE LAYER AND TIMEWARP", false);

    // The camera switcher's channels stand in the take's block itself.
    VQmtGlobalCameraSettings* cameras = scene.GetGlobalCameraSettings();
    VQmtCameraSwitcher* switcher = cameras != nullptr ? cameras->GetCameraSwitcher() : nullptr;
    if (VQmtNode* switcherNode = switcher != nullptr ? switcher->GetNode() : nullptr) {
        if (stream->FieldGetInstanceCount("Channel") > 0) {
            SetCurrentTakeNode(switcherNode, take);
            ReadObjectAnimation(stream, switcherNode, take.c_str(), false);
            switcherNode->SetCurrentTakeNode(0);
        }
    }

    std::vector<std::string> records(std::begin(kObjectRecords), std::end(kObjectRecords));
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
            const char* objectName = stream->FieldReadC();
            VQmtObject* object = FindObject(objectName);
            VQmtTakeNodeContainer* container = nullptr;
            VQmtNode* node = nullptr;
            if (object != nullptr && HasGenericPrefix(objectName))
                container = object->GetTakeNodeContainer();
            else if (object != nullptr && object->Is(VQmtNode::ClassId)) {
                node = static_cast<VQmtNode*>(object);
                container = node;
            }
            if (container != nullptr) {
                SetCurrentTakeNode(container, take);
                VQmtNodeAttribute* attribute = node != nullptr ? node->GetNodeAttribute() : nullptr;
                if (attribute != nullptr)
                    SetCurrentTakeNode(attribute, take);
                if (stream->FieldReadBlockBegin()) {
                    ReadObjectAnimation(stream, container, take.c_str(), false);
                    if (merge) {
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

void VQmtReaderQmt6::ReadObjectAnimation(VQmt* stream, VQmtObject* object, const char* take, bool inTransform)
{
    const int count = stream->FieldGetInstanceCount("Channel");
    for (int i = 0; i < count; ++i) {
        if (!stream->FieldReadBegin("Channel", i))
            break;
        const char* text = stream->FieldReadC();
        const char* channel = text != nullptr ? text : "";
        if (std::strcmp(channel, "Transform") == 0) {
            if (!inTransform && stream->FieldReadBlockBegin()) {
                ReadObjectAnimation(stream, object, take, true);
                stream->FieldReadBlockEnd();
            }
        } else {
            const char* name = inTransform ? TransformPropertyName(channel) : channel;
            VQmtProperty property = object->FindProperty(name);
            if (!property.IsValid() && object->Is(VQmtNode::ClassId)) {
                if (VQmtNodeAttribute* attribute = static_cast<VQmtNode*>(object)->GetNodeAttribute())
                    property = attribute->FindProperty(name);
            }
            ReadPropertyAnimation(stream, property, take);
        }
        stream->FieldReadEnd();
    }
}

void VQmtReaderQmt6::ReadPropertyAnimation(VQmt* stream, VQmtProperty& property, const char* take)
{
    if (!property.IsValid())
        return;
    VFCurveNode* node = property.GetVFCurveNode(true, take);
    if (node == nullptr)
        return;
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

void VQmtReaderQmt6::ReadLayers(VQmt* stream, VQmtTakeInfo& info)
{
    if (!stream->FieldReadBegin("LayerNames"))
        return;
    if (stream->FieldReadBlockBegin()) {
        stream->FieldReadI("Version", 100);
        const int count = stream->FieldGetInstanceCount("LN");
        for (int i = 0; i < count; ++i) {
            if (!stream->FieldReadBegin("LN", i))
                break;
            const int id = stream->FieldReadI();
            const char* name = stream->FieldReadC();
            info.AddLayer(name != nullptr ? name : "", id);
            stream->FieldReadEnd();
        }
        info.mCurrentLayer = stream->FieldReadI("CurrentLayer", -1);
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
}

void VQmtReaderQmt6::ReadTimeWarps(VQmt* stream, VSet& warps)
{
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

bool VQmtReaderQmt6::TimeShiftNodeAnimation(VQmtScene& scene, VQmtTakeInfo& info)
{
    std::string take(info.mImportName.Buffer());
    scene.SetCurrentTake(&take[0]);
    std::vector<VQmtTakeNodeContainer*> containers;
    VQmtProperty& root = scene.GetRootProperty();
    for (int i = 0; i < root.GetSrcObjectCount(); ++i) {
        VQmtObject* object = root.GetSrcObject(i);
        if (VQmtTakeNodeContainer* container = object != nullptr ? object->GetTakeNodeContainer() : nullptr)
            containers.push_back(container);
    }
    VTime shift = info.mImportOffset;
    if (info.mImportOffsetType != 1) {
        VTime start(VTime::kPlusInfinity);
        VTime stop(VTime::kMinusInfinity);
        for (VQmtTakeNodeContainer* container : containers)
            container->GetAnimationInterval(start, stop);
        if (start.Get() <= stop.Get())
            shift = VTime(info.mImportOffset.Get() - start.Get());
    }
    if (shift.Get() != 0) {
        VFCurveFilterTimeShiftAndScale filter;
        filter.SetStartTime(VTime(VTime::kMinusInfinity));
        filter.SetStopTime(VTime(VTime::kPlusInfinity));
        filter.SetShift(shift);
        for (VQmtTakeNodeContainer* container : containers) {
            VQmtTakeNode* current = container->GetCurrentTakeNode();
            if (VFCurveNode* node = current != nullptr ? current->GetVFCurveNode() : nullptr)
                filter.Apply(*node, true);
        }
        info.mLocalTimeSpan = VTimeSpan(VTime(info.mLocalTimeSpan.GetStart().Get() + shift.Get()),
                                        VTime(info.mLocalTimeSpan.GetStop().Get() + shift.Get()));
    }
    std::string fallback(kDefaultTake);
    scene.SetCurrentTake(&fallback[0]);
    return true;
}

VQmtThumbnail* VQmtReaderQmt6::ReadThumbnail()
{
    VQmt* stream = Stream();
    if (!stream->FieldReadBegin("Thumbnail"))
        return nullptr;
    VQmtThumbnail* thumbnail = nullptr;
    bool valid = false;
    if (stream->FieldReadBlockBegin()) {
        thumbnail = VQmtThumbnail::Create(&mManager, "");
        stream->FieldReadI("Version", 100);
        const int format = stream->FieldReadI("Format", 0);
        thumbnail->SetDataFormat(format == 0 ? VQmtThumbnail::eRGB_24 : VQmtThumbnail::eRGBA_32);
        const int size = stream->FieldReadI("Size", 0);
        const bool known =
            size == VQmtThumbnail::e64x64 || size == VQmtThumbnail::e128x128 || size == VQmtThumbnail::eCustomSize;
        thumbnail->SetSize(known ? static_cast<VQmtThumbnail::EImageSize>(size) : VQmtThumbnail::eNotSet);
        if (stream->FieldReadI("ImageEncoding", 0) == 0 && thumbnail->GetSize() != VQmtThumbnail::eNotSet) {
            unsigned char* image = thumbnail->GetThumbnailImage();
            const size_t bytes = image != nullptr ? thumbnail->GetSizeInBytes() : 0;
            if (stream->FieldReadBegin("ImageData")) {
                const size_t stored = static_cast<size_t>(std::max(0, stream->FieldReadGetCount()));
                for (size_t i = 0; i < bytes && i < stored; ++i)
                    image[i] = static_cast<unsigned char>(stream->FieldReadI() & 0xFF);
                stream->FieldReadEnd();
            }
            valid = true;
        }
        ReadPropertiesAndFlags(thumbnail, stream, true);
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    if (thumbnail != nullptr && !valid) {
        thumbnail->Destroy();
        thumbnail = nullptr;
    }
    return thumbnail;
}

// ---- Merging layers and time warps into plain curves ---------------------------------------

void VQmtReaderQmt6::MergeLayerAndTimeWarp(VFCurveNode* node, VFCurveNode* inherited, int depth)
{
    if (node == nullptr || depth > kMaxMergeDepth)
        return;
    VFCurveNode* warp = node->TimeWarpGet() != nullptr ? node->TimeWarpGet() : inherited;
    bool merged = false;
    if (node->LayerGet() != nullptr) {
        MergeTimeWarpWithLayer(node, warp);
        merged = true;
    } else {
        if (inherited != nullptr) {
            MergeTimeWarpWithoutLayer(node, warp);
            merged = true;
        }
        for (int i = 0; i < node->GetCount(); ++i)
            MergeLayerAndTimeWarp(node->Get(i), warp, depth + 1);
    }
    if (merged) {
        VFCURVE_ApplyRotationFilter(node, VTime(VTime::kMinusInfinity), VTime(VTime::kPlusInfinity));
        if (VFCURVE_GetUseConstantKeyReducer()) {
            VFCurveFilterConstantKeyReducer reducer;
            reducer.Apply(*node, true);
        }
    }
}

void VQmtReaderQmt6::MergeTimeWarpWithLayer(VFCurveNode* node, VFCurveNode* warp)
{
    VTime start(VTime::kPlusInfinity);
    VTime stop(VTime::kMinusInfinity);
    (warp != nullptr ? warp : node)->GetAnimationInterval(start, stop);
    VFCurve_PlotInLayers(node, nullptr, 0, kVFCURVE_PLOT_REPLACE_TARGET, start, stop, VFCURVE_GetPlotPeriod(), nullptr,
                         nullptr, true, nullptr);
}

void VQmtReaderQmt6::MergeTimeWarpWithoutLayer(VFCurveNode* node, VFCurveNode* warp)
{
    VFCurve* curve = node->FCurveGet();
    VFCurve* warpCurve = warp != nullptr ? warp->FCurveGet() : nullptr;
    if (curve != nullptr) {
        VFCurve* plotted = VFCurveCreate();
        plotted->SetColor(curve->GetColor());
        const VTime period = VFCURVE_GetPlotPeriod();
        if (warpCurve != nullptr && curve->KeyGetCount() > 1 && warpCurve->KeyGetCount() > 1 && period.Get() > 0) {
            VTime start(VTime::kPlusInfinity);
            VTime stop(VTime::kMinusInfinity);
            warp->GetAnimationInterval(start, stop);
            for (long long t = start.Get(); start.Get() < stop.Get() && t < stop.Get(); t += period.Get()) {
                double warped = 0.0;
                warp->CandidateEvaluate(&warped, VTime(t));
                VTime at;
                at.SetSecondDouble(warped);
                double value = 0.0;
                node->CandidateEvaluate(&value, at);
                const int index = plotted->KeyAdd(VTime(t));
                plotted->KeySet(index, VTime(t), static_cast<float>(value), kVFCURVE_INTERPOLATION_CUBIC,
                                kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f, kVFCURVE_WEIGHTED_NONE,
                                kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
            }
        }
        curve->CopyFrom(*plotted, true);
        plotted->Destroy();
    }
    node->TimeWarpSet(nullptr);
}

void VQmtReaderQmt6::ReadVQmtNodeAnimationSettings(VQmtNode& node)
{
    VQmt* stream = Stream();
    node.SetMultiLayer(stream->FieldReadI("MultiLayer", 1) != 0);
    const int mode = stream->FieldReadI("MultiTake", VQmtNode::eOldMultiTake);
    if (mode >= VQmtNode::eOldMultiTake && mode <= VQmtNode::eMultiTakeAll)
        node.SetMultiTakeMode(static_cast<VQmtNode::EMultiTakeMode>(mode));
}
