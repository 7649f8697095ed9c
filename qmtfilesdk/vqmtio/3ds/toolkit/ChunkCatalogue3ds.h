#pragma once

// The chunk catalogue: for every tag the toolkit knows, the shape of its
// payload, the fields of its record in file order, and where its first
// child starts. The payload functions (ChunkData3ds.h) read, write, copy
// and free records by walking these descriptions; a tag that is not here
// is raw (its payload kept as bytes in a BlockData3ds).

#include <cstddef>
#include <cstdint>

#include "vqmtio/3ds/toolkit/Types3ds.h"

enum class Shape3ds : uint8_t
{
    None,   // no record
    Record, // a record described by its fields
    Track,  // a key track (TrackData3ds)
    Raw     // the payload's bytes (BlockData3ds)
};

// One field of a record, in file order.
enum class Field3ds : uint8_t
{
    Byte,
    UByte,
    Short,
    UShort,
    Long,
    ULong,
    Float,
    Point,
    String,      // zero-ended, at most `size` characters
    ChunkString, // zero-ended, at most the chunk's length in characters
    FixedString, // a field of size + 1 bytes, at most `size` characters
    Array,       // u16 count in the file, then count items
    LengthArray, // (chunk length - 6) / 4 u32 items, no count in the file
    Block        // the whole payload as bytes
};

// The items of an Array field.
enum class Item3ds : uint8_t
{
    Point,
    Short,
    UShort,
    Face,
    TextVert
};

struct FieldLayout3ds
{
    Field3ds kind;
    uint16_t offset; // of the value, or of the count for the counted kinds
    uint16_t size;   // repeat count of a scalar; character limit of a string
    uint16_t items;  // offset of the array pointer of the counted kinds
    Item3ds item;
};

// Where the first child starts, with the stream just after the header.
enum class Skip3ds : uint8_t
{
    Fixed,     // `skipSize` bytes (0 for containers)
    String,    // a zero-ended string
    NodeHdr,   // a string, then 6 bytes
    KfHdr,     // 2 bytes, a string, 4 bytes
    FaceArray, // a u16 count, then count faces of 8 bytes
    Whole      // the chunk's end: no children
};

// The value of each key of a track.
enum class TrackValue3ds : uint8_t
{
    None,
    Point,
    Rotation,
    Color,
    Float,
    Morph
};

struct ChunkKind3ds
{
    chunktag3ds tag;
    Shape3ds shape;
    uint16_t recordSize;
    const FieldLayout3ds* fields;
    uint8_t fieldCount;
    Skip3ds skip;
    uint16_t skipSize;
    TrackValue3ds trackValue;
    // The raw payload read from a file also spans the children (the part
    // before the first child is what is written back when the chunk has
    // child nodes).
    bool coversChildren;
};

// The description of a known tag; null for a raw tag.
const ChunkKind3ds* FindChunkKind3ds(chunktag3ds tag);
// Every description, sorted by tag, and their number.
const ChunkKind3ds* ChunkKinds3ds(size_t* count);

// The size in memory and the least size in the file of one item or one
// key value.
size_t ItemSize3ds(Item3ds item);
size_t ItemFileSize3ds(Item3ds item);
size_t TrackValueSize3ds(TrackValue3ds value);
size_t TrackValueFileSize3ds(TrackValue3ds value);
