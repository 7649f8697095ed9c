/*
 * Runs a function on a POSIX thread, with a mutex used as a start gate. Create builds the shared
 * state, locks the gate for a suspended start and launches _start, which registers the object for
 * vMpSelf, runs the start-up function, passes the gate and calls the entry function. The thread
 * keeps the gate locked while the entry function runs. resume or the destructor opens a gate the
 * constructor holds, and whichever of object and thread drops its reference last frees the state.
 */
#include "base/core/VMpThread.h"

#include <cerrno>
#include <sched.h>

#include <atomic>

// What the object and its thread share. The thread holds its own reference, so
// the gate and the functions stay valid even when the object is destroyed on
// the thread itself (the thread is then detached).
struct VMpThread::SharedState
{
    VMpThread* mOwner;
    pthread_mutex_t mGate;
    VMpThreadFunction mEntry;
    void* mArgument;
    VMpThreadFunction mStartUp;
    void* mStartUpArgument;
    sem_t mStartUpDone;
    std::atomic<bool> mAbandoned; // set when a never-resumed thread must end
    std::atomic<int> mReferences;
};

namespace {
pthread_key_t vMpThreadKey;
bool vMpThreadKeyValid = false;
pthread_once_t vMpThreadKeyOnce = PTHREAD_ONCE_INIT;

void CreateThreadKey()
{
    // No destructor is given for the key: the value is only a borrowed pointer, and the end of a
    // thread must not delete its VMpThread.
    vMpThreadKeyValid = pthread_key_create(&vMpThreadKey, nullptr) == 0;
}

bool ThreadKeyReady()
{
    pthread_once(&vMpThreadKeyOnce, CreateThreadKey);
    return vMpThreadKeyValid;
}

void Register(VMpThread* pThread)
{
    if (ThreadKeyReady())
        pthread_setspecific(vMpThreadKey, pThread);
}

void ReleaseState(VMpThread::SharedState* pState);

void UnlockGate(void* pState)
{
    pthread_mutex_unlock(&static_cast<VMpThread::SharedState*>(pState)->mGate);
}

void DropReference(void* pState)
{
    ReleaseState(static_cast<VMpThread::SharedState*>(pState));
}
} // namespace

namespace {
void ReleaseState(VMpThread::SharedState* pState)
{
    // fetch_sub returns the count before the decrement, so 1 marks the last holder.
    if (pState->mReferences.fetch_sub(1) != 1)
        return;
    pthread_mutex_destroy(&pState->mGate);
    // The semaphore was initialised only when there is a start-up function.
    if (pState->mStartUp)
        sem_destroy(&pState->mStartUpDone);
    delete pState;
}
} // namespace

VMpThread* vMpSelf()
{
    if (!ThreadKeyReady())
        return nullptr;
    return static_cast<VMpThread*>(pthread_getspecific(vMpThreadKey));
}

VMpThread::VMpThread() : mThread(), mCreationResult(0), mState(nullptr), mGateHeld(false), mJoined(false)
{
    pthread_attr_init(&mAttributes);
    // Replaces whatever object was registered for this thread before; the destructor clears the
    // entry and does not bring the earlier one back.
    Register(this);
}

VMpThread::VMpThread(VMpThreadFunction pEntry, void* pArgument, bool pSuspended)
    : mThread(), mCreationResult(0), mState(nullptr), mGateHeld(false), mJoined(false)
{
    pthread_attr_init(&mAttributes);
    Create(nullptr, nullptr, pEntry, pArgument, false, kVMpPriorityNormal, pSuspended);
}

// The affinity argument is unnamed and has no effect.
VMpThread::VMpThread(VMpThreadFunction pEntry, void* pArgument, VMpPriority pPriority, uint64_t, bool pSuspended)
    : mThread(), mCreationResult(0), mState(nullptr), mGateHeld(false), mJoined(false)
{
    pthread_attr_init(&mAttributes);
    Create(nullptr, nullptr, pEntry, pArgument, true, pPriority, pSuspended);
}

