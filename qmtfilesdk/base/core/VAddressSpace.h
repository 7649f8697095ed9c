#pragma once

#include <sys/mman.h>

#include <cstddef>

// Whether `bytes` of address space can still be mapped. Under an
// address-space limit the loader and the C++ runtime fail without saying
// why (the runtime goes without its emergency room for exceptions, the
// loader says only that it could not map a library); a mapping of the size
// they need tells want of memory apart. The probe is mapped without access
// and given back at once.
inline bool VAddressSpaceHasRoom(size_t bytes)
{
    void* mapped = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        return false;
    ::munmap(mapped, bytes);
    return true;
}
