/*
 * Converts between the object nodes of the keyframer section and kfmesh3ds records, which hold
 * position, rotation, scale, morph and hide tracks beside the node's names, flags, pivot and
 * bounds. A get finds the node, sizes the record's tracks from the key counts in the chunks, then
 * copies the keys and values over. A put builds a fresh node under the keyframer section and
 * carries the extra data of the old one across. Counting, listing, deleting and copying hand over
 * to the shared node functions with OBJECT_NODE_TAG.
 */
#include "vqmtio/3ds/toolkit/ObjectMotion3ds.h"

#include "vqmtio/3ds/toolkit/MotionUtil3ds.h"

#include <string>

using namespace motion3ds;

// PutObjectMotion3ds writes a BOUNDBOX only for a node with exactly this name; the comparison is
// case-sensitive.
const char DummyName3ds[] = "$$$DUMMY";

namespace {
// The value that fills new morph keys: a single space followed by zeros, so it is not an empty
// string.
kfmorphname3ds DefMorphName3ds()
{
    kfmorphname3ds name = {};
    name.name[0] = ' ';
    return name;
}

// A payload of the node (copied or dropped by the caller).
template <class T>
const T* ObjPayload3ds(chunk3ds* node, chunktag3ds tag, Loaded& loaded)
{
    // Track must run before the read: Loaded remembers only a chunk whose data is still null, so a
    // chunk read first would look as if it had been loaded earlier and would not be dropped.
    chunk3ds* chunk = Track(node, tag, loaded);
    return chunk != nullptr ? static_cast<const T*>(ReadChunkData3ds(chunk)) : nullptr;
}
} // namespace

