#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "base/math/VQmtSystemUnit.h"
#include "vqmtio/VQmtIO.h"
#include "vqmtio/VQmtMadeOptions.h"
#include "vqmtio/VQmtStatistics.h"

#include <string>
#include <vector>

class VFile;
class VQmt;
class VQmtDocument;
class VQmtDocumentInfo;
class VQmtFileHeaderInfo;
class VQmtReader;
class VQmtStreamOptions;
class VQmtTakeInfo;

// The front end of every import: picks the reader of the format id from the
// manager's IO plug-in registry, opens the file through it, keeps what the
// reader reports at open time and lets it fill a document. The importer
// never parses a file itself.
//
// Use: Initialize (a name, or a file object that the importer then owns),
// optionally SetFileFormat and the parse flags, the queries of the open
// file, GetImportOptions, Import, then Destroy (or Reset and Initialize).
class VQmtImporter : public VQmtIO
{
    QMT_OBJECT_DECLARE(VQmtImporter, VQmtIO)

public:
    // How GetImportOptions fills the options.
    enum EStreamOptionsGeneration
    {
        eParseFile = 0,  // read the file where its summary lacks something
        eSummaryOnly = 1 // only what the file's summary holds
    };

    int Compare(VQmtObject* other, eQmtCompare mode) override;

    // Resets, stores the name and opens the file at once when its extension
    // is the native one; other files open on the first options or import.
    bool Initialize(const char* fileName) override;
    // Resets and opens the file object, which the importer owns from then on.
    virtual bool Initialize(VFile* file);
    virtual VFile* GetFile();

    void SetFileFormat(int id) { mFormatId = id; }
    int GetFileFormat() const { return mFormatId; }
    void ParseForGlobalSettings(bool parse) { mParseGlobalSettings = parse; }
    void ParseForStatistics(bool parse) { mParseStatistics = parse; }

    // Opens the given file object, or the stored name when none is given.
    bool FileOpen(VFile* file);
    bool FileClose();
    void Reset();

    // ---- The open file ------------------------------------------------------
    // Versions 1 to 4 are reported as 5.0.0.
    void GetFileVersion(int& major, int& minor, int& revision) const;
    bool GetAxisInfo(VQmtAxisSystem* axisSystem, VQmtSystemUnit* systemUnit) const;
    bool GetStatistics(VQmtStatistics* statistics) const;
    // The importer's header record, never null.
    VQmtFileHeaderInfo* GetFileHeaderInfo() { return mHeaderInfo; }
    bool GetDefaultRenderResolution(VString& camera, VString& mode, double& width, double& height) const;
    bool IsQMT() const;
    bool IsNativeExtension() const;
    // Take queries of a native file; 0, none or "" for other formats.
    int GetTakeCount();
    VQmtTakeInfo* GetTakeInfo(int index);
    const char* GetCurrentTakeName();
    VQmtDocumentInfo* GetSceneInfo();

    // ---- Reading ------------------------------------------------------------
    // New options of the reader's kind, the caller's to release.
    VQmtStreamOptions* GetImportOptions(EStreamOptionsGeneration generation);
    void ReleaseImportOptions(VQmtStreamOptions* options);
    bool UpdateImportOptions(VQmtStreamOptions* options);
    // Reads the open file into the document. Options made here are
    // destroyed when the import ends.
    bool Import(VQmtDocument* document, VQmtStreamOptions* options);
    // Every file the read opened: the file itself, then the files its
    // reader opened beside it (VQmtReader::GetOpenedFiles), as full paths.
    // Empty before a file is opened; a file object without a name adds
    // none of its own.
    std::vector<std::string> GetReadFiles() const;

    // ---- Nested scenes of a scene file --------------------------------------
    VQmtStreamOptions* GetImportOptions(VQmt* stream);
    bool Import(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream);

protected:
    VQmtImporter(VQmtSdkManager& manager, const char* name);
    ~VQmtImporter() override;

private:
    // Runs a step of the reader; an allocation failure in it makes it fail
    // with the reason "out of memory" and the file named (VQmtOutOfMemory).
    enum EGuard
    {
        eOpening, // a failed open leaves no reader
        eReading,
        eNested // runs inside the reader's own read
    };
    template <class Step>
    // The file is named by fileName, or by the importer's when null.
    bool Guarded(Step&& step, EGuard guard, const char* fileName = nullptr);
    bool OpenSteps(VFile* file);
    // Whether the named file is a regular file or is missing (the reader
    // says so); otherwise the error says what it is instead.
    bool NamesRegularFile();
    VQmtStreamOptions* OptionsSteps(EStreamOptionsGeneration generation);
    bool ImportSteps(VQmtDocument* document, VQmtStreamOptions* options);
    VQmtStreamOptions* NestedOptionsSteps(VQmt* stream);
    bool NestedImportSteps(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream);
    VQmtIOPluginRegistry* GetRegistry() const;
    // The extension of the current format's reader; none for an unknown id.
    const char* FormatExtension() const;
    // Deletes the reader and the file object, back to the reported defaults.
    void CloseOpenState();
    void ClearTakes();
    void TakeInformationFrom(VQmtStreamOptions* options);
    void GiveTakesTo(VQmtStreamOptions* options) const;
    // After a read: the document's current take becomes every take holder's.
    static void AlignCurrentTakes(VQmtDocument& document);
    // Loads the take information once; false when the file gives none.
    bool LoadTakeInformation();

    // Open state.
    int mFormatId;
    VQmtReader* mReader;
    // The options a step made for itself (or for the caller, until handed
    // over).
    VQmtMadeOptions mMadeOptions;
    bool mParseGlobalSettings;
    VQmtAxisSystem mAxisSystem;
    VQmtSystemUnit mSystemUnit;
    bool mParseStatistics;
    VQmtStatistics mStatistics;

    VFile* mFile;
    bool mTakeInformationLoaded;
    VArrayTemplate<VQmtTakeInfo*> mTakes;
    VQmtDocumentInfo* mSceneInfo;
    VString mCurrentTakeName;
    int mMajorVersion;
    int mMinorVersion;
    int mRevision;
    VQmtFileHeaderInfo* mHeaderInfo;
};
