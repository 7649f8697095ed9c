#pragma once

// Small helpers of the object layers of the 3DS toolkit (mesh settings,
// meshes, background, cameras, materials, lights): making chunks with fresh
// payloads, copying names into record fields and the tests of the put
// operations.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "vqmtio/3ds/toolkit/Chunk3ds.h"
#include "vqmtio/3ds/toolkit/ChunkData3ds.h"
#include "vqmtio/3ds/toolkit/Database3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"

namespace obj3ds {
// A new chunk of tag with a fresh payload (null for a tag without one),
// inserted under parent in order; *out receives the chunk. Null payload
// and null *out when it could not be made.
inline void* AddNew(chunk3ds* parent, chunktag3ds tag, chunk3ds** out = nullptr)
{
    if (out != nullptr)
        *out = nullptr;
    chunk3ds* chunk = nullptr;
    void* data = InitChunkAndData3ds(&chunk, tag);
    if (chunk == nullptr)
        return nullptr;
    AddChildOrdered3ds(parent, chunk);
    if (out != nullptr)
        *out = chunk;
    return data;
}

// As AddNew, appended as the last child.
inline void* AppendNew(chunk3ds* parent, chunktag3ds tag, chunk3ds** out = nullptr)
{
    if (out != nullptr)
        *out = nullptr;
    chunk3ds* chunk = nullptr;
    void* data = InitChunkAndData3ds(&chunk, tag);
    if (chunk == nullptr)
        return nullptr;
    AddChild3ds(parent, chunk);
    if (out != nullptr)
        *out = chunk;
    return data;
}

inline chunk3ds* Below(chunk3ds* root, chunktag3ds tag)
{
    chunk3ds* found = nullptr;
    if (root != nullptr)
        FindChunk3ds(root, tag, &found);
    return found;
}

inline chunk3ds* Child(chunk3ds* parent, chunktag3ds tag)
{
    chunk3ds* found = nullptr;
    if (parent != nullptr)
        FindNextChunk3ds(parent->children, tag, &found);
    return found;
}

inline chunk3ds* NextOf(chunk3ds* chunk, chunktag3ds tag)
{
    chunk3ds* found = nullptr;
    if (chunk != nullptr)
        FindNextChunk3ds(chunk->sibling, tag, &found);
    return found;
}

// Copies a name into a record field of size bytes (cut to size - 1
// characters; names read from files always fit).
inline void CopyName(char* field, size_t size, const char* name)
{
    if (name == nullptr)
        name = "";
    std::strncpy(field, name, size - 1);
    field[size - 1] = '\0';
}

// A copy of size bytes (null for none); ERR_NO_MEM on failure.
inline void* Dup(const void* source, size_t size)
{
    if (source == nullptr || size == 0)
        return nullptr;
    void* copy = sm_malloc(__FILE__, __LINE__, size);
    if (copy == nullptr) {
        PushErrList3ds(ERR_NO_MEM);
        return nullptr;
    }
    std::memcpy(copy, source, size);
    return copy;
}

// The tests of a put or copy: a null database or record (ERR_INVALID_ARG),
// no root (ERR_INVALID_DATABASE), a root of another kind
// (ERR_WRONG_DATABASE). False after a push that stops the operation.
inline bool CheckDb(database3ds* db, const void* record, bool project, bool library)
{
    if (db == nullptr || record == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return !FtkStop3ds();
    }
    if (db->root == nullptr) {
        PushErrList3ds(ERR_INVALID_DATABASE);
        return false;
    }
    const chunktag3ds tag = db->root->tag;
    if (!(tag == M3DMAGIC || (project && tag == CMAGIC) || (library && tag == MLIBMAGIC))) {
        PushErrList3ds(ERR_WRONG_DATABASE);
        return !FtkStop3ds();
    }
    return true;
}

// The tests of the operations that take a mesh or project file: no root
// (ERR_INVALID_DATABASE), a root of another kind (ERR_WRONG_DATABASE).
inline bool CheckRoots(database3ds* db)
{
    if (db->root == nullptr) {
        PushErrList3ds(ERR_INVALID_DATABASE);
        return false;
    }
    if (db->root->tag != M3DMAGIC && db->root->tag != CMAGIC) {
        PushErrList3ds(ERR_WRONG_DATABASE);
        return false;
    }
    return true;
}

// Copies the children of a source MDATA with the given tags into the
// destination's MDATA (made when missing): a destination child of the same
// tag is emptied in place (a NULL_CHUNK, never written) and the copy is
// inserted in order.
inline void CopyMDataChildren(chunk3ds* from, database3ds* destination, std::initializer_list<chunktag3ds> tags)
{
    chunk3ds* to = GetOrAddMData3ds(destination);
    if (to == nullptr || FtkStop3ds())
        return;
    for (chunk3ds* child = from->children; child != nullptr; child = child->sibling) {
        bool wanted = false;
        for (chunktag3ds tag : tags)
            wanted = wanted || child->tag == tag;
        if (!wanted)
            continue;
        chunk3ds* old = nullptr;
        FindNextChunk3ds(to->children, child->tag, &old);
        if (old != nullptr)
            DeleteChunk3ds(old);
        chunk3ds* copy = nullptr;
        CopyChunk3ds(child, &copy);
        if (copy == nullptr || FtkStop3ds()) {
            ReleaseChunk3ds(&copy);
            if (FtkStop3ds())
                return;
            continue;
        }
        AddChildOrdered3ds(to, copy);
    }
}

// The named object a put fills: with reuse, an object of the name is
// emptied in place and keeps its place in MDATA; without, it is emptied to
// a NULL_CHUNK (never written) and a new object is inserted. A copy of the
// XDATA_SECTION the old object held goes to *xdata. The object gets a
// fresh payload holding the name. Null when it could not be made.
inline chunk3ds* PutNamedObject(database3ds* db, chunk3ds* mdata, const char* name, bool reuse, chunk3ds** xdata)
{
    *xdata = nullptr;
    chunk3ds* object = nullptr;
    FindNamedObject3ds(db, name, &object);
    if (FtkStop3ds())
        return nullptr;
    if (object != nullptr) {
        if (chunk3ds* section = Below(object, XDATA_SECTION))
            CopyChunk3ds(section, xdata);
        DeleteChunk3ds(object);
        MakeNamedObjectListDirty3ds(db);
        if (reuse)
            object->tag = NAMED_OBJECT;
        else
            object = nullptr;
    }
    if (object == nullptr) {
        InitChunkAs3ds(&object, NAMED_OBJECT);
        if (object == nullptr || FtkStop3ds()) {
            ReleaseChunk3ds(&object);
            ReleaseChunk3ds(xdata);
            return nullptr;
        }
        InsertNamedObject3ds(db, mdata, object, name);
    }
    struct Named
    {
        char* name;
    };
    Named* data = static_cast<Named*>(InitChunkData3ds(object));
    if (data == nullptr || FtkStop3ds()) {
        ReleaseChunk3ds(xdata);
        return nullptr;
    }
    data->name = strdup3ds(name);
    return object;
}

// Hands a chunk's payload to use, and drops it again when this read it
// from a file that can give it again.
template <class T, class Use>
void ReadAndDrop(chunk3ds* chunk, Use use)
{
    if (chunk == nullptr)
        return;
    const bool loaded = chunk->data == nullptr;
    if (const T* data = static_cast<const T*>(ReadChunkData3ds(chunk)))
        use(*data);
    if (loaded)
        FreeFileChunkData3ds(chunk);
}

// The name of a chunk whose payload is a name (null when it has none).
inline const char* NameOf(chunk3ds* chunk)
{
    struct Named
    {
        char* name;
    };
    const Named* data = chunk != nullptr ? static_cast<const Named*>(ReadChunkData3ds(chunk)) : nullptr;
    return data != nullptr ? data->name : nullptr;
}

// Float colour components to the bytes of a COLOR_24 (the low byte of the
// value times 255, truncated), and back (byte / 255).
inline uint8_t ColorByte(float value)
{
    const float scaled = value * 255.0f;
    if (!(scaled > -2.0e9f && scaled < 2.0e9f))
        return 0;
    return static_cast<uint8_t>(static_cast<int>(scaled) & 0xFF);
}

inline float ByteColor(uint8_t value)
{
    return static_cast<float>(value) / 255.0f;
}
} // namespace obj3ds
