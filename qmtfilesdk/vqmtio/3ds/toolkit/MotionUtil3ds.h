#pragma once

// Helpers of the keyframer motion records (camera, object, omni light and
// spot light motion): making, freeing, reading and writing one track of a
// record, and the node finding that every motion kind shares.

#include <cstdint>
#include <cstring>

#include "vqmtio/3ds/toolkit/KfUtils3ds.h"
#include "vqmtio/3ds/toolkit/ObjectUtil3ds.h"

namespace motion3ds {
// Makes count default key headers and count values set to value, replacing
// what the track held; a count of 0 empties the track. False after
// ERR_NO_MEM.
template <class V>
bool InitTrack(uint32_t count, uint32_t& trackCount, uint16_t& flags, keyheader3ds*& keys, V*& values, const V& value)
{
    sm_free(keys);
    sm_free(values);
    keys = nullptr;
    values = nullptr;
    flags = 0;
    trackCount = count;
    if (count == 0)
        return true;
    keys = static_cast<keyheader3ds*>(sm_malloc(__FILE__, __LINE__, count * sizeof(keyheader3ds)));
    values = static_cast<V*>(sm_malloc(__FILE__, __LINE__, count * sizeof(V)));
    if (keys == nullptr || values == nullptr) {
        sm_free(keys);
        sm_free(values);
        keys = nullptr;
        values = nullptr;
        trackCount = 0;
        PushErrList3ds(ERR_NO_MEM);
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        keys[i] = DefKeyHeader3ds;
        std::memcpy(&values[i], &value, sizeof(V));
    }
    return true;
}

// A track of key headers only (the hide track).
inline bool InitKeys(uint32_t count, uint32_t& trackCount, uint16_t& flags, keyheader3ds*& keys)
{
    sm_free(keys);
    keys = nullptr;
    flags = 0;
    trackCount = count;
    if (count == 0)
        return true;
    keys = static_cast<keyheader3ds*>(sm_malloc(__FILE__, __LINE__, count * sizeof(keyheader3ds)));
    if (keys == nullptr) {
        trackCount = 0;
        PushErrList3ds(ERR_NO_MEM);
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
        keys[i] = DefKeyHeader3ds;
    return true;
}

template <class V>
void FreeTrack(keyheader3ds*& keys, V*& values)
{
    sm_free(keys);
    sm_free(values);
    keys = nullptr;
    values = nullptr;
}

// Copies a track chunk's flags, keys and values into a record's track made
// with its key count.
template <class V>
void GetTrack(chunk3ds* track, uint32_t count, uint16_t& flags, keyheader3ds* keys, V* values)
{
    kfGetTrack(track, count, &flags, keys, values, sizeof(V));
}

// Puts a record's track when it has keys and arrays.
template <class V>
void PutTrack(chunk3ds* node, chunktag3ds tag, uint32_t count, uint16_t flags, const keyheader3ds* keys,
              const V* values)
{
    if (count != 0 && keys != nullptr && values != nullptr)
        kfPutTrack(tag, count, flags, keys, values, sizeof(V), node);
}

// The payload of a NODE_HDR, and the chunks a get read from their file
// (dropped again at the end).
struct Loaded
{
    chunk3ds* chunks[8] = {};
    int count = 0;
    void Add(chunk3ds* chunk)
    {
        if (chunk != nullptr && chunk->data == nullptr && count < 8)
            chunks[count++] = chunk;
    }
    ~Loaded()
    {
        for (int i = 0; i < count; ++i)
            FreeFileChunkData3ds(chunks[i]);
    }
};

// The chunk of tag depth-first in a node, remembered when its payload was
// not loaded.
inline chunk3ds* Track(chunk3ds* node, chunktag3ds tag, Loaded& loaded)
{
    chunk3ds* chunk = obj3ds::Below(node, tag);
    loaded.Add(chunk);
    return chunk;
}

inline const NodeHdrData3ds* Header(chunk3ds* node, Loaded& loaded)
{
    chunk3ds* header = Track(node, NODE_HDR, loaded);
    return header != nullptr ? static_cast<const NodeHdrData3ds*>(ReadChunkData3ds(header)) : nullptr;
}

// The node of a name and tag with kfFindNamedAndTaggedChunk (null for
// none).
inline chunk3ds* NodeNamed(database3ds* db, const char* name, chunktag3ds tag)
{
    chunk3ds* node = nullptr;
    kfFindNamedAndTaggedChunk(db, name, tag, &node);
    return node;
}

// The tests of a motion get or put on a database: null (ERR_INVALID_ARG),
// no root (ERR_INVALID_DATABASE), not a mesh or project file
// (ERR_WRONG_DATABASE).
inline bool CheckDb(database3ds* db, const void* record)
{
    if (db == nullptr || record == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return false;
    }
    return obj3ds::CheckRoots(db);
}

// Gets the motion of the index-th node of tag by its name (get), when the
// node list has that many nodes of the tag.
template <class Get>
void ByIndex(database3ds* db, chunktag3ds tag, uint32_t index, Get get)
{
    namelist3ds* names = nullptr;
    kfGetGenericNodeNameList(db, tag, &names);
    if (names != nullptr && index < names->count && names->list[index] != nullptr)
        get(names->list[index]);
    if (names != nullptr)
        ReleaseNameList3ds(&names);
}

// A node with a target node of the same name (camera, spot light), put
// in place of the nodes of that name: the target node from its track when
// the track has keys, then the node with its id and header. The extra data
// of the old nodes go under the new ones (PutBack) once the caller has
// added the node's tracks.
struct TargetedNodes
{
    chunk3ds* node = nullptr;
    chunk3ds* target = nullptr;
    chunk3ds* nodeXData = nullptr;
    chunk3ds* targetXData = nullptr;
};

struct TargetedNodeRecord
{
    chunktag3ds tag, targetTag;
    targettype3ds targetType;
    const char *name, *parent, *targetParent;
    uint16_t flags1, flags2, targetFlags1, targetFlags2;
    uint32_t targetCount;
    uint16_t targetFlags;
    const keyheader3ds* targetKeys;
    const point3ds* targetValues;
};

inline TargetedNodes PutTargetedNodes(database3ds* db, chunk3ds* kfdata, const TargetedNodeRecord& r)
{
    TargetedNodes made;
    kfExtractXdata(db, r.name, r.targetTag, &made.targetXData);
    kfExtractXdata(db, r.name, r.tag, &made.nodeXData);
    // The new nodes enter the node list as they are made (a rebuild when
    // they do not come last).
    if (r.targetCount != 0 && r.targetKeys != nullptr && r.targetValues != nullptr) {
        made.target = kfPutTargetTrack(db, r.targetParent, r.targetCount, r.targetFlags, r.targetKeys, r.targetValues,
                                       r.name, r.targetFlags1, r.targetFlags2, r.targetType, kfdata);
    }
    made.node = kfPutListedNode(db, r.tag, kfdata, r.name);
    if (made.node == nullptr || FtkStop3ds())
        return made;
    kfPutNodeId(made.node);
    kfPutNodeHeader(r.name, r.flags1, r.flags2, r.parent, made.node);
    return made;
}

// Inserts an extra-data section taken from a replaced node under the new
// one (dropped without a new node).
inline void PutBack(chunk3ds* node, chunk3ds*& xdata)
{
    if (xdata == nullptr)
        return;
    if (node != nullptr)
        AddChildOrdered3ds(node, xdata);
    else
        ReleaseChunk3ds(&xdata);
    xdata = nullptr;
}
} // namespace motion3ds
