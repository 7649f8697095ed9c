// Nothing of the library, of the host's library or of the plug-in allocates
// before it is used:
// no static object's constructor (a mutex, a string, a map, a registry)
// takes memory while the program starts, so that a program given too little
// memory ends with the loader's refusal or with its own "out of memory", not
// inside a static initialiser.
//
// The program links every object of the library and counts what operator
// new and the library's allocation hooks hand out from its first static
// initialiser on (a constructor that runs before every other of the
// program) to main; in main it counts the loading of the host's library
// and then of the plug-in the same way.
// A plain program without a test framework: a framework's own registrations
// would allocate before main. It prints where each allocation came from.

#include "base/core/QmtSdkMemory.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_print_stack_trace();
#endif

namespace {

std::atomic<bool> gCounting{false};
std::atomic<unsigned long> gCounted{0};

void Count()
{
    if (!gCounting.load(std::memory_order_relaxed))
        return;
    gCounted.fetch_add(1, std::memory_order_relaxed);
#if defined(__SANITIZE_ADDRESS__)
    // The stack of the first few, so that a new one is found at once.
    if (gCounted.load(std::memory_order_relaxed) <= 32) {
        gCounting = false;
        std::fputs("allocation while starting:\n", stderr);
        __sanitizer_print_stack_trace();
        gCounting = true;
    }
#endif
}

void* CountingMalloc(size_t size)
{
    Count();
    return std::malloc(size);
}
void* CountingCalloc(size_t count, size_t size)
{
    Count();
    return std::calloc(count, size);
}
void* CountingRealloc(void* memory, size_t size)
{
    if (size != 0)
        Count();
    return std::realloc(memory, size);
}

// Runs before the static initialisers of every other source of the program.
__attribute__((constructor(101))) void StartCounting()
{
    SetMallocHandler(&CountingMalloc);
    SetCallocHandler(&CountingCalloc);
    SetReallocHandler(&CountingRealloc);
    gCounting = true;
}

} // namespace

void* operator new(std::size_t size)
{
    Count();
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}
void* operator new[](std::size_t size)
{
    return ::operator new(size);
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

int main()
{
    gCounting = false;
    const unsigned long beforeMain = gCounted.exchange(0);
    std::printf("allocations before main: %lu\n", beforeMain);
    int result = beforeMain == 0 ? 0 : 1;
#if defined(QMT_PLUGIN_FILE)
#if defined(QMT_HOST_API_FILE)
    // The host's library comes first, as the host program loads it before
    // main: its script engine is made when a text first runs.
    gCounting = true;
    void* host = dlopen(QMT_HOST_API_FILE, RTLD_NOW | RTLD_GLOBAL);
    gCounting = false;
    const unsigned long hostLoading = gCounted.exchange(0);
    if (host == nullptr) {
        std::printf("the host's library did not load: %s\n", dlerror());
        return 1;
    }
    std::printf("allocations while loading the host's library: %lu\n", hostLoading);
    if (hostLoading != 0)
        result = 1;
#endif
    gCounting = true;
    void* plugin = dlopen(QMT_PLUGIN_FILE, RTLD_NOW | RTLD_LOCAL);
    gCounting = false;
    const unsigned long loading = gCounted.exchange(0);
    if (plugin == nullptr) {
        std::printf("the plug-in did not load: %s\n", dlerror());
        result = 1;
    } else {
        std::printf("allocations while loading the plug-in: %lu\n", loading);
        if (loading != 0)
            result = 1;
        dlclose(plugin);
    }
#endif
    SetMallocHandler(&std::malloc);
    SetCallocHandler(&std::calloc);
    SetReallocHandler(&std::realloc);
    return result;
}
