// Takes of files before version 6: for every selected take
// its time warps, its thumbnail and the channels of every animated model,
// generic node, texture, material and constraint, read into a take of that
// object; merged into plain keys on request, then moved by the take's
// import offset. The time warps, the thumbnail, the merge and the time
// shift are those of version-6 files, done by the version-6 reader.
//
// The take's time-warp set is the curve library's process-wide set while
// its content is read; the set in force before is put back when the take
// is done, however its reading ends. A take file named by "FileName" is
// opened read-only, relative to the scene file's folder, and only when it
// lies in that folder or below and is a regular file.
#include "vqmtio/qmt5/VQmtReaderQmt.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/take/VQmtTakeNode.h"
#include "base/containers/VSet.h"
#include "base/files/VFile.h"
#include "base/files/VMediaFile.h"
#include "object/VQmtTakeInfo.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtGenericNode.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtFileSummaryInfo.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include <cstring>
#include <memory>
#include <string>

namespace qmt5takes {
namespace {
const char* Text(const char* value)
{
    return value != nullptr ? value : "";
}

// The take's time-warp set in force for the curve library while it lives;
// the set in force before comes back when it goes.
class TimeWarpScope
{
public:
    explicit TimeWarpScope(VSet* set) : mPrevious(VFCurve_GetTWSet()) { VFCurve_SetTWSet(set); }
    ~TimeWarpScope() { VFCurve_SetTWSet(mPrevious); }
    TimeWarpScope(const TimeWarpScope&) = delete;
    TimeWarpScope& operator=(const TimeWarpScope&) = delete;

private:
    VSet* mPrevious;
};

// The version-6 reader's record readers on another stream while it lives.
class RecordStream
{
public:
    RecordStream(VQmtReaderQmt6& records, VQmt* stream, VQmt* previous) : mRecords(records), mPrevious(previous)
    {
        mRecords.SetStreamInUse(stream);
    }
    ~RecordStream() { mRecords.SetStreamInUse(mPrevious); }
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;

private:
    VQmtReaderQmt6& mRecords;
    VQmt* mPrevious;
};

// A take file's name from the file names a file in the scene file's folder
// or below it: not an absolute name, no drive, no ".." part.
bool StaysInFolder(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'))
        return false;
    std::string part;
    for (const char c : name + "/") {
        if (c != '/' && c != '\\') {
            part += c;
        } else if (part == "..") {
            return false;
        } else {
            part.clear();
        }
    }
    return true;
}

// Opens the file for reading only when it is a regular file; a FIFO or a
// device is refused without waiting for a writer.
bool OpenRegularFile(VFile& file, const VString& path)
{
    const int descriptor = VMediaFile::OpenRegular(path.Buffer());
    return descriptor >= 0 && file.OpenDescriptor(descriptor, "rb", path.Buffer());
}

// A node's take block also holds the channels of its attribute (a light's
// colour, a camera's focal length), named by the attribute's properties:
// each channel that names no property of the node but one of its attribute
// without geometry goes to the attribute's take of the same name.
void MoveAttributeChannels(VQmtTakeNodeContainer& container, VFCurveNode& root, std::string take)
{
    VQmtNode* node = dynamic_cast<VQmtNode*>(&container);
    VQmtNodeAttribute* attribute =
        node != nullptr && node->GetGeometry() == nullptr ? node->GetNodeAttribute() : nullptr;
    if (attribute == nullptr)
        return;
    VFCurveNode* target = nullptr;
    for (int i = 0; i < root.GetCount();) {
        VFCurveNode* channel = root.Get(i);
        const char* name = channel != nullptr ? channel->GetName() : nullptr;
        if (name == nullptr || node->FindProperty(name).IsValid() || !attribute->FindProperty(name).IsValid()) {
            ++i;
            continue;
        }
        if (target == nullptr) {
            attribute->CreateTakeNode(&take[0]);
            const int previous = attribute->GetCurrentTakeNodeIndex();
            attribute->SetCurrentTakeNode(&take[0]);
            VQmtTakeNode* own = attribute->GetCurrentTakeNode();
            target = own != nullptr && attribute->GetCurrentTakeNodeIndex() != 0 ? own->GetVFCurveNode() : nullptr;
            attribute->SetCurrentTakeNode(previous);
            if (target == nullptr)
                return;
        }
        const int existing = target->Find(name);
        if (existing >= 0)
            target->Delete(existing);
        root.Remove(i);
        target->Add(channel);
    }
}
} // namespace
} // namespace qmt5takes

