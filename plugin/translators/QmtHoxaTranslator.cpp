/*
 * Routes the host's open and save calls to the shared RunTransfer helper as import and export
 * commands.
 */
#include "translators/QmtHoxaTranslator.h"

#include "vqmtio/VQmtIOSettings.h"

void* QmtHoxaTranslator::creator()
{
    return new QmtHoxaTranslator;
}

HStatus QmtHoxaTranslator::reader(const HFileObject& file, const HString&, FileAccessMode)
{
    return RunTransfer("QMTImport", file);
}

HStatus QmtHoxaTranslator::writer(const HFileObject& file, const HString&, FileAccessMode)
{
    // Without a settings object the export still runs, with no selection flag stored.
    if (VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef())
        settings->SetBoolProp("Export|IncludeGrp|SelectionOnly", ExportsSelection());
    return RunTransfer("QMTExport", file);
}
