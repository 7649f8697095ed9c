// Fuzz target for the IFF chunk-file reader: every input is read as a
// chunk file three ways (walking groups and reading chunks whole, reading
// typed chunks into owned blocks, and the class layer's parser), and
// copied chunk by chunk. Seeds: tests/qmtfilesdk/components/iff/FLIB/*.iff,
// the fixtures of the library's unit tests.

#include "components/iff/FLIB/flib.h"
#include "components/iff/FLIB/otIffFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {
void Walk(_FLfile* f, bool owned, int depth)
{
    for (int items = 0; items < 4096; ++items) {
        uint32_t id = 0, type = 0;
        const int r = FLbgnrgroup(f, &id, &type);
        if (r == 0) {
            if (depth < 8)
                Walk(f, owned, depth + 1);
            if (FLendrgroup(f) != 0)
                return;
            continue;
        }
        if (r != FL_DATA)
            return;
        int32_t length = 0;
        if (owned) {
            void* block = FLreadchunk(f, &id, &length);
            if (!block)
                return;
            std::free(block);
        } else {
            char line[64];
            if (items % 2 == 0 && FLgets(f, line, sizeof line)) {
                if (FLendget(f) != 0)
                    return;
                continue;
            }
            if (!FLgetchunk(f, &id, &length))
                return;
        }
    }
}

int CountLeaf(otIffFile*, otIffTag, int32_t)
{
    return 0;
}

int CountGroup(otIffFile*, otIffTag, otIffTag)
{
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    static const int fd = memfd_create("iff", 0);
    if (fd < 0)
        return 0;
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    const std::string name = "/proc/self/fd/" + std::to_string(fd);

    for (bool owned : {false, true})
        if (_FLfile* f = FLopen(name.c_str(), "r")) {
            Walk(f, owned, 0);
            FLclose(f);
        }
    {
        otIffFile parsed(name.c_str(), "r", 0, 0);
        if (parsed.handle()) {
            parsed.setParserCallbacks(CountGroup, CountGroup, CountLeaf);
            parsed.parseKernel();
        }
    }
    {
        otIffFile source(name.c_str(), "r", 0, 0), target("/dev/null", "w", 0, 0);
        if (source.handle() && target.handle())
            for (int i = 0; i < 64 && otIffFile::copy(source, target) == 0; ++i) {
            }
        target.quickClose();
    }
    return 0;
}
