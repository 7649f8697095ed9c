/*
 * Answers a script's query for one take's description, read from the importer that the import
 * commands share.
 */
#include "commands/CommandGetTakeComment.h"

#include "object/VQmtTakeInfo.h"
#include "import/QmtHoxaImport.h"
#include "vqmtio/VQmtImporter.h"

void* CommandGetTakeComment::creator()
{
    return new CommandGetTakeComment;
}

CommandGetTakeComment::~CommandGetTakeComment() = default;

HStatus CommandGetTakeComment::doIt(const HArgList& args)
{
    int take = 0;
    if (!CheckTakeQuery(args, 1, "Use syntax: QMTGetTakeComment takeindex"))
        return HStatus::kFailure;
    if (!ReadTakeIndex(args, take))
        return HStatus::kFailure;
    // Both checks above must pass first, since this line follows the importer and take pointers
    // without testing them.
    setResult(HString(smImporter->GetImporter()->GetTakeInfo(take)->mDescription.Buffer()));
    return HStatus::kSuccess;
}
