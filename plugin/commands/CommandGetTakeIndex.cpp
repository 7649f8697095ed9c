/*
 * Finds a take by name with a linear search through the shared held importer's takes, and fails
 * with an error when none matches.
 */
#include "commands/CommandGetTakeIndex.h"

#include "object/VQmtTakeInfo.h"
#include "import/QmtHoxaImport.h"
#include "vqmtio/VQmtImporter.h"

void* CommandGetTakeIndex::creator()
{
    return new CommandGetTakeIndex;
}

CommandGetTakeIndex::~CommandGetTakeIndex() = default;

HStatus CommandGetTakeIndex::doIt(const HArgList& args)
{
    if (!CheckTakeQuery(args, 1, "Use syntax: QMTGetTakeIndex takename"))
        return HStatus::kFailure;
    const HString name = args.asString(0);
    VQmtImporter* importer = smImporter->GetImporter();
    for (int i = 0; i < importer->GetTakeCount(); ++i) {
        const VQmtTakeInfo* info = importer->GetTakeInfo(i);
        // Takes without info are passed over, yet still count towards the index.
        if (info != nullptr && info->mName == name.asChar()) {
            // The loop counts from 0 and scripts from 1, so a match at i = 0 answers 1.
            setResult(i + 1);
            return HStatus::kSuccess;
        }
    }
    displayError("No such take.");
    return HStatus::kFailure;
}
