#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"
#include "ui/VQmtUserParamEntry.h"

class VConfigFile;

// The table of named import and export user parameters, each held as text:
// booleans as "true" and "false", numbers with six decimals, modes as their
// enumerator names. Entries are addressed by id (0 to 58 here; a host-side
// subclass adds its own from 59 up). The subclass reports the host's length
// unit, scale and frame rate, which become the master scales and the
// "Detected" messages that a settings dialog shows.
class VQmtUserParams
{
public:
    enum ELoadMode
    {
        kExclusiveMerge = 0,
        kMerge = 1,
        kCreate = 2,
    };

    enum EQuaternionMode
    {
        kQuaternion = 0,
        kEuler = 1,
        kResample = 2,
    };

    // The host's length unit.
    enum ESysUnits
    {
        kUnit = 0,
        kInches = 1,
        kFeet = 2,
        kYards = 3,
        kMiles = 4,
        kMillimeters = 5,
        kCentimeters = 6,
        kMeters = 7,
        kKilometers = 8,
    };

    // Ids of the base table.
    enum EParamId : unsigned int
    {
        kExportMasterUnitStr = 0,
        kImportMasterUnitStr = 1,
        kImportMasterFrameRateStr = 2,
        kImportUseMatrixFromPose = 3,
        kShowWarnings = 4,
        kAsciiQmt = 5,
        kExportMasterScale = 6,
        kExportSamplingRate = 7,
        kExportAnimation = 8,
        kExportEmbedTextures = 9,
        kExportConvert_2Tiff = 10,
        kExportCameras = 11,
        kExportLights = 12,
        kExportGeometries = 13,
        kExportSkins = 14,
        kExportShapes = 15,
        kExportBindPose = 16,
        kExportPivotToNull = 17,
        kExportFileVersion = 18,
        kExportQuatMode = 19,
        kExportUnit = 20,
        kExportApplyCstKeyRed = 21,
        kExportCstKeyRedOPrec = 22,
        kExportCstKeyRedTPrec = 23,
        kExportCstKeyRedRPrec = 24,
        kExportCstKeyRedSPrec = 25,
        kExportApplyKeyReduce = 26,
        kExportKeyReducePrec = 27,
        kExportApplyKeySync = 28,
        kExportApplyKeysOnFrm = 29,
        kExportApplyUnroll = 30,
        kExportUnrollPrec = 31,
        kExportUnrollPath = 32,
        kImportLoadMode = 33,
        kImportMasterScale = 34,
        kImportSamplingRate = 35,
        kImportAnimation = 36,
        kImportCameras = 37,
        kImportLights = 38,
        kImportGeometries = 39,
        kImportSkins = 40,
        kImportShapes = 41,
        kImportMarkers = 42,
        kImportNullsToPivot = 43,
        kImportQuatMode = 44,
        kImportResamplingRate = 45,
        kImportUnit = 46,
        kImportApplyCstKeyRed = 47,
        kImportCstKeyRedOPrec = 48,
        kImportCstKeyRedTPrec = 49,
        kImportCstKeyRedRPrec = 50,
        kImportCstKeyRedSPrec = 51,
        kImportApplyKeyReduce = 52,
        kImportKeyReducePrec = 53,
        kImportApplyKeySync = 54,
        kImportApplyKeysOnFrm = 55,
        kImportApplyUnroll = 56,
        kImportUnrollPrec = 57,
        kImportUnrollPath = 58,
        kBaseParamCount = 59,
    };

    // Builds the base table with its defaults (through this class's Reset).
    VQmtUserParams();
    virtual ~VQmtUserParams();

    VQmtUserParams(const VQmtUserParams&) = delete;
    VQmtUserParams& operator=(const VQmtUserParams&) = delete;

    // Rebuilds the base table with its defaults; added entries are dropped.
    virtual void Reset();
    // The subclass's own persistence.
    virtual void Load() = 0;
    virtual void Save() = 0;

    virtual VString GetMasterUnitStr(bool import) const;
    virtual double GetMasterScale(bool import) const;
    virtual void SetMasterScale(double scale, bool import);
    virtual VString GetMasterFrameRateStr() const;
    virtual double GetResamplingRate(bool import) const;
    virtual void SetResamplingRate(double rate, bool import);

    virtual ESysUnits GetSystemUnitInfo() const = 0;
    virtual double GetSystemScale(ESysUnits unit) const = 0;
    // A frame-rate code from 0 to 11.
    virtual int GetSystemFrameRate() const = 0;

    // Restore the defaults of one direction (the messages keep their text).
    virtual void ResetExport();
    virtual void ResetImport();

    int GetNbParameters() const;
    // The entry with that id, or null.
    VQmtUserParamEntry* Entry(unsigned int id);
    const VQmtUserParamEntry* Entry(unsigned int id) const;
    // Appends a copy of each given entry; the given entries stay the caller's.
    void AddUserParams(VArrayTemplate<VQmtUserParamEntry*>& entries);

    // Typed access by id. Reading an id that no entry has gives false, 0 or
    // an empty text; writing one changes nothing.
    bool GetBoolParam(unsigned int id) const;
    double GetDoubleParam(unsigned int id) const;
    VString GetStringParam(unsigned int id) const;
    void SetBoolParam(unsigned int id, bool value);
    void SetDoubleParam(unsigned int id, double value);
    void SetStringParam(unsigned int id, VString value);

    bool GetBool(const char* text) const;
    VString& GetString(bool value, VString& out) const;
    double GetDouble(const char* text) const;
    // Six decimals; a number whose text would not fit the work area is
    // written in exponent form.
    VString& GetString(double value, VString& out) const;

    VString LoadModeToString(ELoadMode mode) const;
    ELoadMode StringToLoadMode(const VString& text) const;
    VString QuaternionModeModeToString(EQuaternionMode mode) const;
    EQuaternionMode StringToQuaternionMode(const VString& text) const;

    // The stored entries against one section of a configuration file. Line
    // feeds in a value are kept as the two characters backslash and n.
    void Load(VConfigFile& file, const char* section);
    void Save(VConfigFile& file, const char* section) const;

    // The unit message and, unless keepScale, the master scale of one
    // direction, from the host's length unit.
    void ComputeMasterScale(bool import, bool keepScale);
    // The frame-rate message of imports.
    void ComputeMasterFrameRate(bool import);

    // Centimetres per unit of a host length unit (1 for the plain unit and
    // codes outside the table).
    static double CentimetersPerUnit(ESysUnits unit);

private:
    void Clear();
    void ResetIds(const unsigned int* ids, int count);

    VArrayTemplate<VQmtUserParamEntry*> mEntries;
};
