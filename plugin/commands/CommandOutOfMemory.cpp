/*
 * Recognises an out-of-memory reason by comparing it with the text the library builds for the same
 * verb and file, and reports such a failure as a command's error and result.
 */
#include "commands/CommandOutOfMemory.h"

#include "vqmtio/VQmtOutOfMemory.h"

#include <cstring>

bool IsOutOfMemoryReason(const char* reason, const char* verb, const char* file)
{
    return reason != nullptr && std::strcmp(reason, VQmtOutOfMemory::Reason(verb, file).Buffer()) == 0;
}

void ReportOutOfMemory(const char* command, const char* verb, const HArgList& args)
{
    HString file;
    // Adding to i avoids the unsigned wrap that length() - 1 would have with no arguments; a
    // repeated flag's last value wins.
    for (unsigned int i = 0; i + 1 < args.length(); ++i) {
        if (args.asString(i) == "-f" || args.asString(i) == "-file")
            file = args.asString(i + 1);
    }
    HPxCommand::displayError(HString(command) + " error: Cannot " + verb + " \"" + file + "\": out of memory");
    HPxCommand::setResult("Fail");
}
