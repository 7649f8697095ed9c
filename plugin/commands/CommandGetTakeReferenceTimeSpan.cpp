/*
 * Answers a script's query for one take's reference time span, read from the shared held importer.
 */
#include "commands/CommandGetTakeReferenceTimeSpan.h"

#include "object/VQmtTakeInfo.h"
#include "import/QmtHoxaImport.h"
#include "vqmtio/VQmtImporter.h"

void* CommandGetTakeReferenceTimeSpan::creator()
{
    return new CommandGetTakeReferenceTimeSpan;
}

CommandGetTakeReferenceTimeSpan::~CommandGetTakeReferenceTimeSpan() = default;

HStatus CommandGetTakeReferenceTimeSpan::doIt(const HArgList& args)
{
    int take = 0;
    if (!CheckTakeQuery(args, 1, "Use syntax: QMTGetTakeReferenceTimeSpan takeindex"))
        return HStatus::kFailure;
    if (!ReadTakeIndex(args, take))
        return HStatus::kFailure;
    // Differs from the local span query only in the field passed on. The two checks must come
    // first, as the pointers are not tested here.
    SetTimeSpanResult(smImporter->GetImporter()->GetTakeInfo(take)->mReferenceTimeSpan);
    return HStatus::kSuccess;
}
