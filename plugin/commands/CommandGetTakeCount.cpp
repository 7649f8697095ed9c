/*
 * Answers a script's query for the number of takes, read from the shared held importer once
 * CheckTakeQuery has accepted a call with no arguments.
 */
#include "commands/CommandGetTakeCount.h"

#include "object/VQmtTakeInfo.h"
#include "import/QmtHoxaImport.h"
#include "vqmtio/VQmtImporter.h"

void* CommandGetTakeCount::creator()
{
    return new CommandGetTakeCount;
}

CommandGetTakeCount::~CommandGetTakeCount() = default;

HStatus CommandGetTakeCount::doIt(const HArgList& args)
{
    if (!CheckTakeQuery(args, 0, "Use syntax: QMTGetTakeCount"))
        return HStatus::kFailure;
    setResult(smImporter->GetImporter()->GetTakeCount());
    return HStatus::kSuccess;
}
