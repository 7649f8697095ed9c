#pragma once

#include "api/HArgList.h"
#include "api/HPxCommand.h"
#include "api/HStatus.h"

#include <new>

// Whether `reason` is the library's own out-of-memory reason for reading or
// writing `file` (`verb` "read" or "write"): the plug-in then says "out of
// memory" after its 'Cannot read "FILE": ', without blaming the file and
// without naming it twice.
bool IsOutOfMemoryReason(const char* reason, const char* verb, const char* file);

// Says that the command ran out of memory, naming the file of its -f
// argument ('Cannot read "FILE": out of memory'), and sets its result to
// "Fail".
void ReportOutOfMemory(const char* command, const char* verb, const HArgList& args);

// Runs the body of a file command (QMTImport, QMTExport). Running out of
// memory in it, where the library's importer or exporter did not already
// turn it into a failed read or write, ends the command as failed with the
// reason "out of memory" and the file named, instead of ending the host and
// the scene it holds. `verb` is "read" or "write".
template <class Body>
HStatus RunFileCommand(const char* command, const char* verb, const HArgList& args, Body body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory(command, verb, args);
        return HStatus::kFailure;
    }
}
