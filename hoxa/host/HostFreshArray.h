#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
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
    //
    // A large array given back by giveBack and about the size (at most an
    // eighth larger) is taken instead of a new one: its memory is already
    // the process's, where a new array's pages are each faulted in and
    // cleared by the kernel first.
    template <class T>
    static T* sizeForFill(std::vector<T>& items, size_t count)
    {
        if (count > items.capacity() && count * sizeof(T) >= kHugeBytes) {
            std::vector<T> old;
            old.swap(items);
            {
                std::lock_guard<std::mutex> lock(spareLock());
                std::vector<T>& kept = spare<T>();
                if (kept.capacity() >= count && kept.capacity() - count <= count / 8) {
                    items.swap(kept);
                    items.clear();
                }
            }
            if (items.capacity() < count)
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

    // Takes a large array's memory (items are left empty) for a later
    // sizeForFill of about its size; one such array of each type is kept,
    // the last given back.
    template <class T>
    static void giveBack(std::vector<T>& items)
    {
        if (items.capacity() * sizeof(T) < kHugeBytes) {
            return;
        }
        std::vector<T> replaced;
        std::lock_guard<std::mutex> lock(spareLock());
        replaced.swap(spare<T>());
        spare<T>().swap(items);
    }

private:
    // Made on first use and never destroyed: arrays are given back from
    // destructors of meshes that may outlive the statics of this header.
    template <class T>
    static std::vector<T>& spare()
    {
        static std::vector<T>* const kept = new std::vector<T>();
        return *kept;
    }
    static std::mutex& spareLock()
    {
        static std::mutex* const lock = new std::mutex();
        return *lock;
    }
};

} // namespace hoxa
