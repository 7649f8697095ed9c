/*
 * Answers a script's query for one take's local time span, read from the shared held importer.
 */
#include "commands/CommandGetTakeLocalTimeSpan.h"

#include "object/VQmtTakeInfo.h"
#include "import/QmtHoxaImport.h"
#include "vqmtio/VQmtImporter.h"

void* CommandGetTakeLocalTimeSpan::creator()
{
    return new CommandGetTakeLocalTimeSpan;
}

CommandGetTakeLocalTimeSpan::~CommandGetTakeLocalTimeSpan() = default;

HStatus CommandGetTakeLocalTimeSpan::doIt(const HArgList& args)
{
    int take = 0;
    if (!CheckTakeQuery(args, 1, "Use syntax: QMTGetTakeLocalTimeSpan takeindex"))
        return HStatus::kFailure;
    if (!ReadTakeIndex(args, take))
        return HStatus::kFailure;
    // Reached only after both checks, as neither pointer is tested here. The base class's
    // SetTimeSpanResult forms the answer.
    SetTimeSpanResult(smImporter->GetImporter()->GetTakeInfo(take)->mLocalTimeSpan);
    return HStatus::kSuccess;
}
