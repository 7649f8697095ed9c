// Fuzz target for the host's geometry-cache readers: every input is read
// both as a cache description and as a cache data file, and the samples a
// data file lists are decoded.

#include "host/HostCacheData.h"
#include "host/HostCacheDescription.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    hoxa::HostCacheDescription description;
    if (description.parse(bytes, error)) {
        hoxa::HostCacheDescription again;
        again.parse(description.text(), error);
    }
    hoxa::HostCacheData file;
    if (file.parse(bytes, error)) {
        for (const hoxa::HostCacheData::Sample& sample : file.samples)
            file.values(sample);
    }
    return 0;
}
