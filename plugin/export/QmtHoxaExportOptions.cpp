/*
 * Answers questions about export options from one snapshot while an export runs. Making a Scope
 * reads the three settings and points gCurrent at its own copy. The static questions go through
 * Current(), which copies that snapshot, or calls Read() again when gCurrent is null.
 */
#include "export/QmtHoxaExportOptions.h"

#include "export/QmtHoxaExport.h"

namespace {

const char kAnimationOption[] = "Export|IncludeGrp|Animation";
const char kReduceOption[] = "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed";
const char kAutoTangentsOnlyOption[] =
    "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|AutoTangentsOnly";

// The options of the export in progress; null outside an export.
const QmtHoxaExportOptions* gCurrent = nullptr;

} // namespace

QmtHoxaExportOptions QmtHoxaExportOptions::Read()
{
    QmtHoxaExportOptions options;
    options.mAnimation = QmtHoxaExport::OptionBool(kAnimationOption, true);
    options.mReduceKeys = QmtHoxaExport::OptionBool(kReduceOption, false);
    options.mReduceKeepsNonAutoKeys = QmtHoxaExport::OptionBool(kAutoTangentsOnlyOption, true);
    return options;
}

// Outside an export every question reads the settings afresh.
QmtHoxaExportOptions QmtHoxaExportOptions::Current()
{
    return gCurrent != nullptr ? *gCurrent : Read();
}

bool QmtHoxaExportOptions::Animation()
{
    return Current().mAnimation;
}

bool QmtHoxaExportOptions::ReduceKeys()
{
    return Current().mReduceKeys;
}

bool QmtHoxaExportOptions::ReduceKeepsNonAutoKeys()
{
    return Current().mReduceKeepsNonAutoKeys;
}

QmtHoxaExportOptions::Scope::Scope() : mOptions(Read()), mOuter(gCurrent)
{
    gCurrent = &mOptions;
}

// Scopes must end in the reverse order of their making. Each puts back the pointer it found, so
// the outer copy answers again once the inner scope is gone.
QmtHoxaExportOptions::Scope::~Scope()
{
    gCurrent = mOuter;
}
