// The "Takes" section of scene files of versions 6 and 7.
#include "vqmtio/qmt6/TakesSectionWriter.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/take/VQmtTakeNode.h"
#include "base/containers/VArrayTemplate.h"
#include "base/containers/VSet.h"
#include "base/core/VOwnedStrings.h"
#include "object/VQmtDocument.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtGenericNode.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/CurrentTimeWarpSet.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <cstring>
#include <string>
#include <utility>

namespace {
// Writes the takes of a document as nested records: spans, layers and time warps first, then the
// curves of the animated objects. Write loops over the takes; WriteNodeRecords and
// WriteObjectRecord frame the objects, and WriteFCurves fills each frame with channels. Nodes and
// other objects get a record only if HasSomeFCurves finds something to keep. All output goes in
// sequence to one stream, so every begin needs its end, and a take's time warps have to be current
// before its channels are stored.
const char* const kTakesWriterDefaultTake = "Default";

// One second in time ticks: the span written for a take with no keys.
const long long kTakesWriterOneSecond = 46186158000LL;

// The first take node of the container with that name; -1 when none.
int TakesWriterFindTakeNode(const VQmtTakeNodeContainer& container, const char* take)
{
    for (int count = container.GetTakeNodeCount(), i = 0; i < count; ++i) {
        const VQmtTakeNode* node = container.GetTakeNode(i);
        // Null take nodes and null names are skipped, since strcmp must not be given a null
        // pointer.
        if (node != nullptr && node->GetName() != nullptr && strcmp(node->GetName(), take) == 0)
            return i;
    }
    return -1;
}

// Widens [start, stop] with the keys of the object in the take.
void TakesWriterWidenWithTake(VQmtObject* object, const char* take, VTime& start, VTime& stop)
{
    VQmtTakeNodeContainer* container = object != nullptr ? object->GetTakeNodeContainer() : nullptr;
    if (container == nullptr)
        return;
    const int index = TakesWriterFindTakeNode(*container, take);
    VFCurveNode* root = index >= 0 ? container->GetTakeNode(index)->GetVFCurveNode() : nullptr;
    if (root == nullptr)
        return;
    // The object's interval goes into fresh variables and is compared afterwards, so an object
    // without keys leaves the range gathered so far as it is.
    VTime first(VTime::kPlusInfinity);
    VTime last(VTime::kMinusInfinity);
    if (!root->GetAnimationInterval(first, last))
        return;
    if (first.Get() < start.Get())
        start = first;
    if (last.Get() > stop.Get())
        stop = last;
}

// The node, its attribute and every descendant, in the take (a walk that
// keeps its path on the heap: a hierarchy may be as deep as its file).
void TakesWriterWidenWithHierarchy(VQmtNode* root, const char* take, VTime& start, VTime& stop)
{
    VQmtNodeWalk::PreOrder(root, [take, &start, &stop](VQmtNode* node) {
        TakesWriterWidenWithTake(node, take, start, stop);
        // A node without an attribute passes null here, which the function accepts and ignores.
        TakesWriterWidenWithTake(node->GetNodeAttribute(), take, start, stop);
    });
}

// A span not set: [0, 0] that no file gave (a one-frame take at time 0
// that a file gave is [0, 0] too).
bool TakesWriterIsZero(const VTimeSpan& span, const VQmtTakeInfo& info)
{
    return !info.mSpansGiven && span.GetStart().Get() == 0 && span.GetStop().Get() == 0;
}

// The take's file name: the name with ".tak", blanks and tabs made "_".
std::string TakesWriterTakeFileName(const char* take)
{
    // "Take 001" becomes "Take_001.tak"; characters other than blanks and tabs stay as they are.
    std::string name = take;
    for (char& c : name) {
        if (c == ' ' || c == '\t')
            c = '_';
    }
    return name + ".tak";
}

// WriteFCurves stores these three inside the "Transform" channel and uses this test to keep them
// out of the plain channels.
bool TakesWriterIsTransformProperty(const VString& name)
{
    return name == "Lcl Translation" || name == "Lcl Rotation" || name == "Lcl Scaling";
}

// Time warps and object channels both go through here, so they are stored with the same options.
void TakesWriterStoreCurveNode(VQmt* file, VFCurveNode* node)
{
    node->QmtStore(file, false, true, true, "Channel", true, false);
}

// The version of an animated object's block.
void TakesWriterWriteObjectVersion(VQmt* file)
{
    file->FieldWriteBegin("Version");
    file->FieldWriteD(1.1);
    file->FieldWriteEnd();
}

void TakesWriterWriteTakeLayers(VQmt* file, const VQmtTakeInfo& info)
{
    // A take without layers gets no record at all, and ReadLayers then leaves the description it
    // fills unchanged.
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
        // The id goes before the name, because ReadLayers takes the two values in this order.
        file->FieldWriteI(layer->mId);
        file->FieldWriteC(layer->mName);
        file->FieldWriteEnd();
    }
    file->FieldWriteI("CurrentLayer", info.mCurrentLayer);
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
}

