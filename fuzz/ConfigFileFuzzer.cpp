// Fuzz target for the configuration file reader: every input is loaded from
// memory as a configuration file, a few entries are looked up and changed in
// memory, and everything is freed. Nothing is written: the file of the
// configuration object is never loaded nor saved.

#include "base/containers/VCharPtrSet.h"
#include "base/files/VConfigFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static VConfigFile config("fuzz.txt", "/nonexistent-config-folder");
    VCharPtrSet sections(20);
    config.VirtualFileLoadText(&sections, reinterpret_cast<const char*>(data), size);
    for (int s = 0; s < sections.GetCount() && s < 64; ++s) {
        const char* section = nullptr;
        auto* entries = reinterpret_cast<VCharPtrSet*>(sections.GetFromIndex(s, &section));
        for (int e = 0; entries != nullptr && e < entries->GetCount() && e < 64; ++e) {
            const char* key = nullptr;
            entries->GetFromIndex(e, &key);
            config.VirtualFileGet(&sections, section, key, nullptr);
        }
    }
    config.VirtualFileGet(&sections, "General", "Version", "");
    config.VirtualFileSet(&sections, "General", "Version", "1");
    config.VirtualFileClear(&sections);
    return 0;
}
