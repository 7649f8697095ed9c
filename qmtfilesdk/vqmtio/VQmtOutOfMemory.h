#pragma once

#include "base/core/QmtSdkMemory.h"
#include "base/core/VError.h"
#include "base/core/VString.h"

#include <new>

// Running out of memory in a read or a write. The importer and the exporter
// run each step of a reader or a writer through Run: a std::bad_alloc thrown
// in it, or a null that the library's allocation entry points gave while it
// ran, makes the step a failure with the reason "out of memory" and the file
// named, instead of ending the process (and a host with its scene) or
// passing a read that lost records for a success.
class VQmtOutOfMemory
{
public:
    enum EOutcome
    {
        eSucceeded,
        eFailed,
        // The step threw: the reader or writer stopped half-way and is in no
        // state to go on.
        eThrown,
        // The step ended while an allocation had failed in it: whatever it
        // reported, something may be missing.
        eRanShort
    };

    // The step may move `settled` (given the failures counted when it
    // starts) to the count of a point past which nothing it made can lack
    // anything (a file put in place whole): failures up to there then do not
    // make it run short.
    template <class Step>
    static EOutcome Run(Step&& step, unsigned long* settled = nullptr)
    {
        unsigned long before = QmtSdkAllocationFailures();
        if (settled != nullptr)
            *settled = before;
        bool result = false;
        try {
            result = step();
        } catch (const std::bad_alloc&) {
            return eThrown;
        }
        if (settled != nullptr)
            before = *settled;
        if (QmtSdkAllocationFailures() != before)
            return eRanShort;
        return result ? eSucceeded : eFailed;
    }

    // Runs the step; when memory ran out in it, calls giveUp with the
    // outcome (eThrown or eRanShort) so that the caller can drop what the
    // step left half-done, sets error `id` to the reason (verb "read" or
    // "write", the file's name) and gives false. A throw is noted as a
    // failed allocation, so that a step around this one (a reader reading a
    // nested scene) learns of it too.
    template <class Step, class GiveUp>
    static bool Guard(Step&& step, GiveUp&& giveUp, VError& error, int id, const char* verb, const char* fileName,
                      unsigned long* settled = nullptr)
    {
        const EOutcome outcome = Run(step, settled);
        if (outcome == eSucceeded || outcome == eFailed)
            return outcome == eSucceeded;
        if (outcome == eThrown)
            QmtSdkNoteAllocationFailure();
        giveUp(outcome);
        error.SetLastError(id, Reason(verb, fileName));
        return false;
    }

    // 'could not read "name": out of memory' (the verb "read" or "write").
    static VString Reason(const char* verb, const char* fileName);
};
