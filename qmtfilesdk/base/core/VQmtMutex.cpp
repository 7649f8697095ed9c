#include "base/core/VQmtMutex.h"

#include <pthread.h>

#include <atomic>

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

VQmtMutex::VQmtMutex() : mBlock(new Block)
{
    mBlock->mOwner.store(pthread_t(), std::memory_order_relaxed);
    mBlock->mCount = 0;
    mBlock->mPriorityInheritance = InitMutex(&mBlock->mMutex);
}

VQmtMutex::~VQmtMutex()
{
    pthread_mutex_destroy(&mBlock->mMutex);
    delete mBlock;
    mBlock = nullptr;
}

void VQmtMutex::Acquire()
{
    pthread_t lSelf = pthread_self();
    if (pthread_equal(mBlock->mOwner.load(std::memory_order_relaxed), lSelf)) {
        // Only the owner reaches here, and only the owner changes the count.
        ++mBlock->mCount;
        return;
    }
    if (pthread_mutex_lock(&mBlock->mMutex) == 0) {
        mBlock->mOwner.store(lSelf, std::memory_order_relaxed);
        mBlock->mCount = 1;
    }
}

void VQmtMutex::Release()
{
    if (!IsOwnedByCurrentThread())
        return;
    if (--mBlock->mCount == 0) {
        mBlock->mOwner.store(pthread_t(), std::memory_order_relaxed);
        pthread_mutex_unlock(&mBlock->mMutex);
    }
}

bool VQmtMutex::IsOwnedByCurrentThread() const
{
    return pthread_equal(mBlock->mOwner.load(std::memory_order_relaxed), pthread_self()) != 0;
}

int VQmtMutex::GetLockCount() const
{
    return IsOwnedByCurrentThread() ? mBlock->mCount : 0;
}

bool VQmtMutex::IsPriorityInheritance() const
{
    return mBlock->mPriorityInheritance;
}
} // namespace vqmtmp
