#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace hoxa {

// Arrays that a whole mesh fills at once (bulk reads, evaluated normals).
class HostFreshArray
{
public:
    // Outputs from this size on are asked of the kernel as huge pages.
    static constexpr size_t kHugeBytes = size_t(8) << 20;

    // Sizes items for a fill in place and gives them. An array that must
    // grow to a large size is allocated anew and, before its first touch,
    // advised as huge-page memory: a fresh array of a whole mesh's corners
    // otherwise costs one page fault per 4 KiB, which is most of the time
    // of a bulk read.
    template <class T>
    static T* sizeForFill(std::vector<T>& items, size_t count)
    {
        if (count > items.capacity() && count * sizeof(T) >= kHugeBytes) {
            std::vector<T>().swap(items);
            items.reserve(count);
#if defined(__linux__)
            static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
            const uintptr_t start = (reinterpret_cast<uintptr_t>(items.data()) + page - 1) & ~(page - 1);
            const uintptr_t end = reinterpret_cast<uintptr_t>(items.data() + count);
            if (end > start) {
                madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
            }
#endif
        }
        items.resize(count);
        return items.data();
    }
};

} // namespace hoxa