VMpThread::VMpThread(VMpThreadFunction pStartUp, void* pStartUpArgument, VMpThreadFunction pEntry, void* pArgument,
                     VMpPriority pPriority, uint64_t)
    : mThread(), mCreationResult(0), mState(nullptr), mGateHeld(false), mJoined(false)
{
    pthread_attr_init(&mAttributes);
    Create(pStartUp, pStartUpArgument, pEntry, pArgument, true, pPriority, false);
}

void VMpThread::Create(VMpThreadFunction pStartUp, void* pStartUpArgument, VMpThreadFunction pEntry, void* pArgument,
                       bool pSetPriority, VMpPriority pPriority, bool pSuspended)
{
    SharedState* lState = new SharedState;
    lState->mOwner = this;
    lState->mEntry = pEntry;
    lState->mArgument = pArgument;
    lState->mStartUp = pStartUp;
    lState->mStartUpArgument = pStartUpArgument;
    lState->mAbandoned = false;
    // Both references are counted before the thread exists, because it may run to its end and drop
    // its own before pthread_create returns.
    lState->mReferences = 2; // the object and the thread

    // An error-checking gate: an unlock by a thread that does not hold it
    // fails instead of corrupting the mutex.
    pthread_mutexattr_t lGateAttr;
    pthread_mutexattr_init(&lGateAttr);
    pthread_mutexattr_settype(&lGateAttr, PTHREAD_MUTEX_ERRORCHECK);
    pthread_mutex_init(&lState->mGate, &lGateAttr);
    pthread_mutexattr_destroy(&lGateAttr);
    // Locked before the thread is created, so the thread cannot slip past the gate. The
    // constructing thread becomes the owner and is the only one that can unlock it.
    if (pSuspended)
        mGateHeld = pthread_mutex_lock(&lState->mGate) == 0;

    // The attributes are read when the thread is created, so a later call to prioritize does not
    // affect the running thread. A refused priority does not stop the creation.
    if (pSetPriority)
        prioritize(pPriority);
    if (pStartUp)
        sem_init(&lState->mStartUpDone, 0, 0);

    mCreationResult = pthread_create(&mThread, &mAttributes, &VMpThread::_start, lState);
    if (mCreationResult != 0) {
        if (mGateHeld)
            pthread_mutex_unlock(&lState->mGate);
        mGateHeld = false;
        mThread = pthread_t();
        // No thread will drop the second reference, so the count is lowered to 1 and the release
        // below frees the state. The gate had to be unlocked first, as a locked mutex must not be
        // destroyed.
        lState->mReferences = 1;
        ReleaseState(lState);
        return;
    }
    mState = lState;
    if (pStartUp) {
        // Only an interruption by a signal repeats the wait. The start-up function has to return,
        // since the constructor is blocked until the post that follows it.
        while (sem_wait(&lState->mStartUpDone) != 0 && errno == EINTR) {
        }
    }
}

void* VMpThread::_start(void* pObject)
{
    SharedState* lState = static_cast<SharedState*>(pObject);
    Register(lState->mOwner);
    // Cleanup handlers also run when the thread is cancelled or calls pthread_exit. They run in
    // reverse order, so the gate is unlocked before the reference that keeps it alive is dropped.
    pthread_cleanup_push(DropReference, lState);
    if (lState->mStartUp) {
        lState->mStartUp(lState->mStartUpArgument);
        sem_post(&lState->mStartUpDone);
    }
    // A suspended thread blocks here. Locking a mutex is not a cancellation point, so a kill in
    // that state stays pending until the gate opens.
    if (pthread_mutex_lock(&lState->mGate) == 0) {
        pthread_cleanup_push(UnlockGate, lState);
        if (!lState->mAbandoned && lState->mEntry)
            lState->mEntry(lState->mArgument);
        pthread_cleanup_pop(1);
    }
    pthread_cleanup_pop(1);
    return nullptr;
}

