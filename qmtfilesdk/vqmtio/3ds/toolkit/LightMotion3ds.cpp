/*
 * Moves the keyframer motion of omni and spot lights between the records kfomni3ds and kfspot3ds
 * and the nodes under KFDATA. An omni light is one node, while a spot light is a pair: the spot
 * node and a light target node found under the same name, with the target's position keys kept in
 * the same record. Reading counts the keys of each track, sizes the record through the Init call,
 * then copies header, parent name and keys. Writing replaces a node of the same name: the old
 * extra data is taken out, a new node is built, and the data is put back on it. The remaining
 * functions pass the fitting node tag to the general node calls.
 */
#include "vqmtio/3ds/toolkit/LightMotion3ds.h"

#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"
#include "vqmtio/3ds/toolkit/MotionUtil3ds.h"

using namespace motion3ds;

namespace {
// The two kinds start their colour keys differently: omni tracks with white, spot tracks with
// black.
const fcolor3ds kWhite3ds = {1.0f, 1.0f, 1.0f};
const fcolor3ds kBlack3ds = {0.0f, 0.0f, 0.0f};
} // namespace

// Makes the record when *motion is null, otherwise works on the one given, which must be zeroed or
// already initialised. A count of 0 means the track is left as it is, not emptied. If a track
// fails, the record stays with the caller, who releases it.
void InitOmnilightMotion3ds(kfomni3ds** motion, uint32_t posCount, uint32_t colorCount)
{
    if (motion == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (*motion == nullptr) {
        *motion = static_cast<kfomni3ds*>(sm_calloc(__FILE__, __LINE__, 1, sizeof(kfomni3ds)));
        if (*motion == nullptr) {
            PushErrList3ds(ERR_NO_MEM);
            return;
        }
    }
    kfomni3ds* m = *motion;
    if (posCount != 0 && !InitTrack(posCount, m->posCount, m->posFlags, m->posKeys, m->posValues, DefPoint3ds))
        return;
    if (colorCount != 0)
        InitTrack(colorCount, m->colorCount, m->colorFlags, m->colorKeys, m->colorValues, kWhite3ds);
}

// Tracks that were never set up still hold the null pointers from sm_calloc. Null arguments are
// ignored, so a second call on the same pointer does nothing.
void ReleaseOmnilightMotion3ds(kfomni3ds** motion)
{
    if (motion == nullptr || *motion == nullptr)
        return;
    FreeTrack((*motion)->posKeys, (*motion)->posValues);
    FreeTrack((*motion)->colorKeys, (*motion)->colorValues);
    sm_free(*motion);
    *motion = nullptr;
}

uint32_t GetOmnilightNodeCount3ds(database3ds* db)
{
    return kfGetGenericNodeCount(db, LIGHT_NODE_TAG);
}

void GetOmnilightNodeNameList3ds(database3ds* db, namelist3ds** list)
{
    kfGetGenericNodeNameList(db, LIGHT_NODE_TAG, list);
}

void GetOmnilightMotion3ds(chunk3ds* node, kfomni3ds** motion)
{
    if (node == nullptr || motion == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    // Shared by the Header and Track calls and alive until the function returns, so it spans the
    // last use of header, pos and color.
    Loaded loaded;
    const NodeHdrData3ds* header = Header(node, loaded);
    chunk3ds* pos = Track(node, POS_TRACK_TAG, loaded);
    chunk3ds* color = Track(node, COL_TRACK_TAG, loaded);
    // A missing track counts 0, the same as one without keys, so both take the zero path below.
    const uint32_t posCount = kfTrackKeyCount(pos), colorCount = kfTrackKeyCount(color);
    InitOmnilightMotion3ds(motion, posCount, colorCount);
    if (*motion == nullptr || FtkStop3ds())
        return;
    kfomni3ds* m = *motion;
    // Init passes over zero counts, so these tracks are set up here. Without this a reused record
    // would keep its earlier count: with 2 position keys and no colour track, Init handles the
    // position and this step the colour.
    if (posCount == 0)
        InitTrack(0, m->posCount, m->posFlags, m->posKeys, m->posValues, DefPoint3ds);
    if (colorCount == 0)
        InitTrack(0, m->colorCount, m->colorFlags, m->colorKeys, m->colorValues, kWhite3ds);
    // A node without a header still gives a usable record, with an empty name and both flag words
    // 0.
    obj3ds::CopyName(m->name, sizeof(m->name), header != nullptr ? header->objName : "");
    m->flags1 = header != nullptr ? header->flags1 : 0;
    m->flags2 = header != nullptr ? header->flags2 : 0;
    kfGetParentName(obj3ds::Below(node, NODE_HDR), m->parent, sizeof(m->parent));
    // Has to follow the Init call, which provides the arrays sized by these same counts.
    GetTrack(pos, posCount, m->posFlags, m->posKeys, m->posValues);
    GetTrack(color, colorCount, m->colorFlags, m->colorKeys, m->colorValues);
}

void GetOmnilightMotionByName3ds(database3ds* db, const char* name, kfomni3ds** motion)
{
    if (db == nullptr || name == nullptr || motion == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    chunk3ds* node = NodeNamed(db, name, LIGHT_NODE_TAG);
    if (node != nullptr && !FtkStop3ds())
        GetOmnilightMotion3ds(node, motion);
}

// The index is first turned into a node name, and the read then goes by that name.
void GetOmnilightMotionByIndex3ds(database3ds* db, uint32_t index, kfomni3ds** motion)
{
    if (db == nullptr || motion == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    ByIndex(db, LIGHT_NODE_TAG, index, [&](const char* name) { GetOmnilightMotionByName3ds(db, name, motion); });
}

void PutOmnilightMotion3ds(database3ds* db, kfomni3ds* motion)
{
    if (!CheckDb(db, motion))
        return;
    // Checked before kfGetKfSeg, which inserts a KFDATA when there is none, so a refused name
    // leaves the tree unchanged.
    if (!CheckName3ds(motion->name, kObjectNameLength3ds, "the name of light node"))
        return;
    chunk3ds* kfdata = nullptr;
    kfGetKfSeg(db->root, &kfdata);
    if (kfdata == nullptr || FtkStop3ds())
        return;
    chunk3ds* xdata = nullptr;
    // Must run before the new node is made: it deletes the node of this name and tag, and in the
    // other order it would find the new one. The extra data of the old node is kept as a copy.
    kfExtractXdata(db, motion->name, LIGHT_NODE_TAG, &xdata);
    chunk3ds* node = kfPutListedNode(db, LIGHT_NODE_TAG, kfdata, motion->name);
    if (node != nullptr && !FtkStop3ds()) {
        kfPutNodeId(node);
        // parent is an array inside the record and so never null: a PARENT_NAME is added even when
        // it is empty.
        kfPutNodeHeader(motion->name, motion->flags1, motion->flags2, motion->parent, node);
        PutTrack(node, POS_TRACK_TAG, motion->posCount, motion->posFlags, motion->posKeys, motion->posValues);
        PutTrack(node, COL_TRACK_TAG, motion->colorCount, motion->colorFlags, motion->colorKeys, motion->colorValues);
    }
    // Called even if the node could not be made, so that the extra data taken out above is always
    // handed on.
    PutBack(node, xdata);
}

void DeleteOmnilightMotionByIndex3ds(database3ds* db, uint32_t index)
{
    DeleteNodeTagByIndexAndType3ds(db, index, LIGHT_NODE_TAG);
}

void DeleteOmnilightMotionByName3ds(database3ds* db, const char* name)
{
    DeleteNodeTagByNameAndType3ds(db, name, LIGHT_NODE_TAG);
}

void CopyOmnilightMotionByIndex3ds(database3ds* destination, database3ds* source, uint32_t index)
{
    CopyNodeTagByIndexAndType3ds(destination, source, index, LIGHT_NODE_TAG);
}

void CopyOmnilightMotionByName3ds(database3ds* destination, database3ds* source, const char* name)
{
    CopyNodeTagByNameAndType3ds(destination, source, name, LIGHT_NODE_TAG);
}

// Follows the same rules as the omni version: a zero count leaves its track alone, and the first
// track that fails ends the call with the later ones not set up. Hotspot and falloff keys start at
// 90, roll at 0.
void InitSpotlightMotion3ds(kfspot3ds** motion, uint32_t posCount, uint32_t colorCount, uint32_t hotCount,
                            uint32_t fallCount, uint32_t rollCount, uint32_t targetCount)
{
    if (motion == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (*motion == nullptr) {
        *motion = static_cast<kfspot3ds*>(sm_calloc(__FILE__, __LINE__, 1, sizeof(kfspot3ds)));
        if (*motion == nullptr) {
            PushErrList3ds(ERR_NO_MEM);
            return;
        }
    }
    kfspot3ds* m = *motion;
    if (posCount != 0 && !InitTrack(posCount, m->posCount, m->posFlags, m->posKeys, m->posValues, DefPoint3ds))
        return;
    if (colorCount != 0 &&
        !InitTrack(colorCount, m->colorCount, m->colorFlags, m->colorKeys, m->colorValues, kBlack3ds))
        return;
    if (hotCount != 0 && !InitTrack(hotCount, m->hotCount, m->hotFlags, m->hotKeys, m->hotValues, 90.0f))
        return;
    if (fallCount != 0 && !InitTrack(fallCount, m->fallCount, m->fallFlags, m->fallKeys, m->fallValues, 90.0f))
        return;
    if (rollCount != 0 && !InitTrack(rollCount, m->rollCount, m->rollFlags, m->rollKeys, m->rollValues, 0.0f))
        return;
    if (targetCount != 0)
        InitTrack(targetCount, m->targetCount, m->targetFlags, m->targetKeys, m->targetValues, DefPoint3ds);
}

// Frees the key and value arrays of all six tracks, the target's included, before the record that
// points to them.
void ReleaseSpotlightMotion3ds(kfspot3ds** motion)
{
    if (motion == nullptr || *motion == nullptr)
        return;
    kfspot3ds* m = *motion;
    FreeTrack(m->posKeys, m->posValues);
    FreeTrack(m->colorKeys, m->colorValues);
    FreeTrack(m->hotKeys, m->hotValues);
    FreeTrack(m->fallKeys, m->fallValues);
    FreeTrack(m->rollKeys, m->rollValues);
    FreeTrack(m->targetKeys, m->targetValues);
    sm_free(m);
    *motion = nullptr;
}

uint32_t GetSpotlightNodeCount3ds(database3ds* db)
{
    return kfGetGenericNodeCount(db, SPOTLIGHT_NODE_TAG);
}

void GetSpotlightNodeNameList3ds(database3ds* db, namelist3ds** list)
{
    kfGetGenericNodeNameList(db, SPOTLIGHT_NODE_TAG, list);
}

// target may be null: the target fields are then an empty parent name, zero flags and a track
// without keys. The spot node is required.
void GetSpotlightMotion3ds(chunk3ds* spot, chunk3ds* target, kfspot3ds** motion)
{
    if (spot == nullptr || motion == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    Loaded loaded;
    const NodeHdrData3ds* header = Header(spot, loaded);
    chunk3ds* pos = Track(spot, POS_TRACK_TAG, loaded);
    chunk3ds* color = Track(spot, COL_TRACK_TAG, loaded);
    chunk3ds* hot = Track(spot, HOT_TRACK_TAG, loaded);
    chunk3ds* fall = Track(spot, FALL_TRACK_TAG, loaded);
    chunk3ds* roll = Track(spot, ROLL_TRACK_TAG, loaded);
    const NodeHdrData3ds* targetHeader = target != nullptr ? Header(target, loaded) : nullptr;
    chunk3ds* targetPos = target != nullptr ? Track(target, POS_TRACK_TAG, loaded) : nullptr;
    const uint32_t posCount = kfTrackKeyCount(pos), colorCount = kfTrackKeyCount(color),
                   hotCount = kfTrackKeyCount(hot), fallCount = kfTrackKeyCount(fall),
                   rollCount = kfTrackKeyCount(roll), targetCount = kfTrackKeyCount(targetPos);
    // All six counts are taken beforehand, so one call sizes the whole record.
    InitSpotlightMotion3ds(motion, posCount, colorCount, hotCount, fallCount, rollCount, targetCount);
    if (*motion == nullptr || FtkStop3ds())
        return;
    kfspot3ds* m = *motion;
    if (posCount == 0)
        InitTrack(0, m->posCount, m->posFlags, m->posKeys, m->posValues, DefPoint3ds);
    if (colorCount == 0)
        InitTrack(0, m->colorCount, m->colorFlags, m->colorKeys, m->colorValues, kBlack3ds);
    // A hotspot or falloff track without keys gets 0 as its value here, not the 90 that Init gives
    // to new keys.
    if (hotCount == 0)
        InitTrack(0, m->hotCount, m->hotFlags, m->hotKeys, m->hotValues, 0.0f);
    if (fallCount == 0)
        InitTrack(0, m->fallCount, m->fallFlags, m->fallKeys, m->fallValues, 0.0f);
    if (rollCount == 0)
        InitTrack(0, m->rollCount, m->rollFlags, m->rollKeys, m->rollValues, 0.0f);
    if (targetCount == 0)
        InitTrack(0, m->targetCount, m->targetFlags, m->targetKeys, m->targetValues, DefPoint3ds);
    obj3ds::CopyName(m->name, sizeof(m->name), header != nullptr ? header->objName : "");
    m->flags1 = header != nullptr ? header->flags1 : 0;
    m->flags2 = header != nullptr ? header->flags2 : 0;
    kfGetParentName(obj3ds::Below(spot, NODE_HDR), m->parent, sizeof(m->parent));
    // Cleared first because nothing is copied without a target, and a reused record would
    // otherwise keep the old parent name.
    m->targetParent[0] = '\0';
    if (target != nullptr)
        kfGetParentName(obj3ds::Below(target, NODE_HDR), m->targetParent, sizeof(m->targetParent));
    m->targetFlags1 = targetHeader != nullptr ? targetHeader->flags1 : 0;
    m->targetFlags2 = targetHeader != nullptr ? targetHeader->flags2 : 0;
    GetTrack(pos, posCount, m->posFlags, m->posKeys, m->posValues);
    GetTrack(color, colorCount, m->colorFlags, m->colorKeys, m->colorValues);
    GetTrack(hot, hotCount, m->hotFlags, m->hotKeys, m->hotValues);
    GetTrack(fall, fallCount, m->fallFlags, m->fallKeys, m->fallValues);
    GetTrack(roll, rollCount, m->rollFlags, m->rollKeys, m->rollValues);
    GetTrack(targetPos, targetCount, m->targetFlags, m->targetKeys, m->targetValues);
}

// The target is looked up under the spot's own name. It may be missing, and the spot is still
// read. A null name returns without an error pushed here.
void GetSpotlightMotionByName3ds(database3ds* db, const char* name, kfspot3ds** motion)
{
    if (name == nullptr || !CheckDb(db, motion))
        return;
    chunk3ds* spot = NodeNamed(db, name, SPOTLIGHT_NODE_TAG);
    if (spot == nullptr || FtkStop3ds())
        return;
    GetSpotlightMotion3ds(spot, NodeNamed(db, name, L_TARGET_NODE_TAG), motion);
}

void GetSpotlightMotionByIndex3ds(database3ds* db, uint32_t index, kfspot3ds** motion)
{
    if (!CheckDb(db, motion))
        return;
    ByIndex(db, SPOTLIGHT_NODE_TAG, index, [&](const char* name) {
        chunk3ds* spot = NodeNamed(db, name, SPOTLIGHT_NODE_TAG);
        chunk3ds* target = NodeNamed(db, name, L_TARGET_NODE_TAG);
        // Unlike the read by name, this one needs both nodes: without a target, *motion stays as
        // it was.
        if (spot != nullptr && target != nullptr && !FtkStop3ds())
            GetSpotlightMotion3ds(spot, target, motion);
    });
}

void PutSpotlightMotion3ds(database3ds* db, kfspot3ds* motion)
{
    if (!CheckDb(db, motion))
        return;
    if (!CheckName3ds(motion->name, kObjectNameLength3ds, "the name of spot light node"))
        return;
    chunk3ds* kfdata = nullptr;
    kfGetKfSeg(db->root, &kfdata);
    if (kfdata == nullptr || FtkStop3ds())
        return;
    // Makes the spot and target nodes together and gives back both, along with any extra data from
    // the nodes they replace. The braces are filled by position, so the order of these values must
    // match the fields. The target's position keys go in here, while the spot's own tracks follow
    // below.
    TargetedNodes made = PutTargetedNodes(
        db, kfdata,
        {SPOTLIGHT_NODE_TAG, L_TARGET_NODE_TAG, LightTarget3ds, motion->name, motion->parent, motion->targetParent,
         motion->flags1, motion->flags2, motion->targetFlags1, motion->targetFlags2, motion->targetCount,
         motion->targetFlags, motion->targetKeys, motion->targetValues});
    if (chunk3ds* spot = made.node; spot != nullptr && !FtkStop3ds()) {
        PutTrack(spot, POS_TRACK_TAG, motion->posCount, motion->posFlags, motion->posKeys, motion->posValues);
        PutTrack(spot, COL_TRACK_TAG, motion->colorCount, motion->colorFlags, motion->colorKeys, motion->colorValues);
        PutTrack(spot, HOT_TRACK_TAG, motion->hotCount, motion->hotFlags, motion->hotKeys, motion->hotValues);
        PutTrack(spot, FALL_TRACK_TAG, motion->fallCount, motion->fallFlags, motion->fallKeys, motion->fallValues);
        PutTrack(spot, ROLL_TRACK_TAG, motion->rollCount, motion->rollFlags, motion->rollKeys, motion->rollValues);
    }
    // Each part of the extra data returns to its own node. Both calls stand outside the test
    // above, so they run even when a node is missing or a stop was reported.
    PutBack(made.node, made.nodeXData);
    PutBack(made.target, made.targetXData);
}

// The tag names the spot node. The target node that shares its name is not passed on from here,
// nor in the other delete and copy calls below.
void DeleteSpotlightMotionByIndex3ds(database3ds* db, uint32_t index)
{
    DeleteNodeTagByIndexAndType3ds(db, index, SPOTLIGHT_NODE_TAG);
}

void DeleteSpotlightMotionByName3ds(database3ds* db, const char* name)
{
    DeleteNodeTagByNameAndType3ds(db, name, SPOTLIGHT_NODE_TAG);
}

void CopySpotlightMotionByIndex3ds(database3ds* destination, database3ds* source, uint32_t index)
{
    CopyNodeTagByIndexAndType3ds(destination, source, index, SPOTLIGHT_NODE_TAG);
}

void CopySpotlightMotionByName3ds(database3ds* destination, database3ds* source, const char* name)
{
    CopyNodeTagByNameAndType3ds(destination, source, name, SPOTLIGHT_NODE_TAG);
}
