/*
 * Answers two withdrawn script commands with a fixed sentence and a success status, so a script
 * that calls them carries on.
 */
#include "commands/QmtHoxaShowUICommand.h"

void* QmtHoxaShowUICommand::CreateImportShowUI()
{
    return new QmtHoxaShowUICommand("QMTImportShowUI is no longer supported via HXL script.");
}

void* QmtHoxaShowUICommand::CreateExportShowUI()
{
    return new QmtHoxaShowUICommand("QMTExportShowUI is no longer supported via HXL script.");
}

HStatus QmtHoxaShowUICommand::doIt(const HArgList&)
{
    setResult(mAnswer);
    return HStatus::kSuccess;
}
