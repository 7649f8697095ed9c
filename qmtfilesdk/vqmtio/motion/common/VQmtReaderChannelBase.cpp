/*
 * Opens a channel text file, guards a read against bad input and supplies the steps with which a
 * format fills the scene. Read checks its arguments and the open file, hands over to the format's
 * ReadScene and adds warnings about the file only after that has succeeded. Keying has a fixed
 * order: BeginCurves or BeginOcclusionCurve, then KeySample for each index, then EndCurves.
 * FileOpen sets the file object, its path and its size, and FileClose clears them together; the
 * key budget and the take's name are worked out from them.
 */
#include "vqmtio/motion/common/VQmtReaderChannelBase.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

#include "animation/fcurve/VFCurve.h"
#include "animation/filters/VFCurveFilterConstantKeyReducer.h"
#include "animation/settings/VFCurveGlobalSettings.h"
#include "base/files/PathFunctions.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtTakeInfo.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtOpticalReference.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/common/VMotionCurveFilter.h"
#include "vqmtio/motion/common/VMotionReadWarning.h"
#include "vqmtio/motion/common/VTextFile.h"

VQmtReaderChannelBase::VQmtReaderChannelBase(VQmtSdkManager& manager) : VQmtReader(manager) {}

VQmtReaderChannelBase::~VQmtReaderChannelBase()
{
    // FileClose would call the virtual ResetFileInfo, which no longer reaches the format's
    // override once this destructor runs, so the file is deleted directly.
    delete mFile;
}

bool VQmtReaderChannelBase::FileOpen(const char* fileName)
{
    // A file still open is dropped, with what the format loaded from it, before the new name is
    // even looked at: a failed open leaves no file open.
    if (mFile != nullptr)
        FileClose();
    if (fileName == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    mFile = CreateFile();
    if (mFile == nullptr || !mFile->Open(fileName, "r")) {
        // This frees a file object that was made but did not open, so that IsFileOpen does not
        // report it as open.
        FileClose();
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    mFileName = fileName;
    struct stat status;
    // A size that cannot be had counts as 0, which leaves the key budget at the slack alone.
    mFileSize = fstat(fileno(mFile->GetStream()), &status) == 0 ? static_cast<long long>(status.st_size) : 0;
    return true;
}

bool VQmtReaderChannelBase::FileClose()
{
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    delete mFile;
    mFile = nullptr;
    mFileName = "";
    mFileSize = 0;
    ResetFileInfo();
    return true;
}

bool VQmtReaderChannelBase::IsFileOpen()
{
    return mFile != nullptr;
}

bool VQmtReaderChannelBase::Read(VQmtDocument* document, VQmtStreamOptions* options)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return false;
    }
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    if (scene == nullptr || scene->GetRootNode() == nullptr) {
        mError.SetLastErrorID(eDocumentNotSupported);
        return false;
    }
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    mWarnings = "";
    if (!ReadScene(*scene, options))
        return false;
    // Both conditions are needed: a format that stops before the end of the file has not seen its
    // last row and gives no such warning.
    if (mFile->IsEndOfFile() && mFile->IsLineUnended())
        Warn(ExtractFileName(mFileName.Buffer(), true).Buffer(),
             VMotionReadWarning::UnendedLastRow(mFile->GetLineNumber()) + ".");
    VMotionReadWarning::ReportNonFinite(mManager, mFileName.Buffer(), *mFile, mMessage);
    return true;
}

bool VQmtReaderChannelBase::Corrupted(const char* reason)
{
    // The result is false in both cases, so a caller can set the error and leave in one statement,
    // as GetFrameGrid does.
    if (reason == nullptr)
        mError.SetLastErrorID(eFileCorrupted);
    else
        mError.SetLastError(eFileCorrupted, (VString("File is corrupted: ") + reason).Buffer());
    return false;
}

VQmtStreamOptionsMotionReader* VQmtReaderChannelBase::GetMotionOptions(VQmtStreamOptions* options)
{
    VQmtStreamOptionsMotionReader* motion = dynamic_cast<VQmtStreamOptionsMotionReader*>(options);
    if (motion == nullptr)
        mError.SetLastErrorID(eStreamOptionsNotSet);
    return motion;
}

