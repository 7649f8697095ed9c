#pragma once

#include <cstddef>

// A test of a value that a dependency applies. Conditions are allocated
// through the library's allocation hooks.
class VQmtCondition
{
public:
    VQmtCondition() {}
    virtual ~VQmtCondition();
    VQmtCondition(const VQmtCondition&) = delete;
    VQmtCondition& operator=(const VQmtCondition&) = delete;

    virtual bool Test() = 0;
    // Deletes the condition.
    virtual void Destroy() = 0;

    static void* AllocateFromQmt(size_t size);
    static void DeallocateFromQmt(void* pointer);

    static void* operator new(size_t size) { return AllocateFromQmt(size); }
    static void operator delete(void* pointer) { DeallocateFromQmt(pointer); }
};
