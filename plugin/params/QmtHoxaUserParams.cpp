#include "params/QmtHoxaUserParams.h"

#include "core/QmtHoxaPluginFolder.h"

#include "api/HAnimControl.h"
#include "api/HGlobal.h"
#include "api/HStringArray.h"
#include "base/containers/VArrayTemplate.h"
#include "base/files/VConfigFile.h"
#include "convert/QmtHoxaUtility.h"
#include "ui/VQmtUserParamEntry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <strings.h>

namespace {

QmtHoxaUserParams* oneUserParams = nullptr;
int sgCurrentSystemUnits = 0;
int sgCurrentSystemFrameRate = 0;
char buff[8];

enum class Resets
{
    Import,
    Export,
    Both,
    None, // back to the default only when the whole table is rebuilt
    Computed,
};

struct Row
{
    unsigned int id;
    const char* key;
    int type;
    const char* value; // booleans: "true" or "false"
    Resets reset;
};

using E = VQmtUserParamEntry;
using P = QmtHoxaUserParams;

const Row kRows[] = {
    {P::kImportShowUI, "kImportShowUI", E::eBoolean, "true", Resets::Import},
    {P::kImportForceWeightNormalize, "kImportForceWeightNormalize", E::eBoolean, "false", Resets::Import},
    {P::kImportDeformNullsAsJoints, "kImportDeformNullsAsJoints", E::eBoolean, "false", Resets::Import},
    {P::kImportHardEdges, "kImportHardEdges", E::eBoolean, "false", Resets::Import},
    {P::kImportOverrideNormalsLock, "kImportOverrideNormalsLock", E::eBoolean, "false", Resets::Import},
    {P::kProtectDrivenKeys, "kProtectDrivenKeys", E::eBoolean, "false", Resets::Import},
    {P::kSetLockedAttrib, "kSetLockedAttrib", E::eBoolean, "false", Resets::Import},
    {P::kMergeAnimationLayers, "kMergeAnimationLayers", E::eBoolean, "true", Resets::Import},
    {P::kImportConstraints, "kImportConstraints", E::eBoolean, "false", Resets::Import},
    {P::kImportKeepFrameRate, "kImportKeepFrameRate", E::eBoolean, "false", Resets::Import},
    {P::kImportSmoothing, "kImportSmoothing", E::eBoolean, "true", Resets::Import},
    {P::kImportBlindData, "kImportBlindData", E::eBoolean, "false", Resets::None},
    {P::kImportAttenuationAsIntensityCurve, "kImportAttenuationAsIntensityCurve", E::eBoolean, "false", Resets::None},
    {P::kImportAxisConversion, "kImportAxisConversion", E::eBoolean, "true", Resets::Computed},
    {P::kImportScaleConversion, "kImportScaleConversion", E::eBoolean, "false", Resets::Computed},
    {P::kImportUpAxis, "kImportUpAxis", E::eNumber, "1.000000", Resets::Computed},
    {P::kImportScaleFactor, "kImportScaleFactor", E::eNumber, "1.000000", Resets::Computed},
    {P::kImportPointCache, "kImportPointCache", E::eBoolean, "true", Resets::Import},
    {P::kExportShowUI, "kExportShowUI", E::eBoolean, "true", Resets::Export},
    {P::kExportSelectionOnly, "kExportSelectionOnly", E::eBoolean, "false", Resets::Export},
    {P::kExportAnimationOnly, "kExportAnimationOnly", E::eBoolean, "false", Resets::Export},
    {P::kExportHardEdges, "kExportHardEdges", E::eBoolean, "false", Resets::Export},
    {P::kExportBypassRrsInheritance, "kExportBypassRrsInheritance", E::eBoolean, "false", Resets::Export},
    {P::kExportConstraints, "kExportConstraints", E::eBoolean, "false", Resets::Export},
    {P::kExportBakeComplexAnimation, "kExportBakeComplexAnimation", E::eBoolean, "false", Resets::Export},
    {P::kExportBakeFrameStart, "kExportBakeFrameStart", E::eNumber, "1.000000", Resets::Export},
    {P::kExportBakeFrameEnd, "kExportBakeFrameEnd", E::eNumber, "30.000000", Resets::Export},
    {P::kExportBakeFrameStep, "kExportBakeFrameStep", E::eNumber, "1.000000", Resets::Export},
    {P::kExportBakeFrameStartNoReset, "kExportBakeFrameStartNoReset", E::eBoolean, "false", Resets::Export},
    {P::kExportBakeFrameEndNoReset, "kExportBakeFrameEndNoReset", E::eBoolean, "false", Resets::Export},
    {P::kExportBakeFrameStepNoReset, "kExportBakeFrameStepNoReset", E::eBoolean, "false", Resets::Export},
    {P::kExportSmoothing, "kExportSmoothing", E::eBoolean, "true", Resets::Export},
    {P::kExportBlindData, "kExportBlindData", E::eBoolean, "false", Resets::None},
    {P::kExportInstances, "kExportInstances", E::eBoolean, "true", Resets::Export},
    {P::kExportPointCache, "kExportPointCache", E::eBoolean, "false", Resets::Export},
    {P::kExportQuickSelectNameAsPointCache, "kExportQuickSelectNameAsPointCache", E::eText, "", Resets::Export},
    {P::kExportScaleFactor, "kExportScaleFactor", E::eNumber, "1.000000", Resets::None},
    {P::kExportAxisConversion, "kExportAxisConversion", E::eNumber, "2.000000", Resets::Computed},
    {P::kExportUpAxis, "kExportUpAxis", E::eNumber, "1.000000", Resets::Computed},
    {P::kExportCharacter, "kExportCharacter", E::eBoolean, "false", Resets::Export},
    {P::kImportCharacter, "kImportCharacter", E::eBoolean, "false", Resets::Import},
    {P::kImportDXFObjectDerivation, "kImportDXFObjectDerivation", E::eText, "kByLayer", Resets::Import},
    {P::kImportDXFWeldVertices, "kImportDXFWeldVertices", E::eBoolean, "true", Resets::Import},
    {P::kExportDXFDeformedModels, "kExportDXFDeformedModels", E::eBoolean, "true", Resets::Export},
    // The address of the published version list is a setting of the
    // installation; empty until one is configured.
    {P::kPluginVersionsURL, "kPluginVersionsURL", E::eText, "", Resets::Both},
    {P::kExportNurbsAs, "kExportNurbsAs", E::eNumber, "0.000000", Resets::Export},
};

const char* const kDerivations[] = {"kByLayer", "kByEntity", "kByBlock"};

std::string EscapeLineFeeds(const char* text)
{
    std::string out;
    for (const char* c = text; c != nullptr && *c != 0; ++c) {
        if (*c == '\n')
            out += "\\n";
        else if (*c != '\r')
            out += *c;
    }
    return out;
}

std::string UnescapeLineFeeds(const char* text)
{
    std::string out;
    for (const char* c = text; *c != 0; ++c) {
        if (c[0] == '\\' && c[1] == 'n') {
            out += '\n';
            ++c;
        } else {
            out += *c;
        }
    }
    return out;
}

} // namespace