bool VQmtReaderChannelBase::GetFrameGrid(const VQmtStreamOptionsMotionReader& options, VFrameGrid& grid)
{
    grid.mStart = VMotionOptions::GetTime(options, "START");
    grid.mPeriod = options.GetFramePeriod();
    grid.mCount = VMotionOptions::GetInt(options, "FRAME COUNT");
    if (grid.mCount < 0)
        grid.mCount = 0;
    // The range is checked in seconds, as doubles, before the end is worked out as a VTime, so
    // that the multiplication below works on times already known to be in reach.
    if (!TimesFit(grid.mStart, grid.mPeriod, grid.mCount))
        return Corrupted("the frames' times lie beyond what a take can hold");
    // The end is the time of the last key, not one period after it: 3 frames 10 ms apart from 0
    // end at 20 ms.
    grid.mEnd = grid.mCount > 0 ? grid.mStart + grid.mPeriod * (grid.mCount - 1) : grid.mStart;
    return true;
}

bool VQmtReaderChannelBase::WithinKeyBudget(long long keys) const
{
    // A file of 1000 bytes may make 1048576 + 16000 = 1064576 keys. A negative count is refused as
    // well.
    return keys >= 0 && keys <= kKeySlack + kKeysPerByte * mFileSize;
}

bool VQmtReaderChannelBase::TimesFit(VTime start, VTime period, long long count)
{
    const double startSeconds = start.GetSecondDouble();
    // One frame or none spans 0 seconds whatever the period. With more frames a negative period
    // gives a negative span, which the test below refuses.
    const double spanSeconds = period.GetSecondDouble() * static_cast<double>(count > 0 ? count - 1 : 0);
    return std::fabs(startSeconds) < kMaxSeconds && spanSeconds >= 0.0 && spanSeconds < kMaxSeconds;
}

void VQmtReaderChannelBase::Warn(const char* name, const std::string& detail)
{
    VMotionReadWarning::Note(mManager, name, "Samples of a channel file were read with a change.", detail.c_str(),
                             mWarnings, mMessage);
}

void VQmtReaderChannelBase::BeginCurves(VQmtProperty& property, const char* take, int count, VFCurve* axes[3])
{
    // All three are cleared first, so that a property without a curve node leaves nulls, which
    // KeySample, EndCurves and ReduceConstantKeys skip.
    axes[0] = axes[1] = axes[2] = nullptr;
    if (property.GetVFCurveNode(true, take) == nullptr)
        return;
    const char* const names[3] = {"X", "Y", "Z"};
    for (int k = 0; k < 3; ++k) {
        axes[k] = property.GetVFCurve(names[k], take);
        if (axes[k] == nullptr)
            continue;
        axes[k]->KeyClear();
        axes[k]->ResizeKeyBuffer(count);
        // The modification bracket opened here stays open until EndCurves is given the same curve.
        axes[k]->KeyModifyBegin();
    }
}

VFCurve* VQmtReaderChannelBase::BeginOcclusionCurve(VQmtNode& node, const char* take, int count)
{
    VQmtMarker* marker = node.GetMarker();
    VQmtProperty* property = marker != nullptr ? marker->GetOcclusion() : nullptr;
    // Marker, property and curve node are all needed. When one is missing, the null result can go
    // straight to KeySample, which then does nothing.
    if (property == nullptr || !property->IsValid() || property->GetVFCurveNode(true, take) == nullptr)
        return nullptr;
    VFCurve* curve = property->GetVFCurve(nullptr, take);
    if (curve != nullptr) {
        curve->KeyClear();
        curve->ResizeKeyBuffer(count);
        curve->KeyModifyBegin();
    }
    return curve;
}

