// Fuzz target for the localisation reader: every input is read from memory
// as an XLIFF document into a table, whose messages are then read back.

#include "base/files/VQmtLocalization.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VQmtLocalization table("fr");
    if (!LoadXLIFFText(&table, reinterpret_cast<const char*>(data), size))
        return 0;
    for (int i = 0; i < table.GetLocalizedCount(); ++i) {
        VString id;
        VString source;
        VString target;
        if (table.GetLocalizedMessageByIndex(i, &id, &source, &target))
            table.GetLocalizedMessage(id, nullptr);
    }
    return 0;
}
