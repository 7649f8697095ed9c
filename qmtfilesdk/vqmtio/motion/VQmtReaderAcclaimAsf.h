#pragma once

#include "base/core/VString.h"
#include "vqmtio/VQmtReader.h"

class VQmtFileAcclaimAsf;

// Reads an Acclaim ASF skeleton into limb nodes, one per bone (and an end
// node below every leaf bone with a length), and leaves the skeleton in the
// reader options, which own it, for an AMC read with the same options. A
// read that fails adds no node to the scene.
class VQmtReaderAcclaimAsf : public VQmtReader
{
public:
    explicit VQmtReaderAcclaimAsf(VQmtSdkManager& manager);
    ~VQmtReaderAcclaimAsf() override;

    using VQmtReader::FileOpen;
    bool FileOpen(const char* fileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    VQmtStreamOptions* GetReadOptions(bool parseFileAsNeeded) override;
    bool Read(VQmtDocument* document, VQmtStreamOptions* options) override;

private:
    bool Corrupted(const VString& reason);

    VQmtFileAcclaimAsf* mFile = nullptr;
    VString mFileName;
};