void TakesWriterWriteTakeTimeWarps(VQmt* file, const VSet& warps)
{
    if (warps.GetCount() == 0)
        return;
    file->FieldWriteBegin("TimeWarps");
    file->FieldWriteBlockBegin();
    file->FieldWriteI("Version", 100);
    for (int i = 0; i < warps.GetCount(); ++i) {
        VSet::KeyType id = 0;
        // The set stores its values as integers; this cast undoes the one ReadTimeWarps makes when
        // it adds a warp.
        VFCurveNode* warp = reinterpret_cast<VFCurveNode*>(warps.GetFromIndex(i, &id));
        if (warp == nullptr)
            continue;
        file->FieldWriteBegin("TW");
        file->FieldWriteI(static_cast<int>(id));
        // The warp needs a block of its own after the id, because ReadTimeWarps opens one before
        // it creates the curve node.
        file->FieldWriteBlockBegin();
        TakesWriterStoreCurveNode(file, warp);
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
}

} // namespace

TakesSectionWriter::TakesSectionWriter(VQmt& file, ObjectValues objectValues, ThumbnailWriter thumbnail, int dashes)
    : mFile(file), mObjectValues(std::move(objectValues)), mThumbnail(std::move(thumbnail)), mDashes(dashes)
{
}

void TakesSectionWriter::Comments(const char* title, int dashes, bool leadingEmpty)
{
    if (mFile.IsBinary())
        return;
    if (leadingEmpty)
        mFile.WriteComments("");
    mFile.WriteComments(title);
    // Underlines the title: a count of 3 gives "---". The count must not be negative, as the cast
    // would turn it into a huge length.
    mFile.WriteComments(std::string(static_cast<size_t>(dashes), '-').c_str());
    mFile.WriteComments("");
}

bool TakesSectionWriter::HasSomeFCurves(VQmtObject* object, const char* take)
{
    // Null counts as not animated, so WriteNodeRecords can ask about an attribute the node does
    // not have.
    if (object == nullptr)
        return false;
    // A value the take holds all along, other than the property's, is
    // written as well: without it the take gives the property's value.
    for (VQmtProperty property : qmt6::PropertyHierarchy(object->GetRootProperty())) {
        // With false only an existing curve node is returned, so the check adds none to the scene
        // being written.
        VFCurveNode* node = property.GetVFCurveNode(false, take);
        if (HasKeysOnFCurves(node) || HoldsValuesApart(node, property))
            return true;
    }
    return false;
}

