/*
 * Builds, links, searches, copies and frees trees of chunk3ds nodes, each tied to the others by a
 * first-child and a next-sibling pointer, and keeps the two list records that go with them. Nodes
 * made here come from NewChunk3ds, and whole chains are freed by ReleaseChain3ds, which hands
 * payloads to FreeChunkData3ds. The readindex slot decides what may happen to a payload: with a
 * source file behind it, it can be dropped or moved, otherwise it must be kept or copied deeply.
 * Failures go to the shared error list, and the recursive walks poll FtkStop3ds between children.
 */
#include "vqmtio/3ds/toolkit/Chunk3ds.h"

#include <cstring>
#include <vector>

#include "base/core/QmtSdkMemory.h"
#include "vqmtio/3ds/toolkit/ChunkData3ds.h"
#include "vqmtio/3ds/toolkit/ChunkNames3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/File3ds.h"

const point3ds DefPoint3ds = {0.0f, 0.0f, 0.0f};
const textvert3ds DefTextVert3ds = {0.0f, 0.0f};
const face3ds DefFace3ds = {0, 1, 2, 0};
const trackheader3ds DefTrackHeader3ds = {0, 0, 0, 1};
const keyheader3ds DefKeyHeader3ds = {0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
const kfrotkey3ds DefKfRotKey3ds = {0.0f, 0.0f, 0.0f, 1.0f};

void* sm_malloc(const char*, int, size_t size)
{
    return QmtSdkMalloc(size);
}

void* sm_calloc(const char*, int, size_t count, size_t size)
{
    return QmtSdkCalloc(count, size);
}

void* sm_realloc(const char*, int, void* block, size_t size)
{
    return QmtSdkRealloc(block, size);
}

void sm_free(void* block)
{
    // The release functions below pass names and arrays that may be null straight in and rely on
    // this test.
    if (block != nullptr)
        QmtSdkFree(block);
}

void sm_tag(const char*) {}

void sm_untag() {}

char* strdup3ds(const char* s)
{
    if (s == nullptr)
        return nullptr;
    const size_t length = std::strlen(s);
    // The extra byte holds the terminator, so "abc" takes 4 bytes.
    char* copy = static_cast<char*>(sm_malloc(__FILE__, __LINE__, length + 1));
    if (copy == nullptr) {
        PushErrList3ds(ERR_NO_MEM);
        return nullptr;
    }
    std::memcpy(copy, s, length + 1);
    return copy;
}

uint32_t strlenf3ds(const char* s, uint32_t max)
{
    if (s == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return 0;
    }
    // The bound includes index max + 1. With max 10 the loop looks at indices 0 to 11, so a string
    // of 11 characters still gives 11 without an error, and a result of max + 1 alone does not
    // mean that one was reported.
    for (uint32_t i = 0; i <= max + 1; ++i)
        if (s[i] == '\0')
            return i;
    PushErrList3ds(ERR_STRING_TOO_LONG);
    return ignoreftkerr3ds != 0 ? max + 1 : 0;
}

namespace {
// Pairs a tag with its rank among siblings; the higher the value, the earlier the node stands.
// MESH_VERSION (26) goes before MAT_ENTRY (25), and both go before NAMED_OBJECT (7).
struct ChunkValue3ds
{
    chunktag3ds tag;
    uint32_t value;
};

// The ordering values of the tags that have one.
const ChunkValue3ds kChunkValues3ds[] = {
    {NULL_CHUNK, 35},
    {SMAGIC, 34},
    {LMAGIC, 33},
    {M3DMAGIC, 32},
    {M3D_VERSION, 31},
    {MDATA, 30},
    {KFDATA, 29},
    {COLOR_24, 28},
    {LIN_COLOR_24, 27},
    {MESH_VERSION, 26},
    {MAT_ENTRY, 25},
    {KFHDR, 24},
    {MASTER_SCALE, 23},
    {VIEWPORT_LAYOUT, 22},
    {LO_SHADOW_BIAS, 21},
    {SHADOW_MAP_SIZE, 20},
    {SHADOW_FILTER, 19},
    {RAY_BIAS, 18},
    {O_CONSTS, 17},
    {AMBIENT_LIGHT, 16},
    {SOLID_BGND, 15},
    {BIT_MAP, 14},
    {V_GRADIENT, 13},
    {USE_BIT_MAP, 12},
    {USE_SOLID_BGND, 12},
    {USE_V_GRADIENT, 12},
    {FOG, 11},
    {LAYER_FOG, 10},
    {DISTANCE_CUE, 9},
    {DEFAULT_VIEW, 8},
    {NAMED_OBJECT, 7},
    {KFSEG, 6},
    {KFCURTIME, 5},
    {OBJECT_NODE_TAG, 4},
    {CAMERA_NODE_TAG, 4},
    {TARGET_NODE_TAG, 4},
    {L_TARGET_NODE_TAG, 4},
    {SPOTLIGHT_NODE_TAG, 4},
    {AMBIENT_NODE_TAG, 3},
    {N_TRI_OBJECT, 2},
    {N_DIRECT_LIGHT, 2},
    {N_CAMERA, 2},
    {OBJ_HIDDEN, 1},
};

// The zeroed allocation already clears the links, length, position and payload pointer, so just
// the tag and the two file slots are set by hand.
chunk3ds* NewChunk3ds(chunktag3ds tag)
{
    sm_tag(ChunkTagToString3ds(tag));
    chunk3ds* chunk = static_cast<chunk3ds*>(sm_calloc(__FILE__, __LINE__, 1, sizeof(chunk3ds)));
    sm_untag();
    if (chunk == nullptr) {
        PushErrList3ds(ERR_NO_MEM);
        return nullptr;
    }
    chunk->tag = tag;
    // This marks the payload as having no file behind it, which makes CopyTree3ds copy it instead
    // of moving it.
    chunk->readindex = kNoFile3ds;
    chunk->writeindex = kNoFile3ds;
    return chunk;
}

// Frees a chain of nodes with their subtrees: each node's children are
// moved in front of its following siblings before it is freed, so the walk
// needs no stack.
void ReleaseChain3ds(chunk3ds* node)
{
    while (node != nullptr) {
        // Take A with children B and C and a sibling D. The chain becomes A, B, C, D, then A is
        // freed and the walk goes on at B, where the same step brings up B's own children.
        if (node->children != nullptr) {
            chunk3ds* last = node->children;
            while (last->sibling != nullptr)
                last = last->sibling;
            last->sibling = node->sibling;
            node->sibling = node->children;
            node->children = nullptr;
        }
        // The link has to be read before the node is freed.
        chunk3ds* next = node->sibling;
        FreeChunkData3ds(node);
        sm_free(node);
        node = next;
    }
}

// Recursion goes down the children while the loop runs along the siblings, so stack use grows with
// the depth of the tree and not with its width. The result is null when the top node cannot be
// allocated; a stop or failure further down gives a copy with the children made so far.
chunk3ds* CopyTree3ds(chunk3ds* source)
{
    chunk3ds* copy = NewChunk3ds(source->tag);
    if (copy == nullptr)
        return nullptr;
    copy->length = source->length;
    copy->position = source->position;
    copy->readindex = source->readindex;
    copy->writeindex = source->writeindex;
    if (source->data != nullptr) {
        // A payload without a source file exists in memory alone, so both trees need their own.
        // One with a file slot changes hands, and the source node can load it again when it is
        // next needed.
        if (source->readindex == kNoFile3ds) {
            CopyChunkData3ds(source, copy);
        } else {
            copy->data = source->data;
            // Clearing the pointer completes the change of owner; otherwise both trees would free
            // the same record.
            source->data = nullptr;
        }
    }
    chunk3ds* last = nullptr;
    for (chunk3ds* child = source->children; child != nullptr && !FtkStop3ds(); child = child->sibling) {
        chunk3ds* childCopy = CopyTree3ds(child);
        if (childCopy == nullptr)
            break;
        // The first copy becomes the head of the child list and later ones hang on the tail, which
        // saves walking the list for each child.
        if (last == nullptr)
            copy->children = childCopy;
        else
            last->sibling = childCopy;
        last = childCopy;
    }
    return copy;
}
} // namespace

void InitChunk3ds(chunk3ds** out)
{
    InitChunkAs3ds(out, NULL_CHUNK);
}

// The old value of *out is overwritten, not released, so pass a pointer that owns nothing. It
// becomes null when the allocation fails.
void InitChunkAs3ds(chunk3ds** out, chunktag3ds tag)
{
    if (out == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    *out = NewChunk3ds(tag);
}

void* InitChunkAndData3ds(chunk3ds** out, chunktag3ds tag)
{
    InitChunkAs3ds(out, tag);
    // This covers a null out, already reported by the call above, as well as a failed allocation.
    if (out == nullptr || *out == nullptr)
        return nullptr;
    return InitChunkData3ds(*out);
}

// The child's own sibling link is left alone, so a child that heads a chain brings the whole chain
// along. AddChildOrdered3ds differs: it overwrites that link and inserts one node.
void AddChild3ds(chunk3ds* parent, chunk3ds* child)
{
    if (parent == nullptr || child == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (parent->children == nullptr) {
        parent->children = child;
        return;
    }
    chunk3ds* last = parent->children;
    while (last->sibling != nullptr)
        last = last->sibling;
    last->sibling = child;
}

void AddChildOrdered3ds(chunk3ds* parent, chunk3ds* child)
{
    if (parent == nullptr || child == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    const uint32_t value = GetChunkValue3ds(child->tag);
    // Walking the address of the link rather than the node lets the insertion at the head, in the
    // middle and at the end share the same two assignments.
    chunk3ds** link = &parent->children;
    // The >= steps past nodes of equal value, which keeps them in insertion order. Among children
    // valued 25, 7 and 6, a new 7 lands between the 7 and the 6. A tag without a value counts as 0
    // and goes to the end. The existing children must already be in decreasing order.
    while (*link != nullptr && GetChunkValue3ds((*link)->tag) >= value)
        link = &(*link)->sibling;
    child->sibling = *link;
    *link = child;
}

void ReplaceOrAddChild3ds(chunk3ds* parent, chunktag3ds tag, chunk3ds** out)
{
    if (parent == nullptr || out == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    chunk3ds* found = nullptr;
    // Only direct children are looked at; a node with this tag deeper in the tree is not reused.
    FindNextChunk3ds(parent->children, tag, &found);
    if (found != nullptr) {
        // The node keeps its tag and its place among its siblings, so no new ordering is needed
        // and pointers to the node stay valid, while pointers to its old children or payload do
        // not.
        ReleaseChunk3ds(&found->children);
        FreeChunkData3ds(found);
        found->length = 0;
        found->position = 0;
        found->readindex = kNoFile3ds;
        found->writeindex = kNoFile3ds;
        *out = found;
        return;
    }
    *out = NewChunk3ds(tag);
    if (*out != nullptr)
        AddChildOrdered3ds(parent, *out);
}

void FindChunk3ds(chunk3ds* root, chunktag3ds tag, chunk3ds** out)
{
    if (out == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    *out = nullptr;
    if (root == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    // Pre-order with an explicit stack of the siblings still to visit.
    std::vector<chunk3ds*> pending;
    chunk3ds* node = root;
    while (node != nullptr) {
        if (node->tag == tag) {
            *out = node;
            return;
        }
        // The root's siblings lie outside the searched subtree, so they are not queued.
        if (node != root && node->sibling != nullptr)
            pending.push_back(node->sibling);
        // Going to the children first and taking the most recently queued sibling next gives
        // pre-order. At most one sibling per level is waiting at a time.
        if (node->children != nullptr) {
            node = node->children;
        } else if (!pending.empty()) {
            node = pending.back();
            pending.pop_back();
        } else {
            node = nullptr;
        }
    }
}

// A null start is no error and gives a null result, which ReplaceOrAddChild3ds needs for a parent
// without children. FindChunk3ds, in contrast, reports a null root.
void FindNextChunk3ds(chunk3ds* start, chunktag3ds tag, chunk3ds** out)
{
    if (out == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    *out = nullptr;
    for (chunk3ds* node = start; node != nullptr; node = node->sibling) {
        if (node->tag == tag) {
            *out = node;
            return;
        }
    }
}

uint32_t GetChunkValue3ds(chunktag3ds tag)
{
    for (const ChunkValue3ds& entry : kChunkValues3ds)
        if (entry.tag == tag)
            return entry.value;
    return 0;
}

// Only the pointer passed in is cleared. Pass the link that holds the node, such as
// &parent->children, or a parent or earlier sibling will still point at freed memory.
void ReleaseChunk3ds(chunk3ds** node)
{
    if (node == nullptr || *node == nullptr)
        return;
    ReleaseChain3ds(*node);
    *node = nullptr;
}

void ReleaseSiblingChunk3ds(chunk3ds** node)
{
    ReleaseChunk3ds(node);
}

void DeleteChunk3ds(chunk3ds* node)
{
    if (node == nullptr)
        return;
    ReleaseChunk3ds(&node->children);
    // The payload goes while the node still carries its tag, because the tag is what tells the
    // payload's layout.
    FreeChunkData3ds(node);
    node->tag = NULL_CHUNK;
    node->length = 0;
    node->position = 0;
    node->readindex = kNoFile3ds;
    node->writeindex = kNoFile3ds;
}

void CopyChunk3ds(chunk3ds* source, chunk3ds** out)
{
    if (source == nullptr || out == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    *out = CopyTree3ds(source);
}

void DisconnectChunk3ds(chunk3ds* node)
{
    if (node == nullptr)
        return;
    // The payload must be loaded while the slots still name its file; once they are cleared there
    // is nothing to read it from. If loading stops with an error, the node keeps its tie.
    ReadChunkData3ds(node);
    if (FtkStop3ds())
        return;
    node->readindex = kNoFile3ds;
    node->writeindex = kNoFile3ds;
    for (chunk3ds* child = node->children; child != nullptr && !FtkStop3ds(); child = child->sibling)
        DisconnectChunk3ds(child);
}

void FreeFileChunkData3ds(chunk3ds* node)
{
    // A payload without a valid source slot is left in place, since freeing it would lose the
    // data.
    if (node != nullptr && IsValidFileIndex3ds(node->readindex))
        FreeChunkData3ds(node);
}

uint32_t CheckChunk3ds(chunk3ds* node)
{
    if (node == nullptr || !IsValidFileIndex3ds(node->readindex)) {
        PushErrList3ds(ERR_INVALID_ARG);
        return 0;
    }
    // This makes the node's source file the current one for the seek and reads below, and it stays
    // current afterwards.
    SetContextByIndex3ds(node->readindex);
    if (FileSeek3ds(node->position) != 0) {
        PushErrList3ds(ERR_READING_FILE);
        return 0;
    }
    uint32_t sum = 0;
    uint8_t block[4096];
    // The flag lives outside the block loop so that the pairing of bytes runs on across block
    // borders. The bytes 01 02 03 add 0x01, 0x0200 and 0x03, which gives 0x0204.
    bool odd = false;
    for (uint32_t left = node->length; left > 0;) {
        const uint32_t n = left < sizeof(block) ? left : static_cast<uint32_t>(sizeof(block));
        if (!ReadBytes3ds(block, n))
            return sum;
        for (uint32_t i = 0; i < n; ++i) {
            sum += odd ? static_cast<uint32_t>(block[i]) << 8 : block[i];
            odd = !odd;
        }
        left -= n;
    }
    return sum;
}

// An existing record is reused, but its old array pointer is overwritten without being freed, so
// release a filled list before using this on it.
void InitChunkList3ds(chunklist3ds** list, uint32_t count)
{
    if (list == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (*list == nullptr) {
        *list = static_cast<chunklist3ds*>(sm_calloc(__FILE__, __LINE__, 1, sizeof(chunklist3ds)));
        if (*list == nullptr) {
            PushErrList3ds(ERR_NO_MEM);
            return;
        }
    }
    (*list)->count = count;
    (*list)->list = nullptr;
    if (count != 0) {
        (*list)->list =
            static_cast<chunklistentry3ds*>(sm_calloc(__FILE__, __LINE__, count, sizeof(chunklistentry3ds)));
        if ((*list)->list == nullptr) {
            (*list)->count = 0;
            PushErrList3ds(ERR_NO_MEM);
        }
    }
}

void ReleaseChunkList3ds(chunklist3ds** list)
{
    if (list == nullptr || *list == nullptr)
        return;
    if ((*list)->list != nullptr)
        for (uint32_t i = 0; i < (*list)->count; ++i)
            sm_free((*list)->list[i].name);
    sm_free((*list)->list);
    sm_free(*list);
    *list = nullptr;
}

// A count above 0 makes that many null entries which already count as used. With count 3, the
// first AddToNameList3ds finds no room, grows the array to 8 and writes at index 3. With count 0
// there is room for 5 names and none is used.
void InitNameList3ds(namelist3ds** list, uint32_t count)
{
    if (list == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (*list == nullptr) {
        *list = static_cast<namelist3ds*>(sm_calloc(__FILE__, __LINE__, 1, sizeof(namelist3ds)));
        if (*list == nullptr) {
            PushErrList3ds(ERR_NO_MEM);
            return;
        }
    }
    (*list)->count = count;
    (*list)->spaces = count != 0 ? count : 5;
    (*list)->list = static_cast<char**>(sm_calloc(__FILE__, __LINE__, (*list)->spaces, sizeof(char*)));
    if ((*list)->list == nullptr) {
        (*list)->count = 0;
        (*list)->spaces = 0;
        PushErrList3ds(ERR_NO_MEM);
    }
}

void AddToNameList3ds(namelist3ds** list, const char* name)
{
    if (list == nullptr || *list == nullptr || name == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    namelist3ds* names = *list;
    if (names->count >= names->spaces) {
        const uint32_t spaces = names->spaces + 5;
        char** grown = static_cast<char**>(sm_calloc(__FILE__, __LINE__, spaces, sizeof(char*)));
        if (grown == nullptr) {
            PushErrList3ds(ERR_NO_MEM);
            return;
        }
        // Just the pointers are copied, so the strings pass to the new array and the old array
        // alone is freed.
        if (names->list != nullptr)
            std::memcpy(grown, names->list, names->count * sizeof(char*));
        sm_free(names->list);
        names->list = grown;
        names->spaces = spaces;
    }
    // The list owns this copy, and the caller keeps its own string. If the copy fails, the count
    // has not moved and the list stays valid.
    char* copy = strdup3ds(name);
    if (copy == nullptr)
        return;
    names->list[names->count++] = copy;
}

// Unlike ReleaseChunkList3ds, this reports a null list as an error.
void ReleaseNameList3ds(namelist3ds** list)
{
    if (list == nullptr || *list == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if ((*list)->list != nullptr)
        for (uint32_t i = 0; i < (*list)->count; ++i)
            sm_free((*list)->list[i]);
    sm_free((*list)->list);
    sm_free(*list);
    *list = nullptr;
}
