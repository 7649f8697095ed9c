#include "export/QmtHoxaExportOptions.h"

#include "vqmtio/VQmtIOSettings.h"

namespace {

const char kAnimationOption[] = "Export|IncludeGrp|Animation";
const char kReduceOption[] = "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed";
const char kAutoTangentsOnlyOption[] =
    "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|AutoTangentsOnly";

// The options of the export in progress; null outside an export.
const QmtHoxaExportOptions* gCurrent = nullptr;

bool ReadBool(const char* path, bool fallback)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    return settings != nullptr ? settings->GetBoolProp(path, fallback) : fallback;
}

} // namespace

QmtHoxaExportOptions QmtHoxaExportOptions::Read()
{
    QmtHoxaExportOptions options;
    options.mAnimation = ReadBool(kAnimationOption, true);
    options.mReduceKeys = ReadBool(kReduceOption, false);
    options.mReduceKeepsNonAutoKeys = ReadBool(kAutoTangentsOnlyOption, true);
    return options;
}

bool QmtHoxaExportOptions::Animation()
{
    return gCurrent != nullptr ? gCurrent->mAnimation : ReadBool(kAnimationOption, true);
}

bool QmtHoxaExportOptions::ReduceKeys()
{
    return gCurrent != nullptr ? gCurrent->mReduceKeys : ReadBool(kReduceOption, false);
}

bool QmtHoxaExportOptions::ReduceKeepsNonAutoKeys()
{
    return gCurrent != nullptr ? gCurrent->mReduceKeepsNonAutoKeys : ReadBool(kAutoTangentsOnlyOption, true);
}

QmtHoxaExportOptions::Scope::Scope() : mOptions(Read()), mOuter(gCurrent)
{
    gCurrent = &mOptions;
}

QmtHoxaExportOptions::Scope::~Scope()
{
    gCurrent = mOuter;
}
