#pragma once

#include <pthread.h>
#include <semaphore.h>
#include <signal.h>

#include <cstdint>

// Priority levels of VMpThread, mapped to POSIX scheduling attributes by
// VMpThread::prioritize. Values outside -3 to 3 count as normal.
enum VMpPriority : int
{
    kVMpPriorityIdle = -3,
    kVMpPriorityLowest = -2,
    kVMpPriorityLow = -1,
    kVMpPriorityNormal = 0,
    kVMpPriorityHigh = 1,
    kVMpPriorityHighest = 2,
    kVMpPriorityTimeCritical = 3
};

typedef void (*VMpThreadFunction)(void* pArgument);

// A thin wrapper over one POSIX thread.
//
// The default constructor creates no thread: it stands for the calling thread,
// which vMpSelf then reports. The other constructors start a thread that runs
// the entry function, optionally after a start-up function the constructor
// waits for, optionally suspended until resume().
//
// The destructor never cancels: it lets a suspended thread that was never
// resumed end without running its entry function, joins the thread (or detaches
// it when called on that very thread) and frees the gate, the attributes and
// the semaphore. Objects are neither copyable nor movable.
class VMpThread
{
public:
    VMpThread();
    VMpThread(VMpThreadFunction pEntry, void* pArgument, bool pSuspended);
    VMpThread(VMpThreadFunction pEntry, void* pArgument, VMpPriority pPriority, uint64_t pAffinity, bool pSuspended);
    VMpThread(VMpThreadFunction pStartUp, void* pStartUpArgument, VMpThreadFunction pEntry, void* pArgument,
              VMpPriority pPriority, uint64_t pAffinity);
    ~VMpThread();

    VMpThread(const VMpThread&) = delete;
    VMpThread& operator=(const VMpThread&) = delete;

    // Sets the creation attributes for a level; returns whether the
    // scheduling priority was accepted.
    bool prioritize(VMpPriority pPriority);
    // Lets a thread created suspended run; call once, on the constructing
    // thread. False when no thread was created or the thread is not waiting.
    bool resume();
    // Waits for the thread to end; false when no thread was created or it was
    // joined already.
    bool join();
    // Cancels the thread; false when no thread was created.
    bool kill();

    bool affinity(uint64_t pMask);
    bool suspend();
    bool getPriority(VMpPriority& pPriority);
    int state();
    int mask(int pHow, const sigset_t* pNewSet, sigset_t* pOldSet);
    int signal(int pNumber);

    // Whether a thread was created, and the creation result (0 on success).
    bool HasThread() const { return mState != nullptr; }
    int GetCreationResult() const { return mCreationResult; }
    // The creation attributes, as prioritize set them.
    const pthread_attr_t& GetAttributes() const { return mAttributes; }

    // Start routine of every created thread.
    static void* _start(void* pObject);

    // What the object shares with its thread (defined in the source).
    struct SharedState;

private:
    void Create(VMpThreadFunction pStartUp, void* pStartUpArgument, VMpThreadFunction pEntry, void* pArgument,
                bool pSetPriority, VMpPriority pPriority, bool pSuspended);

    pthread_t mThread;
    pthread_attr_t mAttributes;
    int mCreationResult;
    SharedState* mState; // null when no thread was created
    bool mGateHeld;      // the constructor holds the run gate (suspended start)
    bool mJoined;
};

// The VMpThread registered for the calling thread, or null.
VMpThread* vMpSelf();
