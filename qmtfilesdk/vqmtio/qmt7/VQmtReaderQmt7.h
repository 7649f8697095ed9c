#pragma once

#include "base/core/VString.h"
#include "vqmtio/VQmtReader.h"

#include <memory>

class VQmt;
class VQmtImporter;
class VQmtReaderQmt7Impl;

// The version-7 scene reader: reads a scene file of major version 7,
// binary, ASCII or encrypted, into a document. A thin facade over its
// implementation, which holds the state of one file.
//
// The importer drives it: FileOpen, the queries, GetReadOptions, Read,
// FileClose. The file is opened read-only and never written.
class VQmtReaderQmt7 : public VQmtReader
{
public:
    VQmtReaderQmt7(VQmtSdkManager& manager, VQmtImporter* importer);
    ~VQmtReaderQmt7() override;

    void GetVersion(int& major, int& minor, int& revision) const override;
    bool FileOpen(const char* fileName) override;
    bool FileOpen(VFile* file) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    VQmtStreamOptions* GetReadOptions(bool parseMainSection) override;
    bool Read(VQmtDocument* document, VQmtStreamOptions* options) override;
    bool FileOpen(const char* fileName, EFileOpenSpecialFlags flags) override;
    bool GetAxisInfo(VQmtAxisSystem* axisSystem, VQmtSystemUnit* systemUnit) override;
    bool GetStatistics(VQmtStatistics* statistics) override;

    // New reader options (the caller's), or null without a file.
    VQmtStreamOptions* GetReadOptions(VQmt* stream, bool parseMainSection);
    // Reads from a stream the caller holds open (its password is not
    // checked); with none, from the reader's own file.
    bool Read(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream);

    // 2 encrypted, 1 binary, 0 ASCII.
    int GetImportMode() const override;
    bool GetDefaultRenderResolution(VString& camera, VString& mode, double& width, double& height) const;

    VQmtReaderQmt7Impl& GetImpl() { return *mImpl; }

private:
    std::unique_ptr<VQmtReaderQmt7Impl> mImpl;
};
