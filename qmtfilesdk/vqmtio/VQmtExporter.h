#pragma once

#include "base/core/VString.h"
#include "vqmtio/VQmtIO.h"
#include "vqmtio/VQmtMadeOptions.h"

#include <string>
#include <vector>

class VQmt;
class VQmtDocument;
class VQmtStreamOptions;
class VQmtWriter;

// The front end of every export: makes the writer of the chosen format id
// through the manager's IO plug-in registry, has it create the file, passes
// the version, renaming mode and resampling rate on, stamps the target path
// into the document information, lets the writer write and reports.
//
// Use: Initialize, SetFileFormat, SetFileExportVersion, SetResamplingRate,
// Export (options may be none), Destroy. A writer lives from
// GetExportOptions or FileCreate to the end of the next Export.
class VQmtExporter : public VQmtIO
{
    QMT_OBJECT_DECLARE(VQmtExporter, VQmtIO)

public:
    int Compare(VQmtObject* other, eQmtCompare mode) override;

    // Deletes any writer, empties the message and stores the name; true.
    bool Initialize(const char* fileName) override;
    // Deletes any writer and empties the message.
    void Reset();
    bool FileClose();

    // A writer made already keeps its format.
    void SetFileFormat(int id) { mFormatId = id; }
    int GetFileFormat() const { return mFormatId; }
    bool IsQMT() const;
    // The version names the format can write, ended by a null entry; none
    // for formats without versions.
    const char* const* GetCurrentWritableVersions() const;
    // Stores both and hands them to a writer made already.
    bool SetFileExportVersion(VString version, int renamingMode);
    // Frames per second for writers that re-bake animation; passed on only
    // when it is not (nearly) 0.
    void SetResamplingRate(double rate) { mResamplingRate = rate; }
    double GetResamplingRate() const { return mResamplingRate; }

    // New options of the writer's kind, the caller's to release.
    VQmtStreamOptions* GetExportOptions();
    void ReleaseExportOptions(VQmtStreamOptions* options);

    bool FileCreate();
    // Writes the document; options made here are destroyed when the export
    // ends. A failed write leaves the reason the writer gave.
    bool Export(VQmtDocument* document, VQmtStreamOptions* options);
    // The warnings of the last Export's writer, one text each: those it
    // added to its warning list, then each line of its message (without a
    // leading "Warning: ") that the list does not hold already. Kept until
    // the next Initialize, Reset or Export.
    const std::vector<std::string>& GetWarnings() const { return mWarnings; }

    // ---- Nested scenes of a scene file --------------------------------------
    VQmtStreamOptions* GetExportOptions(VQmt* stream);
    bool Export(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream);

protected:
    VQmtExporter(VQmtSdkManager& manager, const char* name);
    ~VQmtExporter() override;

private:
    // Runs a step of the writer; an allocation failure in it makes it fail
    // with the reason "out of memory" and the file named (VQmtOutOfMemory).
    template <class Step>
    // The file is named by fileName, or by the exporter's when null.
    bool Guarded(Step&& step, bool nested, const char* fileName = nullptr, unsigned long* settled = nullptr);
    VQmtStreamOptions* OptionsSteps();
    bool CreateSteps();
    // `settled`: see VQmtOutOfMemory::Run.
    bool ExportSteps(VQmtDocument* document, VQmtStreamOptions* options, unsigned long& settled);
    VQmtStreamOptions* NestedOptionsSteps(VQmt* stream);
    bool NestedExportSteps(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream);
    VQmtIOPluginRegistry* GetRegistry() const;
    // The extension of the current format's writer; none for an unknown id.
    const char* FormatExtension() const;
    // Makes the writer of the format id when there is none; false when none
    // can be made.
    bool MakeWriter();
    void DeleteWriter();
    // Sets "file not created", with the reason given on the way when there
    // is one.
    void ReportFileNotCreated();
    void PassSettingsToWriter();
    // Takes the writer's warnings and message lines into mWarnings.
    void CollectWriterWarnings();
    // What the user must know of the file written: its name when a QMT
    // writer added ".qmt" to it, or that its extension names another format
    // than the one written; empty when nothing.
    std::string WrittenFileNote() const;
    // The reason the file name is refused when it is only the format's
    // extension (".obj") or otherwise begins with a dot (a hidden file,
    // with hidden files beside it); empty for any other name.
    std::string NameOnlyExtension() const;
    // After the writer is done: the progress at its end and the error the
    // export gives (the writer's reason when the write failed).
    void FinishExport(bool result);

    int mFormatId;
    VQmtWriter* mWriter;
    // The options a step made for itself (or for the caller, until handed
    // over).
    VQmtMadeOptions mMadeOptions;
    VString mExportVersion;
    double mResamplingRate;
    int mRenamingMode;
    std::vector<std::string> mWarnings;
};