bool TakesSectionWriter::Write(VQmtDocument* document, std::vector<VQmtTakeInfo>* written)
{
    // Returns before the section is begun, so a null document leaves nothing in the stream.
    if (document == nullptr)
        return false;
    VQmt* file = &mFile;
    // A document that is not a scene is written too, but without switcher channels, time warps or
    // an interval measured from keys.
    VQmtScene* scene = document->Is(VQmtScene::ClassId) ? static_cast<VQmtScene*>(document) : nullptr;
    VQmtNode* switcherNode = nullptr;
    if (scene != nullptr && scene->GetGlobalCameraSettings() != nullptr &&
        scene->GetGlobalCameraSettings()->GetCameraSwitcher() != nullptr)
        switcherNode = scene->GetGlobalCameraSettings()->GetCameraSwitcher()->GetNode();

    Comments("Takes and animation section", 52, false);
    file->FieldWriteBegin("Takes");
    file->FieldWriteBlockBegin();
    file->FieldWriteC("Current", document->GetCurrentTakeName());

    VOwnedStrings names;
    document->FillTakeNameArray(names.Strings());
    for (int n = 0; n < names.GetCount(); ++n) {
        const VString& name = names[n];
        // The "Default" take gets no record of its own, although it may still be the name written
        // as "Current" above.
        if (name == kTakesWriterDefaultTake)
            continue;
        const VQmtTakeInfo* stored = document->GetTakeInfo(name);
        // Only a description that exists and is not selected leaves a take out; a take without a
        // description is written with default values.
        if (stored != nullptr && !stored->mSelect)
            continue;
        VQmtTakeInfo info;
        // Works on a copy, so the spans filled in below do not change the document's description.
        if (stored != nullptr)
            info = *stored;
        info.mName = name;
        if (mTakeStarted)
            mTakeStarted(name);

        file->FieldWriteBegin("Take");
        file->FieldWriteC(name);
        file->FieldWriteBlockBegin();
        file->FieldWriteC("FileName", TakesWriterTakeFileName(name).c_str());

        // Each take's interval is its own: the keys of an earlier take never
        // widen a later one.
        VTime start(VTime::kPlusInfinity);
        VTime stop(VTime::kMinusInfinity);
        // Measuring walks the whole node hierarchy, so it is done only when at least one of the
        // two spans is unset.
        if (scene != nullptr &&
            (TakesWriterIsZero(info.mLocalTimeSpan, info) || TakesWriterIsZero(info.mReferenceTimeSpan, info))) {
            if (switcherNode != nullptr)
                TakesWriterWidenWithTake(switcherNode, name, start, stop);
            TakesWriterWidenWithHierarchy(scene->GetRootNode(), name, start, stop);
        }
        // With no keys found, the infinities are still reversed and the span becomes 0 to one
        // second. A single key gives equal times, which are kept.
        if (stop.Get() < start.Get()) {
            start = VTime(0);
            stop = VTime(kTakesWriterOneSecond);
        }
        const VTimeSpan running(start, stop);
        // Each span is filled on its own, so a local span that is set survives when only the
        // reference span is missing.
        if (TakesWriterIsZero(info.mLocalTimeSpan, info))
            info.mLocalTimeSpan = running;
        if (TakesWriterIsZero(info.mReferenceTimeSpan, info))
            info.mReferenceTimeSpan = running;
        file->FieldWriteBegin("LocalTime");
        file->FieldWriteTS(info.mLocalTimeSpan);
        file->FieldWriteEnd();
        file->FieldWriteBegin("ReferenceTime");
        file->FieldWriteTS(info.mReferenceTimeSpan);
        file->FieldWriteEnd();
        // Appended after both spans are settled, so the caller receives the values that went into
        // the file.
        if (written != nullptr)
            written->push_back(info);
        if (!info.mDescription.IsEmpty())
            file->FieldWriteC("Comments", info.mDescription);
        if (info.GetTakeThumbnail() != nullptr)
            mThumbnail(info.GetTakeThumbnail());

        // The take's named layers and time warps, in the records the reader
        // takes them from; while the take's curves are written its time
        // warps are the current set, so that the curves name their warps.
        VSet* warps = scene != nullptr ? scene->GetTakeTimeWarpSet(name) : nullptr;
        TakesWriterWriteTakeLayers(file, info);
        if (warps != nullptr)
            TakesWriterWriteTakeTimeWarps(file, *warps);
        // Made inside the loop, so its scope ends with this take and the next take's curves never
        // look up their warps in this set.
        const CurrentTimeWarpSet currentWarps(warps);

        // The switcher's channels go into the take's block with no record around them, where
        // ReadNodeAnimation looks for them. "Model" is not written here; being non-null, it makes
        // WriteFCurves check the take node.
        if (switcherNode != nullptr)
            WriteFCurves(switcherNode, name, "Model");
        Comments("Models animation", mDashes, true);
        WriteNodeRecords(*document, name);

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
            // The heading comes before the search for animated objects, so a text file shows it
            // even for a kind that has none.
            Comments(kind.mTitle, mDashes, true);
            for (VQmtObject* object : qmt6::SourceObjects(*document, *kind.mClass)) {
                if (!HasSomeFCurves(object, name))
                    continue;
                WriteObjectRecord(*object, kind.mRecord, name);
            }
        }
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}