VMpThread::~VMpThread()
{
    if (mState) {
        if (mGateHeld) {
            // Never resumed: let the thread pass the gate without running.
            mState->mAbandoned = true;
            // Comes after mAbandoned is set, or the thread could pass the gate and start the entry
            // function. As only the owner can unlock, an object still suspended must be destroyed
            // on the thread that constructed it.
            pthread_mutex_unlock(&mState->mGate);
            mGateHeld = false;
        }
        if (!mJoined) {
            // A thread cannot join itself. Once detached it goes on with its own reference to the
            // state, so the release below does not free what it still uses.
            if (pthread_equal(pthread_self(), mThread))
                pthread_detach(mThread);
            else
                pthread_join(mThread, nullptr);
        }
        ReleaseState(mState);
        mState = nullptr;
    }
    // Keeps vMpSelf from returning a destroyed object on this thread. A created thread's own entry
    // needs no clearing from outside, as it goes away with the thread.
    if (vMpSelf() == this)
        Register(nullptr);
    pthread_attr_destroy(&mAttributes);
}

// Changes only mAttributes. The result is that of the last call alone; the outcome of setting
// scope and policy is not reported.
bool VMpThread::prioritize(VMpPriority pPriority)
{
    int lScope = PTHREAD_SCOPE_PROCESS;
    int lPolicy = SCHED_RR;
    int lPriority = 40;
    switch (static_cast<int>(pPriority)) {
    case -3:
        lPriority = 0;
        break;
    case -2:
        lPriority = 1;
        break;
    case -1:
        lPriority = 20;
        break;
    case 1:
        lPriority = 110;
        break;
    case 2:
        lScope = PTHREAD_SCOPE_SYSTEM;
        lPriority = 199;
        break;
    case 3:
        lScope = PTHREAD_SCOPE_SYSTEM;
        lPolicy = SCHED_FIFO;
        lPriority = 240;
        break;
    default:
        break;
    }
    // System-wide scheduling may need a privilege; when it is refused for that reason, the process
    // scope is used instead.
    if (pthread_attr_setscope(&mAttributes, lScope) == EPERM && lScope == PTHREAD_SCOPE_SYSTEM)
        pthread_attr_setscope(&mAttributes, PTHREAD_SCOPE_PROCESS);
    pthread_attr_setschedpolicy(&mAttributes, lPolicy);
    sched_param lParam = {};
    lParam.sched_priority = lPriority;
    return pthread_attr_setschedparam(&mAttributes, &lParam) == 0;
}

bool VMpThread::resume()
{
    if (!mState || !mGateHeld)
        return false;
    if (pthread_mutex_unlock(&mState->mGate) != 0)
        return false;
    mGateHeld = false;
    return true;
}

bool VMpThread::join()
{
    if (!mState || mJoined)
        return false;
    // A thread still suspended must be resumed first, or this wait does not end.
    if (pthread_join(mThread, nullptr) != 0)
        return false;
    // Remembered because a thread may be joined only once: the destructor then skips its join, and
    // kill no longer uses the stale handle.
    mJoined = true;
    return true;
}

bool VMpThread::kill()
{
    if (!mState || mJoined)
        return false;
    // Only requests cancellation and does not wait. The thread ends at its next cancellation point
    // if cancellation is enabled, and still has to be joined by join or the destructor.
    return pthread_cancel(mThread) == 0;
}

bool VMpThread::affinity(uint64_t)
{
    return false;
}

bool VMpThread::suspend()
{
    return false;
}

bool VMpThread::getPriority(VMpPriority&)
{
    return false;
}

int VMpThread::state()
{
    return 0;
}

// Returns 0 without touching the signal mask; the buffer for the old set is not written, so
// callers must not read it.
int VMpThread::mask(int, const sigset_t*, sigset_t*)
{
    return 0;
}

int VMpThread::signal(int)
{
    return 0;
}
