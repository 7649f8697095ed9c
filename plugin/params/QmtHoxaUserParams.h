#pragma once

#include "base/core/VString.h"
#include "ui/VQmtUserParams.h"
#include "vqmtio/VQmtStreamOptionsDxfReader.h"

// The plug-in's table of user parameters: the library's base parameters and
// the host's own (ids 59 up), with values derived from the host scene, kept
// in the plug-in's registry file between runs of the host. One object per
// process, reached through the static functions.
class QmtHoxaUserParams : public VQmtUserParams
{
public:
    enum EHoxaParamId : unsigned int
    {
        kImportShowUI = 59,
        kImportForceWeightNormalize,
        kImportDeformNullsAsJoints,
        kImportHardEdges,
        kImportOverrideNormalsLock,
        kProtectDrivenKeys,
        kSetLockedAttrib,
        kMergeAnimationLayers,
        kImportConstraints,
        kImportKeepFrameRate,
        kImportSmoothing,
        kImportBlindData,
        kImportAttenuationAsIntensityCurve,
        kImportAxisConversion,
        kImportScaleConversion,
        kImportUpAxis,
        kImportScaleFactor,
        kImportPointCache,
        kExportShowUI,
        kExportSelectionOnly,
        kExportAnimationOnly,
        kExportHardEdges,
        kExportBypassRrsInheritance,
        kExportConstraints,
        kExportBakeComplexAnimation,
        kExportBakeFrameStart,
        kExportBakeFrameEnd,
        kExportBakeFrameStep,
        kExportBakeFrameStartNoReset,
        kExportBakeFrameEndNoReset,
        kExportBakeFrameStepNoReset,
        kExportSmoothing,
        kExportBlindData,
        kExportInstances,
        kExportPointCache,
        kExportQuickSelectNameAsPointCache,
        kExportScaleFactor,
        kExportAxisConversion,
        kExportUpAxis,
        kExportCharacter,
        kImportCharacter,
        kImportDXFObjectDerivation,
        kImportDXFWeldVertices,
        kExportDXFDeformedModels,
        kPluginVersionsURL,
        kExportNurbsAs,
        kHoxaParamEnd
    };

    static void AllocateUserParams();
    // The object, made first when there is none.
    static QmtHoxaUserParams* UserParamsRef();
    // Saves and destroys the object.
    static void FreeUserParams();
    // The registry file name, relative to the configuration folder.
    static VString GetRegistryPath();

    QmtHoxaUserParams();
    ~QmtHoxaUserParams() override;

    void Reset() override;
    void LocalReset();
    void ResetImport() override;
    void ResetExport() override;
    void Load() override;
    void Save() override;

    void ComputeDynamicImportOptions();
    void ComputeDynamicExportOptions();

    ESysUnits GetSystemUnitInfo() const override;
    double GetSystemScale(ESysUnits unit) const override;
    int GetSystemFrameRate() const override;

    ELoadMode GetImportType() const { return mImportType; }
    void SetImportType(ELoadMode mode) { mImportType = mode; }
    EQuaternionMode GetQuaternionImportType() const { return mImportQuaternionType; }
    EQuaternionMode GetQuaternionExportType() const { return mExportQuaternionType; }
    void SetQuaternionImportType(EQuaternionMode mode) { mImportQuaternionType = mode; }
    void SetQuaternionExportType(EQuaternionMode mode) { mExportQuaternionType = mode; }

    bool GetDXFObjectDerivation(VQmtStreamOptionsDxfReader::EObjectDerivation& out) const;
    void SetDXFObjectDerivation(VQmtStreamOptionsDxfReader::EObjectDerivation value);

    const VString& GetSectionName() const { return mSectionName; }

private:
    // Sets the plug-in entries that a reset of one side restores.
    void ResetOwnEntries(bool import);

    ELoadMode mImportType;
    VString mSectionName;
    EQuaternionMode mImportQuaternionType;
    EQuaternionMode mExportQuaternionType;
};

// "true" or "false"; the text is valid until the next call.
const char* asStr(bool value);
