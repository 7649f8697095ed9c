/*
 * Turns a marker file into optical marker nodes, with translation and occlusion curves, under one
 * group node. A caller opens the file, gets options filled from its header by GetReadOptions, may
 * change them and passes them to Read. Read takes the header again, loads names and frames through
 * the file object into memory, and makes nodes only once names, frames and footer have been
 * accepted. The limits on markers, keys and times are derived from the file's size and fixed
 * bounds. Warnings, the rename report and the tally of non-finite samples are members that Read
 * clears and its helpers fill.
 */
#include "vqmtio/motion/common/VQmtReaderMotionBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>

#include "animation/fcurve/VFCurve.h"
#include "base/files/PathFunctions.h"
#include "object/VQmtTakeInfo.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtOpticalReference.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/common/IQmtFileMotionBase.h"
#include "vqmtio/motion/common/VMarkerNames.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/common/VMotionReadWarning.h"
#include "vqmtio/motion/common/VTextFile.h"

namespace {

// The furthest time a read may key, in seconds (about three years): start
// plus the frames' span must stay well inside the time type.
const double kMotionMaxSeconds = 1.0e8;

// A key with automatic tangents; a constant key holds its value up to the
// next key (the automatic-tangent bit of a constant key would make it take
// the next key's value instead, so an occlusion would start a frame early).
void KeyMotionSample(VFCurve* curve, int index, VTime time, float value, bool constant)
{
    // A missing curve is passed over here, so CreateAnimation can key every axis and the occlusion
    // without testing them at each frame.
    if (curve == nullptr)
        return;
    curve->KeySet(index, time, value, constant ? kVFCURVE_INTERPOLATION_CONSTANT : kVFCURVE_INTERPOLATION_CUBIC,
                  constant ? kVFCURVE_CONSTANT_STANDARD : kVFCURVE_TANGEANT_AUTO, 0.0f, 0.0f, kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE,
                  kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f, 0.0f);
}

} // namespace

VQmtReaderMotionBase::VQmtReaderMotionBase(VQmtSdkManager& manager, const char* prefix)
    : VQmtReader(manager), mNodePrefix(prefix != nullptr ? prefix : "")
{
}

VQmtReaderMotionBase::~VQmtReaderMotionBase()
{
    // The object is released through its own Destroy and not with delete: VMotionTextFile, for
    // one, keeps its destructor protected and deletes itself there.
    if (mFileObject != nullptr)
        mFileObject->Destroy(0);
    mFileObject = nullptr;
}