const char* asStr(bool value)
{
    std::snprintf(buff, sizeof buff, "%s", value ? "true" : "false");
    return buff;
}

// ---- Process-wide object ------------------------------------------------------------------

void QmtHoxaUserParams::AllocateUserParams()
{
    if (oneUserParams == nullptr)
        oneUserParams = new QmtHoxaUserParams();
}

QmtHoxaUserParams* QmtHoxaUserParams::UserParamsRef()
{
    AllocateUserParams();
    return oneUserParams;
}

void QmtHoxaUserParams::FreeUserParams()
{
    QmtHoxaUserParams* params = oneUserParams;
    oneUserParams = nullptr;
    delete params;
}

VString QmtHoxaUserParams::GetRegistryPath()
{
    return ::GetRegistryPath();
}

// ---- Life ---------------------------------------------------------------------------------

QmtHoxaUserParams::QmtHoxaUserParams()
    : mImportType(kMerge), mSectionName("Hoxa85"), mImportQuaternionType(kResample), mExportQuaternionType(kResample)
{
    VQmtUserParams::Reset();
    LocalReset();
    const VString importUnit = GetMasterUnitStr(true);
    const VString exportUnit = GetMasterUnitStr(false);
    const VString frameRate = GetMasterFrameRateStr();
    Load();
    if (!(GetMasterUnitStr(true) == importUnit))
        ComputeMasterScale(true, true);
    if (!(GetMasterUnitStr(false) == exportUnit))
        ComputeMasterScale(false, true);
    if (!(GetMasterFrameRateStr() == frameRate))
        ComputeMasterFrameRate(true);
}

