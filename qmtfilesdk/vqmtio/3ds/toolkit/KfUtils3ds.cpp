#include "vqmtio/3ds/toolkit/KfUtils3ds.h"

#include <cstring>

#include "vqmtio/3ds/toolkit/Chunk3ds.h"
#include "vqmtio/3ds/toolkit/ChunkData3ds.h"
#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"

namespace {
// A new chunk of tag with a fresh payload, inserted in order under parent.
void* KfAddChunk3ds(chunk3ds* parent, chunktag3ds tag, chunk3ds** out = nullptr)
{
    chunk3ds* chunk = nullptr;
    void* data = InitChunkAndData3ds(&chunk, tag);
    if (chunk == nullptr || FtkStop3ds()) {
        ReleaseChunk3ds(&chunk);
        return nullptr;
    }
    AddChildOrdered3ds(parent, chunk);
    if (out != nullptr)
        *out = chunk;
    return data;
}

// A new chunk of tag, for a parent that must be given (null when none is
// or the chunk cannot be made).
chunk3ds* KfNewNode3ds(chunktag3ds tag, chunk3ds* parent)
{
    if (parent == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    chunk3ds* chunk = nullptr;
    InitChunkAs3ds(&chunk, tag);
    return chunk;
}

chunk3ds* KfFind3ds(chunk3ds* root, chunktag3ds tag)
{
    chunk3ds* found = nullptr;
    if (root != nullptr)
        FindChunk3ds(root, tag, &found);
    return found;
}
} // namespace

void kfPutTrack(chunktag3ds tag, uint32_t count, uint16_t flags, const keyheader3ds* keys, const void* values,
                size_t valueSize, chunk3ds* node)
{
    if (node == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    TrackData3ds* track = static_cast<TrackData3ds*>(KfAddChunk3ds(node, tag));
    if (track == nullptr)
        return;
    track->header.flags = flags;
    track->header.word1 = 0;
    track->header.word2 = 0;
    track->header.keycount = 0;
    if (count == 0 || keys == nullptr || (valueSize != 0 && values == nullptr))
        return;
    track->keys = static_cast<keyheader3ds*>(sm_malloc(__FILE__, __LINE__, count * sizeof(keyheader3ds)));
    track->values = valueSize != 0 ? sm_malloc(__FILE__, __LINE__, count * valueSize) : nullptr;
    if (track->keys == nullptr || (valueSize != 0 && track->values == nullptr)) {
        sm_free(track->keys);
        sm_free(track->values);
        track->keys = nullptr;
        track->values = nullptr;
        PushErrList3ds(ERR_NO_MEM);
        return;
    }
    std::memcpy(track->keys, keys, count * sizeof(keyheader3ds));
    if (valueSize != 0)
        std::memcpy(track->values, values, count * valueSize);
    track->header.keycount = count;
}

uint32_t kfTrackKeyCount(chunk3ds* track)
{
    if (track == nullptr)
        return 0;
    const TrackData3ds* data = static_cast<const TrackData3ds*>(ReadChunkData3ds(track));
    return data != nullptr && data->keys != nullptr ? data->header.keycount : 0;
}

void kfGetTrack(chunk3ds* track, uint32_t count, uint16_t* flags, keyheader3ds* keys, void* values, size_t valueSize)
{
    const TrackData3ds* data =
        track != nullptr ? static_cast<const TrackData3ds*>(ReadChunkData3ds(track)) : nullptr;
    if (data == nullptr || data->keys == nullptr || count == 0 || keys == nullptr)
        return;
    if (count > data->header.keycount)
        count = data->header.keycount;
    *flags = data->header.flags;
    std::memcpy(keys, data->keys, count * sizeof(keyheader3ds));
    if (valueSize != 0 && values != nullptr && data->values != nullptr)
        std::memcpy(values, data->values, count * valueSize);
}

void kfGetKfSeg(chunk3ds* root, chunk3ds** out)
{
    if (out == nullptr || root == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    FindNextChunk3ds(root->children, KFDATA, out);
    if (*out != nullptr)
        return;
    InitChunkAs3ds(out, KFDATA);
    if (*out != nullptr)
        AddChildOrdered3ds(root, *out);
}

chunk3ds* kfPutListedNode(database3ds* db, chunktag3ds tag, chunk3ds* kfdata, const char* listName)
{
    chunk3ds* chunk = db != nullptr ? KfNewNode3ds(tag, kfdata) : nullptr;
    if (db == nullptr)
        PushErrList3ds(ERR_INVALID_ARG);
    if (chunk != nullptr)
        InsertNodeTag3ds(db, kfdata, chunk, listName);
    return chunk;
}

chunk3ds* kfPutGenericNode(chunktag3ds tag, chunk3ds* parent)
{
    chunk3ds* chunk = KfNewNode3ds(tag, parent);
    if (chunk != nullptr)
        AddChildOrdered3ds(parent, chunk);
    return chunk;
}

void kfPutNodeId(chunk3ds* node)
{
    if (node == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (ShortData3ds* id = static_cast<ShortData3ds*>(KfAddChunk3ds(node, NODE_ID)))
        id->value = -1;
}

void kfPutNodeHeader(const char* name, uint16_t flags1, uint16_t flags2, const char* parentName, chunk3ds* node)
{
    if (node == nullptr || name == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    chunk3ds* header = nullptr;
    NodeHdrData3ds* data = static_cast<NodeHdrData3ds*>(KfAddChunk3ds(node, NODE_HDR, &header));
    if (data == nullptr)
        return;
    data->objName = strdup3ds(name);
    data->flags1 = flags1;
    data->flags2 = flags2;
    data->parentIndex = -1;
    if (FtkStop3ds())
        return;
    kfAddParentName(header, parentName);
}

void kfAddParentName(chunk3ds* nodeHdr, const char* name)
{
    if (name == nullptr)
        return;
    if (nodeHdr == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (StringData3ds* data = static_cast<StringData3ds*>(KfAddChunk3ds(nodeHdr, PARENT_NAME)))
        data->name = strdup3ds(name);
}

void kfGetParentName(chunk3ds* nodeHdr, char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    buffer[0] = '\0';
    chunk3ds* parent = KfFind3ds(nodeHdr, PARENT_NAME);
    if (parent == nullptr)
        return;
    const bool loaded = parent->data == nullptr;
    const StringData3ds* data = static_cast<const StringData3ds*>(ReadChunkData3ds(parent));
    if (data != nullptr && data->name != nullptr && data->name[0] != '\0') {
        std::strncpy(buffer, data->name, size - 1);
        buffer[size - 1] = '\0';
    }
    if (loaded)
        FreeFileChunkData3ds(parent);
}

void kfPutPosTrack(uint32_t count, uint16_t flags, const keyheader3ds* keys, const point3ds* points, chunk3ds* node)
{
    if (count == 0 || keys == nullptr || points == nullptr)
        return;
    kfPutTrack(POS_TRACK_TAG, count, flags, keys, points, sizeof(point3ds), node);
}

void kfPutColorTrack(uint32_t count, uint16_t flags, const keyheader3ds* keys, const fcolor3ds* colors,
                     chunk3ds* node)
{
    if (count == 0 || keys == nullptr || colors == nullptr)
        return;
    kfPutTrack(COL_TRACK_TAG, count, flags, keys, colors, sizeof(fcolor3ds), node);
}

void kfPutRollTrack(uint32_t count, uint16_t flags, const keyheader3ds* keys, const float* angles, chunk3ds* node)
{
    kfPutTrack(ROLL_TRACK_TAG, count, flags, keys, angles, sizeof(float), node);
}

chunk3ds* kfPutTargetTrack(database3ds* db, const char* parentName, uint32_t count, uint16_t flags,
                           const keyheader3ds* keys, const point3ds* points, const char* name, uint16_t flags1,
                           uint16_t flags2, targettype3ds type, chunk3ds* kfdata)
{
    if (kfdata == nullptr || name == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    chunk3ds* target = kfPutListedNode(db, type == LightTarget3ds ? L_TARGET_NODE_TAG : TARGET_NODE_TAG, kfdata, name);
    if (target == nullptr || FtkStop3ds())
        return target;
    kfPutNodeId(target);
    if (FtkStop3ds())
        return target;
    kfPutNodeHeader(name, flags1, flags2, parentName, target);
    if (FtkStop3ds())
        return target;
    kfPutPosTrack(count, flags, keys, points, target);
    return target;
}

void kfFindNamedAndTaggedChunk(database3ds* db, const char* name, chunktag3ds tag, chunk3ds** out)
{
    if (out != nullptr)
        *out = nullptr;
    if (db == nullptr || name == nullptr || out == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    chunk3ds* kfdata = KfFind3ds(db->root, KFDATA);
    if (kfdata == nullptr)
        return;
    for (chunk3ds* node = KfFind3ds(kfdata, tag); node != nullptr; FindNextChunk3ds(node->sibling, tag, &node)) {
        chunk3ds* header = nullptr;
        FindNextChunk3ds(node->children, NODE_HDR, &header);
        if (header == nullptr)
            continue;
        const bool loaded = header->data == nullptr;
        const NodeHdrData3ds* data = static_cast<const NodeHdrData3ds*>(ReadChunkData3ds(header));
        const bool match = data != nullptr && data->objName != nullptr && std::strcmp(data->objName, name) == 0;
        if (loaded)
            FreeFileChunkData3ds(header);
        if (match) {
            *out = node;
            return;
        }
    }
}

uint32_t kfGetGenericNodeCount(database3ds* db, chunktag3ds tag)
{
    UpdateNodeTagList3ds(db);
    if (db == nullptr || FtkStop3ds() || db->nodeTagList == nullptr)
        return 0;
    uint32_t count = 0;
    for (uint32_t i = 0; i < db->nodeTagList->count; ++i)
        if (db->nodeTagList->list[i].chunk->tag == tag)
            ++count;
    return count;
}

void kfGetGenericNodeNameList(database3ds* db, chunktag3ds tag, namelist3ds** list)
{
    if (db == nullptr || list == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    const uint32_t count = kfGetGenericNodeCount(db, tag);
    if (FtkStop3ds())
        return;
    InitNameList3ds(list, count);
    if (*list == nullptr || FtkStop3ds())
        return;
    uint32_t slot = 0;
    for (uint32_t i = 0; i < db->nodeTagList->count && slot < count; ++i) {
        const chunklistentry3ds& entry = db->nodeTagList->list[i];
        if (entry.chunk->tag == tag)
            (*list)->list[slot++] = strdup3ds(entry.name != nullptr ? entry.name : "");
    }
}

void kfExtractXdata(database3ds* db, const char* name, chunktag3ds tag, chunk3ds** out)
{
    if (db == nullptr || name == nullptr || out == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    chunk3ds* node = FindNodeTagByNameAndType3ds(db, name, tag);
    if (node == nullptr || FtkStop3ds())
        return;
    if (chunk3ds* xdata = KfFind3ds(node, XDATA_SECTION))
        CopyChunk3ds(xdata, out);
    DeleteChunk3ds(node);
    MakeNodeTagListDirty3ds(db);
}

void kfAddGenericNodeXData(database3ds* db, const char* name, const char* name2, chunktag3ds tag, xdata3ds* data)
{
    if (db == nullptr || name == nullptr || name2 == nullptr || data == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    chunk3ds* node = nullptr;
    kfFindNamedAndTaggedChunk(db, name, tag, &node);
}
