#pragma once

#include "base/core/QmtSdkMemory.h"

#include <new>

// Putting the caller's document back after a write, also after one that
// ran out of memory: the putting back may need memory too, and must
// neither throw (it runs while a throw unwinds) nor stop half-way.
class RestoreSteps
{
public:
    // Times a step is tried while an allocation fails in it: the memory
    // the stopped write held is free again by then.
    static const int kTries = 8;

    // Runs a step that puts something back as it was, again while an
    // allocation fails in it (a throw, or a null counted by the library's
    // allocation entry points). The step looks at the state it finds, so
    // that a second run finishes what the first left.
    template <class Step>
    static void RunToTheEnd(Step&& step)
    {
        for (int attempt = 0; attempt < kTries; ++attempt) {
            const unsigned long before = QmtSdkAllocationFailures();
            try {
                step();
            } catch (const std::bad_alloc&) {
                QmtSdkNoteAllocationFailure();
                continue;
            }
            if (QmtSdkAllocationFailures() == before)
                return;
        }
    }
};