bool VQmtReaderMotionBase::FileOpen(const char* fileName)
{
    if (mFileObject != nullptr)
        FileClose();
    // A null name never reaches CreateFileObject; it fails like a file that cannot be opened. The
    // file opened before is closed in either case.
    mFileObject = fileName != nullptr ? CreateFileObject(fileName) : nullptr;
    if (mFileObject == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    mFileName = fileName;
    struct stat status;
    // Read derives its limits on markers and keys from this size. When it cannot be had, 0 leaves
    // only the fixed slack of each limit.
    mFileSize = stat(fileName, &status) == 0 ? static_cast<long long>(status.st_size) : 0;
    return true;
}

bool VQmtReaderMotionBase::FileClose()
{
    if (mFileObject == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    mFileObject->Destroy(0);
    mFileObject = nullptr;
    mFileName = "";
    RemoveTemporaryCopy();
    return true;
}

bool VQmtReaderMotionBase::IsFileOpen()
{
    return mFileObject != nullptr;
}

bool VQmtReaderMotionBase::Corrupted(const char* reason)
{
    // A file object may have no reason to give. Null and an empty text both take the plain
    // message, so that it does not end in a bare colon.
    if (reason == nullptr || *reason == '\0')
        mError.SetLastErrorID(eFileCorrupted);
    else
        mError.SetLastError(eFileCorrupted, (VString("File is corrupted: ") + reason).Buffer());
    return false;
}

VQmtStreamOptions* VQmtReaderMotionBase::GetReadOptions(bool)
{
    if (mFileObject == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return nullptr;
    }
    int markers = 0;
    int frames = 0;
    VTime start;
    double rate = 0.0;
    double scale = 1.0;
    // Only the start, the frame count and the rate go from here into the options. The marker count
    // and the scale are dropped, and Read takes them from the header again.
    if (!mFileObject->ReadHeader(markers, start, frames, rate, scale)) {
        Corrupted(mFileObject->GetReadError());
        return nullptr;
    }
    // The rate is tested before any options exist, so SetTimeMode below only gets a rate that
    // VTime accepts and a refusal has nothing to clean up.
    if (!VTime::IsFrameRate(rate)) {
        Corrupted(VMotionOptions::NotAFrameRate(rate, "the header's").c_str());
        return nullptr;
    }
    VQmtStreamOptionsMotionReader* options = VQmtStreamOptionsMotionReader::Create(&mManager, "");
    if (options == nullptr)
        return nullptr;
    // Options half filled when memory runs out go again: the caller never
    // receives them.
    try {
        VMotionOptions::SetTime(*options, "START", start);
        VMotionOptions::SetInt(*options, "FRAME COUNT", frames);
        options->SetTimeMode(VTime::eModeDefault, rate);
        SetReadOptions(options);
    } catch (...) {
        options->Destroy();
        throw;
    }
    return options;
}

void VQmtReaderMotionBase::MakeNamesUnique(std::vector<VString>& names)
{
    // A repeated name takes "_" and the lowest number that makes it a name
    // of no other marker, as the host names a node whose name is taken:
    // both roads give the second "LKNE" the name "LKNE_1".
    std::unordered_set<std::string> taken;
    // All names are collected before the first is changed, so that a new name cannot clash with
    // one further down. In LKNE, LKNE, LKNE_1 the second becomes LKNE_2, because the third already
    // holds LKNE_1 and keeps it.
    for (const VString& name : names)
        taken.insert(name.Buffer());
    std::unordered_set<std::string> seen;
    std::unordered_map<std::string, long> lastNumber;
    std::string lines;
    size_t renamed = 0;
    for (VString& name : names) {
        const std::string own = name.Buffer();
        // The first marker with a name keeps it. Empty names are passed over and may repeat here;
        // Read has NameUnnamed deal with them beforehand.
        if (own.empty() || seen.insert(own).second)
            continue;
        // The counter of a name goes on from its last repeat, so a file with thousands of equal
        // names does not try all the low numbers again for each one.
        long& number = lastNumber[own];
        std::string unique;
        do
            unique = own + "_" + std::to_string(++number);
        while (taken.count(unique) != 0);
        taken.insert(unique);
        seen.insert(unique);
        // Every rename is counted but only the first kListedRenames are spelled out, which keeps
        // the report short; the rest appear as a number at its end.
        if (renamed++ < kListedRenames)
            lines += (lines.empty() ? "" : ", ") + ("\"" + own + "\" as \"" + unique + "\"");
        name = unique.c_str();
    }
    if (renamed == 0)
        return;
    if (renamed > kListedRenames)
        lines += " and " + std::to_string(renamed - kListedRenames) + " more";
    mRenameReport = (std::to_string(renamed) + (renamed == 1 ? " marker name that was" : " marker names that were") +
                     " already taken " + (renamed == 1 ? "was" : "were") + " made unique: " + lines + ".")
                        .c_str();
}

void VQmtReaderMotionBase::CreateNodeArray(VQmtScene& scene, std::vector<VQmtNode*>& nodes,
                                           const std::vector<VString>& names, int extra)
{
    const int total = static_cast<int>(names.size()) + extra;
    for (int i = 0; i < total; ++i) {
        VString name;
        if (i < static_cast<int>(names.size())) {
            name = names[static_cast<size_t>(i)];
        } else {
            // Unnamed markers are numbered by their place among all markers, from 1: after 3 names
            // the first extra one is number 4. OccludeNonFinite builds the same name for its
            // warning, so the two must change together.
            name = "*Unnamed_";
            name += i + 1;
        }
        VQmtNode* node = VQmtNode::Create(&scene, name.Buffer());
        // A node that cannot be made leaves the list short. Read compares the list's size with the
        // number it expects and gives up on a difference.
        if (node == nullptr)
            continue;
        if (VQmtMarker* marker = VQmtMarker::Create(&scene, "")) {
            marker->SetType(VQmtMarker::eOptical);
            node->SetNodeAttribute(marker);
        }
        nodes.push_back(node);
    }
}

VQmtNode* VQmtReaderMotionBase::InsertNodeArrayInScene(VQmtStreamOptionsMotionReader& options, VQmtScene& scene,
                                                       std::vector<VQmtNode*>& nodes)
{
    VString name = mNodePrefix + (VMotionOptions::GetBool(options, "AS OPTICAL SEGMENTS") ? ":optical" : ":reference");
    VQmtNode* reference = VQmtNode::Create(&scene, name.Buffer());
    if (reference == nullptr)
        return nullptr;
    if (VQmtOpticalReference* attribute = VQmtOpticalReference::Create(&scene, ""))
        reference->SetNodeAttribute(attribute);
    for (VQmtNode* node : nodes)
        reference->AddChild(node);
    VString text = VString("Duplicate names found in ") + ExtractFileName(mFileName.Buffer(), true) + ":";
    // The names are checked while the group is not yet below the scene's root, so a refusal adds
    // nothing to the scene's tree. The group is destroyed together with its markers, the list is
    // emptied because its pointers are then stale, and the text handed to the check becomes the
    // reason that Read reports.
    if (!CheckDuplicateNodeNames(reference, text)) {
        mRenameReport = text;
        reference->Destroy(true, false);
        nodes.clear();
        return nullptr;
    }
    scene.GetRootNode()->AddChild(reference);
    return reference;
}

void VQmtReaderMotionBase::CreateAnimation(std::vector<VQmtNode*>& nodes, const char* take, const VMotionFrames& frames,
                                           double scale, VTime start, VTime period, int count)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        VQmtNode* node = nodes[i];
        VFCurve* axes[3] = {nullptr, nullptr, nullptr};
        if (node->LclTranslation.GetVFCurveNode(true, take) != nullptr) {
            axes[0] = node->LclTranslation.GetVFCurve("X", take);
            axes[1] = node->LclTranslation.GetVFCurve("Y", take);
            axes[2] = node->LclTranslation.GetVFCurve("Z", take);
        }
        VFCurve* occlusion = nullptr;
        if (VQmtMarker* marker = node->GetMarker()) {
            VQmtProperty* property = marker->GetOcclusion();
            if (property != nullptr && property->IsValid() && property->GetVFCurveNode(true, take) != nullptr)
                occlusion = property->GetVFCurve(nullptr, take);
        }
        VFCurve* curves[4] = {axes[0], axes[1], axes[2], occlusion};
        for (VFCurve* curve : curves) {
            if (curve == nullptr)
                continue;
            // Old keys of the take go first, so that exactly count keys remain and the frame
            // number can serve as the key index. The bracket opened here is closed after the last
            // frame.
            curve->KeyClear();
            curve->ResizeKeyBuffer(count);
            curve->KeyModifyBegin();
        }
        for (int j = 0; j < count; ++j) {
            const VTime time = start + period * j;
            // Frames may differ in their number of samples. A marker that a frame does not reach
            // is keyed at the origin and occluded, so that its curves have a key at every index:
            // in a frame of 4 samples this happens to the node with index 4.
            if (i < frames.GetSampleCount(static_cast<size_t>(j))) {
                // The scale applies to the three coordinates only. The fourth component is the
                // occlusion, keyed as it stands and held constant up to the next key.
                const VQmtVector4& sample = frames.GetSamples(static_cast<size_t>(j))[i];
                for (int k = 0; k < 3; ++k)
                    KeyMotionSample(axes[k], j, time, static_cast<float>(sample[k] * scale), false);
                KeyMotionSample(occlusion, j, time, static_cast<float>(sample[3]), true);
            } else {
                for (int k = 0; k < 3; ++k)
                    KeyMotionSample(axes[k], j, time, 0.0f, false);
                KeyMotionSample(occlusion, j, time, 1.0f, true);
            }
        }
        for (VFCurve* curve : curves) {
            if (curve != nullptr)
                curve->KeyModifyEnd();
        }
    }
}

