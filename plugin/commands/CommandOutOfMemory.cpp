#include "commands/CommandOutOfMemory.h"

#include "vqmtio/VQmtOutOfMemory.h"

void ReportOutOfMemory(const char* command, const char* verb, const HArgList& args)
{
    HString file;
    for (unsigned int i = 0; i + 1 < args.length(); ++i) {
        if (args.asString(i) == "-f" || args.asString(i) == "-file")
            file = args.asString(i + 1);
    }
    HPxCommand::displayError(HString(command) + " error: " +
                             HString(VQmtOutOfMemory::Reason(verb, file.asChar()).Buffer()));
    HPxCommand::setResult("Fail");
}
