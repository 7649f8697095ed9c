#pragma once

// A chunk tree read from a file and written to one.
//
// Reading builds nodes from the chunk headers only (payloads stay in the
// file until ReadChunkData3ds needs them). Every length is checked: a
// chunk shorter than its header, a child running past its parent, a root
// running past the file's end and nesting deeper than kMaxChunkDepth3ds
// are ERR_INVALID_CHUNK and end the reading with ERR_READING_DATABASE; the
// tree then holds the chunks read so far.
//
// Writing puts each chunk's header, payload and children and patches the
// length field where it changed. A chunk whose payload was never loaded
// (or was freed again) and whose source file is open has its payload
// bytes copied unchanged, so a tree read and written back gives the same
// bytes; a loaded payload is written from its record.

#include "vqmtio/3ds/toolkit/File3ds.h"
#include "vqmtio/3ds/toolkit/Types3ds.h"

// The deepest nesting of chunks read from a file (the root is level 0).
const int kMaxChunkDepth3ds = 64;

// Reads the child headers of chunk from its source file, recursively.
void ReadChildren3ds(chunk3ds* chunk);
// The same for an extra-data entry: a child that is no extra-data item
// (0x8002 to 0x800F) ends the entry; one that runs past the entry is
// dropped and the reading goes on after its header.
void ReadXDataEntryChildren3ds(chunk3ds* chunk);
// Writes chunk and its subtree at the current position of the file in
// slot; NULL_CHUNK and PARENT_NAME chunks are skipped with their subtree.
void WriteChunk3ds(chunk3ds* chunk, uint8_t slot);

// Reads the whole tree of a file open for reading into *root (from offset
// 0; the root keeps the file's slot). *root holds what was read, also after
// a failure; ERR_CREATING_DATABASE says the reading failed.
void CreateChunkTree3ds(file3ds* file, chunk3ds** root);
// Writes a tree from offset 0 of a file open for writing; ERR_WRITING_DATABASE
// says the writing failed.
void WriteChunkTree3ds(file3ds* file, chunk3ds* root);