// A sample whose occlusion is exactly 1 takes the position of the frame before. That frame has
// been through the same step, so a gap of many frames holds the last seen position throughout. A
// marker occluded from the first frame on repeats the position it has there.
void VQmtReaderMotionBase::UpdateOccludedAnimationData(std::vector<VQmtVector4>& current,
                                                       const VQmtVector4* previous, size_t previousCount)
{
    // A marker beyond the samples of the previous frame has nothing to copy and keeps its own
    // values.
    for (size_t i = 0; i < current.size() && i < previousCount; ++i) {
        if (current[i][3] == 1.0) {
            current[i][0] = previous[i][0];
            current[i][1] = previous[i][1];
            current[i][2] = previous[i][2];
        }
    }
}

// This limit is fixed: a file large enough to hold that many markers is refused all the same. Read
// applies it to the header's count and again to each frame's samples.
bool VQmtReaderMotionBase::TooManyMarkers(int markers)
{
    char text[200];
    std::snprintf(text, sizeof(text), "The file holds %d markers, more than the %d that a marker file may hold here",
                  markers, kMaxMarkers);
    mError.SetLastError(eFileCorrupted, text);
    return false;
}

// Read ends here when there are no markers and the names cannot be read, when there are none and
// the file ends before its first frame, or when the frames have brought no samples either.
bool VQmtReaderMotionBase::NothingToImport()
{
    mError.SetLastError(eFileCorrupted, "Nothing to import: the file holds no markers");
    return false;
}

