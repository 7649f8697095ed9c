#pragma once

// Makes one chosen allocation fail, as running out of memory does: the
// library's allocation hooks then give null, and operator new throws
// std::bad_alloc in a test program that replaces it to ask here
// (memory/ReplacedNew.cpp). Allocations are numbered from 1 as they come
// once armed, whatever their kind; the tests count a run's allocations
// first, then fail one at chosen points of it. The counting run also
// learns which allocations the joins of made objects to their holders make
// (VQmtMadeObject::HandOn), so that a test can fail each of those: those of
// the first join at each place that joins (a read joins each of its objects
// to its document at one place, the same way each time).

#include "../../../common/LeakChecks.h"
#include "base/core/QmtSdkMemory.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace qmttest {
class FailingAllocations
{
public:
    enum EKind
    {
        eHooks = 1,
        eNew = 2
    };

    // Numbers the allocations from now on; the one numbered failAt (0:
    // none) fails when it is of one of the kinds. What a run stopped by the
    // failure leaves allocated is not reported as leaked unless leaksChecked:
    // these tests are about what the run reports and what it leaves on disk.
    static void Arm(unsigned long failAt, int kinds, bool leaksChecked = false)
    {
        State& state = Get();
        if (!state.armed) {
            state.leaksIgnored = !leaksChecked;
            if (state.leaksIgnored)
                QMT_LEAKS_IGNORED_BEGIN();
        }
        state.count = 0;
        state.failAt = failAt;
        state.kinds = kinds;
        state.joinsWatched.clear();
        state.sites.clear();
        state.joins.clear();
        state.armed = true;
        QmtSdkSetJoinWatcher(&WatchJoin);
        SetMallocHandler(&Malloc);
        SetCallocHandler(&Calloc);
        SetReallocHandler(&Realloc);
    }
    // Back to the C library's allocator; the allocations numbered.
    static unsigned long Disarm()
    {
        State& state = Get();
        if (state.armed && state.leaksIgnored)
            QMT_LEAKS_IGNORED_END();
        state.armed = false;
        SetMallocHandler(&std::malloc);
        SetCallocHandler(&std::calloc);
        SetReallocHandler(&std::realloc);
        return state.count;
    }
    // Numbers an allocation of the kind; whether it is to fail.
    static bool Fails(EKind kind)
    {
        State& state = Get();
        if (!state.armed || state.noting)
            return false;
        ++state.count;
        if (!state.joinsWatched.empty() && state.joinsWatched.back()) {
            // The list's own allocation is not numbered.
            state.noting = true;
            state.joins.emplace_back(state.count, kind);
            state.noting = false;
        }
        return (state.kinds & kind) != 0 && state.count == state.failAt;
    }
    // The allocations made inside the first join at each place since armed,
    // with their kinds, in the order they came.
    static const std::vector<std::pair<unsigned long, int>>& JoinAllocations() { return Get().joins; }

private:
    struct State
    {
        bool armed = false;
        bool leaksIgnored = false;
        bool noting = false;
        // Per join under way, the innermost last: whether its allocations
        // are noted (the first join of its place).
        std::vector<bool> joinsWatched;
        std::vector<const void*> sites;
        std::vector<std::pair<unsigned long, int>> joins;
        unsigned long count = 0;
        unsigned long failAt = 0;
        int kinds = 0;
    };
    static State& Get()
    {
        static State state;
        return state;
    }
    static void WatchJoin(bool begins, const void* site)
    {
        State& state = Get();
        if (!state.armed)
            return;
        state.noting = true;
        if (!begins) {
            if (!state.joinsWatched.empty())
                state.joinsWatched.pop_back();
        } else if (std::find(state.sites.begin(), state.sites.end(), site) != state.sites.end()) {
            state.joinsWatched.push_back(false);
        } else {
            state.sites.push_back(site);
            state.joinsWatched.push_back(true);
        }
        state.noting = false;
    }
    static void* Malloc(size_t size) { return Fails(eHooks) ? nullptr : std::malloc(size); }
    static void* Calloc(size_t count, size_t size) { return Fails(eHooks) ? nullptr : std::calloc(count, size); }
    static void* Realloc(void* memory, size_t size)
    {
        // A size of 0 frees: nothing to fail.
        if (size != 0 && Fails(eHooks))
            return nullptr;
        return std::realloc(memory, size);
    }
};
} // namespace qmttest
