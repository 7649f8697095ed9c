#pragma once

// Counts the bytes that the code under test holds: what it allocates through
// the library's allocation hooks and through operator new (which this test
// program replaces, CountedAllocations.cpp) while a counter lives, less what
// of that it has freed again. Each block counts the bytes asked for, never
// what the allocator adds for its own bookkeeping, and blocks allocated
// before the counter was made are not counted: a figure is the same in an
// optimised build, a debug build and under the sanitizers, and whatever the
// cases that ran before left on the heap.

#include <cstddef>

namespace qmttest {
class CountedAllocations
{
public:
    // Counts from now on; one counter at a time. The library's hooks are
    // those of the C library or forward to it.
    CountedAllocations();
    // Stops counting and puts the library's hooks back.
    ~CountedAllocations();
    CountedAllocations(const CountedAllocations&) = delete;
    CountedAllocations& operator=(const CountedAllocations&) = delete;

    // Bytes allocated since the counter was made and not freed yet.
    size_t Held() const;

    // The replaced operator new and delete report their blocks here.
    static void NoteAllocated(void* memory, size_t size);
    static void NoteFreed(void* memory);
};
} // namespace qmttest
