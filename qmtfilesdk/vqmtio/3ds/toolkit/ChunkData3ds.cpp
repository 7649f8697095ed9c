/*
 * Moves a chunk's payload between the file and chunk->data, taking the layout from the description
 * that FindChunkKind3ds gives for the tag. Reading, writing, copying and freeing each look the tag
 * up again and branch on the same shapes, so the data behind the void pointer is understood only
 * through the tag. Reads run with the file's readLimit narrowed to the chunk's end, which the size
 * checks before allocations rely on. SeekChild3ds uses the same descriptions to step over a
 * payload without building a record.
 */
#include "vqmtio/3ds/toolkit/ChunkData3ds.h"

#include <cstring>

#include "vqmtio/3ds/toolkit/Chunk3ds.h"
#include "vqmtio/3ds/toolkit/ChunkCatalogue3ds.h"
#include "vqmtio/3ds/toolkit/ChunkNames3ds.h"
#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/File3ds.h"
#include "vqmtio/3ds/toolkit/Prim3ds.h"

namespace {
// Views the bytes at an offset in a record as a T. Nothing here checks the type or the bounds, so
// the offsets in the catalogue must match the layout of the record struct exactly.
template <class T>
T& At3ds(void* record, size_t offset)
{
    return *reinterpret_cast<T*>(static_cast<char*>(record) + offset);
}

template <class T>
const T& At3ds(const void* record, size_t offset)
{
    return *reinterpret_cast<const T*>(static_cast<const char*>(record) + offset);
}

// Allocates count zero-filled items (null for none); ERR_NO_MEM on failure.
void* NewItems3ds(size_t count, size_t size)
{
    // Null has two meanings for callers: nothing was asked for, or the allocation failed. Only the
    // second leaves an error in the list.
    if (count == 0 || size == 0)
        return nullptr;
    void* items = sm_calloc(__FILE__, __LINE__, count, size);
    if (items == nullptr)
        PushErrList3ds(ERR_NO_MEM);
    return items;
}

// Gives the caller a separate allocation to own. An empty source yields null without an error, so
// optional strings and arrays copy as null.
void* CopyBytes3ds(const void* source, size_t size)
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

// True when count items of size bytes fit in what is left of the chunk;
// otherwise ERR_INVALID_CHUNK.
bool Fits3ds(uint64_t count, uint64_t size)
{
    // Both factors are 64-bit, so a large count from a damaged file cannot wrap the product to a
    // small number and pass. This runs before the allocation, so a bad count costs no memory.
    if (count * size <= static_cast<uint64_t>(RemainingBytes3ds()))
        return true;
    PushErrList3ds(ERR_INVALID_CHUNK);
    return false;
}

// The pointer must address a slot of ItemSize3ds(item) bytes. The size in the file is a separate
// figure, ItemFileSize3ds, because the two layouts need not agree.
void ReadItem3ds(Item3ds item, void* at)
{
    switch (item) {
    case Item3ds::Point:
        ReadPoint3ds(static_cast<point3ds*>(at));
        break;
    case Item3ds::Short:
        *static_cast<int16_t*>(at) = ReadShort3ds();
        break;
    case Item3ds::UShort:
        *static_cast<uint16_t*>(at) = ReadUShort3ds();
        break;
    case Item3ds::Face:
        ReadFace3ds(static_cast<face3ds*>(at));
        break;
    case Item3ds::TextVert:
        ReadTextVert3ds(static_cast<textvert3ds*>(at));
        break;
    }
}

void WriteItem3ds(Item3ds item, const void* at)
{
    switch (item) {
    case Item3ds::Point:
        WritePoint3ds(static_cast<const point3ds*>(at));
        break;
    case Item3ds::Short:
        WriteShort3ds(*static_cast<const int16_t*>(at));
        break;
    case Item3ds::UShort:
        WriteUShort3ds(*static_cast<const uint16_t*>(at));
        break;
    case Item3ds::Face:
        WriteFace3ds(static_cast<const face3ds*>(at));
        break;
    case Item3ds::TextVert:
        WriteTextVert3ds(static_cast<const textvert3ds*>(at));
        break;
    }
}

// Reads one field of a record; the chunk gives the lengths of the kinds
// that depend on it.
void ReadField3ds(const FieldLayout3ds& field, void* record, const chunk3ds* chunk)
{
    // The chunk length includes its 6-byte header, so a length of 30 leaves 24 bytes of payload. A
    // length below 6 counts as empty instead of wrapping.
    const uint32_t payload = chunk->length > 6 ? chunk->length - 6 : 0;
    switch (field.kind) {
    // Signed and unsigned kinds share one path, since only the bits are moved and the record's own
    // type gives them their sign.
    case Field3ds::Byte:
    case Field3ds::UByte:
        for (int i = 0; i < field.size; ++i)
            At3ds<uint8_t>(record, field.offset + i) = ReadUByte3ds();
        break;
    case Field3ds::Short:
    case Field3ds::UShort:
        for (int i = 0; i < field.size; ++i)
            At3ds<uint16_t>(record, field.offset + 2 * i) = ReadUShort3ds();
        break;
    case Field3ds::Long:
    case Field3ds::ULong:
        for (int i = 0; i < field.size; ++i)
            At3ds<uint32_t>(record, field.offset + 4 * i) = ReadULong3ds();
        break;
    case Field3ds::Float:
        for (int i = 0; i < field.size; ++i)
            At3ds<float>(record, field.offset + 4 * i) = ReadFloat3ds();
        break;
    case Field3ds::Point:
        ReadPoint3ds(&At3ds<point3ds>(record, field.offset));
        break;
    case Field3ds::String:
        ReadAndAllocString3ds(&At3ds<char*>(record, field.offset), field.size);
        break;
    case Field3ds::ChunkString:
        ReadAndAllocString3ds(&At3ds<char*>(record, field.offset), chunk->length);
        break;
    case Field3ds::FixedString:
        ReadAndAllocFixedString3ds(&At3ds<char*>(record, field.offset), field.size);
        break;
    case Field3ds::Array:
    {
        const uint16_t count = ReadUShort3ds();
        const size_t size = ItemSize3ds(field.item);
        // The count stays 0 until the items exist. If the size check or the allocation fails, the
        // record holds an empty array and not a count with a null pointer.
        At3ds<uint16_t>(record, field.offset) = 0;
        if (count == 0 || !Fits3ds(count, ItemFileSize3ds(field.item)))
            break;
        void* items = NewItems3ds(count, size);
        if (items == nullptr)
            break;
        At3ds<void*>(record, field.items) = items;
        At3ds<uint16_t>(record, field.offset) = count;
        // The stride is the size in memory, while the check above used the size in the file.
        // Mixing them up would misplace items or misjudge what fits.
        for (uint16_t i = 0; i < count; ++i)
            ReadItem3ds(field.item, static_cast<char*>(items) + i * size);
        break;
    }
    case Field3ds::LengthArray:
    {
        // One u32 per face, as many as the payload holds (at most 65535).
        uint32_t count = payload / 4;
        // The count is stored in 16 bits, so it is capped before the cast. A payload of 24 bytes
        // gives 6 items; one of 400000 bytes gives 100000, cut to 65535.
        if (count > 0xFFFF)
            count = 0xFFFF;
        uint32_t* items = static_cast<uint32_t*>(NewItems3ds(count, sizeof(uint32_t)));
        if (items == nullptr)
            break;
        At3ds<uint32_t*>(record, field.items) = items;
        At3ds<uint16_t>(record, field.offset) = static_cast<uint16_t>(count);
        for (uint32_t i = 0; i < count; ++i)
            items[i] = ReadULong3ds();
        break;
    }
    case Field3ds::Block:
    {
        // An empty payload passes this check, but NewItems3ds then returns null, so the record
        // keeps a null pointer and a zero size.
        if (!Fits3ds(payload, 1))
            break;
        uint8_t* bytes = static_cast<uint8_t*>(NewItems3ds(payload, 1));
        if (bytes == nullptr)
            break;
        At3ds<uint8_t*>(record, field.items) = bytes;
        At3ds<uint32_t>(record, field.offset) = payload;
        ReadVoid3ds(payload, bytes);
        break;
    }
    }
}

// Mirrors ReadField3ds case by case. The two must move the same bytes in the same order for a
// written chunk to read back, so a change to one kind belongs in both.
void WriteField3ds(const FieldLayout3ds& field, const void* record)
{
    switch (field.kind) {
    case Field3ds::Byte:
    case Field3ds::UByte:
        for (int i = 0; i < field.size; ++i)
            WriteUByte3ds(At3ds<uint8_t>(record, field.offset + i));
        break;
    case Field3ds::Short:
    case Field3ds::UShort:
        for (int i = 0; i < field.size; ++i)
            WriteUShort3ds(At3ds<uint16_t>(record, field.offset + 2 * i));
        break;
    case Field3ds::Long:
    case Field3ds::ULong:
        for (int i = 0; i < field.size; ++i)
            WriteULong3ds(At3ds<uint32_t>(record, field.offset + 4 * i));
        break;
    case Field3ds::Float:
        for (int i = 0; i < field.size; ++i)
            WriteFloat3ds(At3ds<float>(record, field.offset + 4 * i));
        break;
    case Field3ds::Point:
        WritePoint3ds(&At3ds<point3ds>(record, field.offset));
        break;
    case Field3ds::String:
    case Field3ds::ChunkString:
        WriteString3ds(At3ds<char*>(record, field.offset));
        break;
    case Field3ds::FixedString:
        // The catalogue size counts characters without the terminator, so a size of 10 writes a
        // field of 11 bytes.
        WriteFixedString3ds(At3ds<char*>(record, field.offset), field.size + 1u);
        break;
    case Field3ds::Array:
    {
        const void* items = At3ds<void*>(record, field.items);
        // The record's count is trusted only when the array exists. With a null pointer a count of
        // 0 goes to the file, which matches the absence of items after it.
        const uint16_t count = items != nullptr ? At3ds<uint16_t>(record, field.offset) : 0;
        WriteUShort3ds(count);
        const size_t size = ItemSize3ds(field.item);
        for (uint16_t i = 0; i < count && !FtkStop3ds(); ++i)
            WriteItem3ds(field.item, static_cast<const char*>(items) + i * size);
        break;
    }
    case Field3ds::LengthArray:
    {
        const uint32_t* items = At3ds<uint32_t*>(record, field.items);
        // No count is written here, because the reader derives it from the chunk's length. The
        // length in the header therefore has to agree with the number of items.
        const uint16_t count = items != nullptr ? At3ds<uint16_t>(record, field.offset) : 0;
        for (uint16_t i = 0; i < count && !FtkStop3ds(); ++i)
            WriteULong3ds(items[i]);
        break;
    }
    case Field3ds::Block:
    {
        const uint8_t* bytes = At3ds<uint8_t*>(record, field.items);
        if (bytes != nullptr)
            WriteVoid3ds(At3ds<uint32_t>(record, field.offset), bytes);
        break;
    }
    }
}

// The owned pointer of a field and its size in bytes (0 for none).
void** OwnedPointer3ds(const FieldLayout3ds& field, void* record, size_t* size)
{
    // Returns the address of the pointer inside the record, not its value, so callers can clear it
    // after freeing or replace it with a copy. Null means that the field owns no memory.
    switch (field.kind) {
    case Field3ds::String:
    case Field3ds::ChunkString:
    case Field3ds::FixedString:
    {
        char* text = At3ds<char*>(record, field.offset);
        *size = text != nullptr ? std::strlen(text) + 1 : 0;
        return reinterpret_cast<void**>(&At3ds<char*>(record, field.offset));
    }
    // The size is computed from the count held in the record, so the count must still describe the
    // array when this is called.
    case Field3ds::Array:
        *size = At3ds<uint16_t>(record, field.offset) * ItemSize3ds(field.item);
        return &At3ds<void*>(record, field.items);
    case Field3ds::LengthArray:
        *size = At3ds<uint16_t>(record, field.offset) * sizeof(uint32_t);
        return &At3ds<void*>(record, field.items);
    case Field3ds::Block:
        *size = At3ds<uint32_t>(record, field.offset);
        return &At3ds<void*>(record, field.items);
    default:
        *size = 0;
        return nullptr;
    }
}

// Frees the memory owned by the fields first, because their pointers live inside the record and
// are lost once it is freed.
void FreeRecord3ds(const ChunkKind3ds& kind, void* record)
{
    for (int i = 0; i < kind.fieldCount; ++i) {
        size_t size = 0;
        if (void** owned = OwnedPointer3ds(kind.fields[i], record, &size)) {
            sm_free(*owned);
            *owned = nullptr;
        }
    }
    sm_free(record);
}

void ReadTrackValue3ds(TrackValue3ds value, void* at)
{
    switch (value) {
    case TrackValue3ds::None:
        break;
    case TrackValue3ds::Point:
        ReadPoint3ds(static_cast<point3ds*>(at));
        break;
    case TrackValue3ds::Rotation:
    case TrackValue3ds::Color:
    case TrackValue3ds::Float:
    {
        float* floats = static_cast<float*>(at);
        // The number of floats comes from the value's size in memory, so a 16-byte value is read
        // as 4 floats. This holds only while these values consist of nothing but floats.
        const size_t count = TrackValueSize3ds(value) / sizeof(float);
        for (size_t i = 0; i < count; ++i)
            floats[i] = ReadFloat3ds();
        break;
    }
    case TrackValue3ds::Morph:
        ReadString3ds(static_cast<char*>(at), kMorphNameSize3ds);
        // A name that filled the slot keeps a terminator all the same.
        static_cast<char*>(at)[kMorphNameSize3ds - 1] = '\0';
        break;
    }
}

void WriteTrackValue3ds(TrackValue3ds value, const void* at)
{
    switch (value) {
    case TrackValue3ds::None:
        break;
    case TrackValue3ds::Point:
        WritePoint3ds(static_cast<const point3ds*>(at));
        break;
    case TrackValue3ds::Rotation:
    case TrackValue3ds::Color:
    case TrackValue3ds::Float:
    {
        const float* floats = static_cast<const float*>(at);
        const size_t count = TrackValueSize3ds(value) / sizeof(float);
        for (size_t i = 0; i < count; ++i)
            WriteFloat3ds(floats[i]);
        break;
    }
    case TrackValue3ds::Morph:
    {
        // The buffer is one byte longer than the slot and starts zeroed, so a name that fills the
        // whole slot is still terminated when written.
        char name[kMorphNameSize3ds + 1] = {};
        std::memcpy(name, at, kMorphNameSize3ds);
        WriteString3ds(name);
        break;
    }
    }
}

// Returns null only when the track itself cannot be allocated. When the keys do not fit or cannot
// be allocated, the header is kept and the track comes back with no keys.
TrackData3ds* ReadTrack3ds(const ChunkKind3ds& kind)
{
    TrackData3ds* track = static_cast<TrackData3ds*>(NewItems3ds(1, sizeof(TrackData3ds)));
    if (track == nullptr)
        return nullptr;
    ReadTrackHeader3ds(&track->header);
    const uint32_t count = track->header.keycount;
    // Every key takes at least its time and flags and its value's least size.
    if (count == 0 || FtkStop3ds() || !Fits3ds(count, 6 + TrackValueFileSize3ds(kind.trackValue))) {
        // A key count without a key array would mislead code that trusts the header, so it is
        // cleared. For example, 10 keys whose values take at least 12 bytes need 10 * (6 + 12) =
        // 180 bytes; with fewer left, the count becomes 0.
        if (count != 0)
            track->header.keycount = 0;
        return track;
    }
    const size_t valueSize = TrackValueSize3ds(kind.trackValue);
    track->keys = static_cast<keyheader3ds*>(NewItems3ds(count, sizeof(keyheader3ds)));
    // Tracks whose keys carry no value ask for 0 items, so a null values pointer is normal for
    // them. The check below treats it as a failure only when valueSize is not 0.
    track->values = NewItems3ds(valueSize != 0 ? count : 0, valueSize);
    if (track->keys == nullptr || (valueSize != 0 && track->values == nullptr)) {
        // Keys and values are parallel arrays indexed by the same key number, so if either is
        // missing both are dropped.
        sm_free(track->keys);
        sm_free(track->values);
        track->keys = nullptr;
        track->values = nullptr;
        track->header.keycount = 0;
        return track;
    }
    // A stop leaves the remaining keys zero-filled as allocated, and keycount still gives the full
    // length of the arrays.
    for (uint32_t i = 0; i < count && !FtkStop3ds(); ++i) {
        ReadKeyHeader3ds(&track->keys[i]);
        ReadTrackValue3ds(kind.trackValue, static_cast<char*>(track->values) + i * valueSize);
    }
    return track;
}

void WriteTrack3ds(const ChunkKind3ds& kind, const TrackData3ds* track)
{
    // The count is adjusted in a local copy, so writing does not alter the track in memory.
    trackheader3ds header = track->header;
    if (track->keys == nullptr)
        header.keycount = 0;
    WriteTrackHeader3ds(&header);
    const size_t valueSize = TrackValueSize3ds(kind.trackValue);
    if (valueSize != 0 && track->values == nullptr)
        return;
    for (uint32_t i = 0; i < header.keycount && !FtkStop3ds(); ++i) {
        WriteKeyHeader3ds(&track->keys[i]);
        WriteTrackValue3ds(kind.trackValue, static_cast<const char*>(track->values) + i * valueSize);
    }
}

// The block's count always matches its bytes: if count is 0 or the bytes cannot be allocated, the
// block has null bytes and a count of 0. Callers must check the bytes as well as the block.
BlockData3ds* NewBlock3ds(uint32_t count)
{
    BlockData3ds* block = static_cast<BlockData3ds*>(NewItems3ds(1, sizeof(BlockData3ds)));
    if (block == nullptr)
        return nullptr;
    block->bytes = static_cast<uint8_t*>(NewItems3ds(count, 1));
    block->count = block->bytes != nullptr ? count : 0;
    return block;
}

void* ReadPayload3ds(const ChunkKind3ds* kind, chunk3ds* chunk)
{
    // Relies on the caller having rejected lengths below 6; a length of 4 would wrap to
    // 4294967294.
    const uint32_t payload = chunk->length - 6;
    if (kind == nullptr || kind->shape == Shape3ds::Raw) {
        if (payload == 0 || !Fits3ds(payload, 1))
            return nullptr;
        BlockData3ds* block = NewBlock3ds(payload);
        if (block != nullptr && block->bytes != nullptr)
            ReadVoid3ds(payload, block->bytes);
        return block;
    }
    if (kind->shape == Shape3ds::Track)
        return ReadTrack3ds(*kind);
    void* record = NewItems3ds(1, kind->recordSize);
    if (record == nullptr)
        return nullptr;
    // Fields are read in catalogue order straight from the stream, and each one starts where the
    // previous one ended. Reordering the descriptions changes the file format.
    for (int i = 0; i < kind->fieldCount; ++i)
        ReadField3ds(kind->fields[i], record, chunk);
    return record;
}
} // namespace

