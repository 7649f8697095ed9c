#include "base/core/VMultiProcessing.h"

#include "base/core/VMpThread.h"

#include <strings.h>
#include <time.h>

VMpInfoRecord vMpInfo = {0, 0, 0, 0, 0, nullptr};

pthread_mutex_t globalQueueLock = PTHREAD_MUTEX_INITIALIZER;

namespace {
// Builds the queue lock with the priority-inheritance protocol when the
// library is loaded and destroys it when it is unloaded.
struct GlobalQueueLockLifetime
{
    GlobalQueueLockLifetime()
    {
        pthread_mutexattr_t lAttributes;
        if (pthread_mutexattr_init(&lAttributes) == 0) {
            pthread_mutexattr_setprotocol(&lAttributes, PTHREAD_PRIO_INHERIT);
            pthread_mutex_destroy(&globalQueueLock);
            if (pthread_mutex_init(&globalQueueLock, &lAttributes) != 0) {
                // Keep a usable default mutex when the protocol is refused.
                pthread_mutex_init(&globalQueueLock, nullptr);
            }
            pthread_mutexattr_destroy(&lAttributes);
        }
    }
    ~GlobalQueueLockLifetime() { pthread_mutex_destroy(&globalQueueLock); }
};

GlobalQueueLockLifetime gGlobalQueueLockLifetime;

const uint64_t kMicrosecondsPerSecond = 1000000;

uint64_t DefaultClockFrequency()
{
    // vMpReadClockCounter counts microseconds.
    return kMicrosecondsPerSecond;
}

VMpClockFrequencyQuery gClockFrequencyQuery = &DefaultClockFrequency;
} // namespace

uint64_t vMpGetClockFrequency()
{
    return gClockFrequencyQuery();
}

VMpClockFrequencyQuery vMpSetClockFrequencyQuery(VMpClockFrequencyQuery pQuery)
{
    VMpClockFrequencyQuery lOld = gClockFrequencyQuery;
    gClockFrequencyQuery = pQuery ? pQuery : &DefaultClockFrequency;
    return lOld;
}

void vMpComputeTimerRatio(uint64_t pFrequency, int64_t& pNumerator, int64_t& pDenominator)
{
    if (pFrequency == 0) {
        pNumerator = 1;
        pDenominator = 0;
        return;
    }
    // Euclid on the pair (1000000, frequency).
    uint64_t lFirst = kMicrosecondsPerSecond;
    uint64_t lSecond = pFrequency;
    while (lFirst % lSecond != 0) {
        uint64_t lRest = lFirst % lSecond;
        lFirst = lSecond;
        lSecond = lRest;
    }
    pNumerator = static_cast<int64_t>(kMicrosecondsPerSecond / lSecond);
    pDenominator = static_cast<int64_t>(pFrequency / lSecond);
}

uint64_t vMpReadClockCounter()
{
    struct timespec lNow;
    if (clock_gettime(CLOCK_MONOTONIC, &lNow) != 0) {
        return 0;
    }
    return static_cast<uint64_t>(lNow.tv_sec) * kMicrosecondsPerSecond + static_cast<uint64_t>(lNow.tv_nsec) / 1000u;
}

uint64_t vMpClockToMicroseconds(uint64_t pCounter)
{
    uint64_t lNumerator = static_cast<uint64_t>(vMpInfo.mTimerRatioNumerator);
    uint64_t lDenominator = static_cast<uint64_t>(vMpInfo.mTimerRatioDenominator);
    if (lDenominator == 0) {
        lDenominator = 1;
    }
    if (lNumerator == 0) {
        // The clock service never ran: take the reading as microseconds.
        lNumerator = 1;
    }
    uint64_t lScaled = pCounter * lNumerator; // modulo 2^64 by definition
    return lScaled / lDenominator + static_cast<uint64_t>(vMpInfo.mTimerOffset);
}

uint32_t vMpInit(uint32_t pRequested)
{
    if ((pRequested & kVMpServiceClock) && !(vMpInfo.mInitialisedServices & kVMpServiceClock)) {
        uint64_t lFrequency = vMpGetClockFrequency();
        vMpInfo.mTimerOffset = 0;
        vMpComputeTimerRatio(lFrequency, vMpInfo.mTimerRatioNumerator, vMpInfo.mTimerRatioDenominator);
        vMpInfo.mInitialisedServices |= kVMpServiceClock;
    }
    if ((pRequested & kVMpServiceThreads) && !(vMpInfo.mInitialisedServices & kVMpServiceThreads)) {
        vMpInfo.mAllProcessorsMask = 1;
        vMpInfo.mMainThread = new VMpThread();
        vMpInfo.mInitialisedServices |= kVMpServiceThreads;
    }
    return vMpInfo.mInitialisedServices;
}

uint32_t vMpUnInit(uint32_t pRequested)
{
    if (pRequested & kVMpServiceThreads) {
        delete vMpInfo.mMainThread;
        vMpInfo.mMainThread = nullptr;
        vMpInfo.mInitialisedServices &= ~static_cast<uint32_t>(kVMpServiceThreads);
    }
    if (pRequested & kVMpServiceClock) {
        vMpInfo.mInitialisedServices &= ~static_cast<uint32_t>(kVMpServiceClock);
    }
    return vMpInfo.mInitialisedServices;
}

uint64_t vMpGetAffinity(const char* pText, uint64_t pDefault)
{
    uint64_t lMask = 0;
    if (pText == nullptr) {
        lMask = pDefault;
    } else if (strcasecmp(pText, "All") == 0) {
        lMask = vMpInfo.mAllProcessorsMask;
    } else {
        for (size_t i = 0; pText[i] != '\0'; ++i) {
            if (pText[i] == '1') {
                lMask |= uint64_t(1) << (i % 64);
            }
        }
    }
    return lMask != 0 ? lMask : 1;
}

pthread_mutex_t* GetGlobalQueueLock()
{
    return &globalQueueLock;
}
