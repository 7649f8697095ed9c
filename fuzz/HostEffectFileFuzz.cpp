// Fuzz target for the host's effect-file reader: every input is read as
// the text of an effect whose includes resolve in an empty folder.

#include "host/HostEffectFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    hoxa::HostEffectFile effect;
    std::string error;
    effect.parse(std::string(reinterpret_cast<const char*>(data), size), "/nonexistent-effect-folder", &error);
    return 0;
}
