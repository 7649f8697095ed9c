#pragma once

// The records shared by the 3DS chunk toolkit and its users: the primitive
// values of a 3DS file, the track and key headers of keyframer tracks, and
// the chunk node of an in-memory chunk tree.
//
// Every multi-byte value of a 3DS file is little-endian. A chunk is a
// six-byte header (u16 tag, u32 length of the whole chunk, header
// included), its payload, then its children up to the chunk's end.

#include <cstdint>

#include "vqmtio/3ds/toolkit/Tags3ds.h"

// 12 bytes in the file: x, y, z floats.
struct point3ds
{
    float x, y, z;
};

// 8 bytes in the file: u, v floats.
struct textvert3ds
{
    float u, v;
};

// 8 bytes in the file: three vertex indices and a flag word that the
// toolkit carries without interpreting.
struct face3ds
{
    uint16_t v1, v2, v3;
    uint16_t flag;
};

// 14 bytes in the file: flags, two words carried without interpretation,
// the key count.
struct trackheader3ds
{
    uint16_t flags;
    uint32_t word1, word2;
    uint32_t keycount;
};

// In the file: the time, the flag word, then one float for each of flag
// bits 0 to 4 that is set, in bit order. Bits 5 to 15 add nothing to the
// file and are kept as they are.
struct keyheader3ds
{
    uint32_t time;
    uint16_t rflags;
    float tension, continuity, bias, easeto, easefrom;
};

// The value of a rotation key: angle in radians, then the axis.
struct kfrotkey3ds
{
    float angle, x, y, z;
};

// The value of a colour key.
struct fcolor3ds
{
    float r, g, b;
};

extern const point3ds DefPoint3ds;
extern const textvert3ds DefTextVert3ds;
extern const face3ds DefFace3ds;
extern const trackheader3ds DefTrackHeader3ds;
extern const keyheader3ds DefKeyHeader3ds;
extern const kfrotkey3ds DefKfRotKey3ds;

// The slot number that names no file context.
const uint8_t kNoFile3ds = 255;

// One chunk of a tree. A node owns its payload record, its children and,
// through its sibling link, every sibling after it: releasing a node
// releases the chain behind it too.
struct chunk3ds
{
    chunktag3ds tag;
    uint32_t length;    // of the whole chunk in the file, header included
    uint32_t position;  // of its header in its source file; 0 when made in memory
    void* data;         // the payload record; null while not loaded and for tags without payload
    chunk3ds* sibling;  // the next child of the same parent
    chunk3ds* children; // the first child
    uint8_t readindex;  // file context the payload can be (re)loaded from; kNoFile3ds for none
    uint8_t writeindex; // file context the node is being written to; kNoFile3ds for none
};

// Named chunks handed out by the database layer; the names are owned by the
// list, the chunks are borrowed from the tree.
struct chunklistentry3ds
{
    char* name;
    chunk3ds* chunk;
};

struct chunklist3ds
{
    uint32_t count;
    chunklistentry3ds* list;
};

// A growable list of owned names; slots past count are null.
struct namelist3ds
{
    uint32_t count;
    uint32_t spaces;
    char** list;
};