// A count of 0 leaves that track of an existing record alone, unlike InitTrack, where 0 empties
// it. Calling this with a posCount of 5 and zeros elsewhere replaces the position keys and keeps
// the rotation keys. If memory runs out, the record and the tracks made so far stay with the
// caller, to be freed by ReleaseObjectMotion3ds.
void InitObjectMotion3ds(kfmesh3ds** motion, uint32_t posCount, uint32_t rotCount, uint32_t scaleCount,
                         uint32_t morphCount, uint32_t hideCount)
{
    if (motion == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (*motion == nullptr) {
        *motion = static_cast<kfmesh3ds*>(sm_calloc(__FILE__, __LINE__, 1, sizeof(kfmesh3ds)));
        if (*motion == nullptr) {
            PushErrList3ds(ERR_NO_MEM);
            return;
        }
        (*motion)->morphSmoothAngle = 24.0f;
    }
    kfmesh3ds* m = *motion;
    // Scale keys start at 1 on each axis, which leaves an object's size unchanged.
    const point3ds one = {1.0f, 1.0f, 1.0f};
    if (posCount != 0 && !InitTrack(posCount, m->posCount, m->posFlags, m->posKeys, m->posValues, DefPoint3ds))
        return;
    if (rotCount != 0 && !InitTrack(rotCount, m->rotCount, m->rotFlags, m->rotKeys, m->rotValues, DefKfRotKey3ds))
        return;
    if (scaleCount != 0 && !InitTrack(scaleCount, m->scaleCount, m->scaleFlags, m->scaleKeys, m->scaleValues, one))
        return;
    if (morphCount != 0 &&
        !InitTrack(morphCount, m->morphCount, m->morphFlags, m->morphKeys, m->morphValues, DefMorphName3ds()))
        return;
    if (hideCount != 0)
        InitKeys(hideCount, m->hideCount, m->hideFlags, m->hideKeys);
}

// A null handle or record is accepted silently. The arrays go before the record, which holds the
// only pointers to them here.
void ReleaseObjectMotion3ds(kfmesh3ds** motion)
{
    if (motion == nullptr || *motion == nullptr)
        return;
    kfmesh3ds* m = *motion;
    FreeTrack(m->posKeys, m->posValues);
    FreeTrack(m->rotKeys, m->rotValues);
    FreeTrack(m->scaleKeys, m->scaleValues);
    FreeTrack(m->morphKeys, m->morphValues);
    sm_free(m->hideKeys);
    sm_free(m);
    *motion = nullptr;
}

uint32_t GetObjectNodeCount3ds(database3ds* db)
{
    return kfGetGenericNodeCount(db, OBJECT_NODE_TAG);
}

void GetObjectNodeNameList3ds(database3ds* db, namelist3ds** list)
{
    kfGetGenericNodeNameList(db, OBJECT_NODE_TAG, list);
}

void GetObjectMotion3ds(chunk3ds* node, kfmesh3ds** motion)
{
    if (node == nullptr || motion == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (node->tag != OBJECT_NODE_TAG) {
        PushErrList3ds(ERR_WRONG_OBJECT);
        return;
    }
    // Its destructor drops the payloads it remembered on every way out, so the payload pointers
    // below must not outlive this function; their contents are copied into the record.
    Loaded loaded;
    const NodeHdrData3ds* header = Header(node, loaded);
    const StringData3ds* instance = ObjPayload3ds<StringData3ds>(node, INSTANCE_NAME, loaded);
    const PointData3ds* pivot = ObjPayload3ds<PointData3ds>(node, PIVOT, loaded);
    const BoundBoxData3ds* box = ObjPayload3ds<BoundBoxData3ds>(node, BOUNDBOX, loaded);
    const FloatData3ds* smooth = ObjPayload3ds<FloatData3ds>(node, MORPH_SMOOTH, loaded);
    chunk3ds* pos = Track(node, POS_TRACK_TAG, loaded);
    chunk3ds* rot = Track(node, ROT_TRACK_TAG, loaded);
    chunk3ds* scale = Track(node, SCL_TRACK_TAG, loaded);
    chunk3ds* morph = Track(node, MORPH_TRACK_TAG, loaded);
    chunk3ds* hide = Track(node, HIDE_TRACK_TAG, loaded);
    if (*motion != nullptr) {
        // The tracks are replaced whole.
        kfmesh3ds* old = *motion;
        // Needed because InitObjectMotion3ds skips tracks with a count of 0. Without this, a
        // record holding 3 hide keys would keep them after reading a node whose hide count is 0.
        InitTrack(0, old->posCount, old->posFlags, old->posKeys, old->posValues, DefPoint3ds);
        InitTrack(0, old->rotCount, old->rotFlags, old->rotKeys, old->rotValues, DefKfRotKey3ds);
        InitTrack(0, old->scaleCount, old->scaleFlags, old->scaleKeys, old->scaleValues, DefPoint3ds);
        InitTrack(0, old->morphCount, old->morphFlags, old->morphKeys, old->morphValues, DefMorphName3ds());
        InitKeys(0, old->hideCount, old->hideFlags, old->hideKeys);
    }
    // The same counts size the arrays and limit the copies further down, so the two must stay in
    // step.
    const uint32_t posCount = kfTrackKeyCount(pos), rotCount = kfTrackKeyCount(rot),
                   scaleCount = kfTrackKeyCount(scale), morphCount = kfTrackKeyCount(morph),
                   hideCount = kfTrackKeyCount(hide);
    InitObjectMotion3ds(motion, posCount, rotCount, scaleCount, morphCount, hideCount);
    if (*motion == nullptr || FtkStop3ds())
        return;
    kfmesh3ds* m = *motion;
    // Each field is assigned even when its chunk is absent, so nothing from an earlier get remains
    // in a reused record.
    obj3ds::CopyName(m->name, sizeof(m->name), header != nullptr ? header->objName : "");
    m->flags1 = header != nullptr ? header->flags1 : 0;
    m->flags2 = header != nullptr ? header->flags2 : 0;
    kfGetParentName(obj3ds::Below(node, NODE_HDR), m->parent, sizeof(m->parent));
    obj3ds::CopyName(m->instance, sizeof(m->instance), instance != nullptr ? instance->name : "");
    m->pivot = pivot != nullptr ? pivot->point : DefPoint3ds;
    m->boundMin = box != nullptr ? box->min : DefPoint3ds;
    m->boundMax = box != nullptr ? box->max : DefPoint3ds;
    // A node without MORPH_SMOOTH yields 0, replacing the 24 that InitObjectMotion3ds gives a new
    // record.
    m->morphSmoothAngle = smooth != nullptr ? smooth->value : 0.0f;
    GetTrack(pos, posCount, m->posFlags, m->posKeys, m->posValues);
    GetTrack(rot, rotCount, m->rotFlags, m->rotKeys, m->rotValues);
    GetTrack(scale, scaleCount, m->scaleFlags, m->scaleKeys, m->scaleValues);
    GetTrack(morph, morphCount, m->morphFlags, m->morphKeys, m->morphValues);
    // Hide keys carry no values, hence the null array and the size of 0.
    kfGetTrack(hide, hideCount, &m->hideFlags, m->hideKeys, nullptr, 0);
}

void GetObjectMotionByName3ds(database3ds* db, const char* name, kfmesh3ds** motion)
{
    if (name == nullptr || !CheckDb(db, motion))
        return;
    chunk3ds* node = FindNodeTagByNameAndType3ds(db, name, OBJECT_NODE_TAG);
    // When no node is found, the caller's record is left as it was.
    if (node != nullptr && !FtkStop3ds())
        GetObjectMotion3ds(node, motion);
}

void GetObjectMotionByIndex3ds(database3ds* db, uint32_t index, kfmesh3ds** motion)
{
    if (!CheckDb(db, motion))
        return;
    chunk3ds* node = FindNodeTagByIndexAndType3ds(db, index, OBJECT_NODE_TAG);
    if (node != nullptr && !FtkStop3ds())
        GetObjectMotion3ds(node, motion);
}

void PutObjectMotion3ds(database3ds* db, kfmesh3ds* motion)
{
    if (!CheckDb(db, motion))
        return;
    // Both names are checked before the database is changed, so a refused record leaves the old
    // node in place.
    if (!CheckName3ds(motion->name, kObjectNameLength3ds, "the name of object node") ||
        !CheckName3ds(motion->instance, kObjectNameLength3ds, "the instance name of object node"))
        return;
    chunk3ds* kfdata = nullptr;
    kfGetKfSeg(db->root, &kfdata);
    if (kfdata == nullptr || FtkStop3ds())
        return;
    chunk3ds* xdata = nullptr;
    // The extra data must be taken out before the new node replaces the old one, or it would be
    // lost with it.
    kfExtractXdata(db, motion->name, OBJECT_NODE_TAG, &xdata);
    // The node list tells instances apart by a joined name: "Box01" with instance "A" is listed as
    // "Box01.A", and without an instance as "Box01".
    const std::string listName =
        motion->instance[0] != '\0' ? std::string(motion->name) + "." + motion->instance : std::string(motion->name);
    chunk3ds* node = kfPutListedNode(db, OBJECT_NODE_TAG, kfdata, listName.c_str());
    if (node == nullptr || FtkStop3ds()) {
        // The extracted section has no parent at this point, so it has to be released here.
        ReleaseChunk3ds(&xdata);
        return;
    }
    kfPutNodeId(node);
    kfPutNodeHeader(motion->name, motion->flags1, motion->flags2, motion->parent, node);
    // The payload gets its own copy of the string, so the record can be released after the put.
    if (motion->instance[0] != '\0')
        if (StringData3ds* instance = static_cast<StringData3ds*>(obj3ds::AddNew(node, INSTANCE_NAME)))
            instance->name = strdup3ds(motion->instance);
    // For other nodes boundMin and boundMax are not stored, and a later get returns DefPoint3ds
    // for both.
    if (std::strcmp(motion->name, DummyName3ds) == 0)
        if (BoundBoxData3ds* box = static_cast<BoundBoxData3ds*>(obj3ds::AddNew(node, BOUNDBOX))) {
            box->min = motion->boundMin;
            box->max = motion->boundMax;
        }
    // The lowest bit of flags2 decides: 3 writes the angle, 2 does not, and then a later get reads
    // it as 0.
    if ((motion->flags2 & 1) != 0)
        if (FloatData3ds* smooth = static_cast<FloatData3ds*>(obj3ds::AddNew(node, MORPH_SMOOTH)))
            smooth->value = motion->morphSmoothAngle;
    if (PointData3ds* pivot = static_cast<PointData3ds*>(obj3ds::AddNew(node, PIVOT)))
        pivot->point = motion->pivot;
    // PutTrack skips a track without keys or arrays, so an empty track adds no chunk.
    PutTrack(node, POS_TRACK_TAG, motion->posCount, motion->posFlags, motion->posKeys, motion->posValues);
    PutTrack(node, ROT_TRACK_TAG, motion->rotCount, motion->rotFlags, motion->rotKeys, motion->rotValues);
    PutTrack(node, SCL_TRACK_TAG, motion->scaleCount, motion->scaleFlags, motion->scaleKeys, motion->scaleValues);
    PutTrack(node, MORPH_TRACK_TAG, motion->morphCount, motion->morphFlags, motion->morphKeys, motion->morphValues);
    // This track cannot go through PutTrack, which writes nothing when the values array is null.
    if (motion->hideCount != 0 && motion->hideKeys != nullptr)
        kfPutTrack(HIDE_TRACK_TAG, motion->hideCount, motion->hideFlags, motion->hideKeys, nullptr, 0, node);
    // Comes last because the extra data goes in once the tracks are there; PutBack also clears the
    // pointer.
    PutBack(node, xdata);
}

// Neither argument is tested here; both pass straight to the shared function.
void DeleteObjectMotionByIndex3ds(database3ds* db, uint32_t index)
{
    DeleteNodeTagByIndexAndType3ds(db, index, OBJECT_NODE_TAG);
}

void DeleteObjectMotionByName3ds(database3ds* db, const char* name)
{
    DeleteNodeTagByNameAndType3ds(db, name, OBJECT_NODE_TAG);
}

void CopyObjectMotionByIndex3ds(database3ds* destination, database3ds* source, uint32_t index)
{
    // The destination comes before the source, here and in the copy by name; swapping them would
    // still compile, as both have the same type.
    CopyNodeTagByIndexAndType3ds(destination, source, index, OBJECT_NODE_TAG);
}

void CopyObjectMotionByName3ds(database3ds* destination, database3ds* source, const char* name)
{
    CopyNodeTagByNameAndType3ds(destination, source, name, OBJECT_NODE_TAG);
}