void VQmtReaderMotionBase::OccludeNonFinite(std::vector<VQmtVector4>& samples, int frame,
                                            const std::vector<VString>& names)
{
    for (size_t i = 0; i < samples.size(); ++i) {
        VQmtVector4& sample = samples[i];
        // An occlusion value that is not finite marks the sample too, while its finite coordinates
        // stay. A bad coordinate is replaced alone: (NaN, 5, 7) becomes (0, 5, 7), occluded.
        bool finite = std::isfinite(sample[3]);
        for (int k = 0; k < 3; ++k) {
            if (!std::isfinite(sample[k])) {
                sample[k] = 0.0;
                finite = false;
            }
        }
        if (finite)
            continue;
        // This is the exact value that UpdateOccludedAnimationData compares with, so a sample
        // occluded here can also take the last valid position.
        sample[3] = 1.0;
        // Only the first such sample is kept by marker and frame, with the frame counted from 1;
        // later ones just raise the count.
        if (mNonFinite.mCount++ == 0) {
            mNonFinite.mFirstFrame = frame + 1;
            if (i < names.size()) {
                mNonFinite.mFirstMarker = names[i].Buffer();
            } else {
                mNonFinite.mFirstMarker = "*Unnamed_" + std::to_string(i + 1);
            }
        }
    }
}

std::string VQmtReaderMotionBase::NonFinite::Describe() const
{
    return std::to_string(mCount) + (mCount == 1 ? " sample holds" : " samples hold") +
           " a coordinate that is no finite number (NaN or an infinity; the first of marker \"" + mFirstMarker +
           "\" at frame " + std::to_string(mFirstFrame) + ", from 1): " + (mCount == 1 ? "it was" : "they were") +
           " read as occluded, like a gap of the marker.";
}