void VQmtReaderChannelBase::KeySample(VFCurve* curve, int index, VTime time, double value, bool constant)
{
    if (curve == nullptr)
        return;
    // A finite value beyond the float range becomes the largest float of its
    // sign: the conversion itself is only defined within the range.
    float key = static_cast<float>(value);
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
        key = value > 0.0 ? FLT_MAX : -FLT_MAX;
    // A constant key holds its value up to the next key (its automatic-tangent
    // bit would make it take the next key's value instead).
    curve->KeySet(index, time, key, constant ? kVFCURVE_INTERPOLATION_CONSTANT : kVFCURVE_INTERPOLATION_CUBIC,
                  constant ? kVFCURVE_CONSTANT_STANDARD : kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f, kVFCURVE_WEIGHTED_NONE,
                  kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
}

void VQmtReaderChannelBase::EndCurves(VFCurve** curves, int count)
{
    for (int i = 0; i < count; ++i) {
        if (curves[i] != nullptr)
            curves[i]->KeyModifyEnd();
    }
}

void VQmtReaderChannelBase::FilterRotation(VFCurve** rotation)
{
    VMotionCurveFilter::FilterRotation(rotation);
}

void VQmtReaderChannelBase::ReduceConstantKeys(VFCurve** curves, int count)
{
    if (!VFCURVE_GetUseConstantKeyReducer())
        return;
    VFCurveFilterConstantKeyReducer reducer;
    for (int i = 0; i < count; ++i) {
        if (curves[i] != nullptr)
            reducer.Apply(*curves[i]);
    }
}

VQmtNode* VQmtReaderChannelBase::CreateMarkerNode(VQmtScene& scene, const char* name)
{
    VQmtNode* node = VQmtNode::Create(&scene, name);
    if (node == nullptr)
        return nullptr;
    if (VQmtMarker* marker = VQmtMarker::Create(&scene, "")) {
        marker->SetType(VQmtMarker::eOptical);
        node->SetNodeAttribute(marker);
    }
    return node;
}

VQmtNode* VQmtReaderChannelBase::CreateGroupNode(VQmtScene& scene, const char* prefix, bool optical)
{
    const VString name = VString(prefix) + (optical ? ":optical" : ":reference");
    VQmtNode* group = VQmtNode::Create(&scene, name.Buffer());
    if (group == nullptr)
        return nullptr;
    if (VQmtOpticalReference* attribute = VQmtOpticalReference::Create(&scene, ""))
        group->SetNodeAttribute(attribute);
    return group;
}

VQmtNode* VQmtReaderChannelBase::CreateMarkerGroup(VQmtScene& scene, const char* prefix, bool optical,
                                                   const std::vector<int>& numbers, std::vector<VQmtNode*>& nodes)
{
    nodes.clear();
    VQmtNode* group = CreateGroupNode(scene, prefix, optical);
    // A group that could not be made skips the loop and ends in the shared error handling below.
    for (size_t i = 0; i < numbers.size() && group != nullptr; ++i) {
        char name[32];
        // A 32-bit number takes at most 11 characters with its sign, so the name needs 6 + 11 + 1
        // = 18 of the 32 bytes.
        std::snprintf(name, sizeof(name), "Marker%d", numbers[i]);
        VQmtNode* node = CreateMarkerNode(scene, name);
        if (node == nullptr) {
            // The markers made so far are children of the group and go with it. The list is
            // emptied below, since its pointers no longer lead to nodes.
            group->Destroy(true, false);
            group = nullptr;
            break;
        }
        group->AddChild(node);
        nodes.push_back(node);
    }
    if (group == nullptr) {
        nodes.clear();
        mError.SetLastErrorID(eUnidentifiedError);
    }
    return group;
}

void VQmtReaderChannelBase::RecordTake(VQmtScene& scene, VTime start, VTime end, double rate)
{
    const VString take = TakeName();
    VQmtTakeInfo info;
    info.mName = take;
    info.mLocalTimeSpan = VTimeSpan(start, end);
    info.mReferenceTimeSpan = VTimeSpan(start, end);
    scene.SetTakeInfo(info);
    scene.SetCurrentTake(const_cast<char*>(take.Buffer()));
    // The take is recorded even when the scene has no time settings; only the rate is then left
    // out.
    if (VQmtGlobalTimeSettings* settings = scene.GetGlobalTimeSettings())
        settings->SetFrameRate(rate);
}

VString VQmtReaderChannelBase::TakeName() const
{
    // A file walk.brd gives the take "walk". FileClose empties the path, so the name has to be
    // taken while the file is open.
    return ExtractFileName(mFileName.Buffer(), false);
}
