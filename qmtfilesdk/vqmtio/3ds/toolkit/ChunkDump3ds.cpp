/*
 * Prints a chunk tree or a key header as indented text to an open stream. DumpChunkTree3ds walks
 * children and siblings depth first and prints each chunk through ChunkHeaderReport3ds, and the
 * printing functions take their prefix from indent. Chunk tags, lengths and links are read as they
 * stand in memory, so a dump loads no payload.
 */
#include "vqmtio/3ds/toolkit/ChunkDump3ds.h"

#include <cstring>

#include "vqmtio/3ds/toolkit/ChunkNames3ds.h"

namespace {
const short kMaxIndent3ds = 14;
char indentstring[] = "|  |  |  |  |  |  |  |  |  |  |  |  |  |  ";
} // namespace

const char* indent(short level)
{
    if (level < 0)
        level = 0;
    if (level > kMaxIndent3ds)
        level = kMaxIndent3ds;
    const size_t length = std::strlen(indentstring);
    const size_t prefix = static_cast<size_t>(3 * level) <= length ? static_cast<size_t>(3 * level) : length;
    // The result points into the shared string, so nothing is allocated or freed. Each level is
    // three characters wide: level 2 gives the last 6 characters, "|  |  ".
    return indentstring + length - prefix;
}

void ChunkHeaderReport3ds(FILE* stream, const chunk3ds* chunk, unsigned short level)
{
    if (stream == nullptr || chunk == nullptr)
        return;
    // The level is capped before the cast, because an unsigned value above 32767 would turn
    // negative as a short and lose its indentation.
    const char* prefix = indent(static_cast<short>(level > 14 ? 14 : level));
    std::fprintf(stream, "\n%sChunk %s (%xH) \n%sLength is %d (%xH) \n", prefix, ChunkTagToString3ds(chunk->tag),
                 static_cast<unsigned>(chunk->tag), prefix, static_cast<int>(chunk->length),
                 static_cast<unsigned>(chunk->length));
}

void PrintKeyHeader3ds(FILE* stream, const keyheader3ds* key, unsigned short level)
{
    if (stream == nullptr || key == nullptr)
        return;
    std::fprintf(stream, "%sFrame %u", indent(static_cast<short>(level > 14 ? 14 : level)), key->time);
    if (key->rflags & 0x01)
        std::fprintf(stream, ", Tens %.2f", key->tension);
    if (key->rflags & 0x02)
        std::fprintf(stream, ", Cont %.2f", key->continuity);
    if (key->rflags & 0x04)
        std::fprintf(stream, ", Bias %.2f", key->bias);
    if (key->rflags & 0x08)
        std::fprintf(stream, ", Ease to %.2f", key->easeto);
    if (key->rflags & 0x10)
        std::fprintf(stream, ", Ease from %.2f", key->easefrom);
    std::fprintf(stream, "\n");
}

void DumpChunkTree3ds(FILE* stream, const chunk3ds* chunk, unsigned short level)
{
    if (chunk == nullptr)
        return;
    ChunkHeaderReport3ds(stream, chunk, level);
    for (const chunk3ds* child = chunk->children; child != nullptr; child = child->sibling)
        DumpChunkTree3ds(stream, child, static_cast<unsigned short>(level + 1));
}