bool VQmtReaderMotionBase::Read(VQmtDocument* document, VQmtStreamOptions* streamOptions)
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
    if (mFileObject == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    // Null options end here as well, since the cast of a null pointer gives null.
    VQmtStreamOptionsMotionReader* options = dynamic_cast<VQmtStreamOptionsMotionReader*>(streamOptions);
    if (options == nullptr) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        return false;
    }
    // The reports are cleared only after the argument checks, so a call refused by those leaves
    // the reports of the previous read in place.
    mRenameReport = "";
    mWarnings = "";
    mNonFinite = NonFinite();
    int markers = 0;
    int headerFrames = 0;
    VTime headerStart;
    double rate = 0.0;
    double scale = 1.0;
    // The header's start and rate are not used further on: the options place the keys, and the
    // caller may have changed them. The marker count, the frame count and the scale do come from
    // this call.
    if (!mFileObject->ReadHeader(markers, headerStart, headerFrames, rate, scale))
        return Corrupted(mFileObject->GetReadError());
    const VString shortName = ExtractFileName(mFileName.Buffer(), true);
    int count = VMotionOptions::GetInt(*options, "FRAME COUNT");
    // The options may ask for fewer frames than the header announces, but not for more: 300 asked
    // of 240 become 240. The lower count is written back so that the caller's options show it.
    if (count > headerFrames) {
        count = headerFrames;
        VMotionOptions::SetInt(*options, "FRAME COUNT", count);
    }
    if (count < 0)
        count = 0;
    const VTime start = VMotionOptions::GetTime(*options, "START");
    const VTime period = options->GetFramePeriod();
    // The options' rate spaces the keys: one that no take runs at (a
    // caller's 0, or a period below VTime's shortest frame) keys nothing.
    const double periodSeconds = period.GetSecondDouble();
    // The negated comparison refuses NaN along with zero and negative periods, and it comes first,
    // so that the division never sees a zero.
    if (!(periodSeconds > 0.0) || !VTime::IsFrameRate(1.0 / periodSeconds)) {
        mError.SetLastError(
            eStreamOptionsNotSet,
            ("The motion cannot be read: " +
             VMotionOptions::NotAFrameRate(VMotionOptions::GetDouble(*options, "FRAME RATE"), "FRAME RATE") + ".")
                .c_str());
        return false;
    }
    const double startSeconds = start.GetSecondDouble();
    // The span runs from the first key to the last: 240 frames at 120 a second span 239 / 120,
    // about 1.99 seconds. One frame or none spans nothing.
    const double spanSeconds = period.GetSecondDouble() * (count > 0 ? count - 1 : 0);
    // The comparisons are negated so that a NaN, for which each of them is false, is refused as
    // well. They come before any key time is computed from start and period.
    if (!(std::fabs(startSeconds) < kMotionMaxSeconds) || !(spanSeconds >= 0.0 && spanSeconds < kMotionMaxSeconds))
        return Corrupted("the frames' times lie beyond what a take can hold");

    // Every marker takes at least two bytes of the file (a name and its
    // separator, a label, or a coordinate), whatever its frames: a few bytes
    // that announce thousands of markers make no nodes.
    const long long markersHeld = mFileSize / 2 + kMarkerSlack;
    // A file of 1000 bytes may announce 500 markers beyond the slack. The test stands before the
    // list of names is made, whose size comes straight from the header.
    if (markers > markersHeld) {
        const std::string source = mFileObject->GetMarkerCountSource();
        char text[300];
        std::snprintf(text, sizeof(text),
                      "the header announces %d markers%s%s%s, more than the file can hold: a file of %lld bytes "
                      "holds at most %lld",
                      markers, source.empty() ? "" : " (", source.c_str(), source.empty() ? "" : ")", mFileSize,
                      markersHeld);
        return Corrupted(text);
    }
    if (markers > kMaxMarkers)
        return TooManyMarkers(markers);
    std::vector<VString> names(static_cast<size_t>(markers));
    if (!mFileObject->ReadAnimationHeader(names, VMotionOptions::GetBool(*options, "ACTOR PREFIX")))
        return markers == 0 ? NothingToImport() : Corrupted(mFileObject->GetReadError());
    // A file may name fewer markers than its header announces: the samples
    // of the others are read as unnamed markers.
    markers = static_cast<int>(std::min(names.size(), static_cast<size_t>(markers)));
    // The list is also cut when it came back longer than announced. With 10 markers in the header
    // and 8 names, markers becomes 8, and samples 9 and 10 of a frame count as excess below.
    names.resize(static_cast<size_t>(markers));
    if (*mFileObject->GetReadWarning() != '\0')
        VMotionReadWarning::Note(mManager, shortName.Buffer(), "A marker file was read with a change.",
                                 mFileObject->GetReadWarning(), mWarnings, mMessage);
    // Empty names are filled before duplicates are looked for, so that the names given here take
    // part in that step too.
    const std::string unnamed = VMarkerNames::NameUnnamed(names, "the file");
    if (!unnamed.empty())
        VMotionReadWarning::Note(mManager, shortName.Buffer(), "Markers were named.", unnamed.c_str(), mWarnings,
                                 mMessage);
    // Without this option repeated names stay as they are until InsertNodeArrayInScene checks
    // them, and a duplicate found there fails the read after all frames have been loaded.
    if (VMotionOptions::GetBool(*options, "RENAME DUPLICATE NAMES")) {
        MakeNamesUnique(names);
        if (mRenameReport.GetLen() > 0)
            VMotionReadWarning::Note(mManager, shortName.Buffer(), "Markers were renamed.", mRenameReport.Buffer(),
                                     mWarnings, mMessage);
    }

    // The budget is compared with markers times frames, so one unit stands for one sample, which
    // CreateAnimation turns into up to four keys.
    const long long keyBudget = kKeySlack + kKeysPerByte * mFileSize;
    const bool exactZero = VMotionOptions::GetBool(*options, "EXACT ZERO AS OCCLUDED");
    const bool lastValid = VMotionOptions::GetBool(*options, "SET OCCLUDED TO LAST VALID POSITION");
    VMotionFrames frames;
    // Room once for the frames the options ask for, as far as the file's
    // key budget allows (a header may announce more than the file holds),
    // and for their samples as far as the file's bytes allow.
    const size_t reserved = static_cast<size_t>(std::min<long long>(count, keyBudget / std::max(markers, 1) + 1));
    // The second figure is the smaller of frames times markers and a third of the file's bytes
    // plus one frame. With 1000 frames reserved, 50 markers and 90000 bytes, it is 30050 instead
    // of 50000.
    frames.Reserve(reserved, static_cast<size_t>(std::min<long long>(static_cast<long long>(reserved) * markers,
                                                                     mFileSize / 3 + markers)));
    // Each frame is read into one buffer reused from frame to frame.
    std::vector<VQmtVector4> frame;
    frame.reserve(static_cast<size_t>(markers));
    int excess = 0;
    for (int f = 0; f < count; ++f) {
        // This is checked before each frame is read, with the widest frame met so far, so that a
        // file with a false frame count cannot make the read grow without bound.
        if (static_cast<long long>(markers + excess) * (f + 1) > keyBudget)
            return Corrupted("more markers and frames than the file can hold");
        frame.clear();
        VTime time;
        // The frame's index, from 0, for the file's reasons.
        int index = f;
        if (!mFileObject->ReadAnimationFrame(frame, markers, time, index, period, exactZero)) {
            bool cut = false;
            const bool ended = mFileObject->EndedBeforeFrame(cut);
            // A failed frame has three outcomes. Without markers, a file that ends before its
            // first frame has nothing to import. A failure in the first frame, or one that is not
            // the end of the file, makes the file corrupted. An end after at least one frame keeps
            // what was read, with a warning.
            if (f == 0 && markers == 0 && ended)
                return NothingToImport();
            if (f == 0 || !ended)
                return Corrupted(mFileObject->GetReadError());
            // A take cut short keeps the frames its file holds.
            char text[300];
            std::snprintf(text, sizeof(text),
                          "The header announces %d frames but the file holds %d%s: %d frames were read.", headerFrames,
                          f, cut ? " and a last row cut short, which was left out" : "", f);
            VMotionReadWarning::Note(mManager, shortName.Buffer(), "A marker file was read with a change.", text,
                                     mWarnings, mMessage);
            // The failed frame has index f, so exactly f frames are stored: a failure at index 100
            // leaves frames 0 to 99. The take's end and the key loop below work with this lower
            // count.
            count = f;
            VMotionOptions::SetInt(*options, "FRAME COUNT", count);
            break;
        }
        // This has to come before the occluded positions are filled in, because it sets the
        // occlusion that the filling looks for and takes infinities out before a later frame can
        // copy them.
        OccludeNonFinite(frame, f, names);
        const int size = static_cast<int>(frame.size());
        // A frame may hold more samples than the header announced markers, so the check on the
        // header's count does not cover it.
        if (size > kMaxMarkers)
            return TooManyMarkers(size);
        // The largest surplus of all frames is kept: 8 markers and frames of 8, 10 and 9 samples
        // give 2, and so two unnamed nodes.
        if (size - markers > excess)
            excess = size - markers;
        if (f > 0 && lastValid) {
            const size_t previous = static_cast<size_t>(f - 1);
            UpdateOccludedAnimationData(frame, frames.GetSamples(previous), frames.GetSampleCount(previous));
        }
        frames.Append(frame);
    }
    // The test inside the loop runs before a frame is read and so misses a surplus that the last
    // frame brings. This one includes it.
    if (static_cast<long long>(markers + excess) * count > keyBudget)
        return Corrupted("more markers and frames than the file can hold");
    if (markers + excess == 0)
        return NothingToImport();
    // The footer is the last part taken from the file. No node has been made so far, so a failure
    // up to this point leaves the scene without new nodes.
    if (!mFileObject->ReadFooter())
        return Corrupted(mFileObject->GetReadError());
    if (*mFileObject->GetFrameWarning() != '\0')
        VMotionReadWarning::Note(mManager, shortName.Buffer(), "A marker file was read with a change.",
                                 (std::string(mFileObject->GetFrameWarning()) + ".").c_str(), mWarnings, mMessage);
    if (mNonFinite.mCount > 0)
        VMotionReadWarning::Note(mManager, shortName.Buffer(), "A marker file was read with a change.",
                                 mNonFinite.Describe().c_str(), mWarnings, mMessage);
    // The take ends at its last key, and a take without frames ends where it starts.
    const VTime end = count > 0 ? start + period * (count - 1) : start;

    std::vector<VQmtNode*> nodes;
    CreateNodeArray(*scene, nodes, names, excess);
    // CreateAnimation pairs node i with sample i, so one missing node would shift the motion of
    // all markers after it. The nodes have no parent yet and are therefore destroyed one by one.
    if (nodes.size() != static_cast<size_t>(markers + excess)) {
        for (VQmtNode* node : nodes)
            node->Destroy(true, false);
        mError.SetLastErrorID(eUnidentifiedError);
        return false;
    }
    if (InsertNodeArrayInScene(*options, *scene, nodes) == nullptr)
        return Corrupted(mRenameReport.Buffer());

    VString take = ExtractFileName(mFileName.Buffer(), false);
    // The curves are made under the same name that the take gets below, so that the take made
    // current is the one that holds them. The header's scale is applied here, once, while the
    // stored frames keep the file's units.
    CreateAnimation(nodes, take.Buffer(), frames, scale, start, period, count);

    VQmtTakeInfo info;
    info.mName = take;
    info.mLocalTimeSpan = VTimeSpan(start, end);
    info.mReferenceTimeSpan = VTimeSpan(start, end);
    info.mSpansGiven = true;
    scene->SetTakeInfo(info);
    scene->SetCurrentTake(const_cast<char*>(take.Buffer()));
    // The scene runs at the file's rate, whatever mode it has.
    if (VQmtGlobalTimeSettings* settings = scene->GetGlobalTimeSettings())
        settings->SetFrameRate(VMotionOptions::GetDouble(*options, "FRAME RATE"));
    return true;
}
