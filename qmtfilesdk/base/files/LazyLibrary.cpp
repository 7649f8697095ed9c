#include "base/files/LazyLibrary.h"

#include "base/core/VAddressSpace.h"

namespace {

// Whether a failed load was for want of memory: the loader says only that
// it could not map the library ("failed to map segment"), as it says for a
// folder that allows no programs, and leaves errno as it was. A mapping of
// more than a library and its dependencies take that cannot be had either
// tells the two apart.
bool AddressSpaceIsShort()
{
    return !VAddressSpaceHasRoom(size_t(8) << 20);
}

} // namespace

void* LazyLibraryOpen(const std::string& described, const char* file, std::string& reason)
{
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        const std::string system = why != nullptr ? why : "unknown error";
        reason = described + " could not be loaded: " +
                 (AddressSpaceIsShort() ? "out of memory (" + system + ")" : system);
    }
    return handle;
}