bool TakesSectionWriter::WriteNodeRecords(VQmtDocument& document, const char* take)
{
    bool result = true;
    for (VQmtNode* node : qmt6::SourceObjectsOf<VQmtNode>(document)) {
        VQmtNodeAttribute* attribute = node->GetNodeAttribute();
        // One animated half is enough: an attribute with curves is written in its node's record
        // even if the node has none.
        if (!HasSomeFCurves(node, take) && !HasSomeFCurves(attribute, take))
            continue;
        // The call stands left of && so that it always runs; the other way round, one failure
        // would leave out all later nodes.
        result = WriteObjectRecord(*node, "Model", take, attribute) && result;
    }
    return result;
}

bool TakesSectionWriter::WriteObjectRecord(VQmtObject& object, const char* recordName, const char* take,
                                           VQmtObject* attribute)
{
    mFile.FieldWriteBegin(recordName);
    // These values belong between the record's name and its block, because the reader's lookup
    // takes them before it opens the block.
    mObjectValues(object);
    mFile.FieldWriteBlockBegin();
    TakesWriterWriteObjectVersion(&mFile);
    bool result = WriteFCurves(&object, take, recordName);
    // The attribute's channels follow the node's in the same record.
    if (attribute != nullptr)
        result = WriteFCurves(attribute, take, nullptr) && result;
    mFile.FieldWriteBlockEnd();
    mFile.FieldWriteEnd();
    return result;
}

bool TakesSectionWriter::WriteFCurves(VQmtObject* object, const char* take, const char* typeWord)
{
    if (object == nullptr)
        return false;
    // Only a call with a type word checks the take node; the call for an attribute passes null and
    // goes straight to the properties.
    if (typeWord != nullptr) {
        VQmtTakeNodeContainer* container = object->GetTakeNodeContainer();
        if (container == nullptr)
            return false;
        const int index = TakesWriterFindTakeNode(*container, take);
        // A missing container or take node is a failure, whereas a take found at index 0 counts as
        // success with no channels written.
        if (index < 0)
            return false;
        if (index == 0)
            return true;
    }
    VQmt* file = &mFile;
    // The three nodes are collected first, because the "Transform" channel is opened only if at
    // least one exists. A missing one is simply left out of it.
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
                TakesWriterStoreCurveNode(file, node);
        }
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    for (VQmtProperty property : qmt6::PropertyHierarchy(object->GetRootProperty())) {
        // These were stored in the block above; a plain channel as well would make the reader load
        // the same property twice.
        if (TakesWriterIsTransformProperty(property.GetName()))
            continue;
        // Having a curve node in the take is enough here: once an object gets its record, its
        // nodes are stored whether or not they hold keys.
        if (VFCurveNode* node = property.GetVFCurveNode(false, take))
            TakesWriterStoreCurveNode(file, node);
    }
    return true;
}
