#pragma once

// The keyframer utilities: finding or making KFDATA,
// adding node chunks with their ids, headers and tracks, finding nodes by
// name, counting and listing nodes of a kind, reading a node's parent name
// and carrying the extra data of a node that is being replaced.

#include <cstddef>
#include <cstdint>

#include "vqmtio/3ds/toolkit/Database3ds.h"

// The kind of target node kfPutTargetTrack makes: 0 a light target
// (L_TARGET_NODE_TAG), any other value a camera target (TARGET_NODE_TAG).
enum targettype3ds : uint32_t
{
    LightTarget3ds = 0,
    CameraTarget3ds = 1
};

// Named by kfAddGenericNodeXData; nothing reads or writes its fields.
struct xdata3ds
{
    uint32_t size;
    void* data;
};

// The KFDATA among the root's direct children, made and inserted in order
// when missing.
void kfGetKfSeg(chunk3ds* root, chunk3ds** out);
chunk3ds* kfPutGenericNode(chunktag3ds tag, chunk3ds* parent);
// A new keyframer node of tag under kfdata, in its ordered place and in the
// database's node list under listName (InsertNodeTag3ds); null when it
// could not be made.
chunk3ds* kfPutListedNode(database3ds* db, chunktag3ds tag, chunk3ds* kfdata, const char* listName);
void kfPutNodeId(chunk3ds* node);
// A null parent name adds no PARENT_NAME; an empty one does.
void kfPutNodeHeader(const char* name, uint16_t flags1, uint16_t flags2, const char* parentName, chunk3ds* node);
void kfAddParentName(chunk3ds* nodeHdr, const char* name);
// The size of the parent-name buffers of the motion records.
const size_t kParentNameSize3ds = 22;
// Copies the parent name into buffer (at most size - 1 characters, the
// rest cut; size 0 copies nothing).
void kfGetParentName(chunk3ds* nodeHdr, char* buffer, size_t size = kParentNameSize3ds);
// A track chunk of tag under node holding the flags and copies of count
// key headers and values of valueSize bytes (none for 0: the hide track).
// With no keys the chunk holds an empty track.
void kfPutTrack(chunktag3ds tag, uint32_t count, uint16_t flags, const keyheader3ds* keys, const void* values,
                size_t valueSize, chunk3ds* node);
// The key count of a track chunk (0 for null or a track without keys).
uint32_t kfTrackKeyCount(chunk3ds* track);
// Copies the flags and at most count key headers and values of a track.
void kfGetTrack(chunk3ds* track, uint32_t count, uint16_t* flags, keyheader3ds* keys, void* values, size_t valueSize);
void kfPutPosTrack(uint32_t count, uint16_t flags, const keyheader3ds* keys, const point3ds* points, chunk3ds* node);
void kfPutColorTrack(uint32_t count, uint16_t flags, const keyheader3ds* keys, const fcolor3ds* colors,
                     chunk3ds* node);
void kfPutRollTrack(uint32_t count, uint16_t flags, const keyheader3ds* keys, const float* angles, chunk3ds* node);
// A target node under kfdata, entered into the database's node list
// under name, with its id, header and position track.
chunk3ds* kfPutTargetTrack(database3ds* db, const char* parentName, uint32_t count, uint16_t flags,
                           const keyheader3ds* keys, const point3ds* points, const char* name, uint16_t flags1,
                           uint16_t flags2, targettype3ds type, chunk3ds* kfdata);
void kfFindNamedAndTaggedChunk(database3ds* db, const char* name, chunktag3ds tag, chunk3ds** out);
uint32_t kfGetGenericNodeCount(database3ds* db, chunktag3ds tag);
void kfGetGenericNodeNameList(database3ds* db, chunktag3ds tag, namelist3ds** list);
// Deletes the node of that list name and tag and gives a copy of the
// XDATA_SECTION it held (out stays as it is when there is no such node).
void kfExtractXdata(database3ds* db, const char* name, chunktag3ds tag, chunk3ds** out);
void kfAddGenericNodeXData(database3ds* db, const char* name, const char* name2, chunktag3ds tag, xdata3ds* data);
