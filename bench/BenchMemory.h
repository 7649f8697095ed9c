#pragma once

// Memory figures of the benchmark programs: resident sizes of the process
// and its peak, which can be started afresh before a step; the time and
// peak memory of one step.

#include "BenchClock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/mman.h>

namespace bench {

// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); -1 when
// missing.
inline long StatusKb(const char* field)
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    char line[256];
    long kb = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof(line), status) != nullptr) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kb = std::atol(line + length + 1);
            break;
        }
    }
    std::fclose(status);
    return kb;
}

// Starts the peak resident size afresh at the current size, the memory
// freed before handed back first so that it does not hide new growth.
inline bool ResetPeak()
{
    malloc_trim(0);
    FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (refs == nullptr)
        return false;
    const bool written = std::fputs("5", refs) >= 0;
    return std::fclose(refs) == 0 && written;
}

// Wall and CPU seconds of one call, and the most memory the process held
// during it above what it held before (kilobytes; negative where the
// system cannot tell).
struct Time
{
    double mWall = 0.0;
    double mCpu = 0.0;
    long mPeakKb = -1;
};

template <class Call>
Time Measure(Call call)
{
    const bool peak = ResetPeak();
    const long before = StatusKb("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuSeconds();
    call();
    Time time{SecondsSince(start), CpuSeconds() - cpu};
    const long high = StatusKb("VmHWM");
    if (peak && before >= 0 && high >= before)
        time.mPeakKb = high - before;
    return time;
}

// The system's price, at this moment, for `bytes` of memory the process
// has never touched: a block mapped afresh, advised for large pages as the
// library advises its large arrays, and written once. The time of the
// advice and the writing goes to `time` (no peak memory); false when the
// block cannot be mapped.
inline bool FreshMemory(size_t bytes, Time& time)
{
    time = Time();
    if (bytes == 0)
        return true;
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return false;
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuSeconds();
    madvise(block, bytes, MADV_HUGEPAGE);
    std::memset(block, 1, bytes);
    time.mWall = SecondsSince(start);
    time.mCpu = CpuSeconds() - cpu;
    munmap(block, bytes);
    return true;
}

} // namespace bench
