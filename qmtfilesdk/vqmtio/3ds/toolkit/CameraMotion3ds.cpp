/*
 * Converts camera animation between a kfcamera3ds struct and keyframe nodes. One struct covers two
 * nodes that share a name: the camera node, with position, field of view and roll tracks, and the
 * target node, with a position track of its own. GetCameraMotion3ds counts the keys, has
 * InitCameraMotion3ds size the arrays, and only then fills them. PutCameraMotion3ds writes both
 * nodes and adds the camera's tracks.
 */
#include "vqmtio/3ds/toolkit/CameraMotion3ds.h"

#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"
#include "vqmtio/3ds/toolkit/MotionUtil3ds.h"

using namespace motion3ds;

// Creates the struct or resizes the tracks of an existing one. A count of 0 means "leave this
// track alone": in a new struct it stays empty, in a reused one the old keys remain. If a track
// fails, the function returns with *motion set and the later tracks not prepared, so the caller
// still has to release it.
void InitCameraMotion3ds(kfcamera3ds** motion, uint32_t posCount, uint32_t fovCount, uint32_t rollCount,
                         uint32_t targetCount)
{
    if (motion == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (*motion == nullptr) {
        *motion = static_cast<kfcamera3ds*>(sm_calloc(__FILE__, __LINE__, 1, sizeof(kfcamera3ds)));
        if (*motion == nullptr) {
            PushErrList3ds(ERR_NO_MEM);
            return;
        }
        (*motion)->posCount = posCount;
        (*motion)->fovCount = fovCount;
        (*motion)->rollCount = rollCount;
        (*motion)->targetCount = targetCount;
    }
    kfcamera3ds* m = *motion;
    if (posCount != 0 && !InitTrack(posCount, m->posCount, m->posFlags, m->posKeys, m->posValues, DefPoint3ds))
        return;
    if (fovCount != 0 && !InitTrack(fovCount, m->fovCount, m->fovFlags, m->fovKeys, m->fovValues, 60.0f))
        return;
    if (rollCount != 0 && !InitTrack(rollCount, m->rollCount, m->rollFlags, m->rollKeys, m->rollValues, 0.0f))
        return;
    // The target node's flags are reset only along with its track; a call with targetCount 0 keeps
    // them.
    if (targetCount != 0) {
        if (!InitTrack(targetCount, m->targetCount, m->targetFlags, m->targetKeys, m->targetValues, DefPoint3ds))
            return;
        m->targetFlags1 = m->targetFlags2 = 0;
    }
}

// The key and value arrays of all four tracks are freed before the struct that points to them.
void ReleaseCameraMotion3ds(kfcamera3ds** motion)
{
    if (motion == nullptr || *motion == nullptr)
        return;
    kfcamera3ds* m = *motion;
    FreeTrack(m->posKeys, m->posValues);
    FreeTrack(m->fovKeys, m->fovValues);
    FreeTrack(m->rollKeys, m->rollValues);
    FreeTrack(m->targetKeys, m->targetValues);
    sm_free(m);
    *motion = nullptr;
}

uint32_t GetCameraNodeCount3ds(database3ds* db)
{
    return kfGetGenericNodeCount(db, CAMERA_NODE_TAG);
}

void GetCameraNodeNameList3ds(database3ds* db, namelist3ds** list)
{
    kfGetGenericNodeNameList(db, CAMERA_NODE_TAG, list);
}

// Takes the nodes directly. target may be null, for a camera without a target node, which gives an
// empty target track, an empty targetParent and zero target flags.
void GetCameraMotion3ds(chunk3ds* camera, chunk3ds* target, kfcamera3ds** motion)
{
    if (camera == nullptr || motion == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    // Passed to every Header and Track call and kept until the function returns, since the header
    // and track pointers obtained through it are used down to the last GetTrack.
    Loaded loaded;
    const NodeHdrData3ds* header = Header(camera, loaded);
    chunk3ds* pos = Track(camera, POS_TRACK_TAG, loaded);
    chunk3ds* fov = Track(camera, FOV_TRACK_TAG, loaded);
    chunk3ds* roll = Track(camera, ROLL_TRACK_TAG, loaded);
    const NodeHdrData3ds* targetHeader = target != nullptr ? Header(target, loaded) : nullptr;
    chunk3ds* targetPos = target != nullptr ? Track(target, POS_TRACK_TAG, loaded) : nullptr;
    // The counts must be known before the arrays are allocated, and the same counts are used again
    // for filling them.
    const uint32_t posCount = kfTrackKeyCount(pos), fovCount = kfTrackKeyCount(fov), rollCount = kfTrackKeyCount(roll),
                   targetCount = kfTrackKeyCount(targetPos);
    InitCameraMotion3ds(motion, posCount, fovCount, rollCount, targetCount);
    if (*motion == nullptr || FtkStop3ds())
        return;
    // InitCameraMotion3ds skips counts of 0, so a struct reused after a camera with 5 roll keys
    // would still report 5 for a camera that has none. The calls with 0 below prevent that.
    kfcamera3ds* m = *motion;
    // A track the nodes lack is emptied rather than kept from before.
    if (posCount == 0)
        InitTrack(0, m->posCount, m->posFlags, m->posKeys, m->posValues, DefPoint3ds);
    if (fovCount == 0)
        InitTrack(0, m->fovCount, m->fovFlags, m->fovKeys, m->fovValues, 0.0f);
    if (rollCount == 0)
        InitTrack(0, m->rollCount, m->rollFlags, m->rollKeys, m->rollValues, 0.0f);
    if (targetCount == 0)
        InitTrack(0, m->targetCount, m->targetFlags, m->targetKeys, m->targetValues, DefPoint3ds);
    // A camera node without a header gives an empty name and zero flags instead of values left
    // from an earlier use.
    obj3ds::CopyName(m->name, sizeof(m->name), header != nullptr ? header->objName : "");
    m->flags1 = header != nullptr ? header->flags1 : 0;
    m->flags2 = header != nullptr ? header->flags2 : 0;
    kfGetParentName(obj3ds::Below(camera, NODE_HDR), m->parent, sizeof(m->parent));
    m->targetParent[0] = '\0';
    if (target != nullptr)
        kfGetParentName(obj3ds::Below(target, NODE_HDR), m->targetParent, sizeof(m->targetParent));
    GetTrack(targetPos, targetCount, m->targetFlags, m->targetKeys, m->targetValues);
    // Set after InitCameraMotion3ds, which clears these flags whenever the target has keys.
    m->targetFlags1 = targetHeader != nullptr ? targetHeader->flags1 : 0;
    m->targetFlags2 = targetHeader != nullptr ? targetHeader->flags2 : 0;
    GetTrack(pos, posCount, m->posFlags, m->posKeys, m->posValues);
    GetTrack(fov, fovCount, m->fovFlags, m->fovKeys, m->fovValues);
    GetTrack(roll, rollCount, m->rollFlags, m->rollKeys, m->rollValues);
}

// A null name returns without pushing an error here, and a name that matches no camera node leaves
// *motion untouched.
void GetCameraMotionByName3ds(database3ds* db, const char* name, kfcamera3ds** motion)
{
    if (name == nullptr || !CheckDb(db, motion))
        return;
    chunk3ds* camera = NodeNamed(db, name, CAMERA_NODE_TAG);
    if (camera == nullptr || FtkStop3ds())
        return;
    // Camera and target are paired by name alone, told apart by the node tag. The target lookup
    // may give null, which GetCameraMotion3ds accepts.
    GetCameraMotion3ds(camera, NodeNamed(db, name, TARGET_NODE_TAG), motion);
}

void GetCameraMotionByIndex3ds(database3ds* db, uint32_t index, kfcamera3ds** motion)
{
    if (!CheckDb(db, motion))
        return;
    // The index is first turned into a camera node name and then takes the route by name, so the
    // target node is found in the same way.
    ByIndex(db, CAMERA_NODE_TAG, index, [&](const char* name) { GetCameraMotionByName3ds(db, name, motion); });
}

void PutCameraMotion3ds(database3ds* db, kfcamera3ds* motion)
{
    if (db == nullptr || motion == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    // Only a database whose root is M3DMAGIC is accepted; other roots are refused before the
    // keyframe section is fetched.
    if (db->root == nullptr || db->root->tag != M3DMAGIC) {
        PushErrList3ds(ERR_INVALID_DATA);
        return;
    }
    // Checked ahead of kfGetKfSeg so that a name that is too long changes nothing.
    if (!CheckName3ds(motion->name, kObjectNameLength3ds, "the name of camera node"))
        return;
    chunk3ds* kfdata = nullptr;
    kfGetKfSeg(db->root, &kfdata);
    if (kfdata == nullptr || FtkStop3ds())
        return;
    // The braces fill the description by position, so the order of these values must match the
    // struct's fields. The target's track goes in here, whereas the camera's three tracks are
    // added afterwards.
    TargetedNodes made = PutTargetedNodes(
        db, kfdata,
        {CAMERA_NODE_TAG, TARGET_NODE_TAG, CameraTarget3ds, motion->name, motion->parent, motion->targetParent,
         motion->flags1, motion->flags2, motion->targetFlags1, motion->targetFlags2, motion->targetCount,
         motion->targetFlags, motion->targetKeys, motion->targetValues});
    if (chunk3ds* camera = made.node; camera != nullptr && !FtkStop3ds()) {
        PutTrack(camera, POS_TRACK_TAG, motion->posCount, motion->posFlags, motion->posKeys, motion->posValues);
        PutTrack(camera, FOV_TRACK_TAG, motion->fovCount, motion->fovFlags, motion->fovKeys, motion->fovValues);
        PutTrack(camera, ROLL_TRACK_TAG, motion->rollCount, motion->rollFlags, motion->rollKeys, motion->rollValues);
    }
    // Placed outside the block above so that the extra data handed back by PutTargetedNodes is
    // dealt with even when the tracks were not written.
    PutBack(made.node, made.nodeXData);
    PutBack(made.target, made.targetXData);
}

// Only the camera node's tag is passed; this wrapper does nothing of its own to the target node of
// the same name.
void DeleteCameraMotionByIndex3ds(database3ds* db, uint32_t index)
{
    DeleteNodeTagByIndexAndType3ds(db, index, CAMERA_NODE_TAG);
}

void DeleteCameraMotionByName3ds(database3ds* db, const char* name)
{
    DeleteNodeTagByNameAndType3ds(db, name, CAMERA_NODE_TAG);
}

void CopyCameraMotionByIndex3ds(database3ds* destination, database3ds* source, uint32_t index)
{
    CopyNodeTagByIndexAndType3ds(destination, source, index, CAMERA_NODE_TAG);
}

void CopyCameraMotionByName3ds(database3ds* destination, database3ds* source, const char* name)
{
    CopyNodeTagByNameAndType3ds(destination, source, name, CAMERA_NODE_TAG);
}
