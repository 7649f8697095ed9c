#pragma once

#include "api/HPxCommand.h"

// The preset commands of one side (import or export):
// - QMTResetImport / QMTResetExport: reload the factory preset from the
//   plug-in's folder; "Success" as result.
// - QMTLoadImportPresetFile / QMTLoadExportPresetFile -f <path>: load a
//   preset file of the side's extension; no result.
// A missing or unreadable preset fails.
class QmtHoxaPresetCommand : public HPxCommand
{
public:
    QmtHoxaPresetCommand(bool import, bool reset) : mImport(import), mReset(reset) {}
    HStatus doIt(const HArgList& args) override;

    static void* CreateResetImport();
    static void* CreateResetExport();
    static void* CreateLoadImportPresetFile();
    static void* CreateLoadExportPresetFile();

    // The factory preset of the side, in the plug-in's folder.
    static HString FactoryPresetPath(bool import);

private:
    HStatus Reset(const HArgList& args);
    HStatus Load(const HArgList& args);

    bool mImport;
    bool mReset;
};