bool VQmtReaderQmt::ReadAnimation(VQmtScene& scene)
{
    if (mOptions == nullptr || mStream == nullptr)
        return true;
    return TakesSectionReader::ReadSection(
        *mStream, scene, mOptions->GetSummaryInfo(), mOptions->GetStringOption("CURRENT TAKE NAME"),
        [this](VQmtScene& into, VQmtTakeInfo& info) { return ReadTakeAnimation(into, info); });
}

bool VQmtReaderQmt::ReadTakeAnimation(VQmtScene& scene, VQmtTakeInfo& info)
{
    if (mStream->FieldReadBegin("FileName")) {
        const VString name(qmt5takes::Text(mStream->FieldReadC()));
        mStream->FieldReadEnd();
        // The take file is only read, and only when it lies in the scene
        // file's folder or below it and is a regular file.
        const bool inside = qmt5takes::StaysInFolder(name.Buffer());
        const VString path(inside ? qmt5takes::Text(mStream->GetFullFilePath(name)) : "");
        std::unique_ptr<VFile> disk(new VFile);
        VQmt second;
        const bool opened = !path.IsEmpty() && qmt5takes::OpenRegularFile(*disk, path) &&
                            second.ProjectOpen(disk.get(), false, true, nullptr);
        if (opened) {
            second.SetIsBeforeVersion6(mStream->IsBeforeVersion6());
            const bool read = ReadNodeAnimation(second, scene, info);
            second.ProjectClose();
            if (!read)
                return false;
        } else if (mStream->IsEmbedded()) {
            if (!ReadNodeAnimation(*mStream, scene, info))
                return false;
        } else {
            const int id = second.GetLastErrorID();
            const VString text = !inside ? VString("Take file outside the scene's folder: ") + name
                                 : second.GetLastErrorID() >= 0 ? VString(qmt5takes::Text(second.GetLastErrorString()))
                                                                : VString("Unable to open file ") + path;
            int error = static_cast<int>(eStreamError);
            if (id == VQmt::eFileCorrupted)
                error = static_cast<int>(eFileCorrupted);
            else if (id == VQmt::eFileNotOpened || id < 0)
                error = static_cast<int>(eFileNotOpened);
            mError.SetLastError(error, text.Buffer());
            return false;
        }
    } else if (!ReadNodeAnimation(*mStream, scene, info)) {
        return false;
    }
    return TakesSectionReader::TimeShiftNodeAnimation(scene, info);
}

