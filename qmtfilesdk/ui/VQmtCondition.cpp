/*
 * Pairs QmtSdkMalloc with QmtSdkFree for condition storage.
 */
#include "ui/VQmtCondition.h"

#include "base/core/QmtSdkMemory.h"

#include <new>

VQmtCondition::~VQmtCondition() {}

void* VQmtCondition::AllocateFromQmt(size_t size)
{
    void* memory = QmtSdkMalloc(size);
    // A throwing operator new must not return null.
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void VQmtCondition::DeallocateFromQmt(void* pointer)
{
    QmtSdkFree(pointer);
}
