#pragma once

namespace vqmtmp {
// The library's recursive lock: a priority-inheritance POSIX mutex (a plain
// one where priority inheritance is unavailable) plus the owning thread and a
// count of nested acquisitions, so that the owner may lock it again without
// blocking. Release is called by the owner, once per Acquire.
//
// Its POSIX mutex lives inside the object, so that making a lock (a static
// one while the program starts, or one on a road that runs out of memory)
// takes no memory and cannot fail.
class VQmtMutex
{
public:
    VQmtMutex() noexcept;
    ~VQmtMutex();

    VQmtMutex(const VQmtMutex&) = delete;
    VQmtMutex& operator=(const VQmtMutex&) = delete;

    void Acquire();
    void Release();

    // Inspection, mainly for tests: whether the calling thread holds the lock,
    // and the nesting count (meaningful to the owner only).
    bool IsOwnedByCurrentThread() const;
    int GetLockCount() const;
    // Whether the underlying mutex uses priority inheritance.
    bool IsPriorityInheritance() const;

private:
    struct Block;
    Block* GetBlock() const;
    // Room for the block (the mutex, its owner and count), checked against
    // its size where it is defined.
    alignas(16) mutable unsigned char mStorage[64];
};
} // namespace vqmtmp
