/*
 * Answers a script's query for one take's name, read from the shared held importer; it is the
 * reverse of the lookup by name.
 */
#include "commands/CommandGetTakeName.h"

#include "object/VQmtTakeInfo.h"
#include "import/QmtHoxaImport.h"
#include "vqmtio/VQmtImporter.h"

void* CommandGetTakeName::creator()
{
    return new CommandGetTakeName;
}

CommandGetTakeName::~CommandGetTakeName() = default;

HStatus CommandGetTakeName::doIt(const HArgList& args)
{
    int take = 0;
    if (!CheckTakeQuery(args, 1, "Use syntax: QMTGetTakeName takeindex"))
        return HStatus::kFailure;
    if (!ReadTakeIndex(args, take))
        return HStatus::kFailure;
    // The pointers are followed untested, so both checks must stay ahead of this line.
    setResult(HString(smImporter->GetImporter()->GetTakeInfo(take)->mName.Buffer()));
    return HStatus::kSuccess;
}
