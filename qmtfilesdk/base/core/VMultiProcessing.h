#pragma once

// Multiprocessing services of the base library: the process-wide record with
// the clock ratio and the main-thread object, the processor affinity masks and
// the global queue lock.
//
// The clock service converts readings of the library's clock counter into
// microseconds: counter * numerator / denominator + offset. On this platform
// the counter is a monotonic microsecond source, so its frequency is 1 MHz and
// the ratio is 1/1; the frequency query can be replaced for tests.

#include <pthread.h>
#include <cstdint>

class VMpThread;

// Services of vMpInit and vMpUnInit.
enum
{
    kVMpServiceClock = 1,
    kVMpServiceThreads = 2,
    kVMpServiceAll = kVMpServiceClock | kVMpServiceThreads
};

struct VMpInfoRecord
{
    uint64_t mAllProcessorsMask;    // what the affinity text "All" stands for
    int64_t mTimerOffset;           // microseconds added to every reading
    int64_t mTimerRatioNumerator;   // counter * numerator / denominator = microseconds
    int64_t mTimerRatioDenominator; // 0 when the clock frequency is unknown
    uint32_t mInitialisedServices;  // kVMpServiceClock | kVMpServiceThreads
    VMpThread* mMainThread;         // owned; the thread that started the library
};

// The process-wide record, all zero at load.
extern VMpInfoRecord vMpInfo;

// Initialises each requested service not yet initialised (clock first);
// returns the word of initialised services.
uint32_t vMpInit(uint32_t pRequested);

// Stops the requested services; returns the word of initialised services.
// The clock ratio stays as it is.
uint32_t vMpUnInit(uint32_t pRequested);

// Parses an affinity text: null gives the default, "All" (any case) the
// all-processors mask, otherwise bit i (modulo 64) is set for every '1' at
// position i. Never returns 0 (0 becomes 1, processor 0).
uint64_t vMpGetAffinity(const char* pText, uint64_t pDefault);

// The process-wide queue lock (priority inheritance, not recursive), which
// callers lock and unlock themselves.
extern pthread_mutex_t globalQueueLock;
pthread_mutex_t* GetGlobalQueueLock();

// Clock ---------------------------------------------------------------------

// Function that yields the clock counter's frequency in hertz, 0 when unknown.
typedef uint64_t (*VMpClockFrequencyQuery)();

// The frequency of the clock counter: 1000000 (a microsecond counter) unless
// the query was replaced.
uint64_t vMpGetClockFrequency();

// Replaces the frequency query (null restores the default one); returns the
// query in force before. The next start of the clock service uses it.
VMpClockFrequencyQuery vMpSetClockFrequencyQuery(VMpClockFrequencyQuery pQuery);

// Reduces 1000000 / frequency to the smallest ratio numerator / denominator.
// A frequency of 0 gives 1 / 0 (unknown).
void vMpComputeTimerRatio(uint64_t pFrequency, int64_t& pNumerator, int64_t& pDenominator);

// Reads the clock counter: microseconds of a monotonic clock.
uint64_t vMpReadClockCounter();

// Converts a counter reading to microseconds with the ratio and offset of
// vMpInfo: (counter * numerator, modulo 2^64) / denominator + offset, in
// unsigned 64-bit arithmetic. A denominator of 0 (unknown frequency) counts as
// 1, so the reading is taken as microseconds and nothing divides by zero.
uint64_t vMpClockToMicroseconds(uint64_t pCounter);
