#include "translators/DaeHoxaTranslator.h"

#include "vqmtio/VQmtIOSettings.h"

namespace {
const char kImportShowUI[] = "Import|AdvOptGrp|UI|ShowUIMode";
const char kExportShowUI[] = "Export|AdvOptGrp|UI|ShowUIMode";
const char kSelectionOnly[] = "Export|IncludeGrp|SelectionOnly";
} // namespace

void* DaeHoxaTranslator::creator()
{
    return new DaeHoxaTranslator;
}

HStatus DaeHoxaTranslator::reader(const HFileObject& file, const HString&, FileAccessMode)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    if (settings == nullptr)
        return RunTransfer("QMTImport", file);
    const bool showUI = settings->GetBoolProp(kImportShowUI, true);
    settings->SetBoolProp(kImportShowUI, false);
    const HStatus status = RunTransfer("QMTImport", file);
    settings->SetBoolProp(kImportShowUI, showUI);
    return status;
}

HStatus DaeHoxaTranslator::writer(const HFileObject& file, const HString&, FileAccessMode)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    if (settings == nullptr)
        return RunTransfer("QMTExport", file);
    const bool selectionOnly = settings->GetBoolProp(kSelectionOnly, false);
    const bool showUI = settings->GetBoolProp(kExportShowUI, true);
    settings->SetBoolProp(kExportShowUI, false);
    settings->SetBoolProp(kSelectionOnly, ExportsSelection());
    const HStatus status = RunTransfer("QMTExport", file);
    settings->SetBoolProp(kSelectionOnly, selectionOnly);
    settings->SetBoolProp(kExportShowUI, showUI);
    return status;
}
