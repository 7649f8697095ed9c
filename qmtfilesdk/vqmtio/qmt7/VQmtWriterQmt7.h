#pragma once

#include "vqmtio/VQmtWriter.h"

#include <memory>

class VQmt;
class VQmtExporter;
class VQmtWriterQmt7Impl;

// The version-7 scene writer: writes a document, as a rule a scene, as a
// scene file of version 7000, binary, ASCII or encrypted. A thin facade
// over its implementation, which holds the state of one file.
//
// One writer serves one export: SetExportMode, FileCreate, GetWriteOptions,
// Write, FileClose. The file is written into a temporary file beside the
// target, which replaces the target at FileClose after a complete write; a
// failed Write answers false, says why in the error object, and leaves an
// earlier file of that name as it was.
//
// The main section holds, in order: the header, "Definitions", "Objects",
// the password record and "Connections".
class VQmtWriterQmt7 : public VQmtWriter
{
public:
    enum EExportMode
    {
        eASCII = 0,
        eBINARY = 1,
        eENCRYPTED = 2
    };

    VQmtWriterQmt7(VQmtSdkManager& manager, VQmtExporter* exporter);
    VQmtWriterQmt7(VQmtSdkManager& manager, VQmtExporter* exporter, EExportMode mode);
    ~VQmtWriterQmt7() override;

    // Takes effect at the next FileCreate.
    void SetExportMode(EExportMode mode);

    bool FileCreate(const char* fileName) override;
    bool FileClose() override;
    void AbandonFile() override;
    bool IsFileOpen() override;
    // A new options object with the version-7 defaults; the caller's.
    VQmtStreamOptions* GetWriteOptions() override;
    VQmtStreamOptions* GetWriteOptions(VQmt* stream);
    bool Write(VQmtDocument* document, VQmtStreamOptions* options) override;
    // The sections into an open stream (no footer, no extension section);
    // the writer's own file is left alone.
    bool Write(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream);
    bool PreprocessScene(VQmtScene& scene) override;
    bool PostprocessScene(VQmtScene& scene) override;

    VQmtWriterQmt7Impl& GetImpl() { return *mImpl; }

private:
    // What the last write left out reaches the message, one "Warning: "
    // line per kind.
    void ReportWarnings();

    std::unique_ptr<VQmtWriterQmt7Impl> mImpl;
};