// Replaces the chunk's data with a zero-filled one of the shape its tag calls for. Tags without a
// record end up with no data and return null.
void* InitChunkData3ds(chunk3ds* chunk)
{
    if (chunk == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    const ChunkKind3ds* kind = FindChunkKind3ds(chunk->tag);
    if (kind != nullptr && kind->shape == Shape3ds::None) {
        FreeChunkData3ds(chunk);
        return nullptr;
    }
    if (kind == nullptr || kind->shape == Shape3ds::Raw) {
        // A raw payload has no size in the catalogue, so chunk->length must be set before the
        // call; a length of 20 gives 14 zero bytes. With a length of 6 or less nothing is
        // allocated and the present data is returned unchanged.
        if (chunk->length > 6) {
            FreeChunkData3ds(chunk);
            sm_tag(ChunkTagToString3ds(chunk->tag));
            chunk->data = NewBlock3ds(chunk->length - 6);
            sm_untag();
        }
        return chunk->data;
    }
    FreeChunkData3ds(chunk);
    sm_tag(ChunkTagToString3ds(chunk->tag));
    // Tracks take this path too, so their recordSize has to cover a TrackData3ds, which is how the
    // other functions treat the result.
    chunk->data = NewItems3ds(1, kind->recordSize);
    sm_untag();
    return chunk->data;
}

void* ReadChunkData3ds(chunk3ds* chunk)
{
    if (chunk == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    // The payload is read once and then kept, so later calls return the same pointer and do not
    // overwrite changes made in memory.
    if (chunk->data != nullptr)
        return chunk->data;
    const ChunkKind3ds* kind = FindChunkKind3ds(chunk->tag);
    if ((kind != nullptr && kind->shape == Shape3ds::None) || chunk->tag == PARENT_NAME ||
        !IsValidFileIndex3ds(chunk->readindex))
        return nullptr;
    file3ds* file = GetContextByIndex3ds(chunk->readindex);
    SetContext3ds(file);
    // The sum is made in 64 bits. A position of 0xFFFFFFF0 with a length of 0x20 would wrap to
    // 0x10 in 32 bits and pass as inside the file.
    const uint64_t end = static_cast<uint64_t>(chunk->position) + chunk->length;
    // A negative file size skips the end check but not the test for the 6-byte header.
    if (chunk->length < 6 || (file->size >= 0 && end > static_cast<uint64_t>(file->size))) {
        PushErrList3ds(ERR_INVALID_CHUNK);
        return nullptr;
    }
    if (FileSeek3ds(static_cast<long>(chunk->position) + 6) != 0) {
        PushErrList3ds(ERR_READING_FILE);
        return nullptr;
    }
    const long limit = file->readLimit;
    // Narrows reading to this chunk so that a bad count or an unterminated string cannot run into
    // the next one. The old limit is put back after the payload, whatever the result, but the file
    // position and the context stay changed.
    file->readLimit = static_cast<long>(end);
    sm_tag(ChunkTagToString3ds(chunk->tag));
    chunk->data = ReadPayload3ds(kind, chunk);
    sm_untag();
    file->readLimit = limit;
    return chunk->data;
}

// Writes the payload alone, at the current position of the file given by writeindex. Chunks
// without data write nothing.
void WriteChunkData3ds(chunk3ds* chunk)
{
    if (chunk == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (chunk->data == nullptr || chunk->tag == NULL_CHUNK || chunk->tag == PARENT_NAME)
        return;
    SetContextByIndex3ds(chunk->writeindex);
    const ChunkKind3ds* kind = FindChunkKind3ds(chunk->tag);
    if (kind == nullptr || kind->shape == Shape3ds::Raw) {
        const BlockData3ds* block = static_cast<const BlockData3ds*>(chunk->data);
        uint32_t count = block->count;
        // When the children are nodes of their own, a raw block read across them is cut to the
        // part before the first child. With a skipSize of 4 and a block of 50 bytes, 4 are
        // written; writing all 50 would put the children in the file twice.
        if (kind != nullptr && kind->coversChildren && chunk->children != nullptr && count > kind->skipSize)
            count = kind->skipSize;
        WriteVoid3ds(count, block->bytes);
        return;
    }
    if (kind->shape == Shape3ds::Track) {
        WriteTrack3ds(*kind, static_cast<const TrackData3ds*>(chunk->data));
        return;
    }
    // The extra-data entry's block is the bytes of its children: with
    // child nodes, the children alone are written.
    if (kind->coversChildren && chunk->children != nullptr)
        return;
    for (int i = 0; i < kind->fieldCount && !FtkStop3ds(); ++i)
        WriteField3ds(kind->fields[i], chunk->data);
}

// Makes a deep copy, and leaves a target that already has data untouched. The layout comes from
// the source's tag, but the copy is later freed by the target's tag, so the two must match.
void CopyChunkData3ds(chunk3ds* source, chunk3ds* target)
{
    if (source == nullptr || target == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (source->data == nullptr || target->data != nullptr)
        return;
    const ChunkKind3ds* kind = FindChunkKind3ds(source->tag);
    sm_tag(ChunkTagToString3ds(source->tag));
    if (kind == nullptr || kind->shape == Shape3ds::Raw) {
        const BlockData3ds* block = static_cast<const BlockData3ds*>(source->data);
        BlockData3ds* copy = NewBlock3ds(block->count);
        if (copy != nullptr && copy->bytes != nullptr && block->bytes != nullptr)
            std::memcpy(copy->bytes, block->bytes, block->count);
        target->data = copy;
    } else if (kind->shape == Shape3ds::Track) {
        const TrackData3ds* track = static_cast<const TrackData3ds*>(source->data);
        TrackData3ds* copy = static_cast<TrackData3ds*>(NewItems3ds(1, sizeof(TrackData3ds)));
        if (copy != nullptr) {
            copy->header = track->header;
            // A track without a key array counts as empty whatever its header says, so nothing is
            // read through a null pointer and the copy's count becomes 0.
            const size_t count = track->keys != nullptr ? track->header.keycount : 0;
            copy->keys = static_cast<keyheader3ds*>(CopyBytes3ds(track->keys, count * sizeof(keyheader3ds)));
            copy->values = CopyBytes3ds(track->values, count * TrackValueSize3ds(kind->trackValue));
            if (copy->keys == nullptr)
                copy->header.keycount = 0;
        }
        target->data = copy;
    } else if (kind->shape == Shape3ds::Record) {
        // The byte copy still shares its strings and arrays with the source. The loop below must
        // replace each owned pointer, or freeing one chunk would leave the other with dangling
        // pointers.
        void* copy = CopyBytes3ds(source->data, kind->recordSize);
        if (copy != nullptr) {
            for (int i = 0; i < kind->fieldCount; ++i) {
                size_t size = 0;
                // The size is taken from the copy while it still points at the source's memory. A
                // name of 5 characters copies 6 bytes, with its terminator.
                if (void** owned = OwnedPointer3ds(kind->fields[i], copy, &size))
                    *owned = CopyBytes3ds(*owned, size);
            }
        }
        target->data = copy;
    }
    sm_untag();
}

// The tag decides how the data is taken apart, so a chunk's tag must not change while it holds
// data. Clearing the pointer at the end makes a second call harmless and lets ReadChunkData3ds
// load the payload again.
void FreeChunkData3ds(chunk3ds* chunk)
{
    if (chunk == nullptr || chunk->data == nullptr)
        return;
    const ChunkKind3ds* kind = FindChunkKind3ds(chunk->tag);
    if (kind == nullptr || kind->shape == Shape3ds::Raw) {
        sm_free(static_cast<BlockData3ds*>(chunk->data)->bytes);
        sm_free(chunk->data);
    } else if (kind->shape == Shape3ds::Track) {
        TrackData3ds* track = static_cast<TrackData3ds*>(chunk->data);
        sm_free(track->keys);
        sm_free(track->values);
        sm_free(track);
    } else if (kind->shape == Shape3ds::Record) {
        FreeRecord3ds(*kind, chunk->data);
    }
    chunk->data = nullptr;
}

// Expects the stream just after this chunk's header, since the distances are measured from the
// current position. It moves the stream to the first child, or to the chunk's end when there is
// none.
void SeekChild3ds(chunk3ds* chunk)
{
    if (chunk == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    file3ds* file = GetContext3ds();
    if (file == nullptr)
        return;
    const long start = GetFilePosition3ds();
    const long end = static_cast<long>(chunk->position) + static_cast<long>(chunk->length);
    if (start >= end)
        return;
    const long limit = file->readLimit;
    file->readLimit = end;
    const ChunkKind3ds* kind = FindChunkKind3ds(chunk->tag);
    // The layout of an unknown tag is not described, so its whole payload is skipped and no
    // children are looked for.
    const Skip3ds skip = kind != nullptr ? kind->skip : Skip3ds::Whole;
    long target = end;
    // A string ends at its zero byte; one without a zero byte in the
    // chunk leaves no room for children.
    auto skipString = [&](long from) -> long {
        // Returns the position after the terminator: for a 2-character string starting at 100, the
        // zero is at 102 and the result is 103.
        FileSeek3ds(from);
        for (long at = from; at < end; ++at) {
            char c = 0;
            if (!ReadBytes3ds(&c, 1))
                return end;
            if (c == '\0')
                return at + 1;
        }
        return end;
    };
    switch (skip) {
    case Skip3ds::Fixed:
        target = start + kind->skipSize;
        break;
    case Skip3ds::String:
        target = skipString(start);
        break;
    case Skip3ds::NodeHdr:
        // For an unterminated string this lands 6 bytes past the end, which the clamp after the
        // switch brings back to the end.
        target = skipString(start) + 6;
        break;
    case Skip3ds::KfHdr:
        // With start at 100 and a 2-character string, the string begins at 102, ends at 105 and
        // the target is 109. The test keeps the string scan from starting outside the chunk.
        target = start + 2 < end ? skipString(start + 2) + 4 : end;
        break;
    case Skip3ds::FaceArray:
        if (end - start >= 2) {
            const uint16_t count = ReadUShort3ds();
            // A count of 12 puts the target at start + 2 + 96. When there is no room for the count
            // itself, the target keeps its initial value, the chunk's end.
            target = start + 2 + 8L * count;
        }
        break;
    case Skip3ds::Whole:
        break;
    }
    // Sizes and counts from the file can point beyond the chunk, so the target is held at its end
    // and the caller does not take the next chunk for a child.
    if (target > end)
        target = end;
    file->readLimit = limit;
    if (FileSeek3ds(target) != 0)
        PushErrList3ds(ERR_READING_FILE);
}
