// Fuzz target for the 3DS chunk toolkit: the input is a 3DS file, read into
// a chunk tree; every payload is then loaded (DisconnectChunk3ds), the tree
// is copied and written to a second file, and everything is released. The
// toolkit reads only paths, so the input goes to a scratch file in memory.

#include "FuzzScratch.h"
#include "vqmtio/3ds/toolkit/Chunk3ds.h"
#include "vqmtio/3ds/toolkit/ChunkDump3ds.h"
#include "vqmtio/3ds/toolkit/ChunkFile3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/File3ds.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    static const std::string input = FuzzScratchFolder() + "input.3ds";
    static const std::string output = FuzzScratchFolder() + "output.3ds";
    if (!FuzzScratchWrite(input, data, size))
        return 0;

    file3ds* file = OpenFile3ds(input.c_str(), "rb");
    if (file == nullptr)
        return 0;
    chunk3ds* root = nullptr;
    CreateChunkTree3ds(file, &root);
    if (root != nullptr) {
        // The tree as read, written back (payloads copied from the input).
        if (file3ds* out = OpenFile3ds(output.c_str(), "wb")) {
            WriteChunkTree3ds(out, root);
            CloseFile3ds(out);
        }
        ClearErrList3ds();
        ignoreftkerr3ds = 1;
        DisconnectChunk3ds(root);
        ignoreftkerr3ds = 0;
        chunk3ds* copy = nullptr;
        CopyChunk3ds(root, &copy);
        if (FILE* sink = std::fopen("/dev/null", "w")) {
            DumpChunkTree3ds(sink, copy, 0);
            std::fclose(sink);
        }
        // The loaded payloads written from their records.
        if (copy != nullptr) {
            if (file3ds* out = OpenFile3ds(output.c_str(), "wb")) {
                WriteChunkTree3ds(out, copy);
                CloseFile3ds(out);
            }
        }
        ReleaseChunk3ds(&copy);
        ReleaseChunk3ds(&root);
    }
    CloseAllFiles3ds();
    ClearErrList3ds();
    return 0;
}