QmtHoxaUserParams::~QmtHoxaUserParams()
{
    Save();
}

void QmtHoxaUserParams::LocalReset()
{
    VArrayTemplate<VQmtUserParamEntry*> entries;
    for (const Row& row : kRows)
        entries.Add(new VQmtUserParamEntry(row.key, row.type, row.value, row.id));
    AddUserParams(entries);
    for (int i = 0; i < entries.GetCount(); ++i)
        delete entries[i];
    entries.Clear();
    sgCurrentSystemUnits = GetSystemUnitInfo();
    sgCurrentSystemFrameRate = GetSystemFrameRate();
    ComputeMasterScale(true, true);
    ComputeMasterScale(false, true);
    ComputeMasterFrameRate(true);
}

void QmtHoxaUserParams::Reset()
{
    VQmtUserParams::Reset();
    LocalReset();
    mImportType = kMerge;
    SetDoubleParam(kImportSamplingRate, 30.0);
    SetDoubleParam(kExportSamplingRate, 30.0);
    ComputeDynamicImportOptions();
    ComputeDynamicExportOptions();
}

void QmtHoxaUserParams::ResetOwnEntries(bool import)
{
    for (const Row& row : kRows) {
        const bool mine =
            row.reset == Resets::Both || (import ? row.reset == Resets::Import : row.reset == Resets::Export);
        if (!mine)
            continue;
        if (VQmtUserParamEntry* entry = Entry(row.id))
            entry->mValue = row.value;
    }
}

void QmtHoxaUserParams::ResetImport()
{
    const bool ascii = GetBoolParam(kAsciiQmt);
    VQmtUserParams::ResetImport();
    SetBoolParam(kAsciiQmt, ascii);
    ResetOwnEntries(true);
    SetBoolParam(kImportApplyCstKeyRed, false);
    ComputeDynamicImportOptions();
    mImportType = kMerge;
    mImportQuaternionType = kResample;
    Save();
}

void QmtHoxaUserParams::ResetExport()
{
    VQmtUserParams::ResetExport();
    ResetOwnEntries(false);
    SetBoolParam(kExportApplyCstKeyRed, false);
    ComputeDynamicExportOptions();
    mExportQuaternionType = kResample;
    Save();
}

// ---- Registry file --------------------------------------------------------------------------

void QmtHoxaUserParams::Load()
{
    // Keys are matched whole; numbers keep their full precision.
    auto file = std::make_unique<VConfigFile>(GetRegistryPath().Buffer(), nullptr);
    const char* section = mSectionName.Buffer();
    for (unsigned int id = 0; static_cast<int>(id) < GetNbParameters(); ++id) {
        VQmtUserParamEntry* entry = Entry(id);
        if (entry == nullptr)
            continue;
        const char* found = file->Get(section, entry->mKey.Buffer(), nullptr);
        const std::string text = found != nullptr ? found : "";
        const char* start = text.c_str();
        char* end = nullptr;
        switch (entry->mType) {
        case VQmtUserParamEntry::eNumber:
        {
            errno = 0;
            const double value = std::strtod(start, &end);
            SetDoubleParam(id, found != nullptr && end != start && errno == 0 ? value : GetDoubleParam(id));
            break;
        }
        case VQmtUserParamEntry::eBoolean:
        {
            errno = 0;
            const long value = std::strtol(start, &end, 10);
            SetBoolParam(id, found != nullptr && end != start && errno == 0 ? value != 0 : GetBoolParam(id));
            break;
        }
        default:
            if (found != nullptr)
                SetStringParam(id, VString(UnescapeLineFeeds(start).c_str()));
            break;
        }
    }
    mImportType = StringToLoadMode(GetStringParam(kImportLoadMode));
    mImportQuaternionType = StringToQuaternionMode(GetStringParam(kImportQuatMode));
    mExportQuaternionType = StringToQuaternionMode(GetStringParam(kExportQuatMode));
}