bool VQmtReaderQmt::ReadNodeAnimation(VQmt& stream, VQmtScene& scene, VQmtTakeInfo& info)
{
    const std::string take(info.mImportName.Buffer());
    qmt5takes::RecordStream records(*mRecords, &stream, mStream);
    VSet* warps = scene.GetTakeTimeWarpSet(take.c_str());
    if (warps == nullptr)
        warps = scene.AddTakeTimeWarpSet(take.c_str());
    if (warps != nullptr)
        TakesSectionReader::ReadTimeWarps(stream, *warps);
    qmt5takes::TimeWarpScope scope(warps);

    if (mImporter != nullptr)
        mImporter->ProgressUpdate(nullptr, (VString("Retrieving take ") + take.c_str()).Buffer(), nullptr, 0.0f);
    if (VQmtThumbnail* thumbnail = mRecords->ReadThumbnail())
        info.SetTakeThumbnail(thumbnail);

    // The camera switcher: the scene's, or the one the object form keeps.
    VQmtGlobalCameraSettings* cameras = scene.GetGlobalCameraSettings();
    VQmtCameraSwitcher* switcher = mReadSwitcher != nullptr ? mReadSwitcher
                                   : cameras != nullptr     ? cameras->GetCameraSwitcher()
                                                            : nullptr;
    const bool modelForm = stream.IsBeforeVersion6();
    for (int count = stream.FieldGetInstanceCount("Model"), i = 0; i < count; ++i) {
        if (!stream.FieldReadBegin("Model", i))
            break;
        const VString name = VQmtObject::StripPrefix(qmt5takes::Text(stream.FieldReadC()));
        VQmtNode* node = nullptr;
        if (name == "Camera Switcher" || name == "Model::Camera Switcher") {
            node = switcher != nullptr ? switcher->GetNode() : nullptr;
        } else {
            VQmtObject* object = FindObject(name.Buffer());
            if (object == nullptr)
                object = FindObject(("Model::" + std::string(name.Buffer())).c_str());
            node = dynamic_cast<VQmtNode*>(object);
        }
        if (node != nullptr)
            ReadObjectTake(stream, *node, take, modelForm && node->GetGeometry() != nullptr ? node : nullptr, true);
        stream.FieldReadEnd();
    }
    struct Kind
    {
        const char* mRecord;
        bool mMerge;
    };
    for (const Kind& kind :
         {Kind{"GenericNode", false}, Kind{"Texture", true}, Kind{"Material", true}, Kind{"Constraint", false}}) {
        for (int count = stream.FieldGetInstanceCount(kind.mRecord), i = 0; i < count; ++i) {
            if (!stream.FieldReadBegin(kind.mRecord, i))
                break;
            const VString name = VQmtObject::StripPrefix(qmt5takes::Text(stream.FieldReadC()));
            VQmtObject* object = nullptr;
            if (std::strcmp(kind.mRecord, "GenericNode") == 0)
                object = scene.GetGenericNode(name.Buffer());
            else if (std::strcmp(kind.mRecord, "Texture") == 0)
                object = scene.GetTexture(name.Buffer());
            else if (std::strcmp(kind.mRecord, "Material") == 0)
                object = scene.GetMaterial(name.Buffer());
            else
                object = scene.GetRootProperty().FindSrcObject(VQmtConstraint::ClassId, name.Buffer(), 0);
            if (VQmtTakeNodeContainer* container = object != nullptr ? object->GetTakeNodeContainer() : nullptr)
                ReadObjectTake(stream, *container, take, nullptr, kind.mMerge);
            stream.FieldReadEnd();
        }
    }
    return true;
}

void VQmtReaderQmt::ReadObjectTake(VQmt& stream, VQmtTakeNodeContainer& container, const std::string& take,
                                   VQmtNode* cleanShapes, bool merge)
{
    std::string name = take;
    container.CreateTakeNode(&name[0]);
    container.SetCurrentTakeNode(&name[0]);
    if (stream.FieldReadBlockBegin()) {
        VQmtTakeNode* current = container.GetCurrentTakeNode();
        VFCurveNode* root = current != nullptr ? current->GetVFCurveNode() : nullptr;
        // One "Channel" after the other, until a call reads none.
        for (int count = root != nullptr ? stream.FieldGetInstanceCount("Channel") : 0, i = 0; i < count; ++i) {
            if (VFCurveNodeCreate(&stream, root, false, true, false) == nullptr)
                break;
        }
        if (cleanShapes != nullptr && current != nullptr) {
            if (VQmtGeometry* geometry = cleanShapes->GetGeometry())
                geometry->CleanShapeChannels(current->GetName());
        }
        if (merge && root != nullptr && GetBoolOption("MERGE LAYER AND TIMEWARP", false))
            TakesSectionReader::MergeLayerAndTimeWarp(root, nullptr);
        if (root != nullptr)
            qmt5takes::MoveAttributeChannels(container, *root, name);
        stream.FieldReadBlockEnd();
    }
    container.SetCurrentTakeNode(0);
}
