#pragma once

// The payload dispatch of the chunk catalogue: allocating, reading,
// writing, copying and freeing a chunk's payload record by its tag
// (ChunkCatalogue3ds.h describes each tag), and finding a chunk's first
// child.
//
// A payload is read within its chunk only: a count or a length that the
// chunk's bytes cannot hold is ERR_INVALID_CHUNK and allocates nothing.

#include "vqmtio/3ds/toolkit/Types3ds.h"

// Allocates the payload record of the chunk's tag (zero-filled) and stores
// it as the chunk's data; null for a tag without payload. A raw tag gets a
// block of length - 6 bytes when the length is above 6.
void* InitChunkData3ds(chunk3ds* chunk);
// The chunk's payload, read from its source file on first need; null for
// tags without payload, raw chunks of length 6 or less, and chunks without
// a source file.
void* ReadChunkData3ds(chunk3ds* chunk);
// Writes the payload at the current position of the chunk's write file;
// nothing without a payload. A raw payload that also spans the chunk's
// children writes only the part before them when the chunk has children.
void WriteChunkData3ds(chunk3ds* chunk);
// A deep copy of source's payload into target (nothing when source has none
// or target already has one).
void CopyChunkData3ds(chunk3ds* source, chunk3ds* target);
// Frees the payload and what it owns; the chunk's data becomes null.
void FreeChunkData3ds(chunk3ds* chunk);
// With the stream just after the chunk's header, moves it to where the
// chunk's first child would start (the chunk's end for tags without
// children), never past the chunk's end.
void SeekChild3ds(chunk3ds* chunk);