void QmtHoxaUserParams::Save()
{
    SetStringParam(kImportLoadMode, LoadModeToString(mImportType));
    SetStringParam(kImportQuatMode, QuaternionModeModeToString(mImportQuaternionType));
    SetStringParam(kExportQuatMode, QuaternionModeModeToString(mExportQuaternionType));
    auto file = std::make_unique<VConfigFile>(GetRegistryPath().Buffer(), nullptr);
    const char* section = mSectionName.Buffer();
    for (unsigned int id = 0; static_cast<int>(id) < GetNbParameters(); ++id) {
        const VQmtUserParamEntry* entry = Entry(id);
        if (entry == nullptr)
            continue;
        char number[64];
        std::string value;
        switch (entry->mType) {
        case VQmtUserParamEntry::eNumber:
            std::snprintf(number, sizeof number, "%f", GetDoubleParam(id));
            value = number;
            break;
        case VQmtUserParamEntry::eBoolean:
            value = GetBoolParam(id) ? "1" : "0";
            break;
        default:
            value = EscapeLineFeeds(entry->mValue.Buffer());
            break;
        }
        file->Set(section, entry->mKey.Buffer(), value.c_str(), nullptr);
    }
}

// ---- Scene-dependent values -------------------------------------------------------------------

void QmtHoxaUserParams::ComputeDynamicImportOptions()
{
    if (GetSystemUnitInfo() != sgCurrentSystemUnits) {
        sgCurrentSystemUnits = GetSystemUnitInfo();
        ComputeMasterScale(true, true);
        ComputeMasterScale(false, true);
    }
    sgCurrentSystemFrameRate = GetSystemFrameRate();
    ComputeMasterFrameRate(true);
    HStringArray axis;
    HGlobal::executeCommand("upAxis -q -axis", axis, false, false);
    const int zUp = axis.length() > 0 && axis[0] == "z" ? 1 : 0;
    const int old = static_cast<int>(GetDoubleParam(kImportUpAxis));
    SetBoolParam(kImportAxisConversion, zUp != old);
    SetDoubleParam(kImportUpAxis, zUp);
    SetBoolParam(kImportScaleConversion, false);
    SetDoubleParam(kImportScaleFactor, 1.0);
}

void QmtHoxaUserParams::ComputeDynamicExportOptions()
{
    if (GetSystemUnitInfo() != sgCurrentSystemUnits) {
        sgCurrentSystemUnits = GetSystemUnitInfo();
        ComputeMasterScale(true, true);
        ComputeMasterScale(false, true);
    }
    const double start = HAnimControl::animationStartTime().value();
    const double end = HAnimControl::animationEndTime().value();
    SetResamplingRate(QmtHoxaUtility::TimeUnitRatio(), false);
    if (!GetBoolParam(kExportBakeFrameStartNoReset))
        SetDoubleParam(kExportBakeFrameStart, start);
    if (!GetBoolParam(kExportBakeFrameEndNoReset))
        SetDoubleParam(kExportBakeFrameEnd, end);
    if (!GetBoolParam(kExportBakeFrameStepNoReset))
        SetDoubleParam(kExportBakeFrameStep, 1.0);
    ComputeMasterFrameRate(true);
    SetDoubleParam(kExportAxisConversion, 2.0);
    SetDoubleParam(kExportUpAxis, 1.0);
}

// ---- Host answers ---------------------------------------------------------------------------

VQmtUserParams::ESysUnits QmtHoxaUserParams::GetSystemUnitInfo() const
{
    // Both lists use the format's unit codes.
    return static_cast<ESysUnits>(QmtHoxaUtility::GetSystemUnitInfo());
}

double QmtHoxaUserParams::GetSystemScale(ESysUnits) const
{
    return 1.0;
}

int QmtHoxaUserParams::GetSystemFrameRate() const
{
    return QmtHoxaUtility::GetSystemFrameRate();
}

bool QmtHoxaUserParams::GetDXFObjectDerivation(VQmtStreamOptionsDxfReader::EObjectDerivation& out) const
{
    const VString text = GetStringParam(kImportDXFObjectDerivation);
    for (int i = 0; i < 3; ++i) {
        if (strcasecmp(text.Buffer(), kDerivations[i]) == 0) {
            out = static_cast<VQmtStreamOptionsDxfReader::EObjectDerivation>(i);
            return true;
        }
    }
    return false;
}

void QmtHoxaUserParams::SetDXFObjectDerivation(VQmtStreamOptionsDxfReader::EObjectDerivation value)
{
    const int index = static_cast<int>(value);
    if (index >= 0 && index < 3)
        SetStringParam(kImportDXFObjectDerivation, VString(kDerivations[index]));
}
