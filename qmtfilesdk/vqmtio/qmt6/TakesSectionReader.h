#pragma once

#include "base/core/VString.h"

#include <functional>

class VFCurveNode;
class VQmt;
class VQmtFileSummaryInfo;
class VQmtObject;
class VQmtProperty;
class VQmtScene;
class VQmtSdkManager;
class VQmtTakeInfo;
class VQmtThumbnail;
class VSet;

// Reads the "Takes" section that scene files of versions 6 and 7 share:
// per selected take its named layers, its time warps, its thumbnail and the
// curve nodes of every animated object, each object record found by kind
// ("Model" first, then the other kinds and the file type of every
// registered class). The versions differ in the values that begin an
// object's record, which the caller reads.
//
// While one take's records are read, the take's time-warp set is the curve
// library's process-wide set (through which channels find their
// "TimeWarpID"); the set current before is put back on every way out.
//
// Names from the file are only looked up or stored as text. Options: the
// merge of layers and time warps into plain curves ("MERGE LAYER AND
// TIMEWARP"), and each take's import offset, applied as a time shift.
class TakesSectionReader
{
public:
    // Reads the values of a begun object record of a take; the object they
    // name with its prefixed name, or null to pass the record over.
    using ObjectLookup = std::function<VQmtObject*(VQmt& stream, VString& name)>;
    // A new thumbnail from the take's "Thumbnail" record, or null.
    using ThumbnailReader = std::function<VQmtThumbnail*()>;
    // One take's content into the scene; false when it cannot be read.
    using TakeReader = std::function<bool(VQmtScene& scene, VQmtTakeInfo& info)>;

    TakesSectionReader(VQmtSdkManager& manager, ObjectLookup lookup, ThumbnailReader thumbnail, bool merge);

    // The "Takes" record of the stream's current block: every "Take" whose
    // name the summary lists as selected goes through readTake with a copy
    // of its description (the options stay as the caller set them), which
    // the scene keeps when the take was read. Then the take named current
    // becomes the scene's current take when the scene knows it. False when
    // a take failed; the others are still read.
    static bool ReadSection(VQmt& stream, VQmtScene& scene, VQmtFileSummaryInfo& summary, const VString& current,
                            const TakeReader& readTake);
    // The content of one take block, open in stream: layers, time warps,
    // thumbnail, the camera switcher's channels and the object records.
    bool ReadNodeAnimation(VQmt& stream, VQmtScene& scene, VQmtTakeInfo& info);
    // Shifts the take's keys by its import offset (relative, or absolute
    // from the take's first key), with its local span; the scene is back on
    // "Default" after.
    static bool TimeShiftNodeAnimation(VQmtScene& scene, VQmtTakeInfo& info);
    // "LayerNames" into the description's layers and current layer.
    static void ReadLayers(VQmt& stream, VQmtTakeInfo& info);
    // Each warp read is added with one reference held by the set; a second
    // warp under an id already used is dropped.
    static void ReadTimeWarps(VQmt& stream, VSet& warps);
    // Layers and time warps baked into plain curves, depth first.
    static void MergeLayerAndTimeWarp(VFCurveNode* node, VFCurveNode* inherited, int depth = 0);
    static void MergeTimeWarpWithLayer(VFCurveNode* node, VFCurveNode* warp);
    static void MergeTimeWarpWithoutLayer(VFCurveNode* node, VFCurveNode* warp);
    // Appends the description of a take read to the scene's descriptions.
    static void StoreTakeInfo(VQmtScene& scene, const VQmtTakeInfo& info);

private:
    void ReadObjectAnimation(VQmt& stream, VQmtObject* object, const char* take, bool inTransform);
    static void ReadPropertyAnimation(VQmt& stream, VQmtProperty& property, const char* take);

    VQmtSdkManager& mManager;
    ObjectLookup mLookup;
    ThumbnailReader mThumbnail;
    bool mMerge;
};
