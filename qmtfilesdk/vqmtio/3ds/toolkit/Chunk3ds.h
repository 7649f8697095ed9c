#pragma once

// The chunk tree of the 3DS toolkit: building, linking, searching,
// releasing, copying and disconnecting chunk3ds nodes, the two name list
// records, the toolkit's memory wrappers and its string utilities.
//
// Payloads are lazy: a node read from a file holds its tag, length,
// position and source slot only, and its payload record is read on first
// need (ReadChunkData3ds, ChunkData3ds.h).
//
// Functions report failures through the error list (ErrList3ds.h): a null
// node or output pointer where one is required is ERR_INVALID_ARG, a
// failed allocation ERR_NO_MEM.

#include <cstddef>
#include <cstdint>

#include "vqmtio/3ds/toolkit/Types3ds.h"

// Every allocation of the toolkit goes through these (the library's
// replaceable allocator); file and line are not used. sm_free of null does
// nothing. sm_tag and sm_untag mark the allocations made for one tag and do
// nothing.
void* sm_malloc(const char* file, int line, size_t size);
void* sm_calloc(const char* file, int line, size_t count, size_t size);
void* sm_realloc(const char* file, int line, void* block, size_t size);
void sm_free(void* block);
void sm_tag(const char* name);
void sm_untag();

// A copy of s in an allocation of exactly its length + 1 bytes (null for
// null or on a failed allocation, with ERR_NO_MEM).
char* strdup3ds(const char* s);
// The length of s looking at no byte past index max + 1; a longer string
// is ERR_STRING_TOO_LONG and gives max + 1 when errors are ignored, else 0.
uint32_t strlenf3ds(const char* s, uint32_t max);

// A new node: tag 0 (or the given tag), no payload, no links, both file
// slots kNoFile3ds.
void InitChunk3ds(chunk3ds** out);
void InitChunkAs3ds(chunk3ds** out, chunktag3ds tag);
// As InitChunkAs3ds, then allocates the tag's payload record; returns it
// (null for a tag without payload).
void* InitChunkAndData3ds(chunk3ds** out, chunktag3ds tag);

// Appends child at the end of parent's children.
void AddChild3ds(chunk3ds* parent, chunk3ds* child);
// Inserts child before the first child whose ordering value is lower than
// its own, else at the end: children stand in decreasing value, equal
// values in insertion order.
void AddChildOrdered3ds(chunk3ds* parent, chunk3ds* child);
// Empties the first child with tag (children and payload released, length,
// position and slots reset) and gives it, or inserts a new one in order.
void ReplaceOrAddChild3ds(chunk3ds* parent, chunktag3ds tag, chunk3ds** out);

// Depth-first pre-order search of root's subtree, root included.
void FindChunk3ds(chunk3ds* root, chunktag3ds tag, chunk3ds** out);
// The first of start and its following siblings with tag.
void FindNextChunk3ds(chunk3ds* start, chunktag3ds tag, chunk3ds** out);
// The ordering value of a tag (0 for tags without one).
uint32_t GetChunkValue3ds(chunktag3ds tag);

// Frees the node, its payload, its subtree and every sibling after it, and
// sets *node to null. Neither deep trees nor long sibling chains use the
// stack.
void ReleaseChunk3ds(chunk3ds** node);
void ReleaseSiblingChunk3ds(chunk3ds** node);
// Empties a node in place: children and payload released, tag NULL_CHUNK,
// length and position 0, slots kNoFile3ds. Writers skip such a node.
void DeleteChunk3ds(chunk3ds* node);

// A copy of source and its descendants (not its siblings). A payload that
// can be read again from its file is moved to the copy; any other is
// copied deeply.
void CopyChunk3ds(chunk3ds* source, chunk3ds** out);
// Loads the payloads of node and its subtree and cuts their tie to the file.
void DisconnectChunk3ds(chunk3ds* node);
// Frees the node's payload when it can be read again from an open file.
void FreeFileChunkData3ds(chunk3ds* node);
// The sum of the node's bytes in its source file as little-endian 16-bit
// words (a last odd byte counts as a word with high byte 0), wrapping.
uint32_t CheckChunk3ds(chunk3ds* node);

void InitChunkList3ds(chunklist3ds** list, uint32_t count);
void ReleaseChunkList3ds(chunklist3ds** list);
void InitNameList3ds(namelist3ds** list, uint32_t count);
void AddToNameList3ds(namelist3ds** list, const char* name);
void ReleaseNameList3ds(namelist3ds** list);
