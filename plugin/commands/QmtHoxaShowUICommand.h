/*
 * Command whose result is a text fixed at creation.
 */
#pragma once

#include "api/HPxCommand.h"

// QMTImportShowUI and QMTExportShowUI: withdrawn; they answer so.
class QmtHoxaShowUICommand : public HPxCommand
{
public:
    explicit QmtHoxaShowUICommand(const char* answer) : mAnswer(answer) {}
    HStatus doIt(const HArgList& args) override;

    static void* CreateImportShowUI();
    static void* CreateExportShowUI();

private:
    // Not copied; the creators pass string literals, which outlive the command.
    const char* mAnswer;
};
