// Fuzz target for the plug-in's published version list: every input is parsed
// as the list a web server could send.

#include "update/QmtHoxaProductInfo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<QmtHoxaProductInfo> records;
    if (QmtHoxaProductInfo::ParseList(reinterpret_cast<const char*>(data), size, records)) {
        for (const QmtHoxaProductInfo& record : records)
            (void)record.ChosenMessage();
    }
    return 0;
}
