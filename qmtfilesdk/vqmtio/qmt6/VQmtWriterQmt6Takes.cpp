// The "Takes" section: the take descriptions and, per take, the curve
// nodes of every animated object. The section only reads the document: a
// take without description is written from a fresh one, the intervals
// computed for a take are written but not stored, and no current take of
// the scene or of an object is changed.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "object/VQmtTakeInfo.h"
#include "animation/take/VQmtTakeNode.h"
#include "base/containers/VArrayTemplate.h"
#include "base/containers/VSet.h"
#include "object/VQmtDocument.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtGenericNode.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/SummaryRecords.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <cstring>
#include <string>

namespace {
const char* const kWriterQmt6TakesDefaultTake = "Default";
// One second in time ticks: the span written for a take with no keys.
const long long kOneSecond = 46186158000LL;

// The first take node of the container with that name; -1 when none.
int FindTakeNode(const VQmtTakeNodeContainer& container, const char* take)
{
    for (int count = container.GetTakeNodeCount(), i = 0; i < count; ++i) {
        const VQmtTakeNode* node = container.GetTakeNode(i);
        if (node != nullptr && node->GetName() != nullptr && strcmp(node->GetName(), take) == 0)
            return i;
    }
    return -1;
}

// Widens [start, stop] with the keys of the object in the take.
void WidenWithTake(VQmtObject* object, const char* take, VTime& start, VTime& stop)
{
    VQmtTakeNodeContainer* container = object != nullptr ? object->GetTakeNodeContainer() : nullptr;
    if (container == nullptr)
        return;
    const int index = FindTakeNode(*container, take);
    VFCurveNode* root = index >= 0 ? container->GetTakeNode(index)->GetVFCurveNode() : nullptr;
    if (root == nullptr)
        return;
    VTime first(VTime::kPlusInfinity);
    VTime last(VTime::kMinusInfinity);
    if (!root->GetAnimationInterval(first, last))
        return;
    if (first.Get() < start.Get())
        start = first;
    if (last.Get() > stop.Get())
        stop = last;
}

// The node, its attribute and every descendant, in the take.
void WidenWithHierarchy(VQmtNode* node, const char* take, VTime& start, VTime& stop)
{
    WidenWithTake(node, take, start, stop);
    WidenWithTake(node->GetNodeAttribute(), take, start, stop);
    for (int count = node->GetChildCount(false), i = 0; i < count; ++i)
        WidenWithHierarchy(node->GetChild(i), take, start, stop);
}

bool IsZero(const VTimeSpan& span)
{
    return span.GetStart().Get() == 0 && span.GetStop().Get() == 0;
}

// The take's file name: the name with ".tak", blanks and tabs made "_".
std::string TakeFileName(const char* take)
{
    std::string name = take;
    for (char& c : name) {
        if (c == ' ' || c == '\t')
            c = '_';
    }
    return name + ".tak";
}

bool IsTransformProperty(const VString& name)
{
    return name == "Lcl Translation" || name == "Lcl Rotation" || name == "Lcl Scaling";
}

void StoreCurveNode(VQmt* file, VFCurveNode* node)
{
    node->QmtStore(file, false, true, true, "Channel", true, false);
}

// The version of an animated object's block.
void WriteObjectVersion(VQmt* file)
{
    file->FieldWriteBegin("Version");
    file->FieldWriteD(1.1);
    file->FieldWriteEnd();
}

void WriteTakeLayers(VQmt* file, const VQmtTakeInfo& info)
{
    if (info.GetLayerCount() == 0)
        return;
    file->FieldWriteBegin("LayerNames");
    file->FieldWriteBlockBegin();
    file->FieldWriteI("Version", 100);
    for (int i = 0; i < info.GetLayerCount(); ++i) {
        const VQmtTakeInfo::LayerEntry* layer = info.GetLayer(i);
        if (layer == nullptr)
            continue;
        file->FieldWriteBegin("LN");
        file->FieldWriteI(layer->mId);
        file->FieldWriteC(layer->mName);
        file->FieldWriteEnd();
    }
    file->FieldWriteI("CurrentLayer", info.mCurrentLayer);
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
}

void WriteTakeTimeWarps(VQmt* file, const VSet& warps)
{
    if (warps.GetCount() == 0)
        return;
    file->FieldWriteBegin("TimeWarps");
    file->FieldWriteBlockBegin();
    file->FieldWriteI("Version", 100);
    for (int i = 0; i < warps.GetCount(); ++i) {
        VSet::KeyType id = 0;
        VFCurveNode* warp = reinterpret_cast<VFCurveNode*>(warps.GetFromIndex(i, &id));
        if (warp == nullptr)
            continue;
        file->FieldWriteBegin("TW");
        file->FieldWriteI(static_cast<int>(id));
        file->FieldWriteBlockBegin();
        StoreCurveNode(file, warp);
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
}

// Whether a property of the object has keys in the take.
bool HasSomeFCurves(VQmtObject* object, const char* take)
{
    if (object == nullptr)
        return false;
    for (VQmtProperty property : qmt6::PropertyHierarchy(object->GetRootProperty())) {
        if (HasKeysOnFCurves(property.GetVFCurveNode(false, take)))
            return true;
    }
    return false;
}
} // namespace

bool VQmtWriterQmt6::WriteTakesAndAnimation(VQmtDocument* document)
{
    return WriteAnimation(document);
}

bool VQmtWriterQmt6::WriteAnimation(VQmtDocument* document)
{
    if (document == nullptr)
        return false;
    VQmt* file = File();
    VQmtScene* scene = document->Is(VQmtScene::ClassId) ? static_cast<VQmtScene*>(document) : nullptr;
    VQmtNode* switcherNode = nullptr;
    if (scene != nullptr && scene->GetGlobalCameraSettings() != nullptr &&
        scene->GetGlobalCameraSettings()->GetCameraSwitcher() != nullptr)
        switcherNode = scene->GetGlobalCameraSettings()->GetCameraSwitcher()->GetNode();

    Comments("Takes and animation section", 52, false);
    file->FieldWriteBegin("Takes");
    file->FieldWriteBlockBegin();
    file->FieldWriteC("Current", document->GetCurrentTakeName());

    mWrittenTakes.clear();
    VArrayTemplate<VString*> names;
    document->FillTakeNameArray(names);
    for (int n = 0; n < names.GetCount(); ++n) {
        const VString& name = *names[n];
        if (name == kWriterQmt6TakesDefaultTake)
            continue;
        const VQmtTakeInfo* stored = document->GetTakeInfo(name);
        if (stored != nullptr && !stored->mSelect)
            continue;
        VQmtTakeInfo info;
        if (stored != nullptr)
            info = *stored;
        info.mName = name;

        file->FieldWriteBegin("Take");
        file->FieldWriteC(name);
        file->FieldWriteBlockBegin();
        file->FieldWriteC("FileName", TakeFileName(name).c_str());

        // Each take's interval is its own: the keys of an earlier take never
        // widen a later one.
        VTime start(VTime::kPlusInfinity);
        VTime stop(VTime::kMinusInfinity);
        if (scene != nullptr && (IsZero(info.mLocalTimeSpan) || IsZero(info.mReferenceTimeSpan))) {
            if (switcherNode != nullptr)
                WidenWithTake(switcherNode, name, start, stop);
            WidenWithHierarchy(scene->GetRootNode(), name, start, stop);
        }
        if (stop.Get() < start.Get()) {
            start = VTime(0);
            stop = VTime(kOneSecond);
        }
        const VTimeSpan running(start, stop);
        if (IsZero(info.mLocalTimeSpan))
            info.mLocalTimeSpan = running;
        if (IsZero(info.mReferenceTimeSpan))
            info.mReferenceTimeSpan = running;
        file->FieldWriteBegin("LocalTime");
        file->FieldWriteTS(info.mLocalTimeSpan);
        file->FieldWriteEnd();
        file->FieldWriteBegin("ReferenceTime");
        file->FieldWriteTS(info.mReferenceTimeSpan);
        file->FieldWriteEnd();
        mWrittenTakes.push_back(info);
        if (!info.mDescription.IsEmpty())
            file->FieldWriteC("Comments", info.mDescription);
        if (info.GetTakeThumbnail() != nullptr)
            WriteThumbnail(info.GetTakeThumbnail());

        // The take's named layers and time warps, in the records the reader
        // takes them from; while the take's curves are written its time
        // warps are the current set, so that the curves name their warps.
        VSet* warps = scene != nullptr ? scene->GetTakeTimeWarpSet(name) : nullptr;
        WriteTakeLayers(file, info);
        if (warps != nullptr)
            WriteTakeTimeWarps(file, *warps);
        VSet* const previousWarps = VFCurve_GetTWSet();
        VFCurve_SetTWSet(warps);

        if (switcherNode != nullptr)
            WriteFCurves(switcherNode, name, "Model");
        Comments("Models animation", 66);
        WriteAnimation(document, name);

        struct Kind
        {
            const kQmtClassId* mClass;
            const char* mRecord;
            const char* mTitle;
        };
        const Kind kinds[] = {
            {&VQmtGenericNode::ClassId, "GenericNode", "Generic nodes animation"},
            {&VQmtTexture::ClassId, "Texture", "Textures animation"},
            {&VQmtSurfaceMaterial::ClassId, "Material", "Materials animation"},
            {&VQmtConstraint::ClassId, "Constraint", "Constraints animation"},
        };
        for (const Kind& kind : kinds) {
            Comments(kind.mTitle, 66);
            for (VQmtObject* object : qmt6::SourceObjects(*document, *kind.mClass)) {
                if (!HasSomeFCurves(object, name))
                    continue;
                file->FieldWriteBegin(kind.mRecord);
                file->FieldWriteC(object->GetNameWithNameSpacePrefix());
                file->FieldWriteBlockBegin();
                WriteObjectVersion(file);
                WriteFCurves(object, name, kind.mRecord);
                file->FieldWriteBlockEnd();
                file->FieldWriteEnd();
            }
        }
        VFCurve_SetTWSet(previousWarps);
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    for (int n = 0; n < names.GetCount(); ++n)
        delete names[n];

    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt6::WriteAnimation(VQmtDocument* document, const char* take)
{
    VQmt* file = File();
    bool result = true;
    for (VQmtNode* node : qmt6::SourceObjectsOf<VQmtNode>(*document)) {
        VQmtNodeAttribute* attribute = node->GetNodeAttribute();
        if (!HasSomeFCurves(node, take) && !HasSomeFCurves(attribute, take))
            continue;
        file->FieldWriteBegin("Model");
        file->FieldWriteC(node->GetNameWithNameSpacePrefix());
        file->FieldWriteBlockBegin();
        WriteObjectVersion(file);
        result = WriteFCurves(node, take, "Model") && result;
        if (attribute != nullptr)
            result = WriteFCurves(attribute, take, nullptr) && result;
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    return result;
}

bool VQmtWriterQmt6::WriteFCurves(VQmtObject* object, const char* take, const char* typeWord)
{
    if (object == nullptr)
        return false;
    if (typeWord != nullptr) {
        VQmtTakeNodeContainer* container = object->GetTakeNodeContainer();
        if (container == nullptr)
            return false;
        const int index = FindTakeNode(*container, take);
        if (index < 0)
            return false;
        if (index == 0)
            return true;
    }
    VQmt* file = File();
    VFCurveNode* transform[3] = {};
    const char* const transformNames[] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"};
    bool anyTransform = false;
    for (int i = 0; i < 3; ++i) {
        VQmtProperty property = object->FindProperty(transformNames[i]);
        transform[i] = property.IsValid() ? property.GetVFCurveNode(false, take) : nullptr;
        anyTransform = anyTransform || transform[i] != nullptr;
    }
    if (anyTransform) {
        file->FieldWriteBegin("Channel");
        file->FieldWriteC("Transform");
        file->FieldWriteBlockBegin();
        for (VFCurveNode* node : transform) {
            if (node != nullptr)
                StoreCurveNode(file, node);
        }
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    for (VQmtProperty property : qmt6::PropertyHierarchy(object->GetRootProperty())) {
        if (IsTransformProperty(property.GetName()))
            continue;
        if (VFCurveNode* node = property.GetVFCurveNode(false, take))
            StoreCurveNode(file, node);
    }
    return true;
}

void VQmtWriterQmt6::WriteVQmtNodeAnimationSettings(VQmtNode* node)
{
    VQmt* file = File();
    file->FieldWriteI("MultiLayer", node->GetMultiLayer() ? 1 : 0);
    file->FieldWriteI("MultiTake", static_cast<int>(node->GetMultiTakeMode()));
}

bool VQmtWriterQmt6::WriteThumbnail(VQmtThumbnail* thumbnail)
{
    if (File() != nullptr)
        qmt6::WriteThumbnailRecord(*File(), thumbnail, false, [&]() { WriteVQmtObjectPropertiesAndFlags(thumbnail); });
    return true;
}
