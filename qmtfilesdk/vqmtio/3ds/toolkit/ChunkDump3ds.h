#pragma once

// A diagnostic dump of chunk headers and key headers as indented text.

#include <cstdio>

#include "vqmtio/3ds/toolkit/Types3ds.h"

// The indentation prefix of a tree level: "|  " once per level, from 0 to
// 14 levels (levels outside that range are clamped).
const char* indent(short level);
// Prints a chunk's name, tag and length, as
// "\n<prefix>Chunk <name> (<tag in hex>H) \n<prefix>Length is <length> (<hex>H) \n".
void ChunkHeaderReport3ds(FILE* stream, const chunk3ds* chunk, unsigned short level);
// Prints "<prefix>Frame <time>" and the values of the set flag bits.
void PrintKeyHeader3ds(FILE* stream, const keyheader3ds* key, unsigned short level);
// Prints the header of chunk and of every chunk below it, each level one
// step further in.
void DumpChunkTree3ds(FILE* stream, const chunk3ds* chunk, unsigned short level);
