#include "base/core/VQmtMutex.h"

#include <pthread.h>

#include <atomic>
#include <new>

namespace vqmtmp {
struct VQmtMutex::Block
{
    pthread_mutex_t mMutex;
    // Read without the lock by non-owners: only the owner can find its own id
    // here, so a stale value never makes another thread think it owns it.
    std::atomic<pthread_t> mOwner;
    int mCount;
    bool mPriorityInheritance;
};

namespace {
// Creates the mutex with priority inheritance and checks that it can really be
// taken; falls back to a default mutex otherwise.
bool InitMutex(pthread_mutex_t* pMutex)
{
    pthread_mutexattr_t lAttr;
    if (pthread_mutexattr_init(&lAttr) == 0) {
        bool lOk =
            pthread_mutexattr_setprotocol(&lAttr, PTHREAD_PRIO_INHERIT) == 0 && pthread_mutex_init(pMutex, &lAttr) == 0;
        pthread_mutexattr_destroy(&lAttr);
        if (lOk) {
            if (pthread_mutex_lock(pMutex) == 0) {
                pthread_mutex_unlock(pMutex);
                return true;
            }
            pthread_mutex_destroy(pMutex);
        }
    }
    pthread_mutex_init(pMutex, nullptr);
    return false;
}
} // namespace

VQmtMutex::VQmtMutex() noexcept
{
    static_assert(sizeof(Block) <= sizeof(mStorage) && alignof(Block) <= 16, "VQmtMutex::mStorage is too small");
    Block* block = new (mStorage) Block;
    block->mOwner.store(pthread_t(), std::memory_order_relaxed);
    block->mCount = 0;
    block->mPriorityInheritance = InitMutex(&block->mMutex);
}

VQmtMutex::~VQmtMutex()
{
    Block* block = GetBlock();
    pthread_mutex_destroy(&block->mMutex);
    block->~Block();
}

VQmtMutex::Block* VQmtMutex::GetBlock() const
{
    return std::launder(reinterpret_cast<Block*>(mStorage));
}

void VQmtMutex::Acquire()
{
    Block* block = GetBlock();
    pthread_t lSelf = pthread_self();
    if (pthread_equal(block->mOwner.load(std::memory_order_relaxed), lSelf)) {
        // Only the owner reaches here, and only the owner changes the count.
        ++block->mCount;
        return;
    }
    if (pthread_mutex_lock(&block->mMutex) == 0) {
        block->mOwner.store(lSelf, std::memory_order_relaxed);
        block->mCount = 1;
    }
}

void VQmtMutex::Release()
{
    if (!IsOwnedByCurrentThread())
        return;
    Block* block = GetBlock();
    if (--block->mCount == 0) {
        block->mOwner.store(pthread_t(), std::memory_order_relaxed);
        pthread_mutex_unlock(&block->mMutex);
    }
}

bool VQmtMutex::IsOwnedByCurrentThread() const
{
    const Block* block = GetBlock();
    return pthread_equal(block->mOwner.load(std::memory_order_relaxed), pthread_self()) != 0;
}

int VQmtMutex::GetLockCount() const
{
    return IsOwnedByCurrentThread() ? GetBlock()->mCount : 0;
}

bool VQmtMutex::IsPriorityInheritance() const
{
    return GetBlock()->mPriorityInheritance;
}
} // namespace vqmtmp
