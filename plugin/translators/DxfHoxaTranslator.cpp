#include "translators/DxfHoxaTranslator.h"

#include "vqmtio/VQmtIOSettings.h"

namespace {
const char kImportShowUI[] = "Import|AdvOptGrp|UI|ShowUIMode";
const char kMergeMode[] = "Import|IncludeGrp|MergeMode";
const char kExportShowUI[] = "Export|AdvOptGrp|UI|ShowUIMode";
const char kSelectionOnly[] = "Export|IncludeGrp|SelectionOnly";
} // namespace

void* DxfHoxaTranslator::creator()
{
    return new DxfHoxaTranslator;
}

HStatus DxfHoxaTranslator::reader(const HFileObject& file, const HString&, FileAccessMode)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    if (settings == nullptr)
        return RunTransfer("QMTImport", file);
    const bool showUI = settings->GetBoolProp(kImportShowUI, true);
    settings->SetBoolProp(kImportShowUI, false);
    const int mergeMode = settings->GetEnumProp(kMergeMode, 0);
    settings->SetEnumProp(kMergeMode, 0);
    const HStatus status = RunTransfer("QMTImport", file);
    settings->SetEnumProp(kMergeMode, mergeMode);
    settings->SetBoolProp(kImportShowUI, showUI);
    return status;
}

HStatus DxfHoxaTranslator::writer(const HFileObject& file, const HString&, FileAccessMode)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    if (settings == nullptr)
        return RunTransfer("QMTExport", file);
    settings->SetBoolProp(kSelectionOnly, ExportsSelection());
    const bool showUI = settings->GetBoolProp(kExportShowUI, true);
    settings->SetBoolProp(kExportShowUI, false);
    const HStatus status = RunTransfer("QMTExport", file);
    settings->SetBoolProp(kExportShowUI, showUI);
    return status;
}
